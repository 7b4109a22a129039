// Counting by remembered completions against counting tiling by tiling, and
// counts too big for 64 bits.

#include <gtest/gtest.h>

#include "support.h"

namespace solver_test {
namespace {

using solver::Engine;
using solver::SolveOptions;
using solver::Status;

struct MemoCase {
    const char* name;
    Problem problem;
    std::uint64_t count;  // 0: whatever the plain count finds
};

void PrintTo(const MemoCase& c, std::ostream* os) { *os << c.name; }

std::vector<MemoCase> memo_cases() {
    const Piece l_tromino = piece(1, {{0, 0}, {0, 1}, {1, 1}}, 11);
    std::vector<Piece> two_of_each = tetrominoes();
    for (Piece& p : two_of_each) p.copies = 2;
    return {
        {"Dominoes6x8", rectangle(8, 6, {domino(1, 24)}), 167089},
        {"Dominoes2x12", rectangle(12, 2, {domino(1, 12)}), 233},
        {"LTrominoesWithHoles",
         Problem{board_from({".....#", "......", "..#...", "......", "...#..", "......"}), {l_tromino}}, 0},
        {"TwoOfEachTetromino", rectangle(8, 5, two_of_each), 0},
        {"DominoesAndMonominoes", rectangle(4, 4, {domino(1, 5), piece(2, {{0, 0}}, 6)}), 0},
        {"HorizontalAndFreeDominoes", rectangle(5, 4, {domino(1, 4, 1), domino(2, 6)}), 0},
        // One copy of each piece, the restricted one placed first with its
        // weight: by the rectangle's symmetries, and by the square's.
        {"PentominoesOnce4x15", rectangle(15, 4, pentominoes()), 1472},
        {"PentominoesOnceAroundACentreHole", [] {
             Problem p = rectangle(8, 8, pentominoes());
             for (int y = 3; y <= 4; ++y)
                 for (int x = 3; x <= 4; ++x) p.board.set_hole(x, y);
             return p;
         }(),
         520},
        {"PentominoesTwiceOver", rectangle(10, 4, [] {
             auto p = pentominoes();
             p.resize(4);
             for (Piece& q : p) q.copies = 2;
             return p;
         }()),
         0},
    };
}

class SolverMemo : public ::testing::TestWithParam<MemoCase> {};

TEST_P(SolverMemo, AgreesWithThePlainCount) {
    const MemoCase& c = GetParam();
    auto count = [&](Engine engine, bool memoise, unsigned threads) {
        SolveOptions options;
        options.keep_solutions = false;
        options.engine = engine;
        options.memoise = memoise;
        options.threads = threads;
        const auto r = solver::solve(c.problem, options);
        EXPECT_EQ(r.status, Status::complete) << r.error;
        EXPECT_EQ(r.engine, engine);
        return r.count;
    };
    const solver::Count plain = count(Engine::bitboard, false, 1);
    if (c.count != 0) {
        EXPECT_EQ(plain, c.count);
    }
    EXPECT_EQ(count(Engine::bitboard, true, 1), plain);
    EXPECT_EQ(count(Engine::bitboard, true, 3), plain);
    EXPECT_EQ(count(Engine::links, false, 2), plain);
    EXPECT_EQ(count(Engine::sparse, true, 2), plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverMemo, ::testing::ValuesIn(memo_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Dominoes on 2 x n tile it in Fibonacci(n + 1) ways: F(93) still fits 64
// bits, F(94) does not. Counted exactly on either side, whole and by
// subtrees, on one thread and on several.
TEST(SolverMemoLimits, CountsPastSixtyFourBitsAreExact) {
    struct Case {
        int length;
        const char* count;
    };
    for (const Case c : {Case{92, "12200160415121876738"}, Case{93, "19740274219868223167"},
                         Case{100, "573147844013817084101"}}) {
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(c.length) + " long, " + std::to_string(threads) + " threads");
            SolveOptions options;
            options.keep_solutions = false;
            options.threads = threads;
            solver::Count by_subtrees;
            options.on_subtree = [&](const solver::SubtreeName&, const solver::Count& all, const solver::Count&) {
                by_subtrees += all;
            };
            const auto r = solver::solve(rectangle(c.length, 2, {domino(1, c.length)}), options);
            EXPECT_EQ(r.status, Status::complete) << r.error;
            EXPECT_EQ(r.count.str(), c.count);
            EXPECT_EQ(r.all_count, r.count);
            EXPECT_EQ(by_subtrees, r.count);
        }
    }
}

TEST(SolverMemoLimits, ASmallBudgetCostsTimeNotTheCount) {
    SolveOptions options;
    options.keep_solutions = false;
    options.engine = solver::Engine::bitboard;  // the search's memo, not the frontier's states
    const Problem problem = rectangle(8, 6, {domino(1, 24)});
    const auto roomy = solver::solve(problem, options);
    // Room for the tables but not for the smallest memo.
    options.memory_budget = 192 << 10;
    const auto tight = solver::solve(problem, options);
    EXPECT_EQ(tight.status, Status::complete) << tight.error;
    EXPECT_EQ(tight.count, 167089u);
    EXPECT_EQ(roomy.count, 167089u);
    EXPECT_GT(tight.nodes, roomy.nodes);
}

// Every thread of a count remembers in one table: a state one thread has
// counted, the others find. Many threads then visit about the nodes one
// does, where a table of each thread's own visited hundreds of times as
// many; and the counts agree, past 64 bits too, and where the budget stops
// the table growing part way.
TEST(SolverMemoLimits, ThreadsShareWhatTheyRemember) {
    struct Case {
        const char* name;
        Problem problem;
        const char* count;
        std::size_t budget;
    };
    // Three of each tetromino and a fourth T, which alone covers three
    // cells of one checkerboard colour: an even number of Ts.
    std::vector<Piece> sixteen = tetrominoes();
    for (Piece& p : sixteen) {
        int white = 0;
        for (const auto& c : p.cells) white += (c.x + c.y) % 2;
        p.copies = white == 2 ? 3 : 4;
    }
    const std::size_t roomy = SolveOptions{}.memory_budget;
    const Case cases[] = {
        {"dominoes on 14 x 14", rectangle(14, 14, {domino(1, 98)}), "112202208776036178000000", roomy},
        {"sixteen tetrominoes on 8 x 8", rectangle(8, 8, sixteen), "17925440", roomy},
        {"dominoes on 8 x 6, a table that fills", rectangle(8, 6, {domino(1, 24)}), "167089", 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto count = [&](unsigned threads) {
            SolveOptions options;
            options.keep_solutions = false;
            options.engine = Engine::bitboard;  // the search, not the frontier
            options.threads = threads;
            options.memory_budget = c.budget;
            const auto r = solver::solve(c.problem, options);
            EXPECT_EQ(r.status, Status::complete) << r.error;
            EXPECT_EQ(r.count.str(), c.count);
            return r;
        };
        const auto one = count(1), many = count(8);
        EXPECT_EQ(many.threads_used, 8u);
        if (c.budget == roomy) {
            EXPECT_LT(many.nodes, 4 * one.nodes);
        }
    }
}

}  // namespace
}  // namespace solver_test
