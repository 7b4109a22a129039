// Tiling counts: ones published in the literature, ones counted by hand, and
// each checked against a plain search and an independent orbit count.

#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace solver_test {
namespace {

using solver::SolveOptions;
using solver::Status;

const std::vector<int> rectangle_motions{0, 2, 4, 6};
const std::vector<int> square_motions{0, 1, 2, 3, 4, 5, 6, 7};

// Every kept solution is a valid tiling and none comes twice; returns their keys, sorted.
std::vector<TilingKey> checked_keys(const Problem& problem, const solver::SolveResult& result) {
    std::vector<TilingKey> keys;
    for (const auto& s : result.solutions) {
        EXPECT_EQ(tiling_fault(problem, s), "");
        keys.push_back(key_of(s));
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a tiling found twice";
    return keys;
}

class SolverKnownCounts : public EachVariant {};

TEST_P(SolverKnownCounts, PentominoesTileSixByTen) {
    const Problem problem = rectangle(10, 6, pentominoes());
    SolveOptions all;
    all.threads = 4;
    const auto result = solved(problem, all);
    ASSERT_EQ(result.status, Status::complete);
    EXPECT_EQ(result.count, 9356u);
    ASSERT_EQ(result.solutions.size(), 9356u);
    const auto keys = checked_keys(problem, result);
    EXPECT_EQ(orbit_count(keys, 10, 6, rectangle_motions), 2339u);

    SolveOptions distinct = all;
    distinct.distinct = true;
    const auto classes = solved(problem, distinct);
    EXPECT_EQ(classes.count, 2339u);
    EXPECT_EQ(classes.symmetries, 4);
    EXPECT_EQ(checked_keys(problem, classes).size(), 2339u);
}

struct CountCase {
    const char* name;
    Problem problem;
    std::vector<int> motions;  // the board symmetries that should count
    long long all = 0;       // as the plain search also finds
    long long distinct = 0;  // as the independent orbit count also gives
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

Piece l_tetromino(int copies, int rr) { return piece(1, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, copies, rr); }

std::vector<CountCase> count_cases() {
    Problem corner{board_from({"#..", "...", "..."}), {domino(1, 4)}};
    Problem x_and_dominoes{board_from({"#...#", ".....", ".....", ".....", "#...#"}),
                           {pentominoes()[11], domino(2, 8)}};
    Problem l_trominoes{board_from({".....", ".....", "..#..", ".....", "....."}),
                        {piece(1, {{0, 0}, {0, 1}, {1, 1}}, 8)}};
    Problem mixed{board_from({"....", "....", "....", "...."}),
                  {piece(1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}), domino(2, 6, 8)}};
    return {
        {"Dominoes6x6", rectangle(6, 6, {domino(1, 18)}), square_motions, 6728, 930},
        {"TetrominoesCannotTile4x5", rectangle(5, 4, tetrominoes()), rectangle_motions, 0, 0},
        {"Pentominoes3x20", rectangle(20, 3, pentominoes()), rectangle_motions, 8, 2},
        {"Dominoes2x4", rectangle(4, 2, {domino(1, 4)}), rectangle_motions, 5, 4},
        // A horizontal-only domino rules out the quarter turns of the square.
        {"HorizontalDominoes2x2", rectangle(2, 2, {domino(1, 2, 1)}), rectangle_motions, 1, 1},
        {"Dominoes2x2", rectangle(2, 2, {domino(1, 2)}), square_motions, 2, 1},
        // A chiral piece that may not be mirrored: only the half turn counts.
        {"LWithoutMirrors", rectangle(4, 2, {l_tetromino(2, 4)}), {0, 2}, 1, 1},
        {"LWithMirrors", rectangle(4, 2, {l_tetromino(2, 8)}), rectangle_motions, 2, 1},
        // The hole leaves the diagonal through it as the only symmetry.
        {"CornerHole3x3", corner, {0, 5}, 4, 2},
        // The X sits where some symmetries fix it: the centre, the diagonals.
        {"XAndDominoes5x5", x_and_dominoes, square_motions, 26, 4},
        {"LTrominoesAroundCentreHole", l_trominoes, square_motions, 32, 6},
        {"SquareAndDominoes4x4", mixed, square_motions, 70, 11},
        {"NothingToPlace", rectangle(0, 0, {}), {0}, 1, 1},
        // The monomino, placed first, has more places than a word has bits.
        {"MonominoAmongDominoes1x129", rectangle(129, 1, {piece(1, {{0, 0}}), domino(2, 64)}), rectangle_motions, 65,
         33},
    };
}

class SolverCounts : public ::testing::TestWithParam<std::tuple<CountCase, Variant>> {};

TEST_P(SolverCounts, MatchPlainSearchAndOrbitCount) {
    const CountCase& c = std::get<0>(GetParam());
    use_variant(std::get<1>(GetParam()));
    const auto expected = brute_force_tilings(c.problem);
    ASSERT_EQ(static_cast<long long>(expected.size()), c.all) << "plain search";

    const auto all = solved(c.problem);
    ASSERT_EQ(all.status, Status::complete) << all.error;
    EXPECT_EQ(all.count, expected.size());
    EXPECT_EQ(checked_keys(c.problem, all), expected);

    const auto orbits = orbit_count(expected, c.problem.board.width, c.problem.board.height, c.motions);
    EXPECT_EQ(static_cast<long long>(orbits), c.distinct) << "orbit count";
    SolveOptions options;
    options.distinct = true;
    const auto distinct = solved(c.problem, options);
    EXPECT_EQ(distinct.symmetries, static_cast<int>(c.motions.size()));
    EXPECT_EQ(distinct.count, orbits);
    const auto representatives = checked_keys(c.problem, distinct);
    EXPECT_EQ(orbit_count(representatives, c.problem.board.width, c.problem.board.height, c.motions),
              orbits)
        << "two representatives of one class";
}

INSTANTIATE_TEST_SUITE_P(Engines, SolverKnownCounts, ::testing::ValuesIn(variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Cases, SolverCounts,
                         ::testing::Combine(::testing::ValuesIn(count_cases()), ::testing::ValuesIn(variants())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace solver_test
