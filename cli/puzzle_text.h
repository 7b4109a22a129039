#pragma once
// A puzzle as text that a person writes and reads, for making puzzles
// without the mouse: tilewright-solve --make PAGE.htm TEXT and --text PAGE.htm.
//
//     ; a comment line
//     board
//     ......
//     ..12..
//     ......
//     piece copies 2 r&r 4
//     ##
//     #.
//     piece
//     ###
//
// "board" and then its rows: "." an open cell, 1 to 8 a hole in that palette
// colour, every row as long as the first. Each "piece" line starts the next
// piece (piece 1, 2, ... in order), with its copies (0 to 100, 1 if not
// given) and R&R (1, 2, 4 or 8; 8 if not given), and then its rows on the
// piece grid: "#" a cell, "." none, the top left character the grid's cell
// 0, 0. A blank line ends a drawing; a piece without rows has no cells;
// "r&r 0" with 0 copies and no rows is a row never drawn. Blanks at the ends
// of a line and lines that begin with ";" do not count.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "model/puzzle.h"

class Form1;

// Text that is no puzzle; line and column count from 1.
struct PuzzleTextError : std::runtime_error {
    PuzzleTextError(int line, int column, const std::string& what)
        : std::runtime_error(what), line(line), column(column) {}
    int line, column;
};

struct PuzzleText {
    struct PieceText {
        int copies = 1;
        int rr = 8;
        int width = 0, height = 0;             // of its drawing
        std::vector<std::pair<int, int>> cells;  // (x, y)
    };
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;  // colours[y * width + x]: 0 open, else 1..8
    std::vector<PieceText> pieces;
};

// Throws PuzzleTextError.
PuzzleText parse_puzzle_text(std::string_view text);

// The puzzle of a Form1 fresh from Form_Load made the text's, as the editor
// makes it: the board grid, the settings fields and REDRAW, then each piece
// drawn on the piece grid with its copies and R&R in their fields, and
// captured.
void make_puzzle(Form1& form, const PuzzleText& text);

// The model's puzzle as text; throws std::runtime_error for a piece cell
// that no drawing can hold.
std::string puzzle_text(const Puzzle& puzzle);

// The two commands; their exit status: 0 done, 2 failed (said on standard
// error, and nothing written).
int make_page(const Arguments& args);
int show_text(const Arguments& args);
