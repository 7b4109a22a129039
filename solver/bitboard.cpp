#include "solver/bitboard.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <type_traits>

#include "solver/first_cell.h"
#include "solver/memo.h"

// The walk counts bits to find a piece's rows: with the instruction for it
// where the processor has one, and a library call where it has not. GCC 12's
// clones let no exception pass through them, so what the walk calls catches
// a failed allocation and stops it (see FirstCellWalker::short_of_memory);
// built with AddressSanitizer, the walk does without them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define BITBOARD_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define BITBOARD_CLONES
#endif

namespace solver::detail {
namespace {

template <int W>
struct Bits {
    std::uint64_t w[W] = {};
    bool overlaps(const Bits& o) const {
        std::uint64_t x = 0;
        for (int i = 0; i < W; ++i) x |= w[i] & o.w[i];
        return x != 0;
    }
    Bits operator|(const Bits& o) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = w[i] | o.w[i];
        return r;
    }
    Bits operator&(const Bits& o) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = w[i] & o.w[i];
        return r;
    }
    Bits operator~() const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = ~w[i];
        return r;
    }
    bool operator==(const Bits&) const = default;
    bool any() const {
        std::uint64_t x = 0;
        for (int i = 0; i < W; ++i) x |= w[i];
        return x != 0;
    }
    int count() const {
        int n = 0;
        for (int i = 0; i < W; ++i) n += __builtin_popcountll(w[i]);
        return n;
    }
    Bits lowest() const {
        Bits r;
        for (int i = 0; i < W; ++i)
            if (w[i]) {
                r.w[i] = w[i] & (~w[i] + 1);
                break;
            }
        return r;
    }
    // Moved k bits up or down, 0 < k < 64.
    Bits up(int k) const {
        Bits r;
        for (int i = W - 1; i >= 0; --i) r.w[i] = (w[i] << k) | (i > 0 ? w[i - 1] >> (64 - k) : 0);
        return r;
    }
    Bits down(int k) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = (w[i] >> k) | (i + 1 < W ? w[i + 1] << (64 - k) : 0);
        return r;
    }
    // The 64 bits from bit b < 64 W up, those past the last word read as set.
    std::uint64_t from(int b) const {
        const int i = b >> 6;
        const std::uint64_t lo = w[i], hi = i + 1 < W ? w[i + 1] : ~std::uint64_t{0};
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(hi) << 64 | lo) >> (b & 63));
    }
    void set(int b) { w[b >> 6] |= std::uint64_t{1} << (b & 63); }
    bool test(int b) const { return (w[b >> 6] >> (b & 63)) & 1; }
};

std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}

template <int W>
using BitRow = Row<Bits<W>>;

template <int W>
class BitTree;

// Where a walk starts: the cells filled before the first step (holes, and a
// variant's new holes) and the copies of each piece. A base of the walker,
// so that it is there before the walk's stacks take the copies.
template <int W>
struct WalkStart {
    Bits<W> filled;
    std::vector<int> needs;
    std::vector<int> slack;  // see Forced
};

template <int W>
class BitWalker final : private WalkStart<W>, public FirstCellWalker<BitRow<W>> {
public:
    BitWalker(const BitTree<W>& tree, const std::atomic<bool>& halt, WalkStart<W> from);

    double probe(const Path& path, std::mt19937_64& random) override;

private:
    using Base = FirstCellWalker<BitRow<W>>;
    using Base::affordable, Base::choose, Base::counted_, Base::counting, Base::fits_, Base::follow, Base::leaf,
        Base::left_, Base::pick, Base::restart, Base::slack_, Base::solution, Base::tick;

