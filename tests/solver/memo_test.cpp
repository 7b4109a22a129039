// Counting by remembered completions against counting tiling by tiling,
// counts too big for 64 bits, and the table itself under many threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "solver/memo.h"
#include "support.h"

namespace solver_test {
namespace {

using solver::Engine;
using solver::SolveOptions;
using solver::Status;

struct MemoCase {
    const char* name;
    Problem problem;
    std::uint64_t count;  // 0: whatever the plain count finds
};

void PrintTo(const MemoCase& c, std::ostream* os) { *os << c.name; }

std::vector<MemoCase> memo_cases() {
    const Piece l_tromino = piece(1, {{0, 0}, {0, 1}, {1, 1}}, 11);
    std::vector<Piece> two_of_each = tetrominoes();
    for (Piece& p : two_of_each) p.copies = 2;
    return {
        {"Dominoes6x8", rectangle(8, 6, {domino(1, 24)}), 167089},
        {"Dominoes2x12", rectangle(12, 2, {domino(1, 12)}), 233},
        {"LTrominoesWithHoles",
         Problem{board_from({".....#", "......", "..#...", "......", "...#..", "......"}), {l_tromino}}, 0},
        {"TwoOfEachTetromino", rectangle(8, 5, two_of_each), 0},
        {"DominoesAndMonominoes", rectangle(4, 4, {domino(1, 5), piece(2, {{0, 0}}, 6)}), 0},
        {"HorizontalAndFreeDominoes", rectangle(5, 4, {domino(1, 4, 1), domino(2, 6)}), 0},
        // One copy of each piece, the restricted one placed first with its
        // weight: by the rectangle's symmetries, and by the square's.
        {"PentominoesOnce4x15", rectangle(15, 4, pentominoes()), 1472},
        {"PentominoesOnceAroundACentreHole", [] {
             Problem p = rectangle(8, 8, pentominoes());
             for (int y = 3; y <= 4; ++y)
                 for (int x = 3; x <= 4; ++x) p.board.set_hole(x, y);
             return p;
         }(),
         520},
        {"PentominoesTwiceOver", rectangle(10, 4, [] {
             auto p = pentominoes();
             p.resize(4);
             for (Piece& q : p) q.copies = 2;
             return p;
         }()),
         0},
    };
}

class SolverMemo : public ::testing::TestWithParam<MemoCase> {};

TEST_P(SolverMemo, AgreesWithThePlainCount) {
    const MemoCase& c = GetParam();
    auto count = [&](Engine engine, bool memoise, unsigned threads) {
        SolveOptions options;
        options.keep_solutions = false;
        options.engine = engine;
        options.memoise = memoise;
        options.threads = threads;
        const auto r = solver::solve(c.problem, options);
        EXPECT_EQ(r.status, Status::complete) << r.error;
        EXPECT_EQ(r.engine, engine);
        return r.count;
    };
    const solver::Count plain = count(Engine::bitboard, false, 1);
    if (c.count != 0) {
        EXPECT_EQ(plain, c.count);
    }
    EXPECT_EQ(count(Engine::bitboard, true, 1), plain);
    EXPECT_EQ(count(Engine::bitboard, true, 3), plain);
    EXPECT_EQ(count(Engine::links, false, 2), plain);
    EXPECT_EQ(count(Engine::sparse, true, 2), plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverMemo, ::testing::ValuesIn(memo_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Dominoes on 2 x n tile it in Fibonacci(n + 1) ways: F(93) still fits 64
// bits, F(94) does not. Counted exactly on either side, whole and by
// subtrees, on one thread and on several.
TEST(SolverMemoLimits, CountsPastSixtyFourBitsAreExact) {
    struct Case {
        int length;
        const char* count;
    };
    for (const Case c : {Case{92, "12200160415121876738"}, Case{93, "19740274219868223167"},
                         Case{100, "573147844013817084101"}}) {
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(c.length) + " long, " + std::to_string(threads) + " threads");
            SolveOptions options;
            options.keep_solutions = false;
            options.threads = threads;
            solver::Count by_subtrees;
            options.on_subtree = [&](const solver::SubtreeName&, const solver::Count& all, const solver::Count&) {
                by_subtrees += all;
            };
            const auto r = solver::solve(rectangle(c.length, 2, {domino(1, c.length)}), options);
            EXPECT_EQ(r.status, Status::complete) << r.error;
            EXPECT_EQ(r.count.str(), c.count);
            EXPECT_EQ(r.all_count, r.count);
            EXPECT_EQ(by_subtrees, r.count);
        }
    }
}

TEST(SolverMemoLimits, ASmallBudgetCostsTimeNotTheCount) {
    SolveOptions options;
    options.keep_solutions = false;
    options.engine = solver::Engine::bitboard;  // the search's memo, not the frontier's states
    const Problem problem = rectangle(8, 6, {domino(1, 24)});
    const auto roomy = solver::solve(problem, options);
    // Room for the tables but not for the smallest memo.
    options.memory_budget = 192 << 10;
    const auto tight = solver::solve(problem, options);
    EXPECT_EQ(tight.status, Status::complete) << tight.error;
    EXPECT_EQ(tight.count, 167089u);
    EXPECT_EQ(roomy.count, 167089u);
    EXPECT_GT(tight.nodes, roomy.nodes);
}

// Every thread of a count remembers in one table: a state one thread has
// counted, the others find. Many threads then visit about the nodes one
// does, where a table of each thread's own visited hundreds of times as
// many; and the counts agree, past 64 bits too, and where the budget stops
// the table growing part way.
TEST(SolverMemoLimits, ThreadsShareWhatTheyRemember) {
    struct Case {
        const char* name;
        Problem problem;
        const char* count;
        std::size_t budget;
    };
    // Three of each tetromino and a fourth T, which alone covers three
    // cells of one checkerboard colour: an even number of Ts.
    std::vector<Piece> sixteen = tetrominoes();
    for (Piece& p : sixteen) {
        int white = 0;
        for (const auto& c : p.cells) white += (c.x + c.y) % 2;
        p.copies = white == 2 ? 3 : 4;
    }
    const std::size_t roomy = SolveOptions{}.memory_budget;
    const Case cases[] = {
        {"dominoes on 14 x 14", rectangle(14, 14, {domino(1, 98)}), "112202208776036178000000", roomy},
        {"sixteen tetrominoes on 8 x 8", rectangle(8, 8, sixteen), "17925440", roomy},
        {"dominoes on 8 x 6, a table that fills", rectangle(8, 6, {domino(1, 24)}), "167089", 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto count = [&](unsigned threads) {
            SolveOptions options;
            options.keep_solutions = false;
            options.engine = Engine::bitboard;  // the search, not the frontier
            options.threads = threads;
            options.memory_budget = c.budget;
            const auto r = solver::solve(c.problem, options);
            EXPECT_EQ(r.status, Status::complete) << r.error;
            EXPECT_EQ(r.count.str(), c.count);
            return r;
        };
        const auto one = count(1), many = count(15);
        EXPECT_EQ(many.threads_used, 15u);
        if (c.budget == roomy) {
            EXPECT_LT(many.nodes, 4 * one.nodes);
        }
    }
}

// Threads that add and look up states at random in a table far too small
// for them, so that entries are replaced all the time while others read
// them, and in one that grows meanwhile. Every state has its own count, some
// past 64 bits or too big to keep beside the copies; the states share their
// words and their copies with many others, so that a lookup that read one
// entry's cells and another's count, or half a state, would find a count
// that is not the state's.
template <int W>
void stress_memo(std::size_t bytes, bool shared, unsigned threads) {
    using solver::detail::Memo;
    constexpr std::uint64_t copies_end = 5;
    Memo<W> memo(bytes, shared, copies_end);
    struct State {
        std::uint64_t filled[W];
        std::uint64_t copies;
        solver::detail::Tally count;
    };
    // Each word one of `radix` values, so that the states are many and
    // share their words.
    constexpr std::uint64_t radix = W == 1 ? 65521 : 251;
    auto state = [&](std::uint64_t n) {
        State s{};
        std::uint64_t rest = n;
        for (int w = 0; w < W; ++w, rest /= radix)
            s.filled[w] = rest % radix * (W == 1 ? 0x0001000100010001ull : 0x0101010101010101ull);
        s.copies = rest % copies_end;
        s.count.low = n * 0x9E3779B97F4A7C15ull >> (n % 3 == 0 ? 0 : 40);
        if (n % 7 == 0) s.count.high = solver::Count(n);
        return s;
    };
    std::uint64_t states = copies_end;
    for (int w = 0; w < W; ++w) states = std::min<std::uint64_t>(states * radix, std::uint64_t{1} << 40);
    std::atomic<std::uint64_t> wrong{0}, found{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            std::mt19937_64 random(t);
            std::uint64_t mine = 0, mine_wrong = 0;
            for (int k = 0; k < 100000; ++k) {
                // Few states at a time, as a walk meets them, so that lookups
                // find some before they are replaced.
                const std::uint64_t n = (random() % 512 + k / 64 * 97) % states;
                const State s = state(n);
                solver::detail::Tally seen;
                if (memo.find(s.filled, s.copies, seen)) {
                    ++mine;
                    mine_wrong += seen.value() != s.count.value();
                } else {
                    memo.insert(s.filled, s.copies, s.count);
                }
            }
            found += mine;
            wrong += mine_wrong;
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_GT(found.load(), 0u);
}

TEST(SolverMemoTable, LookupsNeverTrustATornOrReplacedEntry) {
    const unsigned many = 8;
    struct Case {
        const char* name;
        void (*run)(std::size_t, bool, unsigned);
        std::size_t bytes;
        bool shared;
        unsigned threads;
    };
    const Case cases[] = {
        {"one word, replacing", stress_memo<1>, 1 << 20, true, many},
        {"two words, replacing", stress_memo<2>, 1 << 20, true, many},
        {"four words, replacing", stress_memo<4>, 1 << 20, true, many},
        {"two words, growing", stress_memo<2>, 64 << 20, true, many},
        {"alone, growing and freeing what it outgrew", stress_memo<2>, 64 << 20, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(c.bytes, c.shared, c.threads);
    }
}

}  // namespace
}  // namespace solver_test
