// Pieces whose cells do not all touch (two cells on a diagonal, a pair with
// a gap): one can cover cells of two regions at once, or fill what no
// connected piece could, so no rule about shut-in regions may leave out its
// tilings. Every way of searching is checked against the plain search.

#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace solver_test {
namespace {

using solver::SolveOptions;
using solver::Status;

struct LooseCase {
    const char* name;
    Problem problem;
    std::vector<int> motions;  // the board symmetries that map the pieces' shapes onto theirs
    std::size_t all;           // as the plain search also finds
};

void PrintTo(const LooseCase& c, std::ostream* os) { *os << c.name; }

const Cell Diagonal[] = {{0, 0}, {1, 1}};
const Cell Antidiagonal[] = {{1, 0}, {0, 1}};

Piece pair_of(int id, const Cell (&cells)[2], int copies = 1, int rr = 8) {
    return piece(id, {cells[0], cells[1]}, copies, rr);
}
Piece gapped(int id, int gap, int copies = 1) { return piece(id, {{0, 0}, {gap + 1, 0}}, copies); }

std::vector<LooseCase> loose_cases() {
    // On a board too big for the bitboard: a corner only the two diagonals
    // fill, a strip whose ends only the gapped pair covers once a domino
    // lies between them, two cells on a diagonal apart from the rest and a
    // block open to any piece.
    std::vector<std::string> rows = {
        "..#....##.##########",
        "..########.#########",
    };
    rows.resize(6, "##############....##");
    rows.resize(14, std::string(20, '#'));
    const Problem large{board_from(rows), {pair_of(1, Diagonal, 3), gapped(2, 2), domino(3, 9)}};
    return {
        {"Diagonals2x2", rectangle(2, 2, {pair_of(1, Diagonal, 1, 1), pair_of(2, Antidiagonal, 1, 1)}),
         {0, 2, 5, 7}, 1},
        {"EndsAndDomino4x1", rectangle(4, 1, {gapped(1, 2), domino(2, 1)}), {0, 2, 4, 6}, 1},
        {"Mixed4x4", rectangle(4, 4, {pair_of(1, Diagonal, 2), gapped(2, 2, 2), domino(3, 4)}),
         {0, 1, 2, 3, 4, 5, 6, 7}, 392},
        {"ScatteredOn20x14", large, {0}, 1152},
    };
}

class LoosePieces : public ::testing::TestWithParam<std::tuple<LooseCase, Variant>> {};

TEST_P(LoosePieces, EveryWayOfSearchingFindsTheirTilings) {
    const LooseCase& c = std::get<0>(GetParam());
    use_variant(std::get<1>(GetParam()));
    const auto expected = brute_force_tilings(c.problem);
    ASSERT_EQ(expected.size(), c.all) << "plain search";

    const auto all = solved(c.problem);
    ASSERT_EQ(all.status, Status::complete) << all.error;
    std::vector<TilingKey> keys;
    for (const Solution& s : all.solutions) {
        EXPECT_EQ(tiling_fault(c.problem, s), "");
        keys.push_back(key_of(s));
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);

    SolveOptions count;
    count.keep_solutions = false;
    count.threads = 3;
    EXPECT_EQ(solved(c.problem, count).count, c.all) << "counted, remembering completions";

    SolveOptions first;
    first.max_solutions = 1;
    const auto one = solved(c.problem, first);
    ASSERT_EQ(one.solutions.size(), 1u);
    EXPECT_EQ(one.status, Status::limit_reached);
    EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), key_of(one.solutions[0])));
    SolveOptions limit;
    limit.max_solutions = 2;
    EXPECT_EQ(solved(c.problem, limit).solutions.size(), std::min<std::size_t>(c.all, 2));

    SolveOptions distinct;
    distinct.distinct = true;
    const auto classes = solved(c.problem, distinct);
    EXPECT_EQ(classes.symmetries, static_cast<int>(c.motions.size()));
    EXPECT_EQ(classes.count, orbit_count(expected, c.problem.board.width, c.problem.board.height, c.motions));

    solver::Count parts;
    for (std::uint64_t k = 0; k < 3; ++k) {
        SolveOptions part = count;
        part.part_index = k;
        part.part_count = 3;
        parts += solved(c.problem, part).count;
    }
    EXPECT_EQ(parts, c.all) << "three parts";

    SolveOptions swept = count;
    swept.engine = solver::Engine::frontier;
    EXPECT_EQ(solver::solve(c.problem, swept).count, c.all) << "counted by the frontier";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoosePieces,
                         ::testing::Combine(::testing::ValuesIn(loose_cases()), ::testing::ValuesIn(variants())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace solver_test
