#pragma once
// The tilings a search has found, kept compactly: a tiling is the sorted
// numbers of its placements, four bytes per piece placed, so that a budget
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

// Numbers every placement of the problem's pieces on its board. Read-only
// once built, so the search's workers and the window share one.
class PlacementCodes {
public:
    using Tiling = std::vector<std::uint32_t>;  // sorted placement numbers

    explicit PlacementCodes(const solver::Problem& problem);

    Tiling tiling_of(const solver::Solution& solution) const;
    solver::Solution solution_of(std::span<const std::uint32_t> tiling) const;
    // The different images of the tiling under the symmetries that map
    // tilings onto tilings (the ones a count of distinct tilings goes by),
    // the tiling itself first.
    std::vector<Tiling> orbit(const Tiling& tiling) const;
    // Those symmetries, the identity included: 1 when the board has none.
    int symmetries() const { return static_cast<int>(symmetries_.size()); }

private:
    std::uint32_t code(int piece, const std::vector<solver::Cell>& cells) const;

    int width_ = 0, height_ = 0;
    std::vector<int> ids_;  // Piece::id by piece number
    std::vector<std::vector<solver::Orientation>> shapes_;
    std::vector<solver::detail::BoardSymmetry> symmetries_;
};

// The distinct tilings found, in order, with the size of each one's class,
// as many as a memory budget holds.
class TilingStore {
public:
    TilingStore(std::size_t placements_per_tiling, std::size_t budget_bytes);

    // How many tilings of `placements_per_tiling` placements the budget holds.
    std::size_t capacity() const { return capacity_; }

    // A distinct tiling and the number of tilings of its class, while there
    // is room.
    void add(std::span<const std::uint32_t> tiling, int class_size);
    std::size_t kept() const { return sizes_.size(); }
    // The kept tilings with every image counted separately.
    std::uint64_t kept_all() const { return starts_.empty() ? 0 : starts_.back() + sizes_.back(); }

    std::span<const std::uint32_t> tiling(std::size_t index) const;
    int class_size(std::size_t index) const { return sizes_[index]; }
    // Which kept tiling, and which image of it, is tiling `n` of kept_all().
    std::pair<std::size_t, int> image_at(std::uint64_t n) const;
    // Where kept tiling `index` starts among kept_all().
    std::uint64_t first_image(std::size_t index) const { return starts_[index]; }

private:
    std::size_t stride_;
    std::size_t capacity_;
    std::vector<std::uint32_t> codes_;
    std::vector<std::uint8_t> sizes_;
    std::vector<std::uint64_t> starts_;
};
