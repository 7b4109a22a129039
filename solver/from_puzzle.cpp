/*
 * Turns the editor's puzzle into a solver problem in one pass, clamping each size setting to its
 * table before it bounds a loop, then marking the holes and collecting the usable pieces.
 */
#include "solver/from_puzzle.h"

#include <algorithm>
#include <cmath>

#include "model/piece_row.h"

namespace solver {
namespace {

// How many indices a size setting covers: floor(setting), kept within what
// the grid holds. A negative or NaN setting covers none.
int covered(double setting, int available) {
    // The negated test also catches NaN, for which every comparison is false.
    if (!(setting >= 1)) return 0;
    // The minimum is taken in double, before the cast, since converting a huge or infinite setting
    // to int would be undefined; 7.9 with 20 available gives 7.
    return static_cast<int>(std::min<double>(std::floor(setting), available));
}

}  // namespace

Problem from_puzzle(const Puzzle& puzzle) {
    Problem problem;
    const int width = covered(puzzle.Max_X_Shape, BoardGrid::size0);
    const int height = covered(puzzle.Max_Y_Shape, BoardGrid::size1);
    problem.board = Board::rectangle(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (puzzle.Griglia_Shape(x, y) != 0) problem.board.set_hole(x, y);

    const auto& table = puzzle.Dati_Pezzi;
    // Rows count from 1, so the last valid index is size0 - 1.
    const int rows = covered(puzzle.Num_Pezzi, PieceTable::size0 - 1);
    for (int row = 1; row <= rows; ++row) {
        const ConstPieceRow entries = piece_row(table, row);
        const int cells = entries.stored_cells();
        if (entries.copies() < 1 || cells < 1) continue;
        Piece piece;
        // Skipped rows make ids and positions differ: if row 2 is empty, row 3 lands at pieces[1]
        // with id 3.
        piece.id = row;
        piece.rr = entries.rr();
        piece.copies = entries.copies();
        for (int k = 0; k < cells; ++k) piece.cells.push_back({entries.x(k), entries.y(k)});
        problem.pieces.push_back(std::move(piece));
    }
    return problem;
}

}  // namespace solver
