// Reading the editor's puzzle: which cells and rows count, and how.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/from_puzzle.h"
#include "support.h"

namespace solver_test {
namespace {

// Writes one Dati_Pezzi row: R&R in column 1, copies in 2, the number of cells in 3, then x and y
// pairs from column 4. Cell k goes to columns 4 + 2k and 5 + 2k, so the third cell is in 8 and 9.
// Later columns keep what they held.
void set_row(Puzzle& puzzle, int row, int rr, int copies, const std::vector<Cell>& cells) {
    puzzle.Dati_Pezzi(row, 1) = static_cast<std::int16_t>(rr);
    puzzle.Dati_Pezzi(row, 2) = static_cast<std::int16_t>(copies);
    puzzle.Dati_Pezzi(row, 3) = static_cast<std::int16_t>(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        puzzle.Dati_Pezzi(row, 4 + 2 * static_cast<long>(k)) = static_cast<std::int16_t>(cells[k].x);
        puzzle.Dati_Pezzi(row, 5 + 2 * static_cast<long>(k)) = static_cast<std::int16_t>(cells[k].y);
    }
}

TEST(SolverFromPuzzle, TakesTheCoveredPartOfEachSetting) {
    Puzzle puzzle;
    // Fractions are dropped, not rounded: the board is 3 x 2 and rows 1 to 3 are read, which
    // leaves row 4 out.
    puzzle.Max_X_Shape = 3.9;
    puzzle.Max_Y_Shape = 2.2;
    puzzle.Num_Pezzi = 3.7;
    puzzle.Griglia_Shape(2, 1) = 4;  // a hole
    puzzle.Griglia_Shape(3, 0) = 1;  // outside the board: no effect
    set_row(puzzle, 0, 8, 1, {{0, 0}});                    // row 0 is never a piece
    set_row(puzzle, 1, 0, 2, {{5, 9}, {6, 9}, {5, 9}});    // drawn away from the origin
    set_row(puzzle, 2, 5, 0, {{0, 0}});                    // no copies: not a piece
    set_row(puzzle, 3, 1, 1, {{0, 0}});
    // Must follow set_row, which has just written a count of 1 here. R&R and copies stay valid, so
    // the count alone rules the row out.
    puzzle.Dati_Pezzi(3, 3) = -2;                           // negative count: no cells
    set_row(puzzle, 4, 8, 1, {{0, 0}});                    // beyond Num_Pezzi

    const Problem problem = solver::from_puzzle(puzzle);
    EXPECT_EQ(problem.board.width, 3);
    EXPECT_EQ(problem.board.height, 2);
    EXPECT_EQ(problem.board.open_count(), 5);
    EXPECT_FALSE(problem.board.is_open(2, 1));
    ASSERT_EQ(problem.pieces.size(), 1u);
    EXPECT_EQ(problem.pieces[0].id, 1);
    EXPECT_EQ(problem.pieces[0].copies, 2);
    // An R&R of 0 is passed on as it stands, and the solves below accept it.
    EXPECT_EQ(problem.pieces[0].rr, 0);

    // Two dominoes and the repeated cell counted once make 4 cells, not 5 or 6.
    const auto r = solver::solve(problem);
    EXPECT_EQ(r.error, "The board has 5 open cells but the pieces cover 4.");
    // A second hole brings the 5 open cells down to the 4 that two dominoes cover.
    puzzle.Griglia_Shape(0, 0) = 1;
    const Problem holed = solver::from_puzzle(puzzle);
    const auto solved = solver::solve(holed);
    ASSERT_EQ(solved.status, solver::Status::complete) << solved.error;
    EXPECT_EQ(solved.count, 1u);  // two rows of two: no room for an upright domino
    for (const auto& s : solved.solutions) EXPECT_EQ(tiling_fault(holed, s), "");
}

TEST(SolverFromPuzzle, ReadsAtMost198CellsOfARow) {
    Puzzle puzzle;
    puzzle.Num_Pezzi = 1;
    puzzle.Dati_Pezzi(1, 1) = 8;
    puzzle.Dati_Pezzi(1, 2) = 1;
    // More cells than a row has room for, so the reader has to stop by itself.
    puzzle.Dati_Pezzi(1, 3) = 300;
    for (int k = 0; k < max_piece_cells; ++k) {
        // Every cell is different, so none is dropped as a repeat. The last, k = 197, is (17, 9)
        // in columns 398 and 399.
        puzzle.Dati_Pezzi(1, 4 + 2 * k) = static_cast<std::int16_t>(k % 20);
        puzzle.Dati_Pezzi(1, 5 + 2 * k) = static_cast<std::int16_t>(k / 20);
    }
    puzzle.Dati_Pezzi(1, 400) = 99;  // past the last pair
    const Problem problem = solver::from_puzzle(puzzle);
    ASSERT_EQ(problem.pieces.size(), 1u);
    EXPECT_EQ(problem.pieces[0].cells.size(), 198u);
    EXPECT_EQ(problem.pieces[0].cells.back(), (Cell{17, 9}));
}

TEST(SolverFromPuzzle, NamesTheRowOfABadRR) {
    Puzzle puzzle;
    // Four open cells match two dominoes, so only the R&R can be at fault.
    puzzle.Max_X_Shape = 4;
    puzzle.Max_Y_Shape = 1;
    puzzle.Num_Pezzi = 2;
    // The same bad R&R with no copies is not a piece. The error must therefore name row 2, though
    // it is the first piece kept.
    set_row(puzzle, 1, 3, 0, {{0, 0}});
    set_row(puzzle, 2, 3, 2, {{0, 0}, {1, 0}});
    EXPECT_EQ(solver::solve(solver::from_puzzle(puzzle)).error,
              "Piece 2 has R&R 3; it must be 1, 2, 4 or 8.");
}

TEST(SolverFromPuzzle, SettingsOutsideTheGridsAreClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y, pieces;
        int width, height;
        std::size_t rows;
    };
    // Negative and NaN settings become 0, and huge ones stop at 201 cells a side and 1000 rows.
    for (const Case c : {Case{-3, 5, -1, 0, 5, 0}, Case{nan, nan, nan, 0, 0, 0},
                         Case{0.99, 1e9, 1e9, 0, 201, 1000}, Case{1e9, 0.5, 2.5, 201, 0, 2}}) {
        Puzzle puzzle;
        puzzle.Max_X_Shape = c.x;
        puzzle.Max_Y_Shape = c.y;
        puzzle.Num_Pezzi = c.pieces;
        // Every row holds a valid piece, so the number of pieces equals the number of rows read.
        for (int row = 1; row <= 1000; ++row) set_row(puzzle, row, 8, 1, {{0, 0}});
        Problem problem;
        ASSERT_NO_THROW(problem = solver::from_puzzle(puzzle));
        EXPECT_EQ(problem.board.width, c.width);
        EXPECT_EQ(problem.board.height, c.height);
        EXPECT_EQ(problem.pieces.size(), c.rows);
    }
}

}  // namespace
}  // namespace solver_test