    bool search(const Path& path) override;
    // The random walk of a probe on from the node `filled` at `depth`.
    double descend(Bits<W> filled, int word, int depth, std::mt19937_64& random);
    bool walk(Bits<W> filled, int word, int depth, std::uint64_t weight);
    // The count below a node, its tests made for rows that cost something
    // or nothing, and for pieces that always hang together with no
    // monomino among them or not. Summed in a Tally, or in 64 bits as long
    // as it fits them: a sum past them stops the walk with `too_wide_` set.
    template <bool Forcing, bool Plain, class Sum>
    bool count(const Bits<W>& filled, int word, int depth, Sum& completions);
    // The same at a node whose first open cell has these rows. Where the
    // tests hold throughout, a parent finds its child's first open cell and
    // its rows, and goes no further where a tiling ends or no piece left
    // has rows there.
    using Slot = typename BitTree<W>::Slot;
    template <bool Forcing, bool Plain, class Sum>
    bool count(Bits<W> filled, int word, const Slot& slot, int depth, Sum& completions);
    // The one completion of a board with no open cell.
    template <class Sum>
    static void one(Sum& completions) {
        if constexpr (std::is_same_v<Sum, Tally>)
            completions.low = 1;
        else
            completions = 1;
    }
    // The count made as the tree's rows and pieces ask.
    template <class Sum>
    bool count(const Bits<W>& filled, int word, int depth, Sum& completions) {
        return forcing_ ? plain_ ? count<true, true>(filled, word, depth, completions)
                                 : count<true, false>(filled, word, depth, completions)
               : plain_ ? count<false, true>(filled, word, depth, completions)
                        : count<false, false>(filled, word, depth, completions);
    }
    // Adds `n`, times `weight`, to `sum`; false where the sum outgrows 64 bits.
    static bool add(Tally& sum, const Tally& n) {
        sum.add(n);
        return true;
    }
    static bool add(Tally& sum, const Tally& n, std::uint64_t weight) {
        sum.add(n, weight);
        return true;
    }
    bool add(std::uint64_t& sum, std::uint64_t n) { return !__builtin_add_overflow(sum, n, &sum) || overflow(); }
    bool add(std::uint64_t& sum, std::uint64_t n, std::uint64_t weight) {
        return __builtin_mul_overflow(n, weight, &n) ? overflow() : add(sum, n);
    }
    // A count the memo kept, as a sum.
    static bool recalled(Tally& found, Tally& sum) {
        sum = std::move(found);
        return true;
    }
    bool recalled(const Tally& found, std::uint64_t& sum) {
        sum = found.low;
        return found.high.is_zero() || overflow();
    }
    // A sum as the memo and the run keep it.
    static const Tally& kept(const Tally& sum) { return sum; }
    static Tally kept(std::uint64_t sum) { return {sum, {}}; }
    bool overflow() {
        too_wide_ = true;
        return false;
    }
    // Goes down `path` from the root; false when it leads nowhere.
    bool replay(const Path& path, Bits<W>& filled, int& word, std::uint64_t& weight);
    // Where the node at `depth` branches: the first open cell, or -1 when
    // there is none.
    int anchor(const Bits<W>& filled, int& word, int depth) const {
        if (depth == 0 && t_.lead) return t_.lead_cell;
        while (word < W && filled.w[word] == ~std::uint64_t{0}) ++word;
        return word == W ? -1 : word * 64 + __builtin_ctzll(~filled.w[word]);
    }
    // A copy of `piece`, and with entry `i` of the slots, its cost too.
    void take(int piece) {
        if (--left_[piece] == 0) avail_ &= ~(std::uint64_t{1} << piece);
    }
    template <bool Forcing>
    void take(int piece, int i) {
        take(piece);
        if constexpr (Forcing) slack_[piece] -= t_.costs[i];
    }
    template <bool Forcing>
    void give_back(int piece, int i) {
        if (left_[piece]++ == 0) avail_ |= std::uint64_t{1} << piece;
        if constexpr (Forcing) slack_[piece] += t_.costs[i];
    }
    void take(int piece, int i) { forcing_ ? take<true>(piece, i) : take<false>(piece, i); }
    void give_back(int piece, int i) { forcing_ ? give_back<true>(piece, i) : give_back<false>(piece, i); }
    struct Fit {
        int i, piece;
    };
    // Gathers at fits_at(depth) the rows at the first open cell `a` that
    // fit, of the pieces with copies left, and tells how many. A test whose
    // outcome is added up rather than branched on costs no mispredicted jump.
    [[gnu::always_inline]] int gather(const Bits<W>& filled, int a, int depth) {
        const auto& slot = t_.slot_at(filled, a);
        return forcing_ ? gather<true>(filled, slot, depth) : gather<false>(filled, slot, depth);
    }
    // The same from the first open cell's rows, with their costs tested
    // against the slack or not. One pass over the slot's rows, those of
    // pieces with no copies left among them, costs fewer mispredicted
    // jumps than a loop for each piece.
    template <bool Forcing>
    [[gnu::always_inline]] int gather(const Bits<W>& filled, const Slot& slot, int depth) {
        Fit* const fit = fits_at(depth);
        int n = 0;
        for (int i = slot.begin; i < slot.end; ++i) {
            const int piece = t_.piece_of[i];
            fit[n] = {i, piece};
            bool fits = !filled.overlaps(t_.covers[i]) & static_cast<bool>(avail_ >> piece & 1);
            if constexpr (Forcing) fits &= t_.costs[i] <= slack_[piece];
            n += fits;
        }
        return n;
    }
    // Whether `next`, just filled, shuts in cells no piece can fill.
    template <bool Plain>
    bool dead(const Bits<W>& next) const {
        if (!t_.prune) return false;
        if constexpr (Plain) return t_.pockets(next);
        return !(avail_ & t_.loose) && (t_.monomino < 0 || slack_[t_.monomino] == 0) && t_.pockets(next | t_.alone);
    }
    bool dead(const Bits<W>& next) const { return plain_ ? dead<true>(next) : dead<false>(next); }
    Fit* fits_at(int depth) { return fit_.data() + static_cast<std::size_t>(depth) * t_.slot_rows; }

