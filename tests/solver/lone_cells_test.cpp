// Cells only one piece fits must be left its copies: a box beside cells
// apart from each other that only monominoes (or only a pair with a gap)
// fit. The counts are checked against the plain search, and the search of
// the box with those cells beside it against the box alone, since trying in
// the box a copy that every cell outside needs makes the search grow with
// each such cell.

#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace solver_test {
namespace {

using solver::SolveOptions;
using solver::Status;

struct LoneCase {
    const char* name;
    // The box, then a column of holes, then the cells beside it: '.' open,
    // '#' a hole, every row as long.
    std::vector<std::string> box, beside;
    std::vector<Piece> pieces;
    std::size_t all;  // as the plain search also finds
    // Whether the search of the whole may take no more than a few times
    // that of the box alone with the pieces it holds (the whole is cut into
    // subtrees more levels deep, which costs it a little).
    bool as_the_box;
    std::vector<Piece> box_pieces = {};
};

void PrintTo(const LoneCase& c, std::ostream* os) { *os << c.name; }

Problem joined(const std::vector<std::string>& box, const std::vector<std::string>& beside,
               std::vector<Piece> pieces) {
    std::vector<std::string> rows;
    for (std::size_t y = 0; y < box.size(); ++y) rows.push_back(box[y] + "#" + beside[y]);
    return {board_from(rows), std::move(pieces)};
}

const std::vector<std::string> Box4 = {"....", "....", "....", "...."};
const std::vector<std::string> Lone = {".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."};  // 12 cells, none touching

Piece monomino(int id, int copies) { return piece(id, {{0, 0}}, copies); }

std::vector<LoneCase> lone_cases() {
    return {
        // Every monomino outside: the box's 36 domino tilings, once each.
        {"MonominoesAllOutside", Box4, Lone, {domino(1, 8), monomino(2, 12)}, 36, true, {domino(1, 8)}},
        // Two spare monominoes may lie in the box.
        {"TwoSpareMonominoes", Box4, Lone, {domino(1, 7), monomino(2, 14)}, 552, false},
        // A pair with a gap covers two such cells at once, and would fit in
        // the box too.
        {"GappedPairsOutside", Box4, {".#.#.#.", "#######", ".#.#.#.", "#######"},
         {domino(1, 8), piece(2, {{0, 0}, {2, 0}}, 4)}, 180, true, {domino(1, 8)}},
        // Too few monominoes for the cells outside: nothing, at once.
        {"TooFewMonominoes", Box4, Lone, {domino(1, 9), monomino(2, 10)}, 0, true, {domino(1, 8)}},
    };
}

class LoneCells : public ::testing::TestWithParam<std::tuple<LoneCase, Variant>> {};

TEST_P(LoneCells, CountedAgainstTheCopiesTheyNeed) {
    const LoneCase& c = std::get<0>(GetParam());
    use_variant(std::get<1>(GetParam()));
    const Problem problem = joined(c.box, c.beside, c.pieces);
    const auto expected = brute_force_tilings(problem);
    ASSERT_EQ(expected.size(), c.all) << "plain search";

    const auto all = solved(problem);
    ASSERT_EQ(all.status, Status::complete) << all.error;
    std::vector<TilingKey> keys;
    for (const Solution& s : all.solutions) keys.push_back(key_of(s));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);

    SolveOptions count;
    count.keep_solutions = false;
    const auto counted = solved(problem, count);
    EXPECT_EQ(counted.count, c.all);
    if (c.as_the_box) {
        const Problem box{board_from(c.box), c.box_pieces};
        EXPECT_LE(counted.nodes, 20 * solved(box, count).nodes) << "copies tried in the box";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoneCells,
                         ::testing::Combine(::testing::ValuesIn(lone_cases()), ::testing::ValuesIn(variants())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace solver_test
