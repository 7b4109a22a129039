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

// A count of every tiling fills first the cells that only one monomino row
// covers and counts the rest alone, cut to its own rectangle: the box keeps
// the symmetries the cells beside it would break.
struct FilledCase {
    const char* name;
    std::vector<std::string> box, beside;
    std::vector<Piece> pieces;
    std::size_t all;
    // Whether the count is the box's alone, node for node.
    bool filled;
};

void PrintTo(const FilledCase& c, std::ostream* os) { *os << c.name; }

std::vector<FilledCase> filled_cases() {
    return {
        {"LoneCellsBesideTheBox", Box4, Lone, {domino(1, 8), monomino(2, 12)}, 36, true},
        // Two monomino rows may each take a cell outside.
        {"TwoMonominoRows", Box4, Lone, {domino(1, 8), monomino(2, 6), monomino(3, 6)}, 36 * 924, false},
        // A domino covers the pair of cells outside as well as two monominoes.
        {"CellsADominoCovers", Box4, {"..#", "###", ".##", "###"}, {domino(1, 9), monomino(2, 1)}, 36, false},
        {"DominoOrMonominoes", Box4, {"..#", "###", ".##", "###"}, {domino(1, 8), monomino(2, 3)}, 588, false},
        {"TooFewMonominoes", Box4, Lone, {domino(1, 9), monomino(2, 10)}, 0, false},
    };
}

class FilledCells : public ::testing::TestWithParam<std::tuple<FilledCase, Variant>> {};

TEST_P(FilledCells, CountAsTheWholeBoard) {
    const FilledCase& c = std::get<0>(GetParam());
    use_variant(std::get<1>(GetParam()));
    const Problem problem = joined(c.box, c.beside, c.pieces);
    const auto expected = brute_force_tilings(problem);
    ASSERT_EQ(expected.size(), c.all) << "plain search";

    SolveOptions count;
    count.keep_solutions = false;
    const auto counted = solved(problem, count);
    ASSERT_EQ(counted.status, Status::complete) << counted.error;
    EXPECT_EQ(counted.count, c.all);
    if (c.filled) {
        std::vector<Piece> in_box;
        for (const Piece& p : c.pieces)
            if (p.cells.size() > 1) in_box.push_back(p);
        EXPECT_EQ(counted.nodes, solved({board_from(c.box), in_box}, count).nodes) << "searched beside the box";
    }

    // The parts of a count are cut as plan() cuts them, and add up.
    const auto cut = planned(problem, count);
    ASSERT_EQ(cut.status, Status::complete) << cut.error;
    solver::Count parts;
    std::uint64_t subtrees = 0;
    for (std::uint64_t k = 0; k < 3; ++k) {
        SolveOptions part = count;
        part.part_index = k;
        part.part_count = 3;
        const auto one = solved(problem, part);
        EXPECT_EQ(one.subtrees, cut.subtrees);
        subtrees += one.part.size();
        parts += one.count;
    }
    EXPECT_EQ(parts, solver::Count(c.all));
    EXPECT_GE(subtrees, cut.subtrees);

    // Distinct tilings are told apart by the symmetries of the whole board.
    SolveOptions distinct = count;
    distinct.distinct = true;
    const auto classes = solved(problem, distinct);
    EXPECT_EQ(classes.all_count, c.all);
    EXPECT_EQ(classes.distinct_count,
              orbit_count(expected, problem.board.width, problem.board.height, hole_keeping_motions(problem.board)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FilledCells,
                         ::testing::Combine(::testing::ValuesIn(filled_cases()), ::testing::ValuesIn(variants())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace solver_test
