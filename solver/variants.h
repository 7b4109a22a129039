#pragma once
// Families of variants of a puzzle, each variant's tilings counted up to a
// cap: the designer's question "which version of this has exactly one
// tiling?" asked of every version at once.
//
//     solver::Family family = solver::parse_family("holes:4");
//     std::vector<solver::Variant> variants = solver::list_variants(problem, family);
//     solver::SweepResult sweep = solver::count_variants(problem, variants, {});
//     for (std::size_t i : solver::listing_order(sweep.counts))
//         print(sweep.counts[i], solver::describe(family, variants[i]));
//
// Families:
// - holes:K, every way to make K more open cells holes. Hole sets that are
//   images of one another under a symmetry of the board are one variant,
//   listed by the least of them. The symmetries are those that also carry
//   every tiling onto a tiling (the ones a distinct count merges by): with a
//   piece that may not turn or mirror, a hole set and its mirror image can
//   have different counts, so they stay two variants.
// - without:K, every way to leave out K piece copies; the copies of one row
//   are alike.
// - place:LETTER, every placement of one copy of that row, in the shapes its
//   R&R allows, on open cells: the variant has those cells taken and the
//   copy gone. Placements that a symmetry maps onto one another are merged
//   as hole sets are, by the same symmetries; each variant says how many
//   placements it stands for, and its tilings times that many add up, over
//   the family, to the puzzle's.
// - givens:K, from one tiling, every set of K of its pieces laid as in the
//   tiling: their cells taken and their copies gone, as a placement is. A
//   unique variant is a puzzle whose givens leave one way to place the rest.
//   Without K ("givens") the family is that of the fewest givens for which
//   some set is unique, found by trying K = 1, 2, ... (see fewest_givens).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "model/piece_names.h"
#include "solver/problem.h"
#include "solver/solve.h"

namespace solver {

// A family that makes no sense, or none for this puzzle; one line for the user.
struct FamilyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Family {
    enum class Kind { holes, without, place, givens };
    Kind kind = Kind::holes;
    int k = 1;         // holes, without and givens; 0 for givens with no K
    char letter = 0;   // place: the row's letter, as tilewright-solve prints it
};

// "holes:K", "without:K", "givens:K" (K from 1), "givens" or "place:LETTER";
// throws FamilyError.
Family parse_family(std::string_view text);

// The families as a front end offers them, in the order to offer them: the
// name parse_family takes before the colon, what it takes after it, and a
// caption for a choice of families.
struct FamilyForm {
    enum class Takes { count, letter };
    std::string_view name;
    Takes takes;
    std::string_view caption;
};
std::span<const FamilyForm> family_forms();

// What a variant changes in the puzzle.
struct Variant {
    std::vector<Cell> holes;    // open cells that become holes, in (x, y) order
    std::vector<int> left_out;  // a piece id for each copy left out, ascending
    // givens: the cells of each piece laid, in the order of left_out.
    std::vector<std::vector<Cell>> given;
    // place: the placements this one stands for, itself and its images.
    std::uint64_t stands_for = 1;
};

// No family lists more variants than this, nor tries more hole sets, nor
// holds more cells and letters in its list: the list alone would take
// hundreds of megabytes, and the sweep days.
constexpr std::uint64_t most_variants = 5'000'000;
constexpr std::uint64_t most_listed = 50'000'000;

// The family's variants of the problem, in the family's order: hole sets and
// left-out letters in increasing order, placements by their cells, givens by
// the order of their pieces in the tiling. Throws FamilyError for a K the
// puzzle cannot take, a letter with no piece, a family too large to list,
// or, for givens, a puzzle without a tiling. Givens come from the first
// distinct tiling, which this searches for; givens without K are not a list
// but a sweep (fewest_givens), and throw FamilyError here. A stop ends the
// listing within a tenth of a second or so, with FamilyError.
std::vector<Variant> list_variants(const Problem& problem, const Family& family, std::stop_token stop = {});
// Givens from this tiling of the problem (as the strip shows it) instead.
std::vector<Variant> list_givens(const Solution& tiling, const Family& family, std::stop_token stop = {});

// The tiling givens are laid from when none is named: the first distinct
// one. Throws FamilyError when the puzzle has none, or cannot be searched.
Solution first_tiling(const Problem& problem, std::stop_token stop = {});

// The problem with the variant's holes made and its copies left out.
Problem variant_problem(const Problem& problem, const Variant& variant);

// "holes 1,2 3,4", "without B B E", "place B 1,1 1,2 ... (8 placements)" or
// "givens B 1,1 1,2 ... ; E 3,4 ...": cells 1-based as in the page, pieces
// by their names.
std::string describe(const Family& family, const Variant& variant, const PieceNames& names = {});

struct VariantCount {
    bool done = false;        // counted; false where the sweep ended first
    bool capped = false;      // the search stopped at at_most distinct tilings
    std::uint64_t distinct = 0;  // tilings as the strip counts them, up to at_most
    std::uint64_t all = 0;       // with turns and mirrors, as far as the search went
    std::string reason;       // for a zero, with SweepOptions::explain_zeros: why
};

struct SweepOptions {
    // A variant's search stops at this many distinct tilings (2 tells none,
    // unique and several).
    std::uint64_t at_most = 2;
    // Variants searched at once, one thread each; 0 uses every core.
    unsigned threads = 0;
    // Shared out among the threads.
    std::size_t memory_budget = std::size_t{4} << 30;
    // Ends the sweep within about a tenth of a second.
    std::stop_token stop;
    // Give each zero the first simple reason why there is no tiling.
    bool explain_zeros = false;
    // Called for each variant counted, from the workers but never two at once.
    std::function<void(std::size_t index, const VariantCount&)> on_variant;
};

struct SweepResult {
    std::vector<VariantCount> counts;  // by variant
    bool cancelled = false;
    std::string error;  // a puzzle no variant of which can be searched
    unsigned threads_used = 0;
};

// A count as a listing shows it: ">=M" once the search stopped at the cap.
std::string count_text(std::uint64_t count, bool capped, std::uint64_t at_most);

// Counts each variant of the problem on its own, as a distinct count with
// SolveOptions::max_solutions at the cap, several variants at once: with
// the cap, most searches are short, and the variants keep every core busy
// where one search of a small board would not. A variant whose areas
// disagree counts 0 without a search. An R&R that no variant can take, or
// a variant the solver refuses, ends the sweep with `error`.
SweepResult count_variants(const Problem& problem, const std::vector<Variant>& variants,
                           const SweepOptions& options = {});

struct FewestGivens {
    Family family;  // givens:K with the K found, or the last K tried
    std::vector<Variant> variants;
    SweepResult sweep;
    bool found = false;  // some set of K is unique
};

// givens:1, givens:2, ... from the tiling, each swept, until a K has a
// unique set or K is all but one of the tiling's pieces. The sweep's
// on_variant is called for the sets of each K in turn. Throws FamilyError
// for a tiling of one piece.
FewestGivens fewest_givens(const Problem& problem, const Solution& tiling, const SweepOptions& options = {});

// The counted variants, unique first, then 2, 3, ... distinct tilings, then
// the capped ones, then those with none; the family's order within each.
std::vector<std::size_t> listing_order(const std::vector<VariantCount>& counts);

}  // namespace solver
