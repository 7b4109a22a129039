/*
 * Stores tilings as fixed-length rows of option numbers in blocks, and separately rebuilds a class
 * of symmetric tilings from one decoded member. On the storing side, add() appends a row together
 * with its class size and a running start, options() reads the row back, and image_at() turns a
 * number counted over all images into a row and an image within it. On the symmetry side, the
 * constructor settles which motions count and orbit() applies them.
 */
#include "qt/tiling_store.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t block_bytes = std::size_t{1} << 20;

}  // namespace

TilingSymmetries::TilingSymmetries(const solver::Problem& problem) {
    for (const solver::Piece& piece : problem.pieces)
        if (piece.present()) {
            // Absent pieces are skipped, so ids_ and shapes_ stay parallel: a position found in
            // ids_ indexes shapes_.
            ids_.push_back(piece.id);
            shapes_.push_back(solver::orientations(piece));
        }
    // The same symmetries as the solver's count of distinct tilings: those
    // of the board that every piece's set of shapes is closed under.
    for (const auto& s : solver::detail::board_symmetries(problem.board)) {
        const bool usable = std::all_of(shapes_.begin(), shapes_.end(), [&](const auto& shapes) {
            return solver::detail::closed_under(s.motion, shapes);
        });
        if (usable) motions_.push_back(s);
    }
}

std::vector<solver::Solution> TilingSymmetries::orbit(const solver::Solution& tiling) const {
    auto same = [](const solver::Solution& a, const solver::Solution& b) {
        return std::equal(a.placements.begin(), a.placements.end(), b.placements.begin(),
                          b.placements.end(), [](const auto& p, const auto& q) {
                              return p.piece == q.piece && p.cells == q.cells;
                          });
    };
    std::vector<solver::Solution> images{tiling};
    // Motion 0 is passed over as the identity, whose image already heads the list.
    for (std::size_t g = 1; g < motions_.size(); ++g) {
        solver::Solution image;
        for (const solver::Placement& p : tiling.placements) {
            solver::Placement moved{p.piece, 0, {}};
            for (const Cell& c : p.cells) moved.cells.push_back(motions_[g].apply(c));
            // One fixed cell order lets same() and the shape lookup compare cell lists directly.
            std::sort(moved.cells.begin(), moved.cells.end());
            // The piece's shapes are closed under the motion, so the image
            // is one of them.
            const auto& shapes = shapes_[std::find(ids_.begin(), ids_.end(), p.piece) - ids_.begin()];
            const std::vector<Cell> shape = normalised(moved.cells);
            for (const solver::Orientation& o : shapes)
                if (o.cells == shape) moved.orientation = o.transform;
            image.placements.push_back(std::move(moved));
        }
        // In the solver's order: by piece, then by cells.
        std::sort(image.placements.begin(), image.placements.end(), [&](const auto& a, const auto& b) {
            const auto pa = std::find(ids_.begin(), ids_.end(), a.piece);
            const auto pb = std::find(ids_.begin(), ids_.end(), b.piece);
            return pa != pb ? pa < pb : a.cells < b.cells;
        });
        // A tiling that is itself symmetric maps onto the same image more than once: with 8
        // motions and a tiling unchanged by a half turn, 4 images remain.
        if (std::none_of(images.begin(), images.end(), [&](const auto& i) { return same(i, image); }))
            images.push_back(std::move(image));
    }
    return images;
}

TilingStore::TilingStore(std::size_t placements_per_tiling, std::size_t budget_bytes)
    : stride_(placements_per_tiling),
      capacity_(budget_bytes / (stride_ * sizeof(std::uint32_t) + sizeof(std::uint8_t) +
                                sizeof(std::uint64_t))),
      per_block_(std::max<std::size_t>(1, block_bytes / (std::max<std::size_t>(stride_, 1) * sizeof(std::uint32_t)))) {}

void TilingStore::add(std::span<const std::uint32_t> options, int class_size) {
    // A full store drops further tilings silently, so kept() stops at capacity_.
    if (kept() >= capacity_) return;
    const std::size_t n = kept();
    try {
        if (n % per_block_ == 0) {
            std::vector<std::uint32_t> block;
            // Reserving the whole block up front means later rows never move the earlier ones.
            block.reserve(per_block_ * stride_);
            blocks_.push_back(std::move(block));
        }
        blocks_.back().insert(blocks_.back().end(), options.begin(), options.end());
        // kept_all() reads both vectors, so it must run before either grows; it gives the end of
        // the previous class.
        starts_.push_back(kept_all());
        sizes_.push_back(static_cast<std::uint8_t>(class_size));
    } catch (const std::bad_alloc&) {
        // Back to the n tilings it held: shrinking allocates nothing.
        starts_.resize(n);
        sizes_.resize(n);
        blocks_.resize((n + per_block_ - 1) / per_block_);
        // Cuts a half-written row. Counting from n - 1 keeps a full block full: with 4 per block,
        // n = 4 leaves 4 rows and n = 5 leaves 1 in the second block.
        if (!blocks_.empty()) blocks_.back().resize((n - 1) % per_block_ * stride_ + stride_);
        throw;
    }
}

std::vector<int> TilingStore::options(std::size_t index) const {
    const auto at = blocks_[index / per_block_].begin() +
                    static_cast<std::ptrdiff_t>(index % per_block_ * stride_);
    return std::vector<int>(at, at + static_cast<std::ptrdiff_t>(stride_));
}

std::pair<std::size_t, int> TilingStore::image_at(std::uint64_t n) const {
    // Finds the last start not above n. With classes of 8 and 4 the starts are 0 and 8, so n = 9
    // gives tiling 1, image 1. n must be below kept_all().
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), n);
    const std::size_t index = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {index, static_cast<int>(n - starts_[index])};
}
