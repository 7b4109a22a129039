#pragma once
// Runs out of memory on demand: while a FailingAllocations lives, every
// allocation of at least `bytes` through operator new throws std::bad_alloc,
// on every thread, as a machine short of memory would refuse the large
// requests first. The allocation functions are replaced in every test
// program that links the test support; outside that span they only pass on
// to malloc and free.

#include <cstddef>

class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t bytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    // Allocations refused so far.
    static std::size_t refused();
};
