/*
 * Builds boards, works out the distinct shapes a piece may take, and checks that a problem is
 * worth searching. The R&R value drives the shapes: orientations() tries each motion from
 * allowed_transforms(), while problem_error() turns down values that valid_rr() rejects before it
 * compares areas.
 */
#include "solver/problem.h"

#include <algorithm>

namespace solver {

bool valid_rr(int rr) { return rr == 0 || rr == 1 || rr == 2 || rr == 4 || rr == 8; }

std::vector<Transform> allowed_transforms(int rr) {
    // The cases must accept the same values as valid_rr(): a value only that one accepts would
    // pass problem_error() and leave its piece without shapes.
    switch (rr) {
        case 1: return {0};
        case 2: return {0, 2};
        case 4: return {0, 1, 2, 3};
        case 0:
        case 8: return {0, 1, 2, 3, 4, 5, 6, 7};
        default: return {};
    }
}

Board Board::rectangle(int width, int height) {
    Board b;
    b.width = std::max(width, 0);
    b.height = std::max(height, 0);
    b.open.assign(static_cast<std::size_t>(b.width) * b.height, 1);
    return b;
}

int Board::open_count() const {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += is_open(x, y);
    return n;
}

std::vector<Orientation> orientations(const Piece& piece) {
    std::vector<Orientation> result;
    if (piece.cells.empty()) return result;
    for (Transform t : allowed_transforms(piece.rr)) {
        std::vector<Cell> image;
        image.reserve(piece.cells.size());
        for (const Cell& c : piece.cells) image.push_back(transformed(t, c));
        image = normalised(std::move(image));
        // Shapes are compared as cell lists, and the first motion giving one is kept: a one-cell
        // piece with R&R 8 goes through eight motions and ends with a single entry.
        bool seen = std::any_of(result.begin(), result.end(),
                                [&](const Orientation& o) { return o.cells == image; });
        if (!seen) result.push_back({t, std::move(image)});
    }
    return result;
}

std::string problem_error(const Problem& problem) {
    long long piece_area = 0;
    for (const Piece& piece : problem.pieces) {
        if (!piece.present()) continue;
        if (!valid_rr(piece.rr))
            return "Piece " + std::to_string(piece.id) + " has R&R " + std::to_string(piece.rr) +
                   "; it must be 1, 2, 4 or 8.";
        // Both factors are widened first, so the product is not computed in int.
        piece_area += static_cast<long long>(piece.copies) *
                      static_cast<long long>(normalised(piece.cells).size());
    }
    long long open = problem.board.open_count();
    if (open != piece_area)
        return "The board has " + std::to_string(open) + " open cells but the pieces cover " +
               std::to_string(piece_area) + ".";
    return {};
}

}  // namespace solver