    // The fewest copies left in a state the memo keeps, as measured.
    static constexpr int memo_fewest_copies = 5;
    // The copies left in the states a count is shared out by: where the
    // remembered ones end, which measured best.
    static constexpr int share_level = memo_fewest_copies;
    // Whether the state, the first of its walk with share_level copies left
    // or fewer, falls to a share other than the one this walk counts. Below
    // such a state nothing is remembered, and above it the walks of a count
    // meet the same states again and again: a count shared out by these
    // states leaves each share the part remembered to walk whole, and each
    // state below it, which is most of the work, to one share alone. Every
    // tiling passes one such state, or lies in a subtree that starts past
    // them, whose root is then its one.
    bool foreign(const Bits<W>& filled, std::uint64_t copies) const {
        if (t_.share_count <= 1) return false;
        std::uint64_t h = copies * 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < W; ++i) h = (h ^ filled.w[i]) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        const auto share = static_cast<std::uint64_t>((static_cast<unsigned __int128>(h) * t_.share_count) >> 64);
        return share != t_.share_index;
    }

    const BitTree<W>& t_;
    Memo<W>* memo_ = nullptr;  // the tree's, as the run found it
    const std::vector<std::uint64_t>& radix_;
    std::uint64_t copies_ = 0;  // left_ as one number, for the memo
    std::uint64_t avail_ = 0;   // a bit for each piece with copies left
    // The tree's: whether rows cost anything, and whether the tests of
    // shut-in cells hold throughout, as for connected pieces and no monomino.
    const bool forcing_, plain_;
    bool too_wide_ = false;
    std::vector<Fit> fit_;  // a slot's worth for each depth
};

template <int W>
class BitTree final : public VariantTree {
public:
    BitTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt, bool every_row);

    std::unique_ptr<Walker> walker(const std::atomic<bool>& halt) const override {
        return std::make_unique<BitWalker<W>>(*this, halt, WalkStart<W>{start, needs, slack});
    }
    std::unique_ptr<Walker> variant_walker(const std::atomic<bool>& halt, const std::vector<Cell>& holes,
                                           const std::vector<int>& copies) const override {
        WalkStart<W> from{start, copies, {}};
        for (const Cell& c : holes) from.filled.set(fill_order(board_shape, c));
        from.slack = slack_from(from.filled, copies);
        return std::make_unique<BitWalker<W>>(*this, halt, std::move(from));
    }
    void remember(std::size_t bytes, bool shared) override {
        if (memo_ok && bytes > 0) memo = std::make_unique<Memo<W>>(bytes, shared, copies_end);
    }
    bool shares() const override { return memo_ok; }
    bool share(std::uint64_t index, std::uint64_t count) override {
        if (count > 1 && !memo) return false;
        share_index = index;
        share_count = count;
        return true;
    }
    std::size_t walker_bytes() const override {
        return (3 * static_cast<std::size_t>(bitboard_cells) + 4 * needs.size() + 2 * fit_entries()) * sizeof(int) +
               sizeof(BitWalker<W>);
    }
    std::uint64_t cut_nodes() const override { return std::uint64_t{1} << 18; }
    // The lists as filled: the room kept past their ends is never touched.
    std::size_t bytes() const override {
        return rows.capacity() * sizeof(BitRow<W>) + covers.size() * sizeof(Bits<W>) +
               slots.capacity() * sizeof(Slot) + piece_of.size() +
               (first_row.capacity() + keyed.size() + costs.size() + slack.capacity() + most.capacity() +
                only.capacity()) *
                   sizeof(int);
    }

    std::vector<BitRow<W>> rows;      // by first cell, then piece
    // The restricted piece's rows come under a pseudo-cell past the board.
    bool lead = false;
    int lead_cell = 0;
    std::vector<int> first_row;       // per cell and the lead, where its rows start; one past the end too
    // The cells whose state picks a first cell's list of possible rows:
    // three on from it along its line, and three on the next line, or on
    // a line of four cells or fewer, the six on from it.
    static constexpr int key_bits = 6, Keys = 1 << key_bits;
    int key_turn = 4;  // where the second three start
    // The rows that may fit at one first cell with one state of those
    // cells, in piece order.
    struct Slot {
        std::uint64_t pieces;  // a bit for each piece with rows here
        int begin, end;        // into `keyed` and what lies alongside
    };
    std::vector<Slot> slots;          // by (first cell, key)
    std::vector<int> keyed;           // row numbers, in lists by slot
    std::vector<Bits<W>> covers;      // their cells, alongside
    std::vector<std::uint8_t> piece_of;  // and their pieces
    // Their costs alongside too, where some row costs anything (see
    // Forced), and each piece's slack at the root.
    bool forcing = false;
    std::vector<int> costs;
    std::vector<int> slack;
    // Each piece's slack where a walk starts from `filled` with these copies,
    // from the most cells only it covers that one row covers (`most`) and
    // the piece, if one, only whose rows cover each cell (`only`).
    std::vector<int> slack_from(const Bits<W>& filled, const std::vector<int>& copies) const {
        std::vector<int> s(copies.size());
        for (std::size_t k = 0; k < copies.size(); ++k) s[k] = copies[k] * most[k];
        for (std::size_t b = 0; b < only.size(); ++b)
            if (only[b] >= 0 && !filled.test(static_cast<int>(b))) --s[only[b]];
        return s;
    }
    std::vector<int> most, only;
    int monomino = -1;
    Bits<W> alone;  // the cells only the monomino covers
    int slot_rows = 0;                // the most rows in one slot
    int copies = 0;                   // in all, the deepest a walk goes
    std::size_t fit_entries() const { return static_cast<std::size_t>(copies + 1) * slot_rows; }
    const Slot& slot_at(const Bits<W>& filled, int a) const {
        if (a == lead_cell) return slots[static_cast<std::size_t>(a) * Keys];
        const std::uint64_t on = filled.from(a);
        const unsigned key = (on >> 1 & 7) | (on >> key_turn & 7) << 3;
        return slots[static_cast<std::size_t>(a) * Keys + key];
    }
    Bits<W> start;                    // holes and bits past the board
    Board board_shape;                // for the fill order of a variant's holes
    std::vector<int> needs;
    std::vector<std::uint64_t> radix;  // copies left as one mixed-radix number
    std::uint64_t copies_end = 1;      // past the largest such number
    bool memo_ok = true;
    std::unique_ptr<Memo<W>> memo;  // every walker's, when they remember
    std::uint64_t share_index = 0, share_count = 1;

    // For the tests of shut-in cells: of each row as the tables are built
    // (rule, grown) and during the walk (pockets). The walk tests while no
    // piece whose cells do not all touch (a bit each in `loose`) has copies
    // left and the monomino, if any, goes only where it alone fits; the
    // cells of `alone` are then as good as filled.
    bool prune = false;
    std::uint64_t loose = 0;
    int inner = 1;
    Bits<W> board, not_first, not_last;  // the cells, those not first on their line, not last
    AreaRule rule;
    // The open cells next to `region` and the region itself.
    Bits<W> grown(const Bits<W>& region, const Bits<W>& open) const {
        return (region | (region.up(1) & not_first) | (region.down(1) & not_last) | region.up(inner) |
                region.down(inner)) &
               open;
    }
    // Whether `filled`, the holes and the bits past the board among them,
    // leaves an open cell with no open neighbour or, where
    // pieces cannot fill two cells, two open cells with no other: the
    // regions most often shut in, told in a few steps for the whole board.
    // Given `among`, only its cells count as shut in: those past it may be
    // filled or not, and are read as open.
    bool pockets(const Bits<W>& filled, const Bits<W>* among = nullptr) const {
        const Bits<W> open = ~filled;
        const Bits<W> next = open.down(1) & not_last, before = open.up(1) & not_first;
        const Bits<W> below = open.down(inner), above = open.up(inner);
        const Bits<W> any = next | before | below | above;
        // Cells with one open neighbour, in pairs along a line or across.
        const Bits<W> two = (next & before) | (below & above) | ((next | before) & (below | above));
        const Bits<W> one = open & ~two & pairs;
        Bits<W> lone = open & ~any, along = one & next & one.down(1), across = one & below & one.down(inner);
        if (among) {
            lone = lone & *among;
            along = along & *among & among->down(1);
            across = across & *among & among->down(inner);
        }
        return (lone | along | across).any();
    }
    Bits<W> pairs;  // the board where two cells alone are shut in, or none
};

