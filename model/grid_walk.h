#pragma once
// The one order in which the program walks a grid: x outer, y inner, each
// counter from 0 while it is not above its size setting minus 1. A fractional
// size s therefore covers the cells 0 .. floor(s) - 1, and the page, the
// colour file and the piece table all list cells in this order.

#include "model/puzzle.h"

template <typename F>
void for_each_cell(double max_x, double max_y, F&& visit) {
    for (int x = 0; x <= max_x - 1; ++x)
        for (int y = 0; y <= max_y - 1; ++y) visit(x, y);
}

// Filled cells of the piece grid that belong to the piece at its current size.
inline int filled_piece_cells(const Puzzle& p) {
    int n = 0;
    for_each_cell(p.Max_X_Pezzo, p.Max_Y_Pezzo, [&](int x, int y) {
        if (p.Griglia_Pezzo(x, y) != 0) ++n;
    });
    return n;
}
