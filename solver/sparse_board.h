#pragma once
// The first-open-cell search of the bitboard engine for boards of any size.
// Internal to the solver library.
//
// The tables every thread reads are built once: each placement is listed
// under the first cell it covers, as the few cell numbers it covers. A walk
// keeps only one bit per cell, the copies left and its stack, so that many
// threads on a huge board take little more memory than one: a placement
// fits when none of its bits is set, and taking it back clears them again.

#include <atomic>
#include <memory>

#include "solver/engine.h"
#include "solver/placements.h"

namespace solver::detail {

// The engine over the placements the search offers. Placements that shut in
// a small region no pieces can fill are left out. `halt` ends the building
// early (the tree is then of no use).
std::unique_ptr<Tree> sparse_tree(const Problem& problem, const Placements& placed,
                                  const std::atomic<bool>& halt);

}  // namespace solver::detail
