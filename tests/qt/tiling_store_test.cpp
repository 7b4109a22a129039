// The strip's compact store of tilings and the classes it unfolds them into.
#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <numeric>

#include "support/failing_allocation.h"
#include "qt/tiling_store.h"

namespace {

// The copies are half the area, rounded down: 4 x 4 gets 8, and 3 x 3 gets 4, which leaves one
// cell over.
solver::Problem dominoes(int width, int height, int rr = 8) {
    solver::Problem p;
    p.board = solver::Board::rectangle(width, height);
    p.pieces = {{1, rr, width * height / 2, {{0, 0}, {1, 0}}}};
    return p;
}

solver::Problem ring() {
    solver::Problem p = dominoes(3, 3);
    p.board.set_hole(1, 1);
    // The hole leaves eight open cells, just what four dominoes cover.
    p.pieces[0].copies = 4;
    return p;
}

// Six copies of three cells cover the 18 cells of 6 x 3 exactly.
solver::Problem l_trominoes() {
    solver::Problem p;
    p.board = solver::Board::rectangle(6, 3);
    p.pieces = {{1, 8, 6, {{0, 0}, {0, 1}, {1, 1}}}};
    return p;
}

struct Puzzle {
    const char* name;
    solver::Problem problem;
};

// GoogleTest finds this by argument-dependent lookup and shows the puzzle's name, not a dump of
// its bytes, when a case fails.
void PrintTo(const Puzzle& p, std::ostream* os) { *os << p.name; }

class Classes : public ::testing::TestWithParam<Puzzle> {};

// The classes the strip unfolds are the solver's: as many tilings as it
// says, all different, and together every tiling there is.
TEST_P(Classes, UnfoldIntoTheTilingsTheSolverCounts) {
    const solver::Problem& problem = GetParam().problem;
    const TilingSymmetries symmetries(problem);
    const solver::SolutionDecoder decoder(problem);
    std::vector<std::pair<std::vector<int>, std::uint64_t>> found;
    std::mutex guard;
    solver::SolveOptions o;
    o.distinct = true;
    // The tilings are collected through the callback below, as option numbers with the size of
    // their class, so the result need not hold them.
    o.keep_solutions = false;
    o.threads = 2;
    o.on_solution_options = [&](const std::vector<int>& options, std::uint64_t size) {
        // The solve is asked for two threads and `found` is shared, so the appends are made one at
        // a time.
        std::lock_guard lock(guard);
        found.emplace_back(options, size);
    };
    const solver::SolveResult result = solver::solve(problem, o);
    ASSERT_EQ(result.status, solver::Status::complete);
    EXPECT_EQ(symmetries.count(), result.symmetries);

    std::vector<solver::Solution> every;
    for (const auto& [options, size] : found) {
        // Each reported tiling is decoded and unfolded into its class, whose size must be the one
        // the solver gave with it.
        const std::vector<solver::Solution> orbit = symmetries.orbit(decoder(options));
        EXPECT_EQ(orbit.size(), size);
        every.insert(every.end(), orbit.begin(), orbit.end());
    }
    // The second solve leaves `distinct` at its default and supplies the full list to compare
    // with.
    solver::SolveOptions all;
    all.threads = 2;
    std::vector<solver::Solution> expected = solver::solve(problem, all).solutions;
    // Sorting the placements makes the key independent of the order they were placed in. The cells
    // within a placement are compared in the order they come.
    auto cells = [](const solver::Solution& s) {
        std::vector<std::pair<int, std::vector<Cell>>> key;
        for (const auto& p : s.placements) key.emplace_back(p.piece, p.cells);
        std::sort(key.begin(), key.end());
        return key;
    };
    std::vector<decltype(cells(every[0]))> got, want;
    for (const auto& s : every) got.push_back(cells(s));
    for (const auto& s : expected) want.push_back(cells(s));
    // Neither list has a set order, so both are sorted. They stay vectors, so a tiling unfolded
    // twice is an extra entry and fails the comparison.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, Classes,
                         ::testing::Values(Puzzle{"ring", ring()}, Puzzle{"dominoes 4 x 4", dominoes(4, 4)},
                                           Puzzle{"dominoes lying only as drawn", dominoes(4, 2, 1)},
                                           Puzzle{"L trominoes", l_trominoes()}));

TEST(TilingStore, KeepsWhatItsBudgetHoldsAndNumbersEveryImage) {
    // One tiling of three placements costs 3 * 4 + 1 + 8 = 21 bytes. The budget of 73 bytes
    // therefore holds three, and the odd half is not rounded up.
    const std::size_t one = 3 * sizeof(std::uint32_t) + sizeof(std::uint8_t) + sizeof(std::uint64_t);
    TilingStore store(3, 3 * one + one / 2);
    EXPECT_EQ(store.capacity(), 3u);
    const std::uint32_t tiling[] = {1, 2, 3};
    // The fourth tiling is beyond the capacity and must change neither count: the images kept are
    // 4 + 2 + 8 = 14.
    for (int size : {4, 2, 8, 1}) store.add(tiling, size);
    EXPECT_EQ(store.kept(), 3u);
    EXPECT_EQ(store.kept_all(), 14u);
    EXPECT_EQ(store.options(1), (std::vector<int>{1, 2, 3}));

    // Images are numbered on through the tilings: the first has 0 to 3, the second 4 and 5, the
    // third 6 to 13. The pairs are the first and last image of each.
    const std::pair<std::size_t, int> at[] = {{0, 0}, {0, 3}, {1, 0}, {1, 1}, {2, 0}, {2, 7}};
    const std::uint64_t n[] = {0, 3, 4, 5, 6, 13};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(store.image_at(n[k]), at[k]) << n[k];
    EXPECT_EQ(store.first_image(2), 6u);
}

TEST(TilingStore, ReadsBackTilingsAcrossItsBlocks) {
    // Tilings so long that each takes a block of its own.
    const std::size_t placements = 300000;
    TilingStore store(placements, std::size_t{8} << 20);
    ASSERT_GE(store.capacity(), 3u);
    for (std::uint32_t k = 0; k < 3; ++k) {
        std::vector<std::uint32_t> tiling(placements, k);
        // The last option differs from the rest, so reading both ends shows whether a tiling comes
        // back whole and from its own place.
        tiling.back() = k + 7;
        store.add(tiling, 1);
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::vector<int> options = store.options(k);
        ASSERT_EQ(options.size(), placements);
        EXPECT_EQ(options.front(), static_cast<int>(k));
        EXPECT_EQ(options.back(), static_cast<int>(k + 7));
    }
}

// A tiling that finds no memory leaves the store as it was, whichever of
// its parts failed to grow.
TEST(TilingStore, RunningOutOfMemoryKeepsWhatItHeld) {
    constexpr std::size_t stride = 100;
    TilingStore store(stride, std::size_t{64} << 20);
    std::vector<std::uint32_t> tiling(stride);
    // Tiling n holds the numbers from n * 100 to n * 100 + 99, so each value tells whose it is.
    // The sizes run 1, 2, 3 and round again. The vector already has its memory, so filling it
    // allocates nothing.
    const auto add = [&](std::uint32_t n) {
        std::iota(tiling.begin(), tiling.end(), n * stride);
        store.add(tiling, 1 + static_cast<int>(n % 3));
    };
    std::uint32_t n = 0;
    for (; n < 5000; ++n) add(n);  // past the first block
    bool refused = false;
    {
        // The scope ends before the checks, which need memory themselves. Since n goes up only
        // after an add returns, it stays the number of tilings held.
        const FailingAllocations short_of_memory(1024);
        for (std::uint32_t k = 0; k < 3000 && !refused; ++k) {
            try {
                add(n);
                ++n;
            } catch (const std::bad_alloc&) {
                refused = true;
            }
        }
    }
    ASSERT_TRUE(refused);
    ASSERT_EQ(store.kept(), n);
    // The refused tiling is added again under the same number. The loop below would show anything
    // left behind by the failed attempt.
    add(n);
    ++n;
    // The running sum of the sizes is the number of each tiling's first image: 0, 1, 3, 6, 7 and
    // so on.
    std::uint64_t all = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        ASSERT_EQ(store.options(k).front(), static_cast<int>(k * stride)) << k;
        ASSERT_EQ(store.options(k).back(), static_cast<int>(k * stride + stride - 1)) << k;
        ASSERT_EQ(store.first_image(k), all) << k;
        all += 1 + k % 3;
    }
    EXPECT_EQ(store.kept_all(), all);
}

}  // namespace
