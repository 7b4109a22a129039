#pragma once
// A Problem as plain text, for handing a puzzle to other processes (the ranks
// of an MPI run) and for naming it in the lines of a split count. Text keeps
// it independent of the byte order and word size of the machines involved.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "solver/problem.h"

// Text that problem_from_text does not read as a problem.
struct ProblemTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whole numbers, blank-separated: the board's size and open cells, then each
// piece's id, R&R, copies and cells.
std::string problem_text(const solver::Problem& problem);
solver::Problem problem_from_text(std::string_view text);

// Sixteen hex digits that tell one count's puzzle and split from another's:
// two counts with the same digest search the same subtrees, so their parts
// and checkpoints may be put together.
std::string count_digest(const solver::Problem& problem, std::uint64_t subtrees);

// Sixteen hex digits of 64-bit FNV-1a over the bytes: a guard against files
// mixed up or damaged, not against forgery.
std::string text_digest(std::string_view bytes);
