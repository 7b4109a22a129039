#include "solver/problem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace solver {

Cell transformed(Transform t, Cell c) {
    for (int turn = 0; turn < (t & 3); ++turn) c = {-c.y, c.x};
    if (t >= 4) c.x = -c.x;
    return c;
}

bool valid_rr(int rr) { return rr == 0 || rr == 1 || rr == 2 || rr == 4 || rr == 8; }

std::vector<Transform> allowed_transforms(int rr) {
    switch (rr) {
        case 1: return {0};
        case 2: return {0, 2};
        case 4: return {0, 1, 2, 3};
        case 0:
        case 8: return {0, 1, 2, 3, 4, 5, 6, 7};
        default: return {};
    }
}

std::vector<Cell> normalised(std::vector<Cell> cells) {
    if (cells.empty()) return cells;
    int min_x = INT_MAX, min_y = INT_MAX;
    for (const Cell& c : cells) {
        min_x = std::min(min_x, c.x);
        min_y = std::min(min_y, c.y);
    }
    for (Cell& c : cells) c = {c.x - min_x, c.y - min_y};
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

bool connected(const std::vector<Cell>& cells) {
    std::vector<char> reached(cells.size(), 0);
    std::vector<std::size_t> todo{0};
    reached[0] = 1;
    std::size_t count = 1;
    while (!todo.empty()) {
        const Cell c = cells[todo.back()];
        todo.pop_back();
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (!reached[k] && std::abs(cells[k].x - c.x) + std::abs(cells[k].y - c.y) == 1) {
                reached[k] = 1;
                ++count;
                todo.push_back(k);
            }
    }
    return count == cells.size();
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
