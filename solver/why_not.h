#pragma once
// Why a problem has no tiling, when a simple reason proves it: a designer
// learns more from "these three cells can never be covered" than from a
// search that ends with nothing.
//
//     solver::WhyNot why = solver::why_not(problem);
//     if (!why.reason.empty()) show(why.reason, why.cells);

#include <stop_token>
#include <string>
#include <vector>

#include "solver/problem.h"

namespace solver {

struct WhyNot {
    // One line for the user; empty when no simple reason was found, which
    // proves nothing either way.
    std::string reason;
    // The board cells the reason is about, to be shown; may be empty.
    std::vector<Cell> cells;
};

// Tries, in this order: what problem_error() reports (an invalid R&R, the
// open cells and the pieces' area differing), a piece with no placement on
// the board, open cells that no placement of any piece covers, and a closed
// region of open cells whose area no combination of the pieces that fit in
// it adds up to (when every piece is connected, so that a piece never spans
// two regions), and last a colouring of the board that the pieces can never
// match (solver/colouring.h). Each check gives up with no reason past a
// fixed amount of work, so that all cost a fraction of a second on any
// board, and all do when `stop` is requested.
WhyNot why_not(const Problem& problem, std::stop_token stop = {});

}  // namespace solver
