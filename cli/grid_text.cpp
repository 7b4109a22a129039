/*
 * Turns a solution into text in two passes: placements are painted into a per-cell buffer, which
 * is then read out row by row. The constructor settles the cell format once, so successive grids
 * line up. The buffer is reused between calls, so one object must not be called from two threads
 * at once, and the problem must outlive it because its board is held by reference.
 */
#include "cli/grid_text.h"

#include <algorithm>
#include <cstdio>

#include "solver/shape_names.h"

GridText::GridText(const solver::Problem& problem, PieceNames names)
    : board_(problem.board), names_(std::move(names)) {
    int highest = 0;
    for (const solver::Piece& piece : problem.pieces)
        if (piece.present()) highest = std::max(highest, piece.id);
    // Were the highest present row 120 and beyond piece_letters, the width would be 3.
    if (highest > piece_letters) column_width_ = static_cast<int>(std::to_string(highest).size());
}

std::string GridText::cell(int row) const {
    if (column_width_ == 0) return row == 0 ? "." : names_(row);
    const std::string text = row == 0 ? "." : std::to_string(row);
    // At width 3, row 7 becomes two blanks and 7.
    return std::string(column_width_ - text.size(), ' ') + text;
}

std::string GridText::operator()(const solver::Solution& solution) {
    const int width = board_.width, height = board_.height;
    rows_.assign(static_cast<std::size_t>(width) * height, 0);
    for (const solver::Placement& p : solution.placements)
        for (const Cell& c : p.cells) rows_[static_cast<std::size_t>(c.y) * width + c.x] = p.piece;

    std::string text;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x > 0 && column_width_ > 0) text += ' ';
            text += cell(rows_[static_cast<std::size_t>(y) * width + x]);
        }
        text += '\n';
    }
    return text;
}

PieceNames chosen_names(bool by_shape, const solver::Problem& problem) {
    if (!by_shape) return {};
    solver::ShapeNames shapes = solver::shape_names(problem);
    if (!shapes.clash.empty()) std::fprintf(stderr, "tilewright-solve: %s\n", shapes.clash.c_str());
    return shapes.names;
}
