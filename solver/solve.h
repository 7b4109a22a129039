#pragma once
// Searching a Problem for its tilings.
//
//     solver::SolveOptions options;
//     options.max_solutions = 1;
//     solver::SolveResult r = solver::solve(problem, options);
//     if (!r.error.empty()) show(r.error);
//     else if (!r.solutions.empty()) draw(r.solutions.front());

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "solver/problem.h"

namespace solver {

struct Placement {
    int piece = 0;              // Piece::id
    Transform orientation = 0;  // the Orientation::transform of the shape used
    std::vector<Cell> cells;    // board cells covered, in increasing (x, y) order
    bool operator==(const Placement&) const = default;
};

// One placement per copy, ordered by the pieces' order in the Problem and then
// by cells, so that equal tilings compare equal.
struct Solution {
    std::vector<Placement> placements;
    bool operator==(const Solution&) const = default;
};

struct Progress {
    std::uint64_t solutions = 0;  // counted so far, as SolveResult::count
    std::uint64_t nodes = 0;      // search nodes visited so far
};

struct SolveOptions {
    // Stop after this many solutions; 0 finds them all, 1 the first.
    std::uint64_t max_solutions = 0;
    // Store the solutions in SolveResult::solutions. With this off and no
    // on_solution, the search only counts and never builds a Solution.
    bool keep_solutions = true;
    // Count, keep and deliver only one solution of each class of solutions
    // that are images of one another under a symmetry of the board (see
    // SolveResult::symmetries).
    bool distinct = false;
    // Worker threads for a search of all solutions; 0 uses every core. A
    // search with max_solutions set runs on one thread, so that "the first
    // solution" is always the same one.
    unsigned threads = 1;

    // Called about every progress_interval nodes.
    std::uint64_t progress_interval = 100000;
    std::function<void(const Progress&)> on_progress;
    // Called for each solution counted. With several threads these two are
    // called from the workers, but never two calls at once. Neither may throw.
    std::function<void(const Solution&)> on_solution;

    // Requesting a stop ends the search within a few thousand nodes.
    std::stop_token stop;

    // A problem whose exact-cover matrix would have more nodes than this (a
    // node per placement and cell it covers, plus two per placement) is
    // refused as invalid. Each thread keeps its own copy of the matrix, at
    // 12 bytes a node; node numbers must also fit an int.
    std::size_t max_matrix_nodes = std::size_t{1} << 26;
};

enum class Status {
    invalid,        // the problem cannot be solved as given, or is too big; see error
    complete,       // the whole search space was explored
    limit_reached,  // max_solutions were found
    cancelled,      // stopped through SolveOptions::stop
};

struct SolveResult {
    Status status = Status::invalid;
    std::string error;  // the one-line reason when status is invalid
    // Solutions counted: all of them, or with `distinct` one per class.
    std::uint64_t count = 0;
    std::uint64_t nodes = 0;
    // With `distinct`, how many board symmetries two solutions are told
    // apart by (1 to 8, the identity included); 1 otherwise.
    int symmetries = 1;
    std::vector<Solution> solutions;  // when keep_solutions
};

SolveResult solve(const Problem& problem, const SolveOptions& options = {});

}  // namespace solver
