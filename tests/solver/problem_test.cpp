// Orientation sets and the one-line reasons a problem is refused.

#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace solver_test {
namespace {

// Expected numbers of distinct orientations under R&R 1, 2, 4 and 8. A transform that maps the
// piece onto itself adds nothing, so a row can stop growing early: the I's half turn gives the
// same shape, hence 1, 1, 2, 2.
struct OrientationCase {
    const char* name;
    int piece;  // index into pentominoes()
    int rr1, rr2, rr4, rr8;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes.
void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

class SolverOrientations : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(SolverOrientations, CountDistinctShapesOnly) {
    const OrientationCase& c = GetParam();
    Piece p = pentominoes()[c.piece];
    // R&R 0 is run last and must give the same number as 8.
    const std::pair<int, int> expected[] = {{1, c.rr1}, {2, c.rr2}, {4, c.rr4}, {8, c.rr8}, {0, c.rr8}};
    for (auto [rr, count] : expected) {
        p.rr = rr;
        const auto shapes = solver::orientations(p);
        EXPECT_EQ(static_cast<int>(shapes.size()), count) << "R&R " << rr;
        const auto allowed = solver::allowed_transforms(rr);
        for (const auto& shape : shapes) {
            // The right number of shapes could still come from a forbidden turn or mirror, so each
            // shape's transform must be one this R&R allows.
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), shape.transform), allowed.end());
            // Rebuilds the shape from the piece's own cells, which ties the recorded transform to
            // the recorded cells. The vectors are compared in order, so both sides need the same
            // cell order.
            std::vector<Cell> moved;
            for (Cell cell : p.cells) moved.push_back(transformed(shape.transform, cell));
            EXPECT_EQ(normalised(moved), shape.cells);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pentominoes, SolverOrientations,
                         ::testing::Values(OrientationCase{"F", 8, 1, 2, 4, 8},
                                           OrientationCase{"I", 0, 1, 1, 2, 2},
                                           OrientationCase{"N", 5, 1, 2, 4, 8},
                                           OrientationCase{"T", 7, 1, 2, 4, 4},
                                           OrientationCase{"W", 9, 1, 2, 4, 4},
                                           OrientationCase{"X", 11, 1, 1, 1, 1},
                                           OrientationCase{"Z", 10, 1, 1, 2, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Moved by (-7, -3) and with the second (7, 4) dropped, the drawn piece is the clean one. The
// sizes are asserted first because the loop indexes both lists.
TEST(SolverOrientations, IgnoreWhereAPieceIsDrawnAndRepeatedCells) {
    Piece drawn = piece(1, {{7, 3}, {8, 3}, {7, 4}, {7, 4}, {7, 5}}, 1, 8);
    Piece clean = piece(1, {{0, 0}, {1, 0}, {0, 1}, {0, 2}}, 1, 8);
    const auto a = solver::orientations(drawn), b = solver::orientations(clean);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].cells, b[i].cells);
    EXPECT_EQ(a.size(), 8u);
}

// An empty error means the problem is accepted.
struct ErrorCase {
    const char* name;
    Problem problem;
    std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Works on a copy, so calls can nest and the shared base stays intact. The index counts from 0,
// the messages from 1: index 2 is reported as Piece 3.
Problem with_rr(Problem p, std::size_t index, int rr) {
    p.pieces[index].rr = rr;
    return p;
}

std::vector<ErrorCase> error_cases() {
    const Problem ten = rectangle(10, 6, pentominoes());
    Problem eleven = ten;
    eleven.pieces.pop_back();
    Problem holes = ten;
    holes.board.set_hole(0, 0);
    holes.board.set_hole(9, 5);
    // Thirteen pieces of five cells make 65; counting the repeated cell as well would give 66.
    Problem doubled = ten;
    doubled.pieces[0].cells.push_back(doubled.pieces[0].cells[2]);
    doubled.pieces[1].copies = 2;
    // No copies, or no cells, makes a piece absent: its R&R of 5 is then no fault and it adds no
    // area.
    Problem unused = ten;
    unused.pieces.push_back(piece(13, {{0, 0}}, 0, 5));
    unused.pieces.push_back(piece(14, {}, 3, 5));
    // Rows with two faults pin the order of the checks: the earlier piece is named though the
    // later one was spoiled first, and a bad R&R comes before a wrong area.
    return {
        {"Valid", ten, ""},
        {"RR0ReadsAsEight", with_rr(ten, 4, 0), ""},
        {"RR5", with_rr(ten, 2, 5), "Piece 3 has R&R 5; it must be 1, 2, 4 or 8."},
        {"RR3", with_rr(ten, 0, 3), "Piece 1 has R&R 3; it must be 1, 2, 4 or 8."},
        {"RRNegative", with_rr(ten, 11, -1), "Piece 12 has R&R -1; it must be 1, 2, 4 or 8."},
        {"RR16", with_rr(ten, 6, 16), "Piece 7 has R&R 16; it must be 1, 2, 4 or 8."},
        {"FirstBadPieceNamed", with_rr(with_rr(ten, 8, 7), 5, 6),
         "Piece 6 has R&R 6; it must be 1, 2, 4 or 8."},
        {"AreaShort", eleven, "The board has 60 open cells but the pieces cover 55."},
        {"HolesAreNotCovered", holes, "The board has 58 open cells but the pieces cover 60."},
        {"CopiesMultiplyRepeatsDoNot", doubled,
         "The board has 60 open cells but the pieces cover 65."},
        {"RRBeforeArea", with_rr(eleven, 3, 5), "Piece 4 has R&R 5; it must be 1, 2, 4 or 8."},
        {"AbsentPiecesNotJudged", unused, ""},
    };
}

class SolverProblemErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SolverProblemErrors, NameTheFault) {
    EXPECT_EQ(solver::problem_error(GetParam().problem), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverProblemErrors, ::testing::ValuesIn(error_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolverProblemErrors, RefusedProblemIsNotSearched) {
    Problem bad = rectangle(10, 6, pentominoes());
    bad.pieces[2].rr = 5;
    Problem short_area = rectangle(10, 6, pentominoes());
    short_area.pieces.pop_back();
    // One problem fails on R&R, the other on area; either must be refused with the same text as
    // problem_error, before any node is visited.
    for (const Problem& p : {bad, short_area}) {
        // Both callbacks share this counter, so a single call of either fails the test.
        int calls = 0;
        solver::SolveOptions options;
        options.progress_interval = 1;
        options.on_progress = [&](const solver::Progress&) { ++calls; };
        options.on_solution = [&](const Solution&) { ++calls; };
        const auto r = solver::solve(p, options);
        EXPECT_EQ(r.status, solver::Status::invalid);
        EXPECT_EQ(r.error, solver::problem_error(p));
        EXPECT_EQ(r.nodes, 0u);
        EXPECT_EQ(r.count, 0u);
        EXPECT_EQ(calls, 0);
    }
}

}  // namespace
}  // namespace solver_test
