#pragma once
// Tilings as pictures: every piece filled in a colour that none of its
// neighbours has, outlined in black, holes in their palette colours, a thin
// grid. The tiling over the board, the strip's Export and tilewright-solve
// all draw through here, so a picture looks like what the editor showed.
// Painting needs no running application: a QImage or an SVG generator is
// enough, and no text is drawn.

#include <QColor>
#include <QPainter>
#include <string>
#include <vector>

#include "model/puzzle.h"
#include "solver/solve.h"

namespace render {

// What each cell of a board shows.
struct Picture {
    int width = 0, height = 0;
    // Per cell, row by row: the placement covering it, -1 for none.
    std::vector<int> placement;
    // Per cell: its colour; an invalid colour leaves what lies below.
    std::vector<QColor> fill;
};

// The tiling of a board of width x height cells; its holes are left out.
Picture tiling_picture(const solver::Solution& solution, int width, int height);
// Cells painted in one warning colour, to show what a reason is about.
Picture warning_picture(const std::vector<solver::Cell>& cells, int width, int height);
// Gives the holes of the board grid (1..8, the palette colour) their colour.
void add_holes(Picture& picture, const BoardGrid& board);

// Paints the picture with cells of `side` pixels, the edge between cells
// i - 1 and i at round(side * i) from the painter's origin.
void paint(QPainter& painter, const Picture& picture, double side);

// Where the pictures of a sheet go: in rows, with a margin around each, at
// a cell size that suits the board.
struct SheetLayout {
    int side = 0;  // pixels of a cell
    int margin = 0;
    int columns = 1;
    int width = 0, height = 0;  // of the whole sheet
    // The corner of cell (0, 0) of picture `index`.
    int left(int index) const;
    int top(int index) const;
    int cell_width = 0, cell_height = 0;  // of the board, in cells
};
SheetLayout sheet_layout(const std::vector<Picture>& sheet);

// The pictures, all of one board, laid out as above on white as one file;
// false when it cannot be written.
bool write_svg(const std::string& path, const std::vector<Picture>& sheet);
bool write_png(const std::string& path, const std::vector<Picture>& sheet);

}  // namespace render