template <int W>
BitTree<W>::BitTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt,
                    bool every_row)
    : board_shape(problem.board) {
    const Board& board = problem.board;
    const int inner = fill_inner(board);
    const int cells = board.width * board.height;
    for (int b = 0; b < W * 64; ++b) start.set(b);
    for (const Cell& c : placed.cell_at) start.w[fill_order(board, c) >> 6] &= ~(std::uint64_t{1} << (fill_order(board, c) & 63));

    for (std::size_t k = 0; k < placed.shapes.size(); ++k)
        if (rule.add(placed.shapes[k].front().cells)) loose |= std::uint64_t{1} << k;
    this->inner = inner;
    for (int b = 0; b < cells; ++b) {
        this->board.set(b);
        if (b % inner != 0) not_first.set(b);
        if (b % inner != inner - 1) not_last.set(b);
    }

    // A placement alone on the empty board that leaves a region too small or
    // of the wrong size can be in no tiling. The regions grow a step at a
    // time across whole words, far faster than a walk cell by cell, and
    // the first from the middle of the board, which mostly leaves one
    // region: grown from one end it would take twice the steps.
    Bits<W> second_half;
    for (int b = cells > 0 ? cells / 2 / inner * inner + inner / 2 : 0; b < cells; ++b) second_half.set(b);
    auto leaves_dead_region = [&](const Bits<W>& mask, const AreaRule& sizes) {
        Bits<W> open = ~(start | mask) & this->board;
        for (bool first = true; open.any(); first = false) {
            const Bits<W> middle = open & second_half;
            Bits<W> region = first && middle.any() ? middle.lowest() : open.lowest();
            for (Bits<W> more = grown(region, open); !(more == region); more = grown(region, open)) region = more;
            if (!sizes.fillable(region.count())) return true;
            open = open & ~region;
        }
        return false;
    };

    // The restricted piece, if any, is placed first, at the root: of its
    // few places the symmetries left, each cuts the tree down at once.
    lead_cell = cells;
    std::vector<std::pair<int, BitRow<W>>> found;  // with their first cells, in option order
    found.reserve(placed.options.size());
    first_row.assign(lead_cell + 2, 0);
    for (std::size_t o = 0; o < placed.options.size(); ++o) {
        if (o % 1024 == 0 && halt.load(std::memory_order_relaxed)) return;
        const int id = static_cast<int>(o);
        if (!placed.offered(id)) continue;
        BitRow<W> row{{}, placed.options[o].piece, id, placed.weight(id)};
        int first = cells;
        const int* cell = placed.cells.data() + placed.options[o].cells;
        for (int k = 0; k < placed.cells_of(id); ++k) {
            const int b = fill_order(board, placed.cell_at[cell[k]]);
            row.cover.set(b);
            first = std::min(first, b);
        }
        if (row.piece == placed.restricted) first = lead_cell;
        found.emplace_back(first, row);
    }
    auto each_cell = [](const BitRow<W>& row, auto&& covers) {
        for (int i = 0; i < W; ++i)
            for (std::uint64_t m = row.cover.w[i]; m != 0; m &= m - 1) covers(i * 64 + __builtin_ctzll(m));
    };
    if (!every_row && !rule.loose) {
        // The cells that only a monomino wanted nowhere else covers are as
        // good as filled, and the regions around them the other pieces'.
        Forced before;
        if (std::any_of(placed.shapes.begin(), placed.shapes.end(),
                        [](const auto& shapes) { return shapes.front().cells.size() == 1; })) {
            std::vector<BitRow<W>> offered;
            offered.reserve(found.size());
            for (const auto& f : found) offered.push_back(f.second);
            before = forced_cells(offered, placed.needs, placed.shapes, cells, each_cell);
        }
        const bool settles = before.monomino >= 0 && before.slack[before.monomino] == 0;
        Bits<W> settled;
        for (std::size_t b = 0; settles && b < before.alone.size(); ++b)
            if (before.alone[b]) settled.set(static_cast<int>(b));
        std::size_t kept = 0;
        for (std::size_t f = 0; f < found.size(); ++f) {
            if (f % 1024 == 0 && halt.load(std::memory_order_relaxed)) return;
            if (!leaves_dead_region(found[f].second.cover | settled, settles ? before.others : rule))
                found[kept++] = found[f];
        }
        found.resize(kept);
    }
    for (const auto& f : found) ++first_row[f.first + 1];
    lead = placed.restricted >= 0;
    // The rows by first cell, each cell's in option order and so by piece.
    std::partial_sum(first_row.begin(), first_row.end(), first_row.begin());
    rows.resize(found.size());
    {
        std::vector<int> next(first_row.begin(), first_row.end() - 1);
        for (const auto& [first, row] : found) rows[next[first]++] = row;
    }
    const Forced forced = forced_cells(rows, placed.needs, placed.shapes, cells, each_cell);
    slack = forced.slack;
    most = forced.most;
    only = forced.only;
    monomino = forced.monomino;
    for (std::size_t b = 0; b < forced.alone.size(); ++b)
        if (forced.alone[b]) alone.set(static_cast<int>(b));
    forcing = std::any_of(rows.begin(), rows.end(), [](const BitRow<W>& row) { return row.cost > 0; });
    // For each state of the few cells next to a first cell, the rows those
    // cells leave possible, grouped by piece in the same order. A row is in
    // the lists of the states where none of the cells it covers is filled;
    // the lead's rows are all in its one list.
    key_turn = std::max(inner - 1, 4);
    const int offsets[key_bits] = {1, 2, 3, key_turn, key_turn + 1, key_turn + 2};
    std::vector<unsigned> covered(rows.size(), Keys - 1);  // per row, the key bits of the cells it covers
    // The most the lists can take, each state with lists of its own: the
    // lists are given room for it once, and the pages past their ends, where
    // states share lists, are never touched.
    std::size_t entries = 0;
    for (int a = 0; a <= lead_cell; ++a)
        for (int r = first_row[a]; r < first_row[a + 1]; ++r) {
            if (a != lead_cell) {
                covered[r] = 0;
                for (int k = 0; k < key_bits; ++k)
                    if (a + offsets[k] < W * 64 && rows[r].cover.test(a + offsets[k])) covered[r] |= 1u << k;
            }
            entries += Keys >> __builtin_popcount(covered[r]);
        }
    prune = !forced.others.fillable(1) && inner > 1;
    if (!forced.others.fillable(2)) pairs = this->board;
    // Where the tests of shut-in cells hold throughout, a row that shuts in
    // cells of the key, whatever the open cells past it, is in no list:
    // every cell before its first one is filled.
    const bool sure = prune && !rule.loose && monomino < 0;
    Bits<W> before = start;
    slots.reserve(static_cast<std::size_t>(lead_cell + 1) * Keys);
    keyed.reserve(entries);
    covers.reserve(entries);
    piece_of.reserve(entries);
    if (forcing) costs.reserve(entries);
    // A first cell's rows as words of bits: those each key cell's being
    // filled leaves, those each state leaves, which are the rows of the
    // state less its lowest filled cell that leave that cell too, and those
    // each state lists, less the rows that shut cells of the key in.
    std::vector<std::uint64_t> clear_of, left, listed;
    for (int a = 0; a <= lead_cell; ++a) {
        const int begin = first_row[a], n = first_row[a + 1] - begin, words = (n + 63) / 64;
        clear_of.assign(static_cast<std::size_t>(key_bits) * words, 0);
        left.assign(static_cast<std::size_t>(Keys) * words, 0);
        listed.assign(static_cast<std::size_t>(Keys) * words, 0);
        for (int r = 0; r < n; ++r) {
            const std::uint64_t bit = std::uint64_t{1} << (r & 63);
            left[r >> 6] |= bit;
            for (int k = 0; k < key_bits; ++k)
                if (!(covered[begin + r] & (1u << k))) clear_of[k * words + (r >> 6)] |= bit;
        }
        // Key cells whose rows left are those of an earlier key cell (cells
        // no row here covers, or that the same rows cover) stand for it.
        unsigned same_as[key_bits];
        for (int k = 0; k < key_bits; ++k) {
            same_as[k] = 1u << k;
            for (int j = 0; j < k; ++j)
                if (std::equal(clear_of.begin() + k * words, clear_of.begin() + (k + 1) * words,
                               clear_of.begin() + j * words)) {
                    same_as[k] = same_as[j];
                    break;
                }
        }
        for (unsigned key = 0; key < Keys; ++key) {
            // Words of a cell with no rows are none.
            std::uint64_t* const state = left.data() + key * words;
            unsigned fewer = key;
            if (key > 0) {
                fewer = 0;
                for (unsigned m = key; m != 0; m &= m - 1) fewer |= same_as[__builtin_ctz(m)];
                if (fewer != key) {
                    std::copy(left.begin() + fewer * words, left.begin() + (fewer + 1) * words, state);
                } else {
                    const std::uint64_t* const less = left.data() + (key & (key - 1)) * words;
                    const std::uint64_t* const clear = clear_of.data() + __builtin_ctz(key) * words;
                    for (int i = 0; i < words; ++i) state[i] = less[i] & clear[i];
                }
            }
            std::uint64_t* const list = listed.data() + key * words;
            std::copy(state, state + words, list);
            if (sure && a < lead_cell) {
                Bits<W> known = before, open;
                for (int k = 0; k < key_bits; ++k)
                    if (a + offsets[k] < cells) (key >> k & 1 ? known : open).set(a + offsets[k]);
                for (int i = 0; i < words; ++i)
                    for (std::uint64_t m = list[i]; m != 0; m &= m - 1) {
                        const Bits<W>& cover = rows[begin + i * 64 + __builtin_ctzll(m)].cover;
                        if ((open & ~cover).any() && pockets(known | cover, &open))
                            list[i] &= ~(m & (~m + 1));
                    }
            }
            // A state that lists the rows of another shares its list: far
            // fewer entries to make, and for the walk to keep in its caches.
            // So may one whose key cells stand for fewer, and one with a
            // cell that no row left covers.
            const auto same_list = [&](unsigned other) {
                if (!std::equal(list, list + words, listed.data() + other * words)) return false;
                slots.push_back(slots[static_cast<std::size_t>(a) * Keys + other]);
                return true;
            };
            bool shared = fewer != key && same_list(fewer);
            for (unsigned m = key; m != 0 && !shared; m &= m - 1) shared = same_list(key & ~(m & (~m + 1)));
            if (shared) continue;
            Slot slot{0, static_cast<int>(keyed.size()), 0};
            for (int i = 0; i < words; ++i)
                for (std::uint64_t m = list[i]; m != 0; m &= m - 1) {
                    const int r = begin + i * 64 + __builtin_ctzll(m);
                    slot.pieces |= std::uint64_t{1} << rows[r].piece;
                    keyed.push_back(r);
                    covers.push_back(rows[r].cover);
                    piece_of.push_back(static_cast<std::uint8_t>(rows[r].piece));
                    if (forcing) costs.push_back(rows[r].cost);
                }
            slot.end = static_cast<int>(keyed.size());
            slots.push_back(slot);
            slot_rows = std::max(slot_rows, slot.end - slot.begin);
        }
        if (a < cells) before.set(a);
    }

    needs = placed.needs;
    for (int need : needs) copies += need;
    std::uint64_t r = 1;
    for (int need : needs) {
        radix.push_back(r);
        const std::uint64_t next = times(r, static_cast<std::uint64_t>(need) + 1);
        if (next >= (std::uint64_t{1} << 62)) memo_ok = false;
        r = next;
    }
    copies_end = r;
}

