// Families of variants: which variants each lists, in which order, and their
// counts against a plain search of each variant on its own.

#include <gtest/gtest.h>

#include <numeric>

#include "solver/variants.h"
#include "support.h"

namespace solver_test {
namespace {

using solver::Family;
using solver::VariantCount;

// Runs a family's text through parsing, listing and describing, and keeps the listing order, so a
// test can check how many variants there are and also which comes first.
std::vector<std::string> descriptions(const Problem& problem, const std::string& family) {
    const Family f = solver::parse_family(family);
    std::vector<std::string> out;
    for (const solver::Variant& v : solver::list_variants(problem, f)) out.push_back(solver::describe(f, v));
    return out;
}

// Three cells in a column with a foot to the side. No turn or mirror maps this shape onto itself,
// so R&R 1, 2, 4 and 8 give exactly 1, 2, 4 and 8 shapes, which the expected counts below rely on.
Piece l_tetromino(int id, int rr) { return piece(id, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 1, rr); }

Problem on_board(const std::vector<std::string>& rows, std::vector<Piece> pieces) {
    Problem p;
    p.board = board_from(rows);
    p.pieces = std::move(pieces);
    return p;
}

// A front end builds "name:value" from the forms; each must be a family
// that lists variants of a puzzle with a piece A and a tiling.
TEST(FamilyForms, EachParsesAsTheFamilyItNames) {
    const Problem problem = on_board({"..", ".."}, {domino(1, 2)});
    for (const solver::FamilyForm& form : solver::family_forms()) {
        const std::string text = std::string(form.name) + ':' +
                                 (form.takes == solver::FamilyForm::Takes::letter ? "A" : "1");
        EXPECT_FALSE(descriptions(problem, text).empty()) << text;
    }
}

struct ListCase {
    const char* name;
    Problem problem;
    const char* family;
    std::size_t variants;
    std::uint64_t stood_for;  // the variants' stands_for added up
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of a dump
// of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class VariantLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(VariantLists, ListEachVariantOnce) {
    const ListCase& c = GetParam();
    const auto variants = solver::list_variants(c.problem, solver::parse_family(c.family));
    EXPECT_EQ(variants.size(), c.variants);
    EXPECT_EQ(std::accumulate(variants.begin(), variants.end(), std::uint64_t{0},
                              [](std::uint64_t sum, const solver::Variant& v) { return sum + v.stands_for; }),
              c.stood_for);
}

// Four dominoes cover 8 of these 9 cells, so only one hole makes the areas agree. The cases with
// two and nine holes still expect variants, because listing does not compare areas.
const std::vector<std::string> Square3 = {"...", "...", "..."};

INSTANTIATE_TEST_SUITE_P(
    Families, VariantLists,
    ::testing::Values(
        // Corner, edge and middle.
        ListCase{"one hole in a square", on_board(Square3, {domino(1, 4)}), "holes:1", 3, 3},
        // 36 pairs in 8 classes (Burnside: 36 + 4 + 4 x 6 over 8).
        ListCase{"two holes in a square", on_board(Square3, {domino(1, 4)}), "holes:2", 8, 8},
        ListCase{"one hole in a rectangle", on_board({"...", "..."}, {domino(1, 3)}), "holes:1", 2, 2},
        // Only the diagonal through the hole is left: 2 cells on it, 3 pairs off it.
        ListCase{"a hole breaks the symmetry", on_board({"#..", "...", "..."}, {domino(1, 4)}), "holes:1", 5, 5},
        // An L that may not mirror or turn keeps every cell apart; one that
        // may make the half turn merges the cells it swaps.
        ListCase{"R&R 1 merges nothing", on_board(Square3, {l_tetromino(1, 1)}), "holes:1", 9, 9},
        ListCase{"R&R 2 merges by the half turn", on_board(Square3, {l_tetromino(1, 2)}), "holes:1", 5, 5},
        ListCase{"every open cell", on_board(Square3, {domino(1, 4)}), "holes:9", 1, 1},
        // The L's 2 x 3 box fits 6 ways on 4 x 4, in each of its shapes; the
        // motions its R&R allows carry each placement onto as many others,
        // so the classes are the 6 ways of R&R 1.
        ListCase{"place R&R 1", rectangle(4, 4, {l_tetromino(1, 1)}), "place:A", 6, 6},
        ListCase{"place R&R 2", rectangle(4, 4, {l_tetromino(1, 2)}), "place:A", 6, 12},
        ListCase{"place R&R 4", rectangle(4, 4, {l_tetromino(1, 4)}), "place:A", 6, 24},
        ListCase{"place R&R 8", rectangle(4, 4, {l_tetromino(1, 8)}), "place:A", 6, 48},
        // Two holes on a diagonal leave both diagonal mirrors and the half
        // turn: the 8 dominoes are 4 by a corner and 4 by the middle.
        ListCase{"place on open cells only", on_board({"#..", "...", "..#"}, {domino(1, 4)}), "place:A", 2, 8},
        // A domino on 2 x 2 is its own image under one mirror: 4 placements, one class.
        ListCase{"place a placement its own image", rectangle(2, 2, {domino(1, 2)}), "place:A", 1, 4},
        // An R&R 1 L on the board keeps the board's symmetries from merging.
        ListCase{"place beside a fixed piece", rectangle(4, 4, {domino(1, 4), l_tetromino(2, 1)}), "place:A", 24, 24},
        ListCase{"six of twelve pentominoes", rectangle(6, 5, pentominoes()), "without:6", 924, 924}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(VariantOrder, HolesByTheirLeastImageAndCopiesOfARowAlike) {
    EXPECT_EQ(descriptions(on_board(Square3, {domino(1, 4)}), "holes:1"),
              (std::vector<std::string>{"holes 1,1", "holes 1,2", "holes 2,2"}));
    // Rows A, B and C with 2, 1 and 3 copies.
    const Problem copies = rectangle(4, 3, {domino(1, 2), domino(2, 1), domino(3, 3)});
    EXPECT_EQ(descriptions(copies, "without:2"),
              (std::vector<std::string>{"without A A", "without A B", "without A C", "without B C",
                                        "without C C"}));
    // The mirror through the hole's diagonal carries one placement onto the other.
    EXPECT_EQ(descriptions(on_board({"..", "#."}, {domino(7, 1)}), "place:G"),
              (std::vector<std::string>{"place G 1,1 2,1 (2 placements)"}));
    EXPECT_EQ(descriptions(on_board({"..", "#."}, {domino(7, 1, 1)}), "place:G"),
              (std::vector<std::string>{"place G 1,1 2,1 (1 placement)"}));
}

// The first placement listed covers the corner (0, 0). Taking it out leaves 6 - 2 = 4 open cells
// and 3 - 1 = 2 copies for the solver, so the areas still agree.
TEST(VariantOrder, AVariantTakesItsCellsAndOneCopy) {
    const Problem base = rectangle(3, 2, {domino(1, 3)});
    const Family family = solver::parse_family("place:A");
    const auto variants = solver::list_variants(base, family);
    const Problem p = solver::variant_problem(base, variants.at(0));
    EXPECT_EQ(p.board.open_count(), 4);
    EXPECT_FALSE(p.board.is_open(0, 0));
    EXPECT_EQ(p.pieces.at(0).copies, 2);
}

TEST(VariantOrder, ListsUniqueThenByCountThenCappedThenNone) {
    // Builds a finished count; a default VariantCount stands for one that was never finished.
    auto counted = [](std::uint64_t distinct, bool capped = false) {
        VariantCount c;
        c.done = true;
        c.distinct = distinct;
        c.capped = capped;
        return c;
    };
    const std::vector<VariantCount> counts = {counted(0), counted(3), counted(4, true), counted(1),
                                              VariantCount{},  counted(2), counted(1), counted(0)};
    // The result holds indices into `counts`. Ties keep their original order (3 before 6, 0 before
    // 7), zeros come last, and the unfinished entry at index 4 is left out altogether.
    EXPECT_EQ(solver::listing_order(counts), (std::vector<std::size_t>{3, 6, 5, 1, 2, 0, 7}));
}

struct BadFamily {
    const char* family;
    const char* message;  // the start of it
};

TEST(VariantErrors, NameWhatThePuzzleCannotTake) {
    const Problem problem = on_board(Square3, {domino(1, 2), domino(2, 1)});
    const BadFamily cases[] = {
        {"corners:2", "unknown family \"corners:2\""},
        {"givens:0", "givens: needs a whole number K of 1 or more, not \"0\""},
        {"holes", "unknown family \"holes\""},
        {"holes:0", "holes: needs a whole number K of 1 or more, not \"0\""},
        {"without:x", "without: needs a whole number K of 1 or more, not \"x\""},
        {"place:", "place: needs one piece letter"},
        {"place:AB", "place: needs one piece letter"},
        {"place:C", "no piece of the puzzle has the letter C"},
        {"holes:10", "holes:10 needs 10 open cells; the board has 9"},
        {"without:4", "without:4 leaves out more than the 3 piece copies there are"},
    };
    for (const BadFamily& c : cases) {
        try {
            solver::list_variants(problem, solver::parse_family(c.family));
            ADD_FAILURE() << c.family << " was taken";
        } catch (const solver::FamilyError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.family << ": " << e.what();
        }
    }
    // Too many to list: hole sets, choices of copies, hole sets of many cells.
    const Problem big = rectangle(100, 100, {domino(1, 100), domino(2, 100), domino(3, 100), domino(4, 100)});
    for (const char* family : {"holes:3", "without:150", "holes:9999"})
        EXPECT_THROW(solver::list_variants(big, solver::parse_family(family)), solver::FamilyError) << family;
    // Many copies to leave out, yet few ways to do it.
    EXPECT_EQ(solver::list_variants(rectangle(20, 20, {domino(1, 100), domino(2, 100)}), solver::parse_family("without:150"))
                  .size(),
              51u);
}

// Every variant counted in full by the plain solver, on its own.
std::vector<solver::SolveResult> plain_counts(const Problem& base, const std::vector<solver::Variant>& variants) {
    // Results stay in step with `variants`, so index i means the same variant in the plain counts
    // and in the sweep.
    std::vector<solver::SolveResult> out;
    for (const solver::Variant& v : variants) {
        solver::SolveOptions o;
        o.distinct = true;
        o.keep_solutions = false;
        out.push_back(solver::solve(solver::variant_problem(base, v), o));
    }
    return out;
}

struct CountCase {
    const char* name;
    Problem problem;
    const char* family;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class VariantCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(VariantCounts, AgreeWithThePlainSolverUpToTheCap) {
    const CountCase& c = GetParam();
    const auto variants = solver::list_variants(c.problem, solver::parse_family(c.family));
    const auto plain = plain_counts(c.problem, variants);
    // A variant with exactly 2 distinct tilings is capped under 2 but counted exactly under 3. The
    // last cap is far beyond what these small boards can reach, so there every variant must match
    // in full.
    for (std::uint64_t cap : {std::uint64_t{2}, std::uint64_t{3}, std::uint64_t{1} << 40}) {
        solver::SweepOptions o;
        o.at_most = cap;
        o.threads = 4;
        const solver::SweepResult sweep = solver::count_variants(c.problem, variants, o);
        ASSERT_EQ(sweep.error, "");
        ASSERT_FALSE(sweep.cancelled);
        for (std::size_t i = 0; i < variants.size(); ++i) {
            const VariantCount& v = sweep.counts[i];
            // A variant whose areas disagree is invalid to the plain solver.
            const std::uint64_t distinct = *plain[i].distinct_count.to_u64(), all = *plain[i].all_count.to_u64();
            ASSERT_TRUE(v.done);
            // Reaching the cap already counts as capped, even when no further tiling exists.
            EXPECT_EQ(v.capped, distinct >= cap) << i;
            if (v.capped) {
                EXPECT_EQ(v.distinct, cap) << i;
                // Each distinct tiling adds at least one to `all`, so the cap is a lower bound. A
                // capped search need not see the rest, so the full total is only an upper bound.
                EXPECT_GE(v.all, cap) << i;
                EXPECT_LE(v.all, all) << i;
            } else {
                EXPECT_EQ(v.distinct, distinct) << i;
                EXPECT_EQ(v.all, all) << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, VariantCounts,
    ::testing::Values(
        CountCase{"without6_on_6x5", rectangle(6, 5, pentominoes()), "without:6"},
        CountCase{"holes2_dominoes_on_4x4", rectangle(4, 4, {domino(1, 7)}), "holes:2"},
        CountCase{"holes2_with_a_fixed_L", rectangle(4, 4, {l_tetromino(1, 1), domino(2, 5)}), "holes:2"},
        CountCase{"holes1_areas_disagree", rectangle(4, 4, {domino(1, 7)}), "holes:1"},
        CountCase{"place_domino_among_repeats", rectangle(4, 3, {domino(1, 2, 1), domino(2, 4)}), "place:A"},
        // The puzzle itself has no tiling (an odd area), and each domino on
        // it leaves an odd region: a hole of a variant makes it even.
        CountCase{"holes1_where_the_puzzle_cannot_be_tiled", rectangle(5, 3, {domino(1, 7)}), "holes:1"},
        // A board of more than one word of cells.
        CountCase{"holes1_on_a_strip_of_65", rectangle(65, 1, {domino(1, 32)}), "holes:1"},
        // Three cells apart that only the two monominoes fit: a hole on one
        // of them leaves the monominoes no copy to spare.
        CountCase{"holes1_where_only_monominoes_fit",
                  {board_from({"....#.#.", "....####", "....#.##", "....####"}),
                   {domino(1, 8), piece(2, {{0, 0}}, 2)}},
                  "holes:1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sweep long enough to try its pieces in more than one order first
// counts each variant as its own search up to the cap does. Each variant
// also leaves out a tromino, which its area needs.
TEST(VariantCounts, ALongSweepAgreesWithEachVariantAlone) {
    const Problem problem = rectangle(7, 7, {domino(1, 11), piece(2, {{0, 0}, {0, 1}, {1, 1}}, 9)});
    std::vector<solver::Variant> variants = solver::list_variants(problem, solver::parse_family("holes:3"));
    for (solver::Variant& v : variants) v.left_out = {2};
    ASSERT_GE(variants.size(), 2048u);
    solver::SweepOptions o;
    o.threads = 4;
    const solver::SweepResult sweep = solver::count_variants(problem, variants, o);
    ASSERT_EQ(sweep.error, "");
    for (std::size_t i = 0; i < variants.size(); ++i) {
        solver::SolveOptions alone;
        alone.distinct = true;
        alone.max_solutions = 2;
        alone.keep_solutions = false;
        const Problem variant = solver::variant_problem(problem, variants[i]);
        const solver::SolveResult r = solver::solve(variant, alone);
        const std::uint64_t distinct = r.status == solver::Status::invalid ? 0 : *r.distinct_count.to_u64();
        ASSERT_TRUE(sweep.counts[i].done) << i;
        EXPECT_EQ(sweep.counts[i].distinct, distinct) << solver::describe(solver::parse_family("holes:3"), variants[i]);
        EXPECT_EQ(sweep.counts[i].capped, r.status == solver::Status::limit_reached) << i;
    }
}

Problem pentominoes_round_a_middle_hole() {
    // Twelve pentominoes cover 60 cells, exactly the 64 of the board less the four holes.
    Problem p = rectangle(8, 8, pentominoes());
    for (int x : {3, 4})
        for (int y : {3, 4}) p.board.set_hole(x, y);
    return p;
}

TEST(VariantTotals, PlacementsOfTheXAddUpToThePuzzlesTilings) {
    const Problem problem = pentominoes_round_a_middle_hole();
    const auto variants = solver::list_variants(problem, solver::parse_family("place:L"));  // X is row 12
    solver::SweepOptions o;
    o.at_most = 1000;
    const solver::SweepResult sweep = solver::count_variants(problem, variants, o);
    ASSERT_EQ(sweep.error, "");
    // Fewer classes than placements (the X in a corner stands for 4 or 8),
    // each counted as often as it stands for.
    EXPECT_EQ(variants.size(), 4u);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < variants.size(); ++i) total += sweep.counts[i].all * variants[i].stands_for;
    EXPECT_EQ(total, 520u);
}

TEST(VariantTotals, ZerosSayWhyWhenAsked) {
    const Problem problem = rectangle(4, 4, {domino(1, 7)});
    solver::SweepOptions o;
    o.explain_zeros = true;
    const auto one_hole = solver::list_variants(problem, solver::parse_family("holes:1"));
    const solver::SweepResult sweep = solver::count_variants(problem, one_hole, o);
    EXPECT_EQ(sweep.counts.at(0).reason, "The board has 15 open cells but the pieces cover 14.");
    // A corner cut off by two holes: a single cell no domino covers.
    const auto two_holes = solver::list_variants(problem, solver::parse_family("holes:2"));
    const solver::SweepResult cut = solver::count_variants(problem, two_holes, o);
    // The search needs the holes exactly as listed, sorted by x and then y; a mirrored pair that
    // cuts off another corner would not match.
    const std::size_t at = static_cast<std::size_t>(std::find_if(two_holes.begin(), two_holes.end(), [](const auto& v) {
                                                        return v.holes == std::vector<Cell>{{0, 1}, {1, 0}};
                                                    }) - two_holes.begin());
    // A failed search gives an index equal to the size, so this must stop the test before
    // `counts[at]` is read.
    ASSERT_LT(at, two_holes.size());
    EXPECT_EQ(cut.counts[at].distinct, 0u);
    EXPECT_NE(cut.counts[at].reason, "");
}

// Of each K-set of pieces of the tiling laid, the sweep calls unique exactly
// those that the plain solver finds one distinct tiling for.
TEST(Givens, FewestForTheSixByTenPentominoesAgreeWithThePlainSolver) {
    const Problem problem = rectangle(10, 6, pentominoes());
    const Solution tiling = solver::first_tiling(problem);
    ASSERT_EQ(tiling.placements.size(), 12u);
    solver::SweepOptions o;
    o.threads = 4;
    const solver::FewestGivens fewest = solver::fewest_givens(problem, tiling, o);
    ASSERT_TRUE(fewest.found);
    ASSERT_EQ(fewest.sweep.error, "");
    EXPECT_EQ(fewest.family.k, 2);
    EXPECT_EQ(fewest.variants.size(), 66u);
    const auto single = solver::list_givens(tiling, solver::parse_family("givens:1"));
    for (const auto* set : {&single, &fewest.variants}) {
        const auto plain = plain_counts(problem, *set);
        for (std::size_t i = 0; i < set->size(); ++i) {
            const bool unique = *plain[i].distinct_count.to_u64() == 1;
            EXPECT_EQ(unique, set == &fewest.variants && fewest.sweep.counts[i].distinct == 1 &&
                                  !fewest.sweep.counts[i].capped)
                << solver::describe(fewest.family, (*set)[i]);
            EXPECT_TRUE(set == &fewest.variants || !unique) << "one given piece is enough";
        }
    }
}

TEST(Givens, LayThePiecesOfTheTilingGiven) {
    // Two tilings of 2 x 2 by two dominoes; the givens follow the one named.
    const Problem problem = rectangle(2, 2, {domino(1, 2)});
    const Solution upright{{{1, 0, {{0, 0}, {0, 1}}}, {1, 0, {{1, 0}, {1, 1}}}}};
    const Family family = solver::parse_family("givens:1");
    std::vector<std::string> listed;
    for (const solver::Variant& v : solver::list_givens(upright, family)) listed.push_back(solver::describe(family, v));
    EXPECT_EQ(listed, (std::vector<std::string>{"givens A 1,1 1,2", "givens A 2,1 2,2"}));
    // What applying one makes: its cells holes, its copy gone.
    const Problem laid = solver::variant_problem(problem, solver::list_givens(upright, family).at(1));
    EXPECT_EQ(laid.board.open_count(), 2);
    EXPECT_FALSE(laid.board.is_open(1, 0));
    EXPECT_EQ(laid.pieces.at(0).copies, 1);

    const Problem three = rectangle(3, 2, {domino(1, 1), domino(2, 1), domino(3, 1)});
    const Family two = solver::parse_family("givens:2");
    const auto pairs = solver::list_givens(solver::first_tiling(three), two);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].left_out, (std::vector<int>{1, 2}));
    EXPECT_EQ(solver::describe(two, pairs[0]).find(" ; B "), solver::describe(two, pairs[0]).find(';') - 1);
}

TEST(Givens, RefuseWhatNoTilingCanGive) {
    const Problem problem = rectangle(2, 2, {domino(1, 2)});
    const Solution tiling = solver::first_tiling(problem);
    EXPECT_THROW(solver::list_givens(tiling, solver::parse_family("givens:2")), solver::FamilyError);
    const Solution one{{{1, 0, {{0, 0}, {1, 0}}}}};
    EXPECT_THROW(solver::fewest_givens(rectangle(2, 1, {domino(1, 1)}), one), solver::FamilyError);
    // No tiling at all, and areas that disagree.
    EXPECT_THROW(solver::first_tiling(on_board({"...", "#.#"}, {domino(1, 2)})), solver::FamilyError);
    EXPECT_THROW(solver::first_tiling(rectangle(3, 3, {domino(1, 4)})), solver::FamilyError);
    EXPECT_THROW(solver::list_variants(problem, solver::parse_family("givens")), solver::FamilyError);
}

// Lists of tens of thousands: a stop asked for ends each with FamilyError,
// whether it walks hole sets, choices of copies, or a tiling's pieces.
TEST(VariantListing, AStopEndsALongListing) {
    std::stop_source stop;
    stop.request_stop();
    const Problem board = rectangle(8, 8, {domino(1, 32)});
    const Problem copies = rectangle(20, 20, {domino(1, 50), domino(2, 50), domino(3, 50), domino(4, 50)});
    const struct {
        const Problem& problem;
        const char* family;
    } cases[] = {{board, "holes:4"}, {copies, "without:120"}, {board, "givens:2"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(solver::list_variants(c.problem, solver::parse_family(c.family)).empty()) << c.family;
        EXPECT_THROW(solver::list_variants(c.problem, solver::parse_family(c.family), stop.get_token()),
                     solver::FamilyError)
            << c.family;
    }
    EXPECT_THROW(solver::list_givens(solver::first_tiling(board), solver::parse_family("givens:3"), stop.get_token()),
                 solver::FamilyError);
}

TEST(VariantSweep, ABadRAndRIsAnErrorAndAStopEndsIt) {
    // Listing takes the R&R of 3 without throwing; the complaint comes back in the `error` field
    // of the sweep.
    Problem bad = rectangle(4, 4, {domino(1, 7, 3)});
    const auto variants = solver::list_variants(bad, solver::parse_family("holes:2"));
    EXPECT_EQ(solver::count_variants(bad, variants).error, "Piece 1 has R&R 3; it must be 1, 2, 4 or 8.");

    const Problem problem = rectangle(6, 5, pentominoes());
    std::stop_source stop;
    // The stop is requested before the sweep begins, so none of the 924 variants gets finished and
    // the listing order, which skips unfinished ones, is empty.
    stop.request_stop();
    solver::SweepOptions o;
    o.stop = stop.get_token();
    const auto sweep = solver::count_variants(problem, solver::list_variants(problem, solver::parse_family("without:6")), o);
    EXPECT_TRUE(sweep.cancelled);
    EXPECT_TRUE(solver::listing_order(sweep.counts).empty());
}

}  // namespace
}  // namespace solver_test
