#pragma once
// What a picture shows, before it is drawn: boards of cells (a tiling, the
// empty board, a piece) placed on a page, and a few lines of text. The window
// draws a scene over the board, and the SVG, PNG and PDF writers draw the
// same scene, so a file looks like what the editor showed. Nothing here
// needs a toolkit or a drawing library: a scene is only laid out.
//
// A piece is coloured by its row, the same in every tiling, or (with
// Colouring::by_piece off) in a colour none of its neighbours has, and
// outlined. A hole is its palette colour, hatched and outlined, so the board
// shows its edge; a cell a reason why there is no tiling is about is
// cross-hatched inside a thick outline.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/colours.h"
#include "model/piece_names.h"
#include "model/puzzle.h"
#include "solver/solve.h"

namespace render {

enum class Fill : std::uint8_t { none, open, piece, hole };

struct CellPaint {
    Fill fill = Fill::none;
    Rgb colour{};
    int owner = -1;       // a piece's placement: one outline goes round each
    bool marked = false;  // a why-not cell
};

// A rectangle of cells: a board, or the box around a piece.
struct Panel {
    int width = 0, height = 0;
    std::vector<CellPaint> cells;  // row by row
    // Per owner, its piece row (for its letter and its name in an SVG).
    std::vector<int> rows;
    bool letters = false;  // each owner's letter at one of its cells

    Panel() = default;
    Panel(int width, int height);
    CellPaint& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
    const CellPaint& at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
};

// The board's cells: 0 for an open one, else the palette colour (1..8) of a
// hole.
struct Holes {
    int width = 0, height = 0;
    std::vector<std::uint8_t> colour;
};
// The holes of the problem's board in the colours the grid gives them; a
// hole the grid has no colour for (or without a grid) takes the first.
Holes holes_of(const solver::Board& board, const BoardGrid* colours);

struct Colouring {
    bool by_piece = true;
    bool letters = false;
};

// The colour of piece row `row` (1 and up): neighbouring rows differ, and no
// row is near a hole's palette colour.
Rgb piece_colour(int row);
// The colour of a hole of palette colour 1..8, and of its hatch lines.
Rgb hole_colour(int palette_colour);
Rgb hatch_colour(Rgb hole);

// The tiling over its board, holes included.
Panel tiling_panel(const solver::Solution& solution, const Holes& holes, Colouring colouring);
// The board before any piece is placed: open cells white, holes.
Panel board_panel(const Holes& holes);
// Only the cells a reason is about, marked, over a board of that size.
Panel why_not_panel(const std::vector<Cell>& cells, int width, int height);

// Where each owner's letter goes: the cell of the piece nearest its middle.
struct LetterCell {
    int owner, x, y;
};
std::vector<LetterCell> letter_cells(const Panel& panel);

enum class FrameKind { tiling, board, card_piece };

// Where a panel goes on the page, its cells `side` pixels: the edge between
// cells i - 1 and i at round(side * i) from (left, top). It takes
// round(side * cells) + 1 pixels, the last line included.
struct Frame {
    int left = 0, top = 0;
    double side = 0;
    int width = 0, height = 0;  // of its panel, in cells
    FrameKind kind = FrameKind::tiling;
    int row = 0;  // a card piece's row
};
int edge(double side, int i);
// The side of a cell on a sheet or a card: `cell` when it is given (not 0),
// else a board about 400 pixels across.
int board_side(int width, int height, int cell = 0);
// Pixels across a piece's outline, for cells `side` pixels.
int outline_width(double side);
// A hole's hatch, the same in every picture: stripes where (x + y) mod the
// period is below the width.
int hatch_period(double side);
int hatch_width(int period);

constexpr int label_height = 16;
// A line of black text whose box, `size` high, has its top left corner at
// (left, top).
struct Label {
    int left = 0, top = 0;
    std::string text;
    int size = label_height;
};
// About how wide a label's text is: layouts are made before any font is
// opened, and leave room for the widest letters.
int label_width(const Label& label);

struct Scene {
    int width = 0, height = 0;  // pixels
    bool opaque = true;         // on white; else only what is drawn shows
    std::vector<Frame> frames;  // in order of their top
    // Frame i's panel, made when it is drawn: a sheet of many tilings never
    // holds more than the tilings of one row of the sheet.
    std::function<Panel(std::size_t)> panel;
    std::vector<Label> labels;
    PieceNames names;   // what each piece row is called
    std::string title;  // what a PDF's properties call it
};

// One panel over a board, at `side` pixels a cell, on nothing: the window's
// overlay.
Scene overlay_scene(Panel panel, double side);
// `count` tilings of one board laid out in rows on white, at a cell size
// that suits the board or `cell` pixels; `tiling` gives the panel of tiling
// i. With no tiling, the empty board.
Scene sheet_scene(std::size_t count, const Holes& holes, std::function<Panel(std::size_t)> tiling, int cell = 0);

}  // namespace render
