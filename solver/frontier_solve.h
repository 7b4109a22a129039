#pragma once
// When solve() counts by the frontier sweep (solver/frontier.h) rather than
// by a search, and the SolveResult it then gives. Internal to the solver
// library.
//
// Only a count with nothing else asked of it qualifies: no solutions kept or
// handed out, no limit, no parts or subtrees (the sweep has none to number).
// The automatic choice takes it where it measures faster than the search:
// where the states a cell can have, 2^window times the combinations of
// copies kept, stay below Most_Chosen_States, the window being the longest
// reach of a piece in the sweep order, holes counted as cells. Past that the
// search, whose cost grows with the tilings rather than the states, wins
// on the puzzles of many different pieces.

#include <optional>

#include "solver/problem.h"
#include "solver/solve.h"

namespace solver::detail {

// The result of counting by the frontier, or nullopt when the search should
// count: the frontier is not asked for, does not qualify, or (chosen
// automatically) ran past the memory budget.
std::optional<SolveResult> count_by_frontier(const Problem& problem, const SolveOptions& options);

}  // namespace solver::detail
