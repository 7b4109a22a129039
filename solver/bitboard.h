#pragma once
// The bitboard search, for boards of at most 256 cells and at most 64 kinds
// of piece. Internal to the solver library.
//
// The board is a few machine words, one bit a cell, holes set from the
// start. Each step fills the first open cell, in an order that runs along
// the board's shorter side so that the open cells past it stay a narrow
// frontier: every placement is stored with the first cell it covers, and
// placing one is an AND to test and an OR to fill, with nothing to undo.
// Copies are counted down per piece, and the pieces with copies left are
// one word of bits, so that a cell's placements are looked at for those
// pieces only. A placement that shuts in one open cell, or two where no
// piece is as small, is not taken. A count-only walk can remember how many
// completions a state has (the filled cells and the copies left) and reuse
// the number when the same state comes again by another route, which turns
// counts in the millions into a few thousand states.

#include <atomic>
#include <memory>

#include "solver/engine.h"
#include "solver/placements.h"

namespace solver::detail {

constexpr int bitboard_cells = 256;
// Kinds of piece the walk keeps as one word of bits.
constexpr int bitboard_pieces = 64;

// Whether the board and the pieces fit the bitboard search.
bool fits_bitboard(const Problem& problem);

// The engine over the placements the search offers, or null when the board
// does not fit. Placements that cut off a region no pieces can fill are left
// out. `halt` ends the building early (the tree is then of no use).
std::unique_ptr<Tree> bitboard_tree(const Problem& problem, const Placements& placed,
                                    const std::atomic<bool>& halt);

// The tables of one problem shared by walks of its variants, each with more
// holes and fewer copies: a variant's placements are the problem's less
// those on its new holes, which a walk that starts with them filled never
// takes. No placement is left out for the region it cuts off, as
// bitboard_tree leaves them out: a new hole can make such a region fillable.
class VariantTree : public Tree {
public:
    // A walk of the variant with these open cells made holes and these
    // copies of each piece (by Placements::present); it never remembers
    // completions.
    virtual std::unique_ptr<Walker> variant_walker(const std::atomic<bool>& halt, const std::vector<Cell>& holes,
                                                   const std::vector<int>& copies) const = 0;
};

// Null when the board does not fit; `halt` as for bitboard_tree.
std::unique_ptr<VariantTree> bitboard_variant_tree(const Problem& problem, const Placements& placed,
                                                   const std::atomic<bool>& halt);

}  // namespace solver::detail
