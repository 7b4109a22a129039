// Memory and stops under pressure: many threads within one budget, an
// allocation failing on a worker thread, a stop while a slow search is still
// being cut into subtrees. The program's allocation functions are replaced
// here to measure and to fail on demand.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "support.h"

namespace {

std::atomic<std::size_t> heap_in_use{0}, heap_peak{0};
// Allocations on other threads than the tests' own to let through before
// one fails; negative lets them all through.
std::atomic<long> worker_allocations_left{-1};
const std::thread::id test_thread = std::this_thread::get_id();

}  // namespace

// Each block carries its size ahead of it, so that a release knows it. Kept
// out of line: the compiler would otherwise see through the size header.
__attribute__((noinline)) void* operator new(std::size_t n) {
    if (std::this_thread::get_id() != test_thread && worker_allocations_left.load() >= 0 &&
        worker_allocations_left.fetch_sub(1) == 0)
        throw std::bad_alloc();
    auto* p = static_cast<std::size_t*>(std::malloc(n + 16));
    if (!p) throw std::bad_alloc();
    *p = n;
    const std::size_t now = heap_in_use.fetch_add(n) + n;
    std::size_t peak = heap_peak.load();
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
    return reinterpret_cast<char*>(p) + 16;
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    if (!p) return;
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
    heap_in_use -= *block;
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The sanitizer has a nothrow form of its own, whose blocks carry no size.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace solver_test {
namespace {

using solver::Engine;
using solver::SolveOptions;
using solver::Status;

// Heap bytes that solving took at its peak, beyond what was in use before.
std::size_t peak_of(const std::function<void()>& run) {
    const std::size_t before = heap_in_use.load();
    heap_peak = before;
    run();
    return heap_peak.load() - before;
}

const char* const out_of_memory_text = "not enough memory for this puzzle: ";

TEST(SolverMemory, ManyThreadsStayWithinTheBudget) {
    const Problem problem = rectangle(20, 3, pentominoes());
    SolveOptions options;
    options.engine = Engine::links;  // each of its threads copies the links
    options.keep_solutions = false;
    // The yardstick runs on two threads, so that it lists as many subtrees
    // as the threads below do: one thread alone lists only a few.
    options.threads = 2;
    solver::SolveResult one, many;
    const std::size_t yardstick = peak_of([&] { one = solver::solve(problem, options); });
    ASSERT_EQ(one.count, 8u);

    options.threads = 8;
    options.memory_budget = yardstick * 3 / 2;
    const std::size_t shared = peak_of([&] { many = solver::solve(problem, options); });
    EXPECT_EQ(many.status, Status::complete) << many.error;
    EXPECT_EQ(many.count, 8u);
    EXPECT_LT(many.threads_used, 8u) << "the budget leaves room for fewer threads";
    EXPECT_LE(shared, options.memory_budget);

    options.memory_budget = yardstick / 4;
    const auto refused = solver::solve(problem, options);
    EXPECT_EQ(refused.status, Status::invalid);
    EXPECT_EQ(refused.error.rfind(out_of_memory_text, 0), 0u) << refused.error;
}

TEST(SolverMemory, AnAllocationFailingOnAWorkerIsReported) {
    for (Engine engine : {Engine::links, Engine::bitboard, Engine::sparse}) {
        SolveOptions options;
        options.engine = engine;
        options.threads = 3;
        worker_allocations_left = 50;
        const auto r = solver::solve(rectangle(6, 6, {domino(1, 18)}), options);
        worker_allocations_left = -1;
        EXPECT_EQ(r.status, Status::invalid);
        EXPECT_EQ(r.error.rfind(out_of_memory_text, 0), 0u) << r.error;
        EXPECT_TRUE(r.solutions.empty());
    }
}

// A long, narrow piece twice on a big board and monominoes everywhere else:
// every node of the cut is slow, and the cut goes deep.
TEST(SolverMemory, AStopWhileTheSearchIsCutEndsItWithinASecond) {
    Problem problem = rectangle(100, 100, {piece(1, {}, 2), piece(2, {{0, 0}}, 10000 - 2 * 98)});
    for (int x = 0; x < 49; ++x) problem.pieces[0].cells.insert(problem.pieces[0].cells.end(), {{x, 0}, {x, 1}});
    std::stop_source stop;
    std::atomic<bool> cutting{false};
    SolveOptions options;
    options.keep_solutions = false;
    options.threads = 2;
    options.stop = stop.get_token();
    options.progress_interval = 1;
    options.on_progress = [&](const solver::Progress& p) {
        if (p.subtrees == 0) cutting = true;
    };
    solver::SolveResult r;
    std::thread search([&] { r = solver::solve(problem, options); });
    while (!cutting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto asked = std::chrono::steady_clock::now();
    stop.request_stop();
    search.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_EQ(r.status, Status::cancelled) << r.error;
}

}  // namespace
}  // namespace solver_test
