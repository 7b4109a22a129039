// The reasons why a problem has no tiling: each one only when it is proved.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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
        // Three L trominoes cover 1 or 3 more of one colour than of the
        // other under every colouring here, as the 3 x 3 board does.
        WhyCase{"no tiling but no simple reason", {"...", "...", "..."},
                {piece(1, {{0, 0}, {1, 0}, {0, 1}}, 3)}, "", {}}));

// The open cells of the board that `shown` picks, in the order of the grid
// walk: x outer, y inner.
template <typename Pick>
std::vector<Cell> open_cells(const std::vector<std::string>& rows, Pick shown) {
    std::vector<Cell> cells;
    for (int x = 0; x < static_cast<int>(rows[0].size()); ++x)
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            if (rows[y][x] == '.' && shown(Cell{x, y})) cells.push_back({x, y});
    return cells;
}

const std::vector<std::string> Chessboard(8, "........");
std::vector<std::string> with_holes(std::vector<std::string> rows, const std::vector<Cell>& holes) {
    for (const Cell& h : holes) rows[h.y][h.x] = '#';
    return rows;
}
const std::vector<std::string> Mutilated = with_holes(Chessboard, {{0, 0}, {7, 7}});
const std::vector<std::string> corners_of_both_colours = with_holes(Chessboard, {{0, 0}, {7, 0}});

bool white(Cell c) { return (c.x + c.y) % 2 == 0; }
bool black(Cell c) { return !white(c); }
bool even_column(Cell c) { return c.x % 2 == 0; }
bool even_row(Cell c) { return c.y % 2 == 0; }

Piece t_tetromino(int copies) { return piece(1, {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, copies); }
Piece standing_domino(int copies, int rr) { return piece(1, {{0, 0}, {0, 1}}, copies, rr); }

// Boards that a colouring proves untileable, and boards with tilings next to
// them that no colouring may claim.
INSTANTIATE_TEST_SUITE_P(
    Colourings, WhyNotTable,
    ::testing::Values(
        WhyCase{"the mutilated chessboard", Mutilated, {domino(1, 31)},
                "checkerboard: the open cells are 30 white and 32 black; the pieces cover equal "
                "numbers of each",
                open_cells(Mutilated, black)},
        WhyCase{"a chessboard without corners of both colours", corners_of_both_colours,
                {domino(1, 31)}, "", {}},
        // Each T covers 3 of one colour and 1 of the other; an odd number
        // of them never comes out even.
        WhyCase{"25 T tetrominoes on 10 x 10", std::vector<std::string>(10, ".........."),
                {t_tetromino(25)},
                "checkerboard: the open cells are 50 white and 50 black; the pieces cover 2 to 50 "
                "more of one colour than of the other, in steps of 4",
                open_cells(std::vector<std::string>(10, ".........."), white)},
        WhyCase{"4 T tetrominoes on 4 x 4", {"....", "....", "....", "...."}, {t_tetromino(4)}, "", {}},
        WhyCase{"the five tetrominoes on 5 x 4", {".....", ".....", ".....", "....."}, tetrominoes(),
                "checkerboard: the open cells are 10 white and 10 black; the pieces cover 2 more "
                "of one colour than of the other",
                open_cells({".....", ".....", ".....", "....."}, white)},
        // Dominoes that may only lie cover one cell of each column colour.
        WhyCase{"lying dominoes on 3 x 2", {"...", "..."}, {domino(1, 3, 2)},
                "column stripes: the open cells are 4 white and 2 black; the pieces cover equal "
                "numbers of each",
                open_cells({"...", "..."}, even_column)},
        WhyCase{"dominoes that may stand on 3 x 2", {"...", "..."}, {domino(1, 3, 4)}, "", {}},
        WhyCase{"standing dominoes on 2 x 3", {"..", "..", ".."}, {standing_domino(3, 1)},
                "column stripes: the open cells are 3 white and 3 black; the pieces cover 2 or 6 "
                "more of one colour than of the other",
                open_cells({"..", "..", ".."}, even_column)},
        // The columns come out even (three dominoes in each); the rows
        // cannot, with the middle row black.
        WhyCase{"standing dominoes on 4 x 3", {"....", "....", "...."}, {standing_domino(6, 1)},
                "row stripes: the open cells are 8 white and 4 black; the pieces cover equal "
                "numbers of each",
                open_cells({"....", "....", "...."}, even_row)}));

// A puzzle with a tiling by its making: a random board cut into random
// pieces of up to six cells, some of them left as holes, each piece drawn
// turned as its random R&R allows, equal ones joined into copies.
Problem cut_into_pieces(std::mt19937& random) {
    const int width = 1 + static_cast<int>(random() % 9), height = 1 + static_cast<int>(random() % 9);
    Problem problem;
    problem.board = solver::Board::rectangle(width, height);
    std::vector<int> owner(static_cast<std::size_t>(width) * height, -1);
    auto free_cell = [&](int x, int y) { return problem.board.inside(x, y) && owner[y * width + x] < 0; };
    int parts = 0;
    for (int start = 0; start < width * height; ++start) {
        if (owner[start] >= 0) continue;
        std::vector<Cell> cells{{start % width, start / width}};
        owner[start] = parts;
        for (int size = 1 + static_cast<int>(random() % 6); static_cast<int>(cells.size()) < size;) {
            std::vector<Cell> next;
            for (const Cell& c : cells)
                for (Cell n : {Cell{c.x + 1, c.y}, Cell{c.x - 1, c.y}, Cell{c.x, c.y + 1}, Cell{c.x, c.y - 1}})
                    if (free_cell(n.x, n.y)) next.push_back(n);
            if (next.empty()) break;
            const Cell n = next[random() % next.size()];
            owner[n.y * width + n.x] = parts;
            cells.push_back(n);
        }
        ++parts;
        if (random() % 8 == 0) {
            for (const Cell& c : cells) problem.board.set_hole(c.x, c.y);
            continue;
        }
        static const int rrs[] = {1, 2, 4, 8};
        const int rr = rrs[random() % 4];
        const std::vector<Transform> motions = solver::allowed_transforms(rr);
        const Transform motion = motions[random() % motions.size()];
        for (Cell& c : cells) c = transformed(motion, c);
        cells = normalised(cells);
        auto same = std::find_if(problem.pieces.begin(), problem.pieces.end(),
                                 [&](const Piece& p) { return p.rr == rr && p.cells == cells; });
        if (same != problem.pieces.end())
            ++same->copies;
        else
            problem.pieces.push_back(piece(static_cast<int>(problem.pieces.size()) + 1, cells, 1, rr));
    }
    return problem;
}

TEST(WhyNot, NeverGivesAReasonForAPuzzleWithATiling) {
    std::mt19937 random(1123);
    for (int round = 0; round < 400; ++round) {
        const Problem problem = cut_into_pieces(random);
        solver::SolveOptions first;
        first.max_solutions = 1;
        ASSERT_EQ(solver::solve(problem, first).count, 1u) << "round " << round << " has no tiling";
        EXPECT_EQ(solver::why_not(problem).reason, "") << "round " << round;
    }
}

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