template <int W>
BitWalker<W>::BitWalker(const BitTree<W>& tree, const std::atomic<bool>& halt, WalkStart<W> from)
    : WalkStart<W>(std::move(from)),
      Base(tree.rows, this->needs, this->slack, halt, bitboard_cells),
      t_(tree),
      radix_(tree.radix),
      forcing_(tree.forcing),
      plain_(!tree.loose && tree.monomino < 0),
      fit_(tree.fit_entries()) {}

template <int W>
bool BitWalker<W>::replay(const Path& path, Bits<W>& filled, int& word, std::uint64_t& weight) {
    restart();
    copies_ = 0;
    avail_ = 0;
    for (std::size_t k = 0; k < left_.size(); ++k) {
        copies_ += left_[k] * radix_[k];
        if (left_[k] > 0) avail_ |= std::uint64_t{1} << k;
    }
    filled = this->filled;
    word = 0;
    weight = 1;
    for (std::size_t l = 0; l < path.size(); ++l) {
        const int a = anchor(filled, word, static_cast<int>(l));
        if (a < 0) return false;
        const BitRow<W>& row = follow(path, l, t_.first_row[a], weight);
        take(row.piece);
        copies_ -= radix_[row.piece];
        filled = filled | row.cover;
    }
    return true;
}

