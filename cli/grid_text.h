#pragma once
// A solution as text: one line per board row y = 0, 1, ..., one cell per
// column x = 0, 1, ...; each cell shows the piece row that covers it, a hole
// shows as ".".

#include <string>
#include <vector>

#include "model/piece_names.h"
#include "solver/solve.h"

class GridText {
public:
    // Letters (the rows' names) when every piece row of the problem has
    // one; otherwise every cell is its row number, right-aligned in columns
    // one blank apart.
    GridText(const solver::Problem& problem, PieceNames names);

    // The grid, each line ending in "\n".
    std::string operator()(const solver::Solution& solution);

private:
    std::string cell(int row) const;

    const solver::Board& board_;
    PieceNames names_;
    int column_width_ = 0;  // 0: one letter per cell
    std::vector<int> rows_;  // piece row per cell, reused from grid to grid
};

// The names the grids, pictures and descriptions give the pieces: the row
// letters, or by shape. Why the row letters are kept after all goes to
// standard error.
PieceNames chosen_names(bool by_shape, const solver::Problem& problem);
