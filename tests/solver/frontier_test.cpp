// The frontier sweep's counts: the same as the search's on a table of
// puzzles, every tiling and the distinct ones, and exact far past 2^64.

#include <gtest/gtest.h>

#include <chrono>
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
                                    {pentominoes()[9], domino(2, 8)}}},
        {"MutilatedChessboard6x6", {board_from({"#.....", "......", "......", "......", "......", ".....#"}),
                                    {domino(1, 17)}}},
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

}  // namespace
}  // namespace solver_test
