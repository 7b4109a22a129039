/*
 * Puts a size limit in front of malloc for the replaced allocation functions. A FailingAllocations
 * object lowers the shared atomic limit, its destructor raises it to the largest size_t again, and
 * allocate throws and counts a refusal for requests at or above it.
 */
#include "support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> smallest_refused{std::numeric_limits<std::size_t>::max()};
// Nothing resets this count, so a test compares the value before and after its span.
std::atomic<std::size_t> refusals{0};

void* allocate(std::size_t n) {
    if (n >= smallest_refused.load(std::memory_order_relaxed)) {
        refusals.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhaustion, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

FailingAllocations::FailingAllocations(std::size_t bytes) { smallest_refused = bytes; }
// The limit returns to the maximum, not to an earlier object's value, so spans do not nest.
FailingAllocations::~FailingAllocations() { smallest_refused = std::numeric_limits<std::size_t>::max(); }
std::size_t FailingAllocations::refused() { return refusals.load(); }

// Every form that a sanitizer would otherwise supply is replaced too, so
// that no block crosses from one allocator to the other.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
