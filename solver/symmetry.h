#pragma once
// The board symmetries under which tilings are told apart in a count of
// distinct solutions. Internal to the solver library.
//
// A symmetry of the rectangle maps a tiling to another tiling only when it
// maps holes onto holes and when every piece may take, in the image, the
// orientation its image has. The latter holds for every placement exactly
// when each piece's set of allowed shapes is closed under the symmetry's
// motion: with an R&R 1 L-piece, say, the mirror image of a tiling uses a
// mirrored L, which that piece may not take, so the mirror must not merge
// the two. The symmetries that pass both tests form a group (the board's
// stabiliser intersected with each shape set's stabiliser), which acts on
// the set of solutions; "distinct" counts its orbits.
//
// The orbits are counted by keeping, of each, the one tiling that is least
// in a fixed order of tilings, rather than by Burnside's lemma: the editor
// wants to show the distinct tilings, not only to know how many there are,
// and the test is cheap next to the search that finds the tiling.

#include <vector>

#include "solver/problem.h"

namespace solver::detail {

// A motion of the plane that maps the board's rectangle onto itself.
struct BoardSymmetry {
    Transform motion = 0;
    int dx = 0, dy = 0;
    Cell apply(Cell c) const {
        c = transformed(motion, c);
        return {c.x + dx, c.y + dy};
    }
};

// The symmetries of the rectangle that map open cells onto open cells, the
// identity first: 2 or 4 of them for a rectangle, up to 8 for a square.
std::vector<BoardSymmetry> board_symmetries(const Board& board);

// Whether the motion maps every shape in `shapes` onto a shape in `shapes`.
bool closed_under(Transform motion, const std::vector<Orientation>& shapes);

}  // namespace solver::detail
