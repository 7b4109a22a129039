#pragma once
// Pieces as sets of cells, apart from any grid: the turns and mirrors the
// piece transforms apply, and the free polyominoes the standard sets hold.

#include <string_view>
#include <vector>

struct Cell {
    int x = 0, y = 0;
    auto operator<=>(const Cell&) const = default;
};

// Cells in capture order: by x, then by y.
using Shape = std::vector<Cell>;

struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;  // all 0 for no cells
};
Bounds bounds_of(const Shape& shape);

// A quarter turn clockwise, as the piece is seen on the canvas.
Shape turned(const Shape& shape);
// Mirrored left to right.
Shape mirrored(const Shape& shape);
// Moved so that its bounds start at (left, top).
Shape moved_to(const Shape& shape, int left, int top);

// The free polyominoes of `cells` (1 or more) cells: one of each class of shapes that
// turns and mirrors relate, each at (0, 0), lying wider than tall.
std::vector<Shape> free_polyominoes(int cells);

// Whether a turn or a mirror of one gives the other.
bool same_free_shape(const Shape& a, const Shape& b);

// The standard sets a designer can put into the table.
struct StandardSet {
    int cells;
    std::string_view name;
};
constexpr StandardSet Standard_Sets[] = {
    {2, "dominoes"}, {3, "trominoes"}, {4, "tetrominoes"}, {5, "pentominoes"}, {6, "hexominoes"},
};
