#pragma once
// A tiling problem as the solver sees it: a rectangle of cells, some of them
// holes, and pieces that must cover every open cell exactly once. Nothing here
// knows about the editor; solver/from_puzzle.h turns the editor's model into a
// Problem.

#include <cstdint>
#include <string>
#include <vector>

#include "model/cells.h"

namespace solver {

// Whether an R&R value means something: 1, 2, 4, 8, or 0 (read as 8).
bool valid_rr(int rr);
// The motions an R&R value allows: 1 as drawn, 2 also the half turn, 4 the
// quarter turns, 8 the quarter turns and their mirror images. 0 reads as 8.
// Empty for an invalid value.
std::vector<Transform> allowed_transforms(int rr);

struct Board {
    int width = 0;
    int height = 0;
    // Row-major, open[y * width + x]; nonzero = the cell must be covered.
    std::vector<std::uint8_t> open;

    static Board rectangle(int width, int height);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool is_open(int x, int y) const {
        if (!inside(x, y)) return false;
        std::size_t at = static_cast<std::size_t>(y) * width + x;
        return at < open.size() && open[at] != 0;
    }
    void set_hole(int x, int y) { open.at(static_cast<std::size_t>(y) * width + x) = 0; }
    int open_count() const;
};

struct Piece {
    // The piece's row in the editor's table; placements and messages use it.
    int id = 0;
    int rr = 8;
    // A piece with no copies or no cells is no piece at all and is ignored.
    int copies = 1;
    // As drawn: any offset, duplicates allowed (they count once).
    std::vector<Cell> cells;

    bool present() const { return copies >= 1 && !cells.empty(); }
};

struct Problem {
    Board board;
    std::vector<Piece> pieces;
};

// A shape a piece may take, told apart from the others by its cells alone:
// a piece with symmetries has fewer orientations than its R&R allows motions.
struct Orientation {
    // The first allowed motion (in 0..7 order) that gives this shape.
    Transform transform = 0;
    std::vector<Cell> cells;  // normalised
};

// The distinct shapes of a piece under its R&R, in order of their motion.
// Empty when the R&R value is invalid or the piece has no cells.
std::vector<Orientation> orientations(const Piece& piece);

// Why searching would be pointless, as one line for the user, or "" when the
// problem can be searched. An invalid R&R is reported before an area
// mismatch, naming the first such piece.
std::string problem_error(const Problem& problem);

}  // namespace solver
