// Pieces named by their shapes: the usual letters of the pentominoes and
// tetrominoes whichever way round they are drawn, and row letters kept
// wherever two pieces would show alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/shape_names.h"

namespace {

// A shape drawn as rows of '#'.
std::vector<Cell> drawn(const std::vector<std::string>& rows) {
    std::vector<Cell> cells;
    // The row index becomes y and the place in the string x, so {"##", "#."} gives (0, 0), (1, 0),
    // (0, 1). Other characters leave gaps, and rows may differ in length.
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == '#') cells.push_back({x, y});
    return cells;
}

// An empty name means the shape must get no letter.
struct Named {
    std::string name;
    std::vector<std::string> rows;
};

// GoogleTest finds this by the type of its argument and prints it when a case fails.
void PrintTo(const Named& n, std::ostream* os) { *os << n.name << " " << n.rows.size() << " rows"; }

class ShapeName : public ::testing::TestWithParam<Named> {};

TEST_P(ShapeName, IsTheSameInEveryOrientationAndAnywhere) {
    const std::vector<Cell> cells = drawn(GetParam().rows);
    // One drawing stands for all its turned and mirrored forms, so each shape is listed once
    // below.
    for (Transform t = 0; t < 8; ++t) {
        std::vector<Cell> moved;
        for (const Cell& c : cells) {
            const Cell m = transformed(t, c);
            // The shift takes (0, 0) to (7, -3): the name must not depend on cells starting at the
            // origin or on coordinates being positive.
            moved.push_back({m.x + 7, m.y - 3});
        }
        EXPECT_EQ(solver::shape_name(moved), GetParam().name) << "motion " << t;
    }
}

// I, L and T each come twice, with five cells and with four, so a letter alone does not tell the
// size.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeName,
    ::testing::Values(Named{"F", {".##", "##.", ".#."}}, Named{"I", {"#####"}}, Named{"L", {"####", "#..."}},
                      Named{"N", {"##..", ".###"}}, Named{"P", {"##", "##", "#."}}, Named{"T", {"###", ".#.", ".#."}},
                      Named{"U", {"#.#", "###"}}, Named{"V", {"#..", "#..", "###"}},
                      Named{"W", {"#..", "##.", ".##"}}, Named{"X", {".#.", "###", ".#."}},
                      Named{"Y", {"####", ".#.."}}, Named{"Z", {"##.", ".#.", ".##"}},
                      Named{"I", {"####"}}, Named{"O", {"##", "##"}}, Named{"T", {"###", ".#."}},
                      Named{"S", {".##", "##."}}, Named{"L", {"###", "#.."}},
                      // No usual name: a domino, a hexomino, cells that do
                      // not touch.
                      Named{"", {"##"}}, Named{"", {"######"}}, Named{"", {"#.#.#", "#.#.."}},
                      Named{"", {"##..", "..##"}}));

// Ids count from 1 in the order given, which makes them the row numbers the tests ask for. The
// pieces need not fill the board, since nothing here is solved.
solver::Problem problem_of(const std::vector<std::vector<std::string>>& pieces) {
    solver::Problem problem;
    problem.board = solver::Board::rectangle(10, 10);
    int id = 0;
    for (const auto& rows : pieces) problem.pieces.push_back({++id, 8, 1, drawn(rows)});
    return problem;
}

// One clash drops the shape names of every row, not just of the two that collide, so such a case
// expects plain row letters throughout.
struct Clash {
    const char* label;
    std::vector<std::vector<std::string>> pieces;
    std::string clash;              // "" when the names by shape stand
    std::vector<std::string> names;  // of rows 1, 2, ...
};

void PrintTo(const Clash& c, std::ostream* os) { *os << c.label; }

class ShapeNames : public ::testing::TestWithParam<Clash> {};

TEST_P(ShapeNames, StandUnlessTwoRowsWouldShowAlike) {
    const solver::ShapeNames names = solver::shape_names(problem_of(GetParam().pieces));
    EXPECT_EQ(names.clash, GetParam().clash);
    // Rows count from 1, the expected names from 0.
    for (std::size_t row = 1; row <= GetParam().names.size(); ++row)
        EXPECT_EQ(names.names(static_cast<int>(row)), GetParam().names[row - 1]) << "row " << row;
}

// In the third case row 6 is a domino, which has no usual name and keeps its letter F, while row 7
// is the F pentomino: both would show as F.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShapeNames,
    ::testing::Values(
        Clash{"others keep their row letter", {{"#####"}, {"##"}, {"##", "##"}}, "", {"I", "B", "O"}},
        Clash{"two rows of one shape", {{"##", "##"}, {"#####"}, {"#", "#", "#", "#", "#"}},
              "names by shape not used: rows B and C would both show as I", {"A", "B", "C"}},
        Clash{"a row letter a name takes",
              {{"##"}, {"#"}, {"###"}, {"#..", "###"}, {"#.", "##"}, {"##"}, {".##", "##.", ".#."}},
              "names by shape not used: rows F and G would both show as F", {"A", "B", "C", "D", "E", "F", "G"}},
        Clash{"a pentomino and a tetromino of one letter", {{"#####"}, {"####"}},
              "names by shape not used: rows A and B would both show as I", {"A", "B"}}));

TEST(ShapeNames, IgnoreRowsWithoutCopies) {
    solver::Problem problem = problem_of({{"##", "##"}, {"##", "##"}});
    // With a copy left, this second square would show as O like the first and clash.
    problem.pieces[1].copies = 0;
    const solver::ShapeNames names = solver::shape_names(problem);
    EXPECT_EQ(names.clash, "");
    // O rather than A shows that the names by shape are really in use.
    EXPECT_EQ(names.names(1), "O");
}

}  // namespace
