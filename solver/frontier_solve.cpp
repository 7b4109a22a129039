#include "solver/frontier_solve.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <new>

#include "solver/engine.h"
#include "solver/frontier.h"
#include "solver/placements.h"

namespace solver::detail {
namespace {

// Measured against the search on one thread, which remembers completions:
// with several kinds of piece the sweep was faster up to about 2^22 states
// (the five tetrominoes twice each on 4 x 10, 2^19: 2.7 times; four times
// each on 4 x 20, 2^22: twice; twice each on 5 x 8, 2^22: as fast) and
// slower past it (the twelve pentominoes on 3 x 20, 2^24: twice; the five
// tetrominoes three times each on 6 x 10, 2^27: as fast; pentominoes on
// 4 x 15, 2^28: ten times). With one
// kind of piece the count by search grows with the tilings, and the sweep
// was faster on every board where the search ends (L pentominoes on
// 15 x 10, a window of 32 cells: nine times), so only the window bounds it.
// The search on 15 threads was still slower on each puzzle the rule takes.
constexpr double most_chosen_states = double(1 << 23);
constexpr int widest_chosen_window = 40;

bool only_counts(const SolveOptions& o) {
    return o.max_solutions == 0 && !o.keep_solutions && !o.on_solution && !o.on_solution_options &&
           o.part_count <= 1 && o.part_index == 0 && !o.counted_before && !o.on_subtree && !o.on_split &&
           !o.next_subtree && o.share_count <= 1;
}

// Whether the automatic choice takes the sweep, from the pieces' shapes
// alone: the window of the shorter of the two orders of the rectangle's
// cells, and the copies of every kind of piece but the most numerous.
bool sweep_chosen(const Problem& problem) {
    const Board& board = problem.board;
    int rows_window = 0, columns_window = 0;
    std::vector<int> copies;
    for (const Piece& piece : problem.pieces) {
        if (!piece.present()) continue;
        copies.push_back(piece.copies);
        for (const Orientation& shape : orientations(piece)) {
            int lo_rows = INT_MAX, hi_rows = INT_MIN, lo_columns = INT_MAX, hi_columns = INT_MIN;
            for (const Cell& c : shape.cells) {
                lo_rows = std::min(lo_rows, c.y * board.width + c.x);
                hi_rows = std::max(hi_rows, c.y * board.width + c.x);
                lo_columns = std::min(lo_columns, c.x * board.height + c.y);
                hi_columns = std::max(hi_columns, c.x * board.height + c.y);
            }
            rows_window = std::max(rows_window, hi_rows - lo_rows + 1);
            columns_window = std::max(columns_window, hi_columns - lo_columns + 1);
        }
    }
    const int window = std::min(rows_window, columns_window);
    if (copies.size() <= 1) return window <= widest_chosen_window;
    std::sort(copies.begin(), copies.end());
    double combinations = 1;
    for (std::size_t k = 0; k + 1 < copies.size(); ++k) combinations *= copies[k] + 1.0;
    return std::ldexp(combinations, window) <= most_chosen_states;
}

}  // namespace

std::optional<SolveResult> count_by_frontier(const Problem& problem, const SolveOptions& options) {
    const bool automatic = options.engine == Engine::automatic;
    if (!(automatic || options.engine == Engine::frontier) || !only_counts(options)) return std::nullopt;
    if (!problem_error(problem).empty()) return std::nullopt;
    if (automatic && !sweep_chosen(problem)) return std::nullopt;

    SolveResult result;
    result.engine = Engine::frontier;
    result.threads_used = 1;
    result.subtrees = 1;
    std::atomic<bool> halt{false};
    std::stop_callback<Halter> on_stop(options.stop, Halter{&halt});
    try {
        Placements placed;
        switch (list_options(problem, options, options.memory_budget, halt, placed)) {
            case Listed::all: break;
            case Listed::stopped: result.status = Status::cancelled; return result;
            default: return std::nullopt;  // the search says why
        }
        if (options.distinct) result.symmetries = add_symmetries(problem, halt, placed);
        if (halt) {
            result.status = Status::cancelled;
            return result;
        }
        const std::size_t tables = placed.bytes();
        if (tables >= options.memory_budget) return std::nullopt;

        const std::uint64_t interval = std::max<std::uint64_t>(options.progress_interval, 1);
        std::uint64_t next_report = interval;
        auto report = [&](double done, std::uint64_t states) {
            if (!options.on_progress || states < next_report) return;
            next_report = states + interval;
            Progress p;
            p.nodes = states;
            p.fraction_done = done;
            options.on_progress(p);
        };
        const FrontierCount counted =
            frontier_count(problem, placed, options.distinct, halt, options.memory_budget - tables, report);
        result.nodes = counted.states;
        switch (counted.end) {
            case FrontierCount::End::counted: break;
            case FrontierCount::End::stopped: result.status = Status::cancelled; return result;
            case FrontierCount::End::too_big:
                if (automatic) return std::nullopt;
                result.error = out_of_memory("its frontier states outgrow the " +
                                             megabytes(options.memory_budget) + " it may use");
                return result;
            case FrontierCount::End::unsupported: return std::nullopt;
        }
        result.status = Status::complete;
        result.all_count = counted.all;
        result.distinct_count = counted.distinct;
        result.count = options.distinct ? result.distinct_count : result.all_count;
        return result;
    } catch (const std::bad_alloc&) {
        if (automatic) return std::nullopt;
        result.error = out_of_memory("its frontier states do not fit");
        return result;
    }
}

}  // namespace solver::detail
