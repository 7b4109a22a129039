#pragma once
// The square grid's one geometry, apart from any grid: cells, the eight turns
// and mirrors, the forms that stand for a shape, and the free polyominoes the
// standard sets hold. The editor's piece transforms, the solver's
// orientations and every set of sample pieces are built on it.

#include <compare>
#include <string_view>
#include <vector>

struct Cell {
    int x = 0, y = 0;
    auto operator<=>(const Cell&) const = default;
};

using Cells = std::vector<Cell>;

// One of the eight rigid motions of the square grid, as a number 0..7:
// t & 3 quarter turns, each taking (x, y) to (-y, x), followed for t >= 4 by
// the mirror (x, y) -> (-x, y). 0 leaves a piece as drawn, 2 is the half turn.
// y grows downwards, so a quarter turn is clockwise as the piece is seen.
using Transform = int;

// Inline: the solver moves every shape of every piece by each symmetry.
inline Cell transformed(Transform t, Cell c) {
    switch (t & 3) {
        case 1: c = {-c.y, c.x}; break;
        case 2: c = {-c.x, -c.y}; break;
        case 3: c = {c.y, -c.x}; break;
        default: break;
    }
    if (t >= 4) c.x = -c.x;
    return c;
}

// The cells without duplicates, shifted so that the smallest x and the
// smallest y are 0, in increasing (x, y) order.
Cells normalised(Cells cells);

// Whether the cells (at least one, no two alike) hang together through their
// sides. A piece whose cells do not can cover cells of two regions at once.
bool connected(const Cells& cells);

struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;  // all 0 for no cells
};
Bounds bounds_of(const Cells& cells);

// These keep the cells' bounds where they were and give the cells in
// increasing (x, y) order.
// A quarter turn clockwise.
Cells turned(const Cells& cells);
// Mirrored left to right.
Cells mirrored(const Cells& cells);
// Moved so that the bounds start at (left, top).
Cells moved_to(const Cells& cells, int left, int top);

// The free polyominoes of `cells` (1 or more) cells: one of each class of
// shapes that turns and mirrors relate, each at (0, 0), lying wider than tall.
std::vector<Cells> free_polyominoes(int cells);

// Whether a turn or a mirror of one gives the other.
bool same_free_shape(const Cells& a, const Cells& b);

// The standard sets a designer can put into the table.
struct StandardSet {
    int cells;
    std::string_view name;
};
constexpr StandardSet standard_sets[] = {
    {2, "dominoes"}, {3, "trominoes"}, {4, "tetrominoes"}, {5, "pentominoes"}, {6, "hexominoes"},
};
