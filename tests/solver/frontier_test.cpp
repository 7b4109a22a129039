// The frontier sweep's counts: the same as the search's on a table of
// puzzles, every tiling and the distinct ones, and exact far past 2^64.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stop_token>
#include <thread>

#include "support.h"

namespace solver_test {
namespace {

using solver::Engine;
using solver::SolveOptions;
using solver::Status;

SolveOptions counting(Engine engine, bool distinct = false) {
    SolveOptions o;
    o.keep_solutions = false;
    o.engine = engine;
    o.distinct = distinct;
    return o;
}

struct SweepCase {
    const char* name;
    Problem problem;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

Piece square(int id, int copies) { return piece(id, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, copies); }
Piece l_tromino(int id, int copies, int rr = 8) { return piece(id, {{0, 0}, {0, 1}, {1, 1}}, copies, rr); }
Piece i_tromino(int id, int copies) { return piece(id, {{0, 0}, {1, 0}, {2, 0}}, copies); }
Piece l_tetromino(int id, int copies, int rr) { return piece(id, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, copies, rr); }

std::vector<SweepCase> sweep_cases() {
    return {
        {"Dominoes4x5", rectangle(5, 4, {domino(1, 10)})},
        {"Dominoes6x6", rectangle(6, 6, {domino(1, 18)})},
        {"Dominoes3x8", rectangle(8, 3, {domino(1, 12)})},
        {"HorizontalDominoes4x4", rectangle(4, 4, {domino(1, 8, 1)})},
        {"LTrominoes6x6", rectangle(6, 6, {l_tromino(1, 12)})},
        {"LTrominoesAroundCentreHole", {board_from({".....", ".....", "..#..", ".....", "....."}), {l_tromino(1, 8)}}},
        {"StraightAndLTrominoes6x4", rectangle(6, 4, {i_tromino(1, 4), l_tromino(2, 4)})},
        {"SquareAndDominoes4x4", rectangle(4, 4, {square(1, 1), domino(2, 6)})},
        {"SquaresAndDominoes4x6", rectangle(6, 4, {square(1, 3), domino(2, 6)})},
        {"ThreeKinds6x4", rectangle(6, 4, {square(1, 2), l_tetromino(2, 2, 8), domino(3, 4)})},
        {"XAndDominoesCornersCut", {board_from({"#...#", ".....", ".....", ".....", "#...#"}),
                                    {pentominoes()[11], domino(2, 8)}}},
        {"MutilatedChessboard6x6", {board_from({"#.....", "......", "......", "......", "......", ".....#"}),
                                    {domino(1, 17)}}},
        // Symmetric under one diagonal mirror only; under the half turn only.
        {"CornerHole3x3", {board_from({"#..", "...", "..."}), {domino(1, 4)}}},
        {"HalfTurnHoles", {board_from({"#.....", "......", "..#...", "...#..", "......", ".....#"}), {domino(1, 16)}}},
        {"DominoesAroundHoles", {board_from({"......", ".#....", "......", "....#.", "......"}), {domino(1, 14)}}},
        {"LTetrominoesRR1", rectangle(4, 4, {l_tetromino(1, 4, 1)})},
        {"LTetrominoesRR2", rectangle(4, 4, {l_tetromino(1, 4, 2)})},
        {"LTetrominoesRR4", rectangle(4, 4, {l_tetromino(1, 4, 4)})},
        {"LTetrominoesRR8", rectangle(4, 4, {l_tetromino(1, 4, 8)})},
        {"LTetrominoesRR4And8", rectangle(8, 4, {l_tetromino(1, 4, 4), piece(2, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 4, 8)})},
        {"LTrominoesRR1Square", rectangle(6, 6, {l_tromino(1, 12, 1)})},
        {"Pentominoes3x20", rectangle(20, 3, pentominoes())},
        {"TetrominoesCannotTile4x5", rectangle(5, 4, tetrominoes())},
        {"NothingToPlace", rectangle(0, 0, {})},
    };
}

class FrontierCounts : public ::testing::TestWithParam<SweepCase> {};

TEST_P(FrontierCounts, MatchTheSearch) {
    const Problem& problem = GetParam().problem;
    for (bool distinct : {false, true}) {
        SCOPED_TRACE(distinct ? "distinct" : "all");
        const auto swept = solver::solve(problem, counting(Engine::frontier, distinct));
        const auto searched = solver::solve(problem, counting(Engine::bitboard, distinct));
        ASSERT_EQ(searched.status, Status::complete) << searched.error;
        ASSERT_EQ(swept.status, Status::complete) << swept.error;
        EXPECT_EQ(swept.engine, Engine::frontier);
        EXPECT_EQ(swept.all_count, searched.all_count);
        EXPECT_EQ(swept.distinct_count, searched.distinct_count);
        EXPECT_EQ(swept.count, searched.count);
        EXPECT_EQ(swept.symmetries, searched.symmetries);
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, FrontierCounts, ::testing::ValuesIn(sweep_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Small random puzzles whose holes keep some symmetry of the board (a
// mirror, the half turn, the quarter turns of a square, a diagonal), so
// that the distinct counts go through fixed tilings of every kind; random
// pieces (some whose cells do not all touch), copies and R&R, topped up
// with single cells to fill the board.
Problem symmetric_problem(std::mt19937& random) {
    const int width = 2 + static_cast<int>(random() % 4);
    const int height = random() % 2 ? width : 2 + static_cast<int>(random() % 4);
    Problem problem = rectangle(width, height, {});
    auto image = [&](int kind, Cell c) -> Cell {
        switch (kind) {
            case 0: return {width - 1 - c.x, c.y};
            case 1: return {width - 1 - c.x, height - 1 - c.y};
            case 2: return {width - 1 - c.y, c.x};  // a square only
            default: return {c.y, c.x};             // a square only
        }
    };
    const int kind = static_cast<int>(random() % (width == height ? 4 : 2));
    for (int holes = static_cast<int>(random() % 3); holes > 0; --holes) {
        Cell c{static_cast<int>(random() % width), static_cast<int>(random() % height)};
        for (int k = 0; k < 4; ++k, c = image(kind, c)) problem.board.set_hole(c.x, c.y);
    }
    std::vector<Piece> shapes = tetrominoes();
    shapes.push_back(domino(0, 1));
    shapes.push_back(l_tromino(0, 1));
    shapes.push_back(i_tromino(0, 1));
    // Pieces whose cells do not all touch.
    shapes.push_back(piece(0, {{0, 0}, {1, 1}}));
    shapes.push_back(piece(0, {{0, 0}, {2, 0}, {1, 1}}));
    static const int rrs[] = {1, 2, 4, 8};
    int left = problem.board.open_count();
    while (left > 0) {
        Piece p = shapes[random() % shapes.size()];
        p.id = static_cast<int>(problem.pieces.size()) + 1;
        p.copies = 1 + static_cast<int>(random() % 3);
        p.rr = rrs[random() % 4];
        const int area = p.copies * static_cast<int>(p.cells.size());
        if (area > left) {
            problem.pieces.push_back(piece(p.id, {{0, 0}}, left));
            break;
        }
        left -= area;
        problem.pieces.push_back(p);
    }
    return problem;
}

TEST(FrontierCounts, RandomSymmetricPuzzlesMatchTheSearch) {
    std::mt19937 random(23);
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const Problem problem = symmetric_problem(random);
        SCOPED_TRACE(round);
        const auto searched = solver::solve(problem, counting(Engine::bitboard, true));
        ASSERT_EQ(searched.status, Status::complete) << searched.error;
        // The search lists each class: a few puzzles have too many.
        if (searched.distinct_count > solver::Count(20000)) continue;
        const auto swept = solver::solve(problem, counting(Engine::frontier, true));
        ASSERT_EQ(swept.status, Status::complete) << swept.error;
        EXPECT_EQ(swept.engine, Engine::frontier);
        EXPECT_EQ(swept.symmetries, searched.symmetries);
        EXPECT_EQ(swept.all_count, searched.all_count);
        EXPECT_EQ(swept.distinct_count, searched.distinct_count);
        compared += swept.symmetries > 1 && !searched.all_count.is_zero();
    }
    // Most boards keep a symmetry and have tilings.
    EXPECT_GT(compared, 100);
}

solver::Count exactly(const char* decimal) { return *solver::Count::parse(decimal); }

// Counts the search cannot reach, past 2^64 and wider still: the sweep
// keeps them in several limbs, more the longer the board.
TEST(FrontierCounts, DominoesOnSquaresAsPublished) {
    struct Known {
        int side;
        const char* all;
    };
    const Known known[] = {
        {8, "12988816"},
        {12, "53060477521960000"},
        {14, "112202208776036178000000"},
        {16, "2444888770250892795802079170816"},
    };
    for (const Known& k : known) {
        SCOPED_TRACE(k.side);
        // Automatic: one kind of piece on a narrow window is the sweep's.
        const auto r = solver::solve(rectangle(k.side, k.side, {domino(1, k.side * k.side / 2)}),
                                     counting(Engine::automatic));
        ASSERT_EQ(r.status, Status::complete) << r.error;
        EXPECT_EQ(r.engine, Engine::frontier);
        EXPECT_EQ(r.count, exactly(k.all));
    }
    // Burnside's sum over the eight symmetries of the square, checked
    // against the search once.
    const auto distinct = solver::solve(rectangle(8, 8, {domino(1, 32)}), counting(Engine::frontier, true));
    EXPECT_EQ(distinct.distinct_count, solver::Count(1629189));
    EXPECT_EQ(distinct.all_count, solver::Count(12988816));
}

// Dominoes on 2 x n: the first one upright and 2 x (n - 1) left, or two
// lying and 2 x (n - 2) left, so the counts are Fibonacci numbers.
TEST(FrontierCounts, DominoesOnTwoRowsAreFibonacci) {
    solver::Count before = 1, count = 1;  // 2 x 0 and 2 x 1
    for (int n = 2; n <= 1000; ++n) {
        const solver::Count next = before + count;
        before = count;
        count = next;
        if (n % 97 != 0 && n != 1000) continue;
        SCOPED_TRACE(n);
        const auto r = solver::solve(rectangle(n, 2, {domino(1, n)}), counting(Engine::frontier));
        ASSERT_EQ(r.status, Status::complete) << r.error;
        EXPECT_EQ(r.count, count);
    }
}

// Dominoes on 30 x 30 take far more than a few seconds; a stop asked for at
// the first report of progress ends the sweep there.
TEST(FrontierCounts, StopsWhenAsked) {
    std::stop_source stop;
    SolveOptions options = counting(Engine::frontier);
    options.progress_interval = 1000;
    double reported = -1;
    options.on_progress = [&](const solver::Progress& p) {
        reported = p.fraction_done;
        stop.request_stop();
    };
    options.stop = stop.get_token();
    const auto start = std::chrono::steady_clock::now();
    const auto r = solver::solve(rectangle(30, 30, {domino(1, 450)}), options);
    EXPECT_EQ(r.status, Status::cancelled);
    EXPECT_GT(reported, 0);
    EXPECT_LT(reported, 0.5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(FrontierCounts, StatesPastTheBudget) {
    // Asked for, the sweep says that memory ran short...
    const Problem wide = rectangle(20, 20, {domino(1, 200)});
    SolveOptions options = counting(Engine::frontier);
    options.memory_budget = std::size_t{2} << 20;
    const auto refused = solver::solve(wide, options);
    EXPECT_EQ(refused.status, Status::invalid);
    EXPECT_EQ(refused.error.rfind("not enough memory for this puzzle: ", 0), 0u) << refused.error;

    // ... and chosen, it leaves the count to the search: five tetrominoes
    // twice each on 5 x 8 have 3106 tilings, which the search finds in
    // less memory than the sweep's states take.
    const Problem tetrominoes_5x8 = rectangle(8, 5, [] {
        std::vector<Piece> twice = tetrominoes();
        for (Piece& p : twice) p.copies = 2;
        return twice;
    }());
    options.engine = Engine::automatic;
    options.memory_budget = SIZE_MAX;
    EXPECT_EQ(solver::solve(tetrominoes_5x8, options).engine, Engine::frontier);
    options.memory_budget = std::size_t{512} << 10;
    const auto searched = solver::solve(tetrominoes_5x8, options);
    EXPECT_EQ(searched.status, Status::complete) << searched.error;
    EXPECT_NE(searched.engine, Engine::frontier);
    EXPECT_EQ(searched.count, solver::Count(3106));
}

// What the sweep cannot do goes to the search, asked for or not.
TEST(FrontierCounts, SearchesWhatItCannotCount) {
    const Problem dominoes = rectangle(4, 4, {domino(1, 8)});
    SolveOptions first;
    first.engine = Engine::frontier;
    first.max_solutions = 1;
    const auto found = solver::solve(dominoes, first);
    EXPECT_NE(found.engine, Engine::frontier);
    EXPECT_EQ(found.solutions.size(), 1u);

    SolveOptions part = counting(Engine::frontier);
    part.part_count = 2;
    EXPECT_NE(solver::solve(dominoes, part).engine, Engine::frontier);

    // A straight piece as long as the board reaches too far ahead in
    // either order of the cells.
    std::vector<Cell> bar;
    for (int x = 0; x < 10; ++x) bar.push_back({x, 0});
    const auto bars = solver::solve(rectangle(10, 10, {piece(1, bar, 10)}), counting(Engine::frontier));
    EXPECT_NE(bars.engine, Engine::frontier);
    EXPECT_EQ(bars.count, solver::Count(2));

    // The five tetrominoes twice each on 4 x 10 have few enough states to be
    // worth sweeping; the twelve pentominoes too many, even on 3 x 20.
    std::vector<Piece> twice = tetrominoes();
    for (Piece& p : twice) p.copies = 2;
    EXPECT_EQ(solver::solve(rectangle(10, 4, twice), counting(Engine::automatic)).engine, Engine::frontier);
    const struct {
        int width, height;
        std::uint64_t tilings;
    } searched[] = {{20, 3, 8}, {15, 4, 1472}};
    for (const auto& [width, height, tilings] : searched) {
        const auto r = solver::solve(rectangle(width, height, pentominoes()), counting(Engine::automatic));
        EXPECT_NE(r.engine, Engine::frontier) << width << " x " << height;
        EXPECT_EQ(r.count, solver::Count(tilings)) << width << " x " << height;
    }
}

}  // namespace
}  // namespace solver_test
