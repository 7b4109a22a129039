// The search's modes, threads, progress reports and cancellation, and a
// comparison with a plain search over many small random problems.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "support.h"

namespace solver_test {
namespace {

using solver::SolveOptions;
using solver::Status;

class SolverModes : public EachVariant {};
class SolverThreads : public EachVariant {};
class SolverProgress : public EachVariant {};
class SolverCancel : public EachVariant {};
class SolverRandom : public EachVariant {};

Problem dominoes6x6() { return rectangle(6, 6, {domino(1, 18)}); }

std::set<TilingKey> keys_of(const Problem& problem, const std::vector<Solution>& solutions) {
    std::set<TilingKey> keys;
    for (const auto& s : solutions) {
        EXPECT_EQ(tiling_fault(problem, s), "");
        keys.insert(key_of(s));
    }
    EXPECT_EQ(keys.size(), solutions.size()) << "a tiling found twice";
    return keys;
}

TEST_P(SolverModes, FirstSolutionIsTheSameWhateverTheThreads) {
    const Problem problem = rectangle(10, 6, pentominoes());
    std::vector<Solution> firsts;
    for (unsigned threads : {1u, 1u, 4u}) {
        SolveOptions options;
        options.max_solutions = 1;
        options.threads = threads;
        const auto r = solved(problem, options);
        EXPECT_EQ(r.status, Status::limit_reached);
        EXPECT_EQ(r.count, 1u);
        ASSERT_EQ(r.solutions.size(), 1u);
        EXPECT_EQ(tiling_fault(problem, r.solutions[0]), "");
        firsts.push_back(r.solutions[0]);
    }
    EXPECT_EQ(firsts[0], firsts[1]);
    EXPECT_EQ(firsts[0], firsts[2]);
}

TEST_P(SolverModes, AtMostNSolutions) {
    const Problem problem = dominoes6x6();
    struct Case {
        std::uint64_t limit, count;
        Status status;
    };
    for (const Case c : {Case{10, 10, Status::limit_reached}, Case{6728, 6728, Status::limit_reached},
                         Case{7000, 6728, Status::complete}}) {
        SolveOptions options;
        options.max_solutions = c.limit;
        const auto r = solved(problem, options);
        EXPECT_EQ(r.status, c.status) << c.limit;
        EXPECT_EQ(r.count, c.count) << c.limit;
        EXPECT_EQ(keys_of(problem, r.solutions).size(), c.count) << c.limit;
    }
}

TEST_P(SolverModes, CountOnlyKeepsNothing) {
    SolveOptions options;
    options.keep_solutions = false;
    const auto r = solved(dominoes6x6(), options);
    EXPECT_EQ(r.status, Status::complete);
    EXPECT_EQ(r.count, 6728u);
    EXPECT_TRUE(r.solutions.empty());
}

TEST_P(SolverModes, CallbackGetsEachCountedSolutionOnce) {
    const Problem problem = rectangle(20, 3, pentominoes());
    for (bool distinct : {false, true}) {
        std::vector<Solution> delivered;
        SolveOptions options;
        options.keep_solutions = false;
        options.distinct = distinct;
        options.on_solution = [&](const Solution& s) { delivered.push_back(s); };
        const auto r = solved(problem, options);
        EXPECT_EQ(r.count, distinct ? 2u : 8u);
        EXPECT_EQ(keys_of(problem, delivered).size(), r.count);
    }
}

TEST_P(SolverModes, DistinctWithALimit) {
    const Problem problem = rectangle(20, 3, pentominoes());
    SolveOptions options;
    options.distinct = true;
    options.max_solutions = 1;
    auto r = solved(problem, options);
    EXPECT_EQ(r.status, Status::limit_reached);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(keys_of(problem, r.solutions).size(), 1u);
    options.max_solutions = 5;
    r = solved(problem, options);
    EXPECT_EQ(r.status, Status::complete);
    EXPECT_EQ(r.count, 2u);
    const auto keys = keys_of(problem, r.solutions);
    EXPECT_EQ(orbit_count({keys.begin(), keys.end()}, 20, 3, {0, 2, 4, 6}), 2u);
}

TEST_P(SolverModes, RefusesAMatrixOverTheLimit) {
    const Problem problem = rectangle(10, 6, pentominoes());
    SolveOptions options;
    options.max_solutions = 1;
    // 2056 placements of five cells each: 14392 nodes.
    options.max_matrix_nodes = 14391;
    auto r = solved(problem, options);
    EXPECT_EQ(r.status, Status::invalid);
    EXPECT_EQ(r.error, "The pieces have too many placements on this board to search.");
    EXPECT_EQ(r.nodes, 0u);
    options.max_matrix_nodes = 14392;
    r = solved(problem, options);
    EXPECT_EQ(r.status, Status::limit_reached) << r.error;
}

// The split into work items must neither lose nor repeat a subtree, whether
// the problem has symmetries to exploit or not.
TEST_P(SolverThreads, SameSolutionsForEveryThreadCount) {
    Problem chiral{board_from({"......", "......", "......", "......"}),
                   {piece(1, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 3, 1), domino(2, 6, 4)}};
    const std::pair<Problem, std::vector<int>> problems[] = {
        {dominoes6x6(), {0, 1, 2, 3, 4, 5, 6, 7}},
        {rectangle(20, 3, pentominoes()), {0, 2, 4, 6}},
        {chiral, {0}},
    };
    for (const auto& [problem, motions] : problems) {
        std::set<TilingKey> reference;
        std::size_t orbits = 0;
        for (unsigned threads : {1u, 2u, 4u, 0u}) {
            SolveOptions options;
            options.threads = threads;
            const auto r = solved(problem, options);
            EXPECT_EQ(r.status, Status::complete);
            EXPECT_EQ(r.count, r.solutions.size());
            const auto keys = keys_of(problem, r.solutions);
            if (threads == 1) {
                reference = keys;
                EXPECT_FALSE(reference.empty());
                orbits = orbit_count({reference.begin(), reference.end()}, problem.board.width,
                                     problem.board.height, motions);
            } else {
                EXPECT_EQ(keys, reference) << threads << " threads";
            }
            options.distinct = true;
            options.keep_solutions = false;
            const auto distinct = solved(problem, options);
            EXPECT_EQ(distinct.count, orbits) << threads << " threads";
        }
    }
}

TEST_P(SolverProgress, ReportsAreSpacedAndGrow) {
    for (unsigned threads : {1u, 3u}) {
        std::vector<solver::Progress> reports;
        SolveOptions options;
        options.threads = threads;
        options.keep_solutions = false;
        options.progress_interval = 1000;
        // Remembered counts would leave too few nodes to report on.
        options.memoise = false;
        options.on_progress = [&](const solver::Progress& p) { reports.push_back(p); };
        const auto r = solved(dominoes6x6(), options);
        ASSERT_GE(r.nodes, 10000u);
        ASSERT_FALSE(reports.empty());
        EXPECT_LE(reports.size(), r.nodes / 1000);
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_LE(reports[i].nodes, r.nodes);
            EXPECT_LE(reports[i].solutions, r.count);
            if (i > 0) {
                EXPECT_GE(reports[i].nodes, reports[i - 1].nodes + 1000);
                EXPECT_GE(reports[i].solutions, reports[i - 1].solutions);
            }
        }
    }
}

// Rows of monominoes on a width x height board, with copies enough to fill
// it: the last row takes what the others leave.
Problem monomino_rows(int width, int height, int rows) {
    const int each = width * height / rows;
    std::vector<Piece> pieces;
    for (int id = 1; id <= rows; ++id)
        pieces.push_back(piece(id, {{0, 0}}, id < rows ? each : width * height - (rows - 1) * each));
    return rectangle(width, height, pieces);
}

struct FirstCase {
    const char* name;
    Problem problem;
    solver::Engine engine;
    bool distinct;
    // Whether the search is for every tiling, as in the editor, and is
    // stopped once the first comes, or is for the first only.
    bool everything;
};

void PrintTo(const FirstCase& c, std::ostream* os) { *os << c.name; }

class SolverFirstTiling : public ::testing::TestWithParam<FirstCase> {};

// The first tiling comes at once, with progress shown: the search does not
// first estimate the size of a tree it will leave at its first leaf, nor test
// tiling after tiling for being distinct when rows share a shape.
TEST_P(SolverFirstTiling, ComesAtOnce) {
    const FirstCase& c = GetParam();
    std::stop_source stop;
    std::vector<Solution> found;
    SolveOptions options;
    options.engine = c.engine;
    options.distinct = c.distinct;
    options.stop = stop.get_token();
    options.on_progress = [](const solver::Progress&) {};
    if (c.everything) {
        options.keep_solutions = false;
        options.on_solution = [&](const Solution& s) {
            if (found.empty()) found.push_back(s);
            stop.request_stop();
        };
    } else {
        options.max_solutions = 1;
    }
    // A search that never gets there is stopped, and fails below.
    std::mutex mutex;
    std::condition_variable over;
    bool ended = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!over.wait_for(lock, std::chrono::seconds(20), [&] { return ended; })) stop.request_stop();
    });
    const auto r = solver::solve(c.problem, options);
    {
        std::lock_guard lock(mutex);
        ended = true;
    }
    over.notify_one();
    watchdog.join();
    if (!c.everything) {
        EXPECT_EQ(r.status, Status::limit_reached) << r.error;
        found = r.solutions;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(tiling_fault(c.problem, found[0]), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverFirstTiling,
    ::testing::Values(
        // 31 rows: the cut takes three levels, 29791 subtrees, each of which
        // was probed twice, 3600 levels deep, before the search began.
        FirstCase{"BigBoard", monomino_rows(60, 60, 31), solver::Engine::automatic, false, false},
        FirstCase{"BigBoardAllDistinct", monomino_rows(60, 60, 31), solver::Engine::automatic, true, true},
        FirstCase{"RowsOfOneShapeDistinct", monomino_rows(10, 10, 4), solver::Engine::automatic, true, false},
        FirstCase{"RowsOfOneShapeDistinctSparse", monomino_rows(10, 10, 4), solver::Engine::sparse, true, false},
        FirstCase{"RowsOfOneShapeAllDistinct", monomino_rows(10, 10, 4), solver::Engine::automatic, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The last cell of a big board is shut in by two holes: no placement covers
// it, and the search must say so at once rather than fill the board first.
TEST_P(SolverModes, ACellNoPlacementCoversEndsTheSearchAtOnce) {
    Problem problem = rectangle(40, 40, {domino(1, 799)});
    problem.board.set_hole(38, 39);
    problem.board.set_hole(39, 38);
    for (std::uint64_t max : {0u, 1u}) {
        SolveOptions options;
        options.max_solutions = max;
        options.threads = 2;
        const auto r = solved(problem, options);
        EXPECT_EQ(r.status, Status::complete) << r.error;
        EXPECT_EQ(r.count, 0u);
        EXPECT_LT(r.nodes, 1000u);
    }
}

// More kinds of piece than the bitboard keeps in one word of bits: the
// search must still place every one of them, at once rather than after
// trying the orders of the pieces it has lost track of (it is stopped after
// half a minute).
TEST_P(SolverModes, SeventyKindsOfPieceTileTheBoard) {
    std::vector<Piece> monominoes;
    for (int id = 1; id <= 70; ++id) monominoes.push_back(piece(id, {{0, 0}}));
    const Problem problem = rectangle(10, 7, monominoes);
    std::stop_source stop;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    SolveOptions options;
    options.max_solutions = 1;
    options.stop = stop.get_token();
    options.on_progress = [&](const solver::Progress&) {
        if (std::chrono::steady_clock::now() > deadline) stop.request_stop();
    };
    const auto r = solved(problem, options);
    ASSERT_EQ(r.status, Status::limit_reached) << r.error;
    ASSERT_EQ(r.solutions.size(), 1u);
    EXPECT_EQ(tiling_fault(problem, r.solutions.front()), "");
}

// Dominoes on 10 x 10 have about 2.6e11 tilings: only a stop ends the search.
TEST_P(SolverCancel, FromAnotherThread) {
    const Problem endless = rectangle(10, 10, {domino(1, 50)});
    for (unsigned threads : {1u, 4u}) {
        std::stop_source stop;
        std::atomic<bool> started{false};
        SolveOptions options;
        options.threads = threads;
        options.keep_solutions = false;
        // Remembered counts would finish it in milliseconds, before the stop.
        options.memoise = false;
        options.progress_interval = 1000;
        options.on_progress = [&](const solver::Progress&) { started = true; };
        options.stop = stop.get_token();
        solver::SolveResult r;
        std::thread search([&] { r = solved(endless, options); });
        while (!started) std::this_thread::yield();
        stop.request_stop();
        search.join();
        EXPECT_EQ(r.status, Status::cancelled) << threads << " threads";
        EXPECT_GT(r.nodes, 0u);
    }
}

TEST_P(SolverCancel, AlreadyStoppedSearchesNothing) {
    std::stop_source stop;
    stop.request_stop();
    SolveOptions options;
    options.stop = stop.get_token();
    const auto r = solved(rectangle(10, 10, {domino(1, 50)}), options);
    EXPECT_EQ(r.status, Status::cancelled);
    EXPECT_EQ(r.count, 0u);
}

// Small random problems: several copies, every R&R, holes, and pieces
// whose cells do not all touch.
Problem random_problem(std::mt19937& random, bool mirrors_allowed) {
    static const std::vector<std::vector<Cell>> shapes = {
        {{0, 0}},
        {{0, 0}, {1, 0}},
        {{0, 0}, {1, 1}},
        {{0, 0}, {2, 0}},
        {{0, 0}, {1, 0}, {2, 1}},
        {{0, 0}, {1, 0}, {2, 0}},
        {{0, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
        {{1, 0}, {2, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {0, 1}, {0, 2}, {1, 2}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},
    };
    static const int rrs[] = {0, 1, 2, 4, 8};
    const int width = 2 + static_cast<int>(random() % 4);
    const int height = 2 + static_cast<int>(random() % 4);
    Problem problem = rectangle(width, height, {});
    int area = 0;
    while (area < width * height - 3) {
        const auto& shape = shapes[random() % shapes.size()];
        const int copies = 1 + static_cast<int>(random() % 3);
        const int rr = mirrors_allowed ? 8 : rrs[random() % 5];
        if (area + copies * static_cast<int>(shape.size()) > width * height) break;
        area += copies * static_cast<int>(shape.size());
        problem.pieces.push_back(piece(static_cast<int>(problem.pieces.size()) + 1, shape, copies, rr));
    }
    for (int holes = width * height - area; holes > 0;) {
        const int x = static_cast<int>(random() % width);
        const int y = static_cast<int>(random() % height);
        if (problem.board.is_open(x, y)) {
            problem.board.set_hole(x, y);
            --holes;
        }
    }
    return problem;
}

// A few random problems have hundreds of thousands of tilings; they are
// skipped to keep the test quick.
constexpr std::size_t big = 20000;

TEST_P(SolverRandom, MatchesPlainSearch) {
    std::mt19937 random(20240611);
    int solvable = 0;
    for (int round = 0; round < 300; ++round) {
        const Problem problem = random_problem(random, false);
        const auto expected = brute_force_tilings(problem, big);
        if (expected.size() > big) continue;
        SolveOptions options;
        options.threads = 1 + round % 3;
        const auto r = solved(problem, options);
        ASSERT_EQ(r.status, Status::complete) << "round " << round << ": " << r.error;
        const auto keys = keys_of(problem, r.solutions);
        EXPECT_EQ(std::vector<TilingKey>(keys.begin(), keys.end()), expected) << "round " << round;
        solvable += !expected.empty();
    }
    EXPECT_GE(solvable, 50) << "too few solvable problems to mean much";
}

// With every piece free to turn over, the symmetries that count are those of
// the rectangle that keep the holes.
TEST_P(SolverRandom, DistinctMatchesOrbitCount) {
    std::mt19937 random(7);
    int symmetric = 0;
    for (int round = 0; round < 200; ++round) {
        const Problem problem = random_problem(random, true);
        const auto expected = brute_force_tilings(problem, big);
        if (expected.size() > big) continue;
        const auto motions = hole_keeping_motions(problem.board);
        SolveOptions options;
        options.distinct = true;
        options.threads = 1 + round % 2;
        const auto r = solved(problem, options);
        EXPECT_EQ(r.symmetries, static_cast<int>(motions.size())) << "round " << round;
        EXPECT_EQ(r.count, orbit_count(expected, problem.board.width, problem.board.height, motions))
            << "round " << round;
        const auto keys = keys_of(problem, r.solutions);
        EXPECT_EQ(orbit_count({keys.begin(), keys.end()}, problem.board.width, problem.board.height,
                              motions),
                  r.count)
            << "round " << round;
        symmetric += motions.size() > 1 && !expected.empty();
    }
    EXPECT_GE(symmetric, 20) << "too few symmetric problems to mean much";
}

INSTANTIATE_TEST_SUITE_P(Engines, SolverModes, ::testing::ValuesIn(variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Engines, SolverThreads, ::testing::ValuesIn(variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Engines, SolverProgress, ::testing::ValuesIn(variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Engines, SolverCancel, ::testing::ValuesIn(variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Engines, SolverRandom, ::testing::ValuesIn(variants()), variant_name);

}  // namespace
}  // namespace solver_test
