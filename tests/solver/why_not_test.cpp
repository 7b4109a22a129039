// The reasons why a problem has no tiling: each one only when it is proved.

#include <gtest/gtest.h>

#include "solver/why_not.h"
#include "support.h"

namespace solver_test {
namespace {

struct WhyCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<Piece> pieces;
    std::string reason;  // "" when no simple reason exists
    std::vector<Cell> cells;
};

void PrintTo(const WhyCase& c, std::ostream* os) { *os << c.name; }

Problem problem_of(const WhyCase& c) {
    Problem p;
    p.board = board_from(c.board);
    p.pieces = c.pieces;
    return p;
}

Piece bar(int id, int length, int copies, int rr = 8) {
    std::vector<Cell> cells;
    for (int x = 0; x < length; ++x) cells.push_back({x, 0});
    return piece(id, cells, copies, rr);
}

class WhyNotTable : public ::testing::TestWithParam<WhyCase> {};

TEST_P(WhyNotTable, GivesTheReasonAndItsCells) {
    const solver::WhyNot why = solver::why_not(problem_of(GetParam()));
    EXPECT_EQ(why.reason, GetParam().reason);
    EXPECT_EQ(why.cells, GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Problems, WhyNotTable,
    ::testing::Values(
        WhyCase{"area mismatch", {"...", "...", "..."}, {domino(1, 4)},
                "The board has 9 open cells but the pieces cover 8.", {}},
        WhyCase{"a piece too long for the board", {"....", "....", "....", "...."},
                {bar(1, 5, 1), bar(2, 1, 11)}, "Piece 1 fits nowhere on the board.", {}},
        // Pieces that lie only as drawn, and a hole beside the corner.
        WhyCase{"an uncoverable cell", {".#..", "...."}, {bar(1, 2, 2, 1), bar(2, 3, 1, 1)},
                "1 open cell that no piece can cover, shown on the board.", {{0, 0}}},
        // Bars of two that lie only across: the hole cuts off the cells
        // beside it from both of their neighbours in the row.
        WhyCase{"two uncoverable cells", {"...", ".#.", "..."}, {bar(1, 2, 4, 1)},
                "2 open cells that no piece can cover, shown on the board.", {{0, 1}, {2, 1}}},
        // Either side of the hole holds a bar of three or the domino, but
        // four cells are no sum of 3, 3 and 2 used once each.
        WhyCase{"a region no combination fills", {"....#...."},
                {bar(1, 3, 2), bar(2, 2, 1)},
                "A closed region of 4 open cells that no combination of the pieces fills, shown "
                "on the board.",
                {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        // The same areas, but a piece in two parts may lie across the hole.
        WhyCase{"a piece in two parts proves nothing about regions", {"....#...."},
                {bar(1, 3, 2), piece(2, {{0, 0}, {2, 0}}, 1)}, "", {}},
        WhyCase{"a solvable puzzle", {"..........", "..........", "..........", "..........",
                                      "..........", ".........."},
                pentominoes(), "", {}},
        WhyCase{"no tiling but no simple reason", {".....", ".....", ".....", "....."},
                tetrominoes(), "", {}}));

TEST(WhyNot, GivesUpWhenStopped) {
    std::stop_source stop;
    stop.request_stop();
    Problem p;
    p.board = board_from({".#..", "...."});
    p.pieces = {bar(1, 2, 2, 1), bar(2, 3, 1, 1)};
    EXPECT_EQ(solver::why_not(p, stop.get_token()).reason, "");
}

}  // namespace
}  // namespace solver_test
