#pragma once
// Searching a Problem for its tilings.
//
//     solver::SolveOptions options;
//     options.max_solutions = 1;
//     solver::SolveResult r = solver::solve(problem, options);
//     if (!r.error.empty()) show(r.error);
//     else if (!r.solutions.empty()) draw(r.solutions.front());
//
// The search tree is cut into subtrees at a depth that depends on the problem
// alone (never on the threads, the machine or the options below that pick
// which subtrees to search), and the subtrees are numbered 0..N-1 in search
// order. A tiling shallower than the cut is a subtree of its own, so the
// subtrees' counts add up to the whole count exactly. A subtree that runs
// long is split again into parts, each named by the subtree's name and its
// place among the parts: which subtrees are split depends on the clock, but
// the parts of a subtree never do, so a name means the same tiles whatever
// the threads or machines. Threads, parts of a job array and the workers of
// a cluster all share out these names.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "solver/count.h"
#include "solver/problem.h"
#include "solver/why_not.h"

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

// A subtree: its number in the cut, then its place among its parent's parts
// at each split below that. Ordered as names are, names come in search order.
using SubtreeName = std::vector<std::uint64_t>;

// How much of a subtree an earlier run counted: none of it, some of its
// parts (it is to be split and only the parts not counted searched), or all.
enum class Counted { none, some, all };

// A subtree handed to the search; an empty name stands for none just now,
// to ask again for shortly.
struct Handed {
    SubtreeName name;
    Counted before = Counted::none;
};

struct Progress {
    Count solutions;              // counted so far, as SolveResult::count
    std::uint64_t nodes = 0;      // search nodes visited so far
    // So far, as SolveResult::all_count and SolveResult::distinct_count.
    Count all_solutions;
    Count distinct_solutions;
    // Subtrees this search takes on (its part of them) and how many of those
    // are finished; both 0 while the search is still being cut.
    std::uint64_t subtrees = 0;
    std::uint64_t subtrees_done = 0;
    // The share of this search's tree visited, 0 to 1: an estimate of each
    // subtree's size from random probes, corrected by the sizes of the
    // subtrees finished. The probes take a twentieth of the search's time at
    // most, between subtrees; 0 until they, or with an engine that makes
    // none the first subtree finished, tell something.
    double fraction_done = 0;
};

// Which search does the work. All find the same tilings. `automatic` takes
// the bitboard search whenever the board fits it and the sparse one (the
// bitboard's method on a board of any size, with little memory per thread)
// otherwise. `bitboard` on a board too big for it is dancing links.
//
// `frontier` counts without searching: it sweeps the cells keeping only
// which cells ahead are covered and the copies left, so its time grows with
// those states rather than with the tilings. It only counts, every tiling
// and the distinct ones, and only for solve() with nothing else asked (no
// solutions, limit, parts or subtrees); anything else is searched as with
// `automatic`, which itself takes the frontier for such a count where its
// states are few (narrow boards, few kinds of piece). plan() always
// describes the search's subtrees. The nodes a count by the frontier
// reports (Progress::nodes, SolveResult::nodes) are its states, cell by cell.
enum class Engine { automatic, bitboard, links, sparse, frontier };

// What a search computes.
struct Goal {
    // Stop after this many solutions; 0 finds them all, 1 the first.
    std::uint64_t max_solutions = 0;
    // Store the solutions in SolveResult::solutions. With this off and no
    // on_solution, the search only counts and never builds a Solution.
    bool keep_solutions = true;
    // Count, keep and deliver only one solution of each class of solutions
    // that are images of one another under a symmetry of the board (see
    // SolveResult::symmetries). The count of all solutions comes too. Rows
    // of one shape are still told apart: two tilings that differ only by
    // which of them lies where are in one class only when a symmetry of the
    // board maps one onto the other. The solution kept of a class is the
    // first the bitboard and sparse searches come to, so the first tiling
    // they find is always kept.
    bool distinct = false;

    // Search only part part_index of part_count. The parts share out the
    // work as random probes estimate it, never the machine, so that the
    // parts of one problem are the same everywhere; a subtree far bigger than
    // a part's share is split among several parts.
    std::uint64_t part_index = 0;
    std::uint64_t part_count = 1;
    // How much of a subtree is already counted; none when unset.
    std::function<Counted(const SubtreeName&)> counted_before;
    // Count only share share_index of share_count of the tilings, whatever
    // the subtrees searched: the shares of a subtree add up to its count.
    // A tiling falls to a share by the state its walk leaves where the
    // remembered completions end, so that the searches of the shares each
    // remember the states above that as one search would, and each counts
    // only its own of the states below, where most of the work is. Only a
    // count of every tiling whose plan() says `shares` can be shared out;
    // any other search with share_count above 1 is refused as invalid.
    std::uint64_t share_index = 0;
    std::uint64_t share_count = 1;
};

// How the search is run, and within what bounds.
struct Schedule {
    // Worker threads for a search of all solutions; 0 uses every core. A
    // search with max_solutions set runs on one thread, so that "the first
    // solution" is always the same one.
    unsigned threads = 1;
    // When set, the search takes the subtrees to search from this instead of
    // part_index, part_count and counted_before, one at a time as threads
    // come free, until it answers nullopt. The parts of a subtree it splits
    // are then the caller's to hand out again (see on_split).
    std::function<std::optional<Handed>()> next_subtree;
    // A subtree still running after this many seconds is stopped and split
    // into parts, which are handed out like any other subtree: the parts of
    // a long count then finish a few seconds apart, for checkpoints and for
    // workers out of work. Only counts split (a search that delivers its
    // tilings would deliver some twice); 0 never splits.
    double split_after = 3;

