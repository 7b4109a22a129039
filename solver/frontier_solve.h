#pragma once
// When solve() counts by the frontier sweep (solver/frontier.h) rather than
// by a search, and the SolveResult it then gives. Internal to the solver
// library.
//
// Only a count with nothing else asked of it qualifies: no solutions kept or
// handed out, no limit, no parts or subtrees (the sweep has none to number).
// The automatic choice takes it where it measured faster than the search
// (see frontier_solve.cpp for the figures). The window is the longest reach
// of a piece's shape in the shorter of the two orders of the rectangle's
// cells, holes counted as cells; the copies kept are every kind of piece's
// but the most numerous. With one kind of piece, the sweep when the window
// is at most 40 cells; with several, when 2^window times the combinations of
// copies kept (each kind's copies + 1) is at most 2^27. Past that the
// search, whose cost grows with the tilings rather than with the states,
// wins on puzzles of many different pieces.

#include <optional>

#include "solver/problem.h"
#include "solver/solve.h"

namespace solver::detail {

// The result of counting by the frontier, or nullopt when the search should
// count: the frontier is not asked for or does not qualify, a piece reaches
// too far ahead for its states, or (chosen automatically) they ran past the
// memory budget.
std::optional<SolveResult> count_by_frontier(const Problem& problem, const SolveOptions& options);

}  // namespace solver::detail
