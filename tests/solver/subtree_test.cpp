// The search cut into named subtrees: the names do not depend on the
// threads or on which subtrees are split again, every way of sharing them
// out adds up to the whole count, and the counts and compact solutions a
// browser or a cluster reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>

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
using Counts = std::map<solver::SubtreeName, std::pair<solver::Count, solver::Count>>;
using solver::SubtreeName;

struct Outcome {
    solver::SolveResult result;
    Counts subtrees;
    std::map<SubtreeName, std::uint64_t> splits;
};

Outcome counted(const Problem& problem, SolveOptions options) {
    Outcome out;
    std::mutex mutex;
    options.keep_solutions = false;
    options.distinct = true;
    options.on_subtree = [&](const SubtreeName& s, const solver::Count& all, const solver::Count& distinct) {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(out.subtrees.emplace(s, std::pair{all, distinct}).second) << "a subtree twice";
    };
    options.on_split = [&, also = options.on_split](const SubtreeName& s, std::uint64_t parts) {
        if (also) also(s, parts);
        std::lock_guard lock(mutex);
        EXPECT_TRUE(out.splits.emplace(s, parts).second) << "a subtree split twice";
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

// The counts added up into those of the subtrees `depth` numbers long (or
// shorter), as a checkpoint joins the parts of a subtree.
Counts joined(const Counts& counts, std::size_t depth) {
    Counts to;
    for (const auto& [s, c] : counts) {
        auto& into = to[SubtreeName(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min(depth, s.size())))];
        into = {into.first + c.first, into.second + c.second};
    }
    return to;
}

// How much of a subtree is among `counts`, as counted_before answers.
solver::Counted counted_in(const Counts& counts, const SubtreeName& s) {
    for (std::size_t depth = 1; depth <= s.size(); ++depth)
        if (counts.count(SubtreeName(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(depth))))
            return solver::Counted::all;
    const auto after = counts.lower_bound(s);
    return after != counts.end() && after->first.size() > s.size() &&
                   std::equal(s.begin(), s.end(), after->first.begin())
               ? solver::Counted::some
               : solver::Counted::none;
}

// Every subtree stopped at its first look at the clock and split: names
// several levels deep.
constexpr double split_at_once = 1e-9;

class SolverParts : public ::testing::TestWithParam<std::tuple<PartCase, Variant>> {};

TEST_P(SolverParts, EveryWayOfSharingOutAddsUp) {
    const PartCase& c = std::get<0>(GetParam());
    use_variant(std::get<1>(GetParam()));
    SolveOptions unsplit;
    unsplit.split_after = 0;
    const auto whole = counted(c.problem, unsplit);
    const auto& r = whole.result;
    const std::pair<solver::Count, solver::Count> expected_total(c.all, c.distinct);
    EXPECT_EQ(r.all_count, c.all);
    EXPECT_EQ(r.distinct_count, c.distinct);
    EXPECT_EQ(r.count, c.distinct);
    EXPECT_EQ(planned(c.problem).subtrees, r.subtrees);
    EXPECT_EQ(whole.subtrees.size(), r.subtrees) << "every subtree reported once";
    EXPECT_EQ(sum(whole.subtrees), expected_total);

    SolveOptions threaded = unsplit;
    threaded.threads = 4;
    const auto many = counted(c.problem, threaded);
    EXPECT_EQ(many.result.subtrees, r.subtrees);
    EXPECT_EQ(many.subtrees, whole.subtrees) << "the same names whatever the threads";

    // Split again and again, on one thread or three, the parts are named
    // alike and add up to their subtrees.
    Counts split_once;
    for (unsigned threads : {1u, 3u}) {
        SolveOptions splitting;
        splitting.split_after = split_at_once;
        splitting.threads = threads;
        const auto parts = counted(c.problem, splitting);
        EXPECT_EQ(parts.result.all_count, c.all) << threads << " threads";
        EXPECT_EQ(joined(parts.subtrees, 1), whole.subtrees) << threads << " threads";
        for (const auto& [s, n] : parts.splits) {
            std::uint64_t found = 0;
            for (const auto& [part, counts] : joined(parts.subtrees, s.size() + 1))
                found += part.size() == s.size() + 1 && std::equal(s.begin(), s.end(), part.begin());
            EXPECT_EQ(found, n) << "a split subtree's parts each counted";
        }
        if (threads == 1) split_once = parts.subtrees;
        else EXPECT_EQ(parts.subtrees, split_once) << "the clock splits on every look here";
    }

    // Parts on their own add up to the whole, none counting what another does.
    for (const std::uint64_t n : {std::uint64_t{3}, std::uint64_t{50}}) {
        Counts parts;
        for (std::uint64_t k = 0; k < n; ++k) {
            SolveOptions part;
            part.part_index = k;
            part.part_count = n;
            part.threads = 2;
            const auto p = counted(c.problem, part);
            for (const auto& [s, counts] : p.subtrees) {
                EXPECT_EQ(counted_in(parts, s), solver::Counted::none) << "part " << k << " of " << n;
                parts.emplace(s, counts);
            }
        }
        EXPECT_EQ(sum(parts), expected_total) << n << " parts";
        EXPECT_EQ(joined(parts, 1), whole.subtrees) << n << " parts";
    }

    // Started again where a run split at once left off, with every other
    // subtree counted: the rest makes up the whole.
    Counts before;
    bool keep = false;
    for (const auto& entry : split_once)
        if ((keep = !keep)) before.insert(entry);
    SolveOptions resumed;
    resumed.threads = 2;
    resumed.counted_before = [&](const SubtreeName& s) { return counted_in(before, s); };
    const auto rest = counted(c.problem, resumed);
    Counts both = before;
    for (const auto& entry : rest.subtrees) {
        EXPECT_EQ(counted_in(before, entry.first), solver::Counted::none) << "counted twice";
        both.insert(entry);
    }
    EXPECT_EQ(joined(both, 1), whole.subtrees);

    // Handed out on demand, backwards, with a third already done, and the
    // parts of each subtree split handed out again by the caller.
    std::deque<SubtreeName> queue;
    for (std::uint64_t s = r.subtrees; s-- > 0;)
        if (s % 3 != 1) queue.push_back({s});
    SolveOptions on_demand;
    on_demand.threads = 3;
    on_demand.split_after = split_at_once;
    on_demand.next_subtree = [&]() -> std::optional<solver::Handed> {
        if (queue.empty()) return std::nullopt;
        solver::Handed h{queue.front()};
        queue.pop_front();
        return h;
    };
    // Called one at a time with next_subtree, as every callback is.
    on_demand.on_split = [&](const SubtreeName& s, std::uint64_t parts) {
        for (std::uint64_t p = 0; p < parts; ++p) {
            SubtreeName part = s;
            part.push_back(p);
            queue.push_back(part);
        }
    };
    const auto given = counted(c.problem, on_demand);
    Counts expected;
    for (const auto& [s, counts] : whole.subtrees)
        if (s[0] % 3 != 1) expected.emplace(s, counts);
    EXPECT_EQ(joined(given.subtrees, 1), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverParts,
                         ::testing::Combine(::testing::ValuesIn(part_cases()), ::testing::ValuesIn(variants())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class SolverSplits : public EachVariant {};

// Subtrees big enough to look at the clock part way: each is split, and
// the tilings still add up.
TEST_P(SolverSplits, SubtreesStoppedPartWayAreCountedInParts) {
    SolveOptions splitting;
    splitting.split_after = split_at_once;
    splitting.threads = 3;
    const auto parts = counted(rectangle(7, 8, {domino(1, 28)}), splitting);
    EXPECT_EQ(parts.result.all_count, 1292697u);
    EXPECT_FALSE(parts.splits.empty());
    EXPECT_EQ(joined(parts.subtrees, 1).size(), parts.result.subtrees) << "every subtree counted, in parts or whole";
}

INSTANTIATE_TEST_SUITE_P(Engines, SolverSplits, ::testing::ValuesIn(variants()), variant_name);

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

constexpr const char* not_shared = "Only a count of every tiling that remembers completions can be shared out.";

class SolverShares : public EachVariant {};

// A count shared out: each subtree's shares add up to its count, on one
// thread or several, however many shares; a search that cannot share its
// count out says so instead of counting every tiling in every share.
TEST_P(SolverShares, AddUpSubtreeBySubtreeOrAreRefused) {
    for (const PartCase& c : part_cases()) {
        SCOPED_TRACE(c.name);
        SolveOptions options;
        options.keep_solutions = false;
        options.split_after = 0;
        std::mutex mutex;
        std::map<SubtreeName, solver::Count> counts;
        options.on_subtree = [&](const SubtreeName& s, const solver::Count& all, const solver::Count&) {
            std::lock_guard lock(mutex);
            counts[s] += all;
        };
        if (!planned(c.problem, options).shares) {
            EXPECT_FALSE(GetParam().memoise && GetParam().engine == solver::Engine::bitboard) << "the memo shares";
            SolveOptions shared = options;
            shared.share_count = 2;
            const auto r = solved(c.problem, shared);
            EXPECT_EQ(r.status, Status::invalid);
            EXPECT_EQ(r.error, not_shared);
            continue;
        }
        const auto whole = solved(c.problem, options);
        ASSERT_EQ(whole.count, c.all);
        const auto expected = std::exchange(counts, {});
        for (const auto& [shares, threads] : {std::pair{2u, 1u}, {7u, 1u}, {3u, 3u}}) {
            SCOPED_TRACE(std::to_string(shares) + " shares on " + std::to_string(threads) + " threads");
            solver::Count total;
            for (unsigned k = 0; k < shares; ++k) {
                SolveOptions share = options;
                share.share_index = k;
                share.share_count = shares;
                share.threads = threads;
                const auto r = solved(c.problem, share);
                EXPECT_EQ(r.status, Status::complete) << r.error;
                total += r.count;
            }
            EXPECT_EQ(total, c.all);
            EXPECT_EQ(std::exchange(counts, {}), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SolverShares, ::testing::ValuesIn(variants()), variant_name);

// Only a count of every tiling is shared out: the others are not the sum of
// what the shares would count.
TEST(SolverSharesRefused, ForAnythingButACountOfEveryTiling) {
    const Problem problem = rectangle(6, 6, {domino(1, 18)});
    const std::pair<const char*, void (*)(SolveOptions&)> cases[] = {
        {"distinct", [](SolveOptions& o) { o.distinct = true; }},
        {"a limit", [](SolveOptions& o) { o.max_solutions = 5; }},
        {"tilings kept", [](SolveOptions& o) { o.keep_solutions = true; }},
        {"nothing remembered", [](SolveOptions& o) { o.memoise = false; }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        SolveOptions options;
        options.keep_solutions = false;
        change(options);
        EXPECT_FALSE(solver::plan(problem, options).shares);
        options.share_count = 2;
        const auto r = solver::solve(problem, options);
        EXPECT_EQ(r.status, Status::invalid);
        EXPECT_EQ(r.error, not_shared);
    }
}

}  // namespace
}  // namespace solver_test