template <int W>
bool BitWalker<W>::search(const Path& path) {
    Bits<W> filled;
    int word;
    std::uint64_t weight;
    replay(path, filled, word, weight);
    const int depth = static_cast<int>(path.size());
    memo_ = t_.memo.get();
    if (!counting() || !memo_) return walk(filled, word, depth, weight);
    // A subtree that starts past the level goes to one share whole.
    if (t_.copies - depth <= share_level && foreign(filled, copies_)) return true;
    // Most counts fit 64 bits and are summed in them; one that outgrows
    // them is counted again, from what the memo kept meanwhile.
    if (std::uint64_t narrow = 0; count(filled, word, depth, narrow)) {
        counted_.add(kept(narrow), weight);
        return true;
    }
    if (!too_wide_) return false;
    too_wide_ = false;
    Tally completions;
    if (!count(filled, word, depth, completions)) return false;
    counted_.add(completions, weight);
    return true;
}

template <int W>
BITBOARD_CLONES bool BitWalker<W>::walk(const Bits<W> filled, int word, int depth, std::uint64_t weight) {
    const int a = anchor(filled, word, depth);
    if (leaf(a, depth)) return solution(depth, weight);
    if (!tick()) return false;
    const BitTree<W>& t = t_;
    const int n = gather(filled, a, depth);
    const Fit* const fit = fits_at(depth);
    const int first = t.first_row[a];
    for (int k = 0; k < n; ++k) {
        const auto [i, piece] = fit[k];
        const Bits<W> next = filled | t.covers[i];
        if (dead(next)) continue;
        const int r = t.keyed[i];
        choose(depth, r, first);
        take(piece, i);
        // Only the restricted piece's rows, at the root, stand for more than one.
        const bool on = walk(next, word, depth + 1, depth == 0 ? weight * t.rows[r].weight : weight);
        give_back(piece, i);
        if (!on) return false;
    }
    return true;
}

