#include "qt/tiling_store.h"

#include <algorithm>
#include <climits>

PlacementCodes::PlacementCodes(const solver::Problem& problem)
    : width_(problem.board.width), height_(problem.board.height) {
    for (const solver::Piece& piece : problem.pieces)
        if (piece.present()) {
            ids_.push_back(piece.id);
            shapes_.push_back(solver::orientations(piece));
        }
    // The same symmetries as the solver's count of distinct tilings: those
    // of the board that every piece's set of shapes is closed under.
    for (const auto& s : solver::detail::board_symmetries(problem.board)) {
        const bool usable = std::all_of(shapes_.begin(), shapes_.end(), [&](const auto& shapes) {
            return solver::detail::closed_under(s.motion, shapes);
        });
        if (usable) symmetries_.push_back(s);
    }
}

std::uint32_t PlacementCodes::code(int piece, const std::vector<solver::Cell>& cells) const {
    int dx = INT_MAX, dy = INT_MAX;
    for (const solver::Cell& c : cells) {
        dx = std::min(dx, c.x);
        dy = std::min(dy, c.y);
    }
    const std::vector<solver::Cell> shape = solver::normalised(cells);
    const auto& shapes = shapes_[piece];
    const auto s = std::find_if(shapes.begin(), shapes.end(),
                                [&](const solver::Orientation& o) { return o.cells == shape; });
    const auto n = static_cast<std::uint32_t>(s - shapes.begin());
    // At most 1000 pieces of 8 shapes on 201 x 201 cells: well inside 32 bits.
    return ((static_cast<std::uint32_t>(piece) * 8 + n) * height_ + dy) * width_ + dx;
}

PlacementCodes::Tiling PlacementCodes::tiling_of(const solver::Solution& solution) const {
    Tiling tiling;
    tiling.reserve(solution.placements.size());
    for (const solver::Placement& p : solution.placements) {
        const int piece = static_cast<int>(std::find(ids_.begin(), ids_.end(), p.piece) - ids_.begin());
        tiling.push_back(code(piece, p.cells));
    }
    std::sort(tiling.begin(), tiling.end());
    return tiling;
}

solver::Solution PlacementCodes::solution_of(std::span<const std::uint32_t> tiling) const {
    solver::Solution solution;
    for (std::uint32_t c : tiling) {
        const int dx = static_cast<int>(c % width_);
        c /= width_;
        const int dy = static_cast<int>(c % height_);
        c /= height_;
        const solver::Orientation& shape = shapes_[c / 8][c % 8];
        solver::Placement p;
        p.piece = ids_[c / 8];
        p.orientation = shape.transform;
        for (const solver::Cell& cell : shape.cells) p.cells.push_back({cell.x + dx, cell.y + dy});
        solution.placements.push_back(std::move(p));
    }
    return solution;
}

std::vector<PlacementCodes::Tiling> PlacementCodes::orbit(const Tiling& tiling) const {
    std::vector<Tiling> images{tiling};
    const solver::Solution solution = solution_of(tiling);
    for (std::size_t g = 1; g < symmetries_.size(); ++g) {
        Tiling image;
        for (std::size_t k = 0; k < solution.placements.size(); ++k) {
            std::vector<solver::Cell> cells;
            for (const solver::Cell& c : solution.placements[k].cells)
                cells.push_back(symmetries_[g].apply(c));
            image.push_back(code(static_cast<int>(tiling[k] / (8u * width_ * height_)), cells));
        }
        std::sort(image.begin(), image.end());
        if (std::find(images.begin(), images.end(), image) == images.end())
            images.push_back(std::move(image));
    }
    return images;
}

TilingStore::TilingStore(std::size_t placements_per_tiling, std::size_t budget_bytes)
    : stride_(placements_per_tiling),
      capacity_(budget_bytes / (stride_ * sizeof(std::uint32_t) + sizeof(std::uint8_t) +
                                sizeof(std::uint64_t))) {}

void TilingStore::add(std::span<const std::uint32_t> tiling, int class_size) {
    if (kept() >= capacity_) return;
    starts_.push_back(kept_all());
    sizes_.push_back(static_cast<std::uint8_t>(class_size));
    codes_.insert(codes_.end(), tiling.begin(), tiling.end());
}

std::span<const std::uint32_t> TilingStore::tiling(std::size_t index) const {
    return std::span<const std::uint32_t>(codes_).subspan(index * stride_, stride_);
}

std::pair<std::size_t, int> TilingStore::image_at(std::uint64_t n) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), n);
    const std::size_t index = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {index, static_cast<int>(n - starts_[index])};
}
