#pragma once
// Counting tilings without listing them: a sweep over the open cells in
// order that keeps, for each way of covering the cells behind it, only
// which cells just ahead are already covered and how many copies of each
// piece are left, and the number of ways that lead there. Internal to the
// solver library.
//
// A state's count is the sum of the counts of the states it comes from, so
// the work grows with the number of states, never with the number of
// tilings: dominoes on 20 x 20 have about 10^48 tilings and some 150 000
// states a cell. The cells go along the side that keeps the reach of the
// pieces (the window) shortest; the copies left are kept for every kind of
// piece but the most numerous, whose copies follow from the area covered.
//
// Distinct tilings are counted through Burnside's lemma: the classes of
// tilings under a group G number (1/|G|) times the sum over g in G of the
// tilings g leaves as they are. A tiling that g fixes is made of whole
// orbits of placements under g, so those are counted by the same sweep over
// one cell of each orbit of cells, with each orbit of placements as one
// move.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "solver/count.h"
#include "solver/placements.h"

namespace solver::detail {

struct FrontierCount {
    enum class End {
        counted,
        stopped,      // halt turned true
        too_big,      // the states outgrew the budget
        unsupported,  // a piece reaches too far ahead in every order of the cells
    };
    End end = End::unsupported;
    Count all;       // every tiling
    Count distinct;  // with `distinct`, one per class of symmetric tilings
    std::uint64_t states = 0;  // states visited, every cell of every sweep together
};

// Counts the tilings; with `distinct` also the classes under the symmetries
// of placed.images (which add_symmetries filled in). Gives up, saying so,
// once its states would take more than `budget` bytes. `report`, when set,
// hears now and then the share of the sweeps done and the states so far.
FrontierCount frontier_count(const Problem& problem, const Placements& placed, bool distinct,
                             const std::atomic<bool>& halt, std::size_t budget,
                             const std::function<void(double done, std::uint64_t states)>& report = {});

}  // namespace solver::detail