template <int W>
template <bool Forcing, bool Plain, class Sum>
BITBOARD_CLONES bool BitWalker<W>::count(const Bits<W>& filled, int word, int depth, Sum& completions) {
    const int left = t_.copies - depth;
    // Monominoes that may go only where they alone fit go there all at once:
    // they leave one way to cover those cells. Not at the root, where the
    // restricted piece comes first.
    if (const int k = t_.monomino; !Plain && k >= 0 && slack_[k] == 0 && left_[k] > 0 && depth > 0) {
        const int n = left_[k];
        const std::uint64_t copies = copies_;
        copies_ -= n * radix_[k];
        // Past the level in one go: the state after it is the first.
        if (left > share_level && left - n <= share_level && foreign(filled | t_.alone, copies_)) {
            copies_ = copies;
            return true;
        }
        left_[k] = 0;
        avail_ &= ~(std::uint64_t{1} << k);
        const bool on = count<Forcing, Plain>(filled | t_.alone, word, depth + n, completions);
        copies_ = copies;
        left_[k] = n;
        avail_ |= std::uint64_t{1} << k;
        return on;
    }
    const int a = anchor(filled, word, depth);
    if (a < 0) {
        one(completions);
        return true;
    }
    return count<Forcing, Plain>(filled, word, t_.slot_at(filled, a), depth, completions);
}

