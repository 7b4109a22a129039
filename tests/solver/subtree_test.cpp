// The search cut into numbered subtrees: the numbers do not depend on the
// threads, every way of sharing them out adds up to the whole count, and
// the counts and compact solutions a browser or a cluster reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "support.h"

namespace solver_test {
namespace {

using solver::SolveOptions;
using solver::Status;

struct PartCase {
    const char* name;
    Problem problem;
    std::uint64_t all, distinct;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

// 51 cells on their own, which only the monomino fits, come first in fill
// order, ahead of a 6 x 6 square of dominoes: 51 levels of one branch each.
Problem forced_start() {
    std::vector<std::string> rows(6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 40; ++x) rows[y] += x >= 34 || (x % 2 == 0 && y % 2 == 0) ? '.' : '#';
    return {board_from(rows), {piece(1, {{0, 0}}, 51), domino(2, 18)}};
}

// A strip of 72 cells and a 6 x 10 box below its end, for the twelve
// pentominoes and 72 monominoes. Along the strip each level has two
// branches: a monomino, or the I pentomino, after which the strip goes on
// with one branch a level down to the box.
Problem strip_before_a_box() {
    std::vector<std::string> rows(7, std::string(72, '#'));
    rows[0] = std::string(72, '.');
    for (int y = 1; y < 7; ++y) rows[y].replace(62, 10, 10, '.');
    std::vector<Piece> pieces = pentominoes();
    pieces.push_back(piece(13, {{0, 0}}, 72));
    return {board_from(rows), pieces};
}

// A tree that stays narrow for dozens of levels before it fans out is cut
// below that, into about as many subtrees as a bushy one, not a few huge ones.
TEST(SolverCut, ANarrowStartStillGivesAboutAThousandSubtrees) {
    const std::pair<const char*, Problem> cases[] = {
        {"forced start", forced_start()},
        {"strip before a box", strip_before_a_box()},
    };
    for (const auto& [name, problem] : cases) {
        const auto r = solver::plan(problem);
        EXPECT_EQ(r.status, Status::complete) << name << ": " << r.error;
        EXPECT_GE(r.subtrees, 1000u) << name;
    }
}

std::vector<PartCase> part_cases() {
    Problem chiral{board_from({"......", "......", "......", "......"}),
                   {piece(1, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 3, 1), domino(2, 6, 4)}};
    Problem holed{board_from({"#.....", "......", "......", "......", ".....#"}),
                  {piece(1, {{0, 0}, {0, 1}, {1, 1}}, 4), domino(2, 8)}};
    return {
        {"Dominoes6x6", rectangle(6, 6, {domino(1, 18)}), 6728, 930},
        {"Pentominoes3x20", rectangle(20, 3, pentominoes()), 8, 2},
        {"Chiral", chiral, 8, 8},
        {"TrominoesAndDominoes", holed, 42152, 21165},
        {"NothingToPlace", rectangle(0, 0, {}), 1, 1},
        // Cut below a start of 51 levels: long paths to replay.
        {"ForcedStart", forced_start(), 6728, 6728},
    };
}

// Per subtree: its counts, all and distinct.
using Counts = std::map<std::uint64_t, std::pair<solver::Count, solver::Count>>;

struct Outcome {
    solver::SolveResult result;
    Counts subtrees;
};

Outcome counted(const Problem& problem, SolveOptions options) {
    Outcome out;
    std::mutex mutex;
    options.keep_solutions = false;
    options.distinct = true;
    options.on_subtree = [&](std::uint64_t s, const solver::Count& all, const solver::Count& distinct) {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(out.subtrees.emplace(s, std::pair{all, distinct}).second) << "subtree " << s << " twice";
    };
    out.result = solved(problem, options);
    EXPECT_EQ(out.result.status, Status::complete) << out.result.error;
    return out;
}

std::pair<solver::Count, solver::Count> sum(const Counts& counts) {
    std::pair<solver::Count, solver::Count> total;
    for (const auto& [s, c] : counts) total = {total.first + c.first, total.second + c.second};
    return total;
}

class SolverParts : public ::testing::TestWithParam<std::tuple<PartCase, Variant>> {};

TEST_P(SolverParts, EveryWayOfSharingOutAddsUp) {
    const PartCase& c = std::get<0>(GetParam());
    use_variant(std::get<1>(GetParam()));
    const auto whole = counted(c.problem, {});
    const auto& r = whole.result;
    EXPECT_EQ(r.all_count, c.all);
    EXPECT_EQ(r.distinct_count, c.distinct);
    EXPECT_EQ(r.count, c.distinct);
    EXPECT_EQ(planned(c.problem).subtrees, r.subtrees);
    EXPECT_EQ(whole.subtrees.size(), r.subtrees) << "every subtree reported once";
    EXPECT_EQ(sum(whole.subtrees), (std::pair<solver::Count, solver::Count>(c.all, c.distinct)));

    SolveOptions threaded;
    threaded.threads = 4;
    const auto many = counted(c.problem, threaded);
    EXPECT_EQ(many.result.subtrees, r.subtrees);
    EXPECT_EQ(many.subtrees, whole.subtrees) << "the same numbers whatever the threads";

    // Three parts on their own add up to the whole, each part exactly its share.
    Counts parts;
    for (std::uint64_t k = 0; k < 3; ++k) {
        SolveOptions part;
        part.part_index = k;
        part.part_count = 3;
        part.threads = 2;
        const auto p = counted(c.problem, part);
        for (const auto& [s, counts] : p.subtrees) {
            EXPECT_EQ(s % 3, k);
            parts.emplace(s, counts);
        }
    }
    EXPECT_EQ(parts, whole.subtrees);

    // As many parts as 64 bits can number: part k is subtree k alone, and a
    // part past the subtrees is empty.
    for (const std::uint64_t k : {std::uint64_t{0}, r.subtrees - 1, r.subtrees, r.subtrees + 5}) {
        SolveOptions edge;
        edge.part_index = k;
        edge.part_count = UINT64_MAX;
        Counts expected;
        if (whole.subtrees.count(k)) expected.emplace(k, whole.subtrees.at(k));
        EXPECT_EQ(counted(c.problem, edge).subtrees, expected) << "part " << k;
    }

    // Handed out on demand, backwards, with a third already done.
    std::deque<std::uint64_t> queue;
    for (std::uint64_t s = r.subtrees; s-- > 0;) queue.push_back(s);
    SolveOptions on_demand;
    on_demand.threads = 3;
    on_demand.skip_subtree = [](std::uint64_t s) { return s % 3 == 1; };
    on_demand.next_subtree = [&]() -> std::optional<std::uint64_t> {
        if (queue.empty()) return std::nullopt;
        const std::uint64_t s = queue.front();
        queue.pop_front();
        return s;
    };
    const auto rest = counted(c.problem, on_demand);
    Counts expected;
    for (const auto& [s, counts] : whole.subtrees)
        if (s % 3 != 1) expected.emplace(s, counts);
    EXPECT_EQ(rest.subtrees, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverParts,
                         ::testing::Combine(::testing::ValuesIn(part_cases()), ::testing::ValuesIn(variants())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class SolverBrowsing : public EachVariant {};

// What a solution browser keeps: each distinct tiling as option numbers with
// the size of its class, the decoder giving back the very tiling delivered.
TEST_P(SolverBrowsing, DistinctTilingsAsOptionsWithTheirClassSizes) {
    struct Case {
        Problem problem;
        std::uint64_t all, distinct;
    };
    const Case cases[] = {
        {rectangle(20, 3, pentominoes()), 8, 2},
        {rectangle(6, 6, {domino(1, 18)}), 6728, 930},
        {Problem{board_from({".....", ".....", "..#..", ".....", "....."}),
                 {piece(1, {{0, 0}, {0, 1}, {1, 1}}, 8)}},
         32, 6},
    };
    for (const Case& c : cases) {
        std::vector<Solution> delivered;
        std::vector<std::pair<std::vector<int>, std::uint64_t>> compact;
        SolveOptions options;
        options.distinct = true;
        options.keep_solutions = false;
        options.threads = 2;
        options.on_solution = [&](const Solution& s) { delivered.push_back(s); };
        options.on_solution_options = [&](const std::vector<int>& o, std::uint64_t size) {
            compact.emplace_back(o, size);
        };
        const auto r = solved(c.problem, options);
        EXPECT_EQ(r.all_count, c.all);
        EXPECT_EQ(r.distinct_count, c.distinct);
        ASSERT_EQ(compact.size(), c.distinct);
        ASSERT_EQ(delivered.size(), c.distinct);
        const solver::SolutionDecoder decode(c.problem);
        std::uint64_t classes = 0;
        for (std::size_t i = 0; i < compact.size(); ++i) {
            EXPECT_EQ(decode(compact[i].first), delivered[i]);
            EXPECT_EQ(r.symmetries % compact[i].second, 0) << "a class size divides the group";
            classes += compact[i].second;
        }
        EXPECT_EQ(classes, c.all) << "the classes make up every tiling";
    }
}

TEST_P(SolverBrowsing, ProgressCarriesBothCountsAndTheShareDone) {
    std::vector<solver::Progress> reports;
    SolveOptions options;
    options.distinct = true;
    options.keep_solutions = false;
    options.progress_interval = 2000;
    options.on_progress = [&](const solver::Progress& p) { reports.push_back(p); };
    const auto r = solved(rectangle(6, 6, {domino(1, 18)}), options);
    ASSERT_GT(reports.size(), 3u);
    double share = 0;
    for (const auto& p : reports) {
        EXPECT_EQ(p.solutions, p.distinct_solutions);
        EXPECT_LE(p.distinct_solutions, p.all_solutions);
        EXPECT_LE(p.all_solutions, r.all_count);
        EXPECT_LE(p.subtrees_done, p.subtrees);
        EXPECT_GE(p.fraction_done, 0.0);
        EXPECT_LE(p.fraction_done, 1.0);
        share = std::max(share, p.fraction_done);
    }
    EXPECT_GT(share, 0.3) << "the share done moves on";
    EXPECT_EQ(reports.back().subtrees, r.subtrees);
}

INSTANTIATE_TEST_SUITE_P(Engines, SolverBrowsing, ::testing::ValuesIn(variants()), variant_name);

}  // namespace
}  // namespace solver_test
