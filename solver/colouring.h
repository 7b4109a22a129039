#pragma once
// Proofs by colouring that a problem has no tiling: paint the board's cells
// in two colours, count how many more of one colour each piece covers than
// of the other wherever it lies, and show that no choice of the pieces'
// turns and places adds up to the difference between the board's open
// cells of each colour. The mutilated chessboard is the classic case.

#include <stop_token>

#include "solver/problem.h"
#include "solver/why_not.h"

namespace solver {

// Tries the checkerboard, then stripes along the columns and along the rows
// (which tell apart pieces that may lie only one way), and gives the first
// that proves there is no tiling. The reason names the colouring and the
// counts; the cells are the open cells of the colour the board has more of,
// or the white ones when it has as many of each. No reason when none proves
// it, when the work would pass a fixed budget, or when `stop` is requested.
// Expects a problem with no problem_error().
WhyNot colouring_proof(const Problem& problem, std::stop_token stop = {});

}  // namespace solver