template <int W>
template <bool Forcing, bool Plain, class Sum>
BITBOARD_CLONES bool BitWalker<W>::count(const Bits<W> filled, int word, const Slot& slot, int depth,
                                         Sum& completions) {
    const int left = t_.copies - depth;
    // A state with few copies left is walked again sooner than looked up.
    // With the count shared out, the states just above the level are walked
    // again too: most of what such a walk does is to pass its states at the
    // level to the other shares, at less than a lookup's cost.
    const bool remember = left >= memo_fewest_copies && (t_.share_count <= 1 || left != share_level + 1);
    if (Tally found; remember && memo_->find(filled.w, copies_, found)) return recalled(found, completions);
    if (!tick()) return false;
    const int n = gather<Forcing>(filled, slot, depth);
    const Fit* const fit = fits_at(depth);
    Sum sum{};
    // The copies left, as one number, name only the states remembered.
    const bool named = left > memo_fewest_copies;
    if (named && memo_->far())
        for (int k = 0; k < n; ++k) memo_->prefetch((filled | t_.covers[fit[k].i]).w, copies_ - radix_[fit[k].piece]);
    for (int k = 0; k < n; ++k) {
        const auto [i, piece] = fit[k];
        const Bits<W> next = filled | t_.covers[i];
        if (left - 1 == share_level && foreign(next, copies_ - radix_[piece])) continue;
        if (dead<Plain>(next)) continue;
        take<Forcing>(piece, i);
        if (named) copies_ -= radix_[piece];
        Sum below{};
        bool on = true;
        if constexpr (Plain) {
            int on_word = word;
            if (const int b = anchor(next, on_word, depth + 1); b < 0)
                one(below);
            else if (const Slot& rows = t_.slot_at(next, b); rows.pieces & avail_)
                on = count<Forcing, Plain>(next, on_word, rows, depth + 1, below);
        } else {
            on = count<Forcing, Plain>(next, word, depth + 1, below);
        }
        give_back<Forcing>(piece, i);
        if (named) copies_ += radix_[piece];
        if (!on) return false;
        // Only the restricted piece's rows, at the root, stand for more than one.
        if (!(depth == 0 ? add(sum, below, t_.rows[t_.keyed[i]].weight) : add(sum, below))) return false;
    }
    if (remember) memo_->insert(filled.w, copies_, kept(sum));
    completions = std::move(sum);
    return true;
}

template <int W>
double BitWalker<W>::probe(const Path& path, std::mt19937_64& random) {
    Bits<W> filled;
    int word;
    std::uint64_t weight;
    if (!replay(path, filled, word, weight)) return 1;
    return descend(filled, word, static_cast<int>(path.size()), random);
}

template <int W>
BITBOARD_CLONES double BitWalker<W>::descend(Bits<W> filled, int word, int depth, std::mt19937_64& random) {
    double estimate = 1, width = 1;
    for (int a; (a = anchor(filled, word, depth)) >= 0; ++depth) {
        fits_.clear();
        const auto& slot = t_.slot_at(filled, a);
        for (int i = slot.begin; i < slot.end; ++i)
            if (left_[t_.piece_of[i]] > 0 && !filled.overlaps(t_.covers[i]) && affordable(t_.rows[t_.keyed[i]]))
                fits_.push_back(t_.keyed[i]);
        const BitRow<W>* row = pick(random, estimate, width);
        if (!row) break;
        filled = filled | row->cover;
    }
    return estimate;
}

template <int W>
std::unique_ptr<VariantTree> make_tree(const Problem& problem, const Placements& placed,
                                       const std::atomic<bool>& halt, bool every_row) {
    return std::make_unique<BitTree<W>>(problem, placed, halt, every_row);
}

}  // namespace

bool fits_bitboard(const Problem& problem) {
    const auto kinds = std::count_if(problem.pieces.begin(), problem.pieces.end(),
                                     [](const Piece& p) { return p.present(); });
    return static_cast<long long>(problem.board.width) * problem.board.height <= bitboard_cells &&
           kinds <= bitboard_pieces;
}

namespace {

std::unique_ptr<VariantTree> any_tree(const Problem& problem, const Placements& placed,
                                      const std::atomic<bool>& halt, bool every_row) {
    if (!fits_bitboard(problem)) return nullptr;
    switch ((problem.board.width * problem.board.height + 63) / 64) {
        case 0:
        case 1: return make_tree<1>(problem, placed, halt, every_row);
        case 2: return make_tree<2>(problem, placed, halt, every_row);
        case 3: return make_tree<3>(problem, placed, halt, every_row);
        default: return make_tree<4>(problem, placed, halt, every_row);
    }
}

}  // namespace

std::unique_ptr<Tree> bitboard_tree(const Problem& problem, const Placements& placed,
                                    const std::atomic<bool>& halt) {
    return any_tree(problem, placed, halt, false);
}

std::unique_ptr<VariantTree> bitboard_variant_tree(const Problem& problem, const Placements& placed,
                                                   const std::atomic<bool>& halt) {
    return any_tree(problem, placed, halt, true);
}

}  // namespace solver::detail
