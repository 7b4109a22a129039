/*
 * Finds which of the eight grid motions carry a board onto itself, and tests whether a motion
 * keeps a set of shapes within itself. Candidates are sized by their transformed corners, shifted
 * back to the origin, then compared cell by cell. A board without area gets the identity alone.
 */
#include "solver/symmetry.h"

#include <algorithm>
#include <climits>

namespace solver::detail {

std::vector<BoardSymmetry> board_symmetries(const Board& board) {
    std::vector<BoardSymmetry> result;
    if (board.width <= 0 || board.height <= 0) return {BoardSymmetry{}};
    for (Transform t = 0; t < 8; ++t) {
        const Cell corners[] = {{0, 0},
                                {board.width - 1, 0},
                                {0, board.height - 1},
                                {board.width - 1, board.height - 1}};
        // On a 3 by 2 board a quarter turn spans 2 by 3 cells, so it is dropped before any cell is
        // looked up.
        int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
        for (Cell c : corners) {
            c = transformed(t, c);
            min_x = std::min(min_x, c.x);
            min_y = std::min(min_y, c.y);
            max_x = std::max(max_x, c.x);
            max_y = std::max(max_y, c.y);
        }
        // The quarter turns and diagonal mirrors swap the sides.
        if (max_x - min_x != board.width - 1 || max_y - min_y != board.height - 1) continue;
        // The shift moves the least image corner back to (0, 0), so every image cell lies on the
        // board.
        const BoardSymmetry s{t, -min_x, -min_y};
        bool keeps_holes = true;
        for (int y = 0; y < board.height && keeps_holes; ++y)
            for (int x = 0; x < board.width && keeps_holes; ++x) {
                const Cell image = s.apply({x, y});
                keeps_holes = board.is_open(x, y) == board.is_open(image.x, image.y);
            }
        if (keeps_holes) result.push_back(s);
    }
    return result;
}

bool closed_under(Transform motion, const std::vector<Orientation>& shapes) {
    for (const Orientation& shape : shapes) {
        std::vector<Cell> image;
        image.reserve(shape.cells.size());
        for (const Cell& c : shape.cells) image.push_back(transformed(motion, c));
        // Shapes are compared by exact cell lists, so those in `shapes` must already have the form
        // normalised gives.
        image = normalised(std::move(image));
        const bool found = std::any_of(shapes.begin(), shapes.end(),
                                       [&](const Orientation& o) { return o.cells == image; });
        if (!found) return false;
    }
    return true;
}

}  // namespace solver::detail