    // Requesting a stop ends the search within about a tenth of a second,
    // also while its tables are built and while it is cut into subtrees.
    std::stop_token stop;

    Engine engine = Engine::automatic;
    // Whether a search that only counts all tilings may count a state's
    // completions once and reuse the number when the state comes again, on
    // any of its threads.
    bool memoise = true;

    // Bytes the whole search may take, whatever the thread count: it uses
    // fewer threads when each would not fit, and refuses the problem when one
    // does not.
    std::size_t memory_budget = std::size_t{4} << 30;
    // A problem whose exact-cover matrix would have more nodes than this (a
    // node per placement and cell it covers, plus two per placement) is
    // refused as invalid. Node numbers must also fit an int.
    std::size_t max_matrix_nodes = std::size_t{1} << 26;
};

// Whom the search tells what it finds. With several threads the calls are
// made from the workers, but never two at once. None may throw.
struct Listeners {
    // Called about every progress_interval nodes.
    std::uint64_t progress_interval = 100000;
    std::function<void(const Progress&)> on_progress;
    // Called for each solution counted.
    std::function<void(const Solution&)> on_solution;
    // The same solutions as option numbers, a compact form that
    // SolutionDecoder turns into a Solution later. `class_size` is, with
    // `distinct`, the number of tilings in the solution's class; otherwise 1.
    std::function<void(const std::vector<int>& options, std::uint64_t class_size)>
        on_solution_options;
    // Called once for each subtree searched to its end, never for one cut
    // short or split, with its count of all solutions and, with `distinct`,
    // of distinct ones (0 otherwise).
    std::function<void(const SubtreeName& subtree, const Count& count, const Count& distinct_count)>
        on_subtree;
    // Called when a subtree is split into `parts` parts, named by its name
    // and 0..parts-1: its count comes as theirs.
    std::function<void(const SubtreeName& subtree, std::uint64_t parts)> on_split;
};

struct SolveOptions : Goal, Schedule, Listeners {};

enum class Status {
    invalid,        // the problem cannot be solved as given, or is too big; see error
    complete,       // the whole search space was explored
    limit_reached,  // max_solutions were found
    cancelled,      // stopped through SolveOptions::stop
};

struct SolveResult {
    Status status = Status::invalid;
    // The one-line reason when status is invalid; it begins "not enough
    // memory for this puzzle: " when memory ran short.
    std::string error;
    // Solutions counted: all of them, or with `distinct` one per class.
    // Exact, however large.
    Count count;
    // Every tiling, turns and mirrors included; and with `distinct` the
    // number of classes (0 otherwise). `count` is one of the two.
    Count all_count;
    Count distinct_count;
    std::uint64_t nodes = 0;
    // With `distinct`, how many board symmetries two solutions are told
    // apart by (1 to 8, the identity included); 1 otherwise.
    int symmetries = 1;
    // How many subtrees the search is cut into (all of them, not only the
    // part searched).
    std::uint64_t subtrees = 0;
    // The subtrees of the part asked for, in search order, counted or not.
    std::vector<SubtreeName> part;
    // Whether the count can be shared out (see Goal::share_count).
    bool shares = false;
    unsigned threads_used = 0;
    Engine engine = Engine::automatic;  // the one that searched
    std::vector<Solution> solutions;    // when keep_solutions
};

// A count of every tiling (nothing kept, delivered or limited, not distinct)
// first gives each open cell that only one-cell placements of one piece
// cover a copy of that piece, and searches the rest of the board, cut to the
// rectangle around it; plan() cuts the same rest, so subtrees, parts and
// nodes are the rest's.
SolveResult solve(const Problem& problem, const SolveOptions& options = {});

// Cuts the search into its subtrees without searching them, as solve() with
// the same problem and options would: SolveResult::subtrees tells how many.
// Status is complete, cancelled or invalid; nothing else is filled in.
SolveResult plan(const Problem& problem, const SolveOptions& options = {});

// The one way to solve a puzzle that every front end takes: first a look
// for a simple proof that there is no tiling (why_not()), which spares a
// search that might never end, and only without one the search, solve().
//
//     solver::Answer a = solver::answer(problem, options);
//     if (a.proved()) show(a.why_not.reason, a.why_not.cells);
//     else report(a.result);
struct Answer {
    WhyNot why_not;  // empty unless proved()
    // The search's; with a proof, complete with nothing counted, and
    // cancelled when the stop came while the proof was looked for.
    SolveResult result;
    bool proved() const { return !why_not.reason.empty(); }
};

// A puzzle that problem_error() refuses is the search's to report (status
// invalid), not a proof.
Answer answer(const Problem& problem, const SolveOptions& options = {});

// Turns the option numbers of SolveOptions::on_solution_options back into
// solutions of the same problem.
class SolutionDecoder {
public:
    explicit SolutionDecoder(const Problem& problem);
    ~SolutionDecoder();
    SolutionDecoder(SolutionDecoder&&) noexcept;
    SolutionDecoder& operator=(SolutionDecoder&&) noexcept;
    Solution operator()(const std::vector<int>& options) const;

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
};

}  // namespace solver
