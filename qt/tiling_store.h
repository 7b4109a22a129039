#pragma once
// The tilings a search has found, kept compactly: a tiling is the option
// numbers the search gives it, four bytes per piece placed, so that a budget
// of memory holds millions of them where tilings as lists of cells would
// hold thousands. Only one tiling of each class of symmetric tilings is
// kept; the others are its images under the board's symmetries, made when
// they are looked at.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "solver/problem.h"
#include "solver/solve.h"
#include "solver/symmetry.h"

// The symmetries under which the search tells tilings apart, and the
// tilings of a class made from the one kept.
class TilingSymmetries {
public:
    explicit TilingSymmetries(const solver::Problem& problem);

    // The symmetries, the identity included: 1 when the board has none.
    int count() const { return static_cast<int>(motions_.size()); }
    // The different images of the tiling, the tiling itself first.
    std::vector<solver::Solution> orbit(const solver::Solution& tiling) const;

private:
    std::vector<solver::detail::BoardSymmetry> motions_;
    std::vector<int> ids_;  // Piece::id by piece number
    std::vector<std::vector<solver::Orientation>> shapes_;
};

// The distinct tilings found, in order, with the size of each one's class,
// as many as a memory budget holds.
class TilingStore {
public:
    TilingStore(std::size_t placements_per_tiling, std::size_t budget_bytes);

    // How many tilings of `placements_per_tiling` placements the budget holds.
    std::size_t capacity() const { return capacity_; }

    // A distinct tiling and the number of tilings of its class, while there
    // is room. When memory runs out it throws std::bad_alloc and keeps what
    // it held.
    void add(std::span<const std::uint32_t> options, int class_size);
    std::size_t kept() const { return sizes_.size(); }
    // The kept tilings with every image counted separately.
    std::uint64_t kept_all() const { return starts_.empty() ? 0 : starts_.back() + sizes_.back(); }

    std::vector<int> options(std::size_t index) const;
    // Which kept tiling, and which image of it, is tiling `n` of kept_all().
    std::pair<std::size_t, int> image_at(std::uint64_t n) const;
    // Where kept tiling `index` starts among kept_all().
    std::uint64_t first_image(std::size_t index) const { return starts_[index]; }

private:
    std::size_t stride_;
    std::size_t capacity_;
    // In blocks of a fixed size, so that the store grows without copying
    // what it holds, which a search on every core would wait for.
    std::vector<std::vector<std::uint32_t>> blocks_;
    std::size_t per_block_;  // tilings
    std::vector<std::uint8_t> sizes_;
    std::vector<std::uint64_t> starts_;
};
