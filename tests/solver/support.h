#pragma once
// Shapes and checks shared by the solver tests. The checks restate the rules
// of a tiling from scratch rather than reuse the solver's own helpers, so a
// fault there cannot hide itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/solve.h"

namespace solver {
// Counts in the messages of failed checks.
inline void PrintTo(const Count& count, std::ostream* os) { *os << count.str(); }
}  // namespace solver

namespace solver_test {

// The ways of searching that every search test runs under: each engine (the
// sparse one forced onto the small boards too), and the bitboard one also
// counting with remembered completions.
struct Variant {
    const char* name;
    solver::Engine engine;
    bool memoise;
};
const std::vector<Variant>& variants();
std::string variant_name(const ::testing::TestParamInfo<Variant>& info);

// solver::solve and solver::plan under the variant last chosen; a test may
// still turn remembered counts off.
void use_variant(const Variant& variant);
solver::SolveResult solved(const solver::Problem& problem, solver::SolveOptions options = {});
solver::SolveResult planned(const solver::Problem& problem, solver::SolveOptions options = {});

// A suite whose parameter is the variant.
class EachVariant : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override { use_variant(GetParam()); }
};

using solver::Piece;
using solver::Problem;
using solver::Solution;

Piece piece(int id, std::vector<Cell> cells, int copies = 1, int rr = 8);

// The twelve free pentominoes, ids 1..12, and the five free tetrominoes,
// ids 1..5, as the standard sets put them in: I P U L Y N V T F W Z X and
// I O L T S.
std::vector<Piece> pentominoes();
std::vector<Piece> tetrominoes();
Piece domino(int id, int copies, int rr = 8);

Problem rectangle(int width, int height, std::vector<Piece> pieces);

// Cells as a grid of rows, '.' open and '#' a hole.
solver::Board board_from(const std::vector<std::string>& rows);

// What is wrong with a solution, or "" when it tiles the board: every open
// cell covered once and nothing else, each piece used its number of copies,
// each placement an orientation its R&R allows.
std::string tiling_fault(const Problem& problem, const Solution& solution);

// The placements as (piece, sorted cells), sorted: equal tilings give equal
// keys whatever the order or orientation labels.
using TilingKey = std::vector<std::pair<int, std::vector<Cell>>>;
TilingKey key_of(const Solution& solution);

// Every tiling, found by the plain method of filling the first empty cell
// with each piece and shape that fits there; it gives up after `limit`.
std::vector<TilingKey> brute_force_tilings(const Problem& problem, std::size_t limit = 1000000);

// The number of classes of tilings under the given motions of the board
// (indices 0..7 as in Transform), each mapping the rectangle onto
// itself; the solutions must be closed under them.
std::size_t orbit_count(const std::vector<TilingKey>& tilings, int width, int height,
                        const std::vector<int>& motions);

// The motions (0..7) mapping the board's rectangle onto itself and its holes
// onto holes.
std::vector<int> hole_keeping_motions(const solver::Board& board);

}  // namespace solver_test
