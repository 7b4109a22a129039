#include "solver/bitboard.h"

#include <algorithm>
#include <numeric>

#include "solver/first_cell.h"
#include "solver/memo.h"

// The walk counts bits to find a piece's rows: with the instruction for it
// where the processor has one, and a library call where it has not. Built
// with AddressSanitizer, GCC 12's clones let no exception pass through them
// (an allocation failing inside the walk ends the program), so that build
// does without them.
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
    // The n < 32 bits from bit b up, those past the last word read as set.
    unsigned window(int b, int n) const {
        const int i = b >> 6, s = b & 63;
        std::uint64_t x = i < W ? w[i] >> s : ~std::uint64_t{0};
        if (s + n > 64) x |= (i + 1 < W ? w[i + 1] : ~std::uint64_t{0}) << (64 - s);
        return static_cast<unsigned>(x) & ((1u << n) - 1);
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

template <int W>
class BitWalker final : public FirstCellWalker<BitRow<W>> {
public:
    BitWalker(const BitTree<W>& tree, const std::atomic<bool>& halt);

    double probe(const Path& path, std::mt19937_64& random) override;

private:
    using Base = FirstCellWalker<BitRow<W>>;
    using Base::choose, Base::counted_, Base::counting, Base::fits_, Base::follow, Base::leaf, Base::left_,
        Base::pick, Base::restart, Base::solution, Base::tick;

    bool search(const Path& path) override;
    // The random walk of a probe on from the node `filled` at `depth`.
    double descend(Bits<W> filled, int word, int depth, std::mt19937_64& random);
    bool walk(Bits<W> filled, int word, int depth, std::uint64_t weight);
    bool count(const Bits<W>& filled, int word, int depth, Tally& completions);
    // Goes down `path` from the root; false when it leads nowhere.
    bool replay(const Path& path, Bits<W>& filled, int& word, std::uint64_t& weight);
    // Where the node at `depth` branches: the first open cell, or -1 when
    // there is none.
    int anchor(const Bits<W>& filled, int& word, int depth) const {
        if (depth == 0 && t_.lead) return t_.lead_cell;
        while (word < W && filled.w[word] == ~std::uint64_t{0}) ++word;
        return word == W ? -1 : word * 64 + __builtin_ctzll(~filled.w[word]);
    }
    void take(int piece) {
        if (--left_[piece] == 0) avail_ &= ~(std::uint64_t{1} << piece);
    }
    void give_back(int piece) {
        if (left_[piece]++ == 0) avail_ |= std::uint64_t{1} << piece;
    }
    struct Fit {
        int i, piece;
    };
    // Gathers at fits_at(depth) the rows at the first open cell `a` that
    // fit, of the pieces with copies left, and tells how many. A test whose
    // outcome is added up rather than branched on costs no mispredicted jump.
    [[gnu::always_inline]] int gather(const Bits<W>& filled, int a, int depth) {
        const auto& slot = t_.slot_at(filled, a);
        Fit* const fit = fits_at(depth);
        int n = 0;
        for (std::uint64_t m = slot.pieces & avail_; m != 0; m &= m - 1) {
            const int piece = __builtin_ctzll(m);
            const auto& span = t_.span_of(slot, piece);
            for (int i = span.begin; i < span.end; ++i) {
                fit[n] = {i, piece};
                n += !filled.overlaps(t_.covers[i]);
            }
        }
        return n;
    }
    Fit* fits_at(int depth) { return fit_.data() + static_cast<std::size_t>(depth) * t_.slot_rows; }

    // The fewest copies left in a state the memo keeps, as measured.
    static constexpr int memo_fewest_copies = 5;

    const BitTree<W>& t_;
    Memo<W>* memo_ = nullptr;  // the tree's, as the run found it
    const std::vector<std::uint64_t>& radix_;
    std::uint64_t copies_ = 0;  // left_ as one number, for the memo
    std::uint64_t avail_ = 0;   // a bit for each piece with copies left
    std::vector<Fit> fit_;  // a slot's worth for each depth
};

template <int W>
class BitTree final : public Tree {
public:
    BitTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt);

    std::unique_ptr<Walker> walker(const std::atomic<bool>& halt) const override {
        return std::make_unique<BitWalker<W>>(*this, halt);
    }
    void remember(std::size_t bytes, bool shared) override {
        if (memo_ok && bytes > 0) memo = std::make_unique<Memo<W>>(bytes, shared);
    }
    std::size_t walker_bytes() const override {
        return (3 * static_cast<std::size_t>(bitboard_cells) + 2 * needs.size() + 2 * fit_entries()) * sizeof(int) +
               sizeof(BitWalker<W>);
    }
    std::uint64_t cut_nodes() const override { return std::uint64_t{1} << 18; }
    std::size_t bytes() const override {
        return rows.capacity() * sizeof(BitRow<W>) + covers.capacity() * sizeof(Bits<W>) +
               slots.capacity() * sizeof(Slot) + spans.capacity() * sizeof(Span) +
               (first_row.capacity() + keyed.capacity()) * sizeof(int);
    }

    std::vector<BitRow<W>> rows;      // by first cell, then piece
    // The restricted piece's rows come under a pseudo-cell past the board.
    bool lead = false;
    int lead_cell = 0;
    std::vector<int> first_row;       // per cell and the lead, where its rows start; one past the end too
    // The cells whose state picks a first cell's list of possible rows:
    // three on from it along its line, and three on the next line.
    static constexpr int key_bits = 6, Keys = 1 << key_bits;
    // The rows that may fit at one first cell with one state of those
    // cells: a span for each piece with any, in piece order.
    struct Slot {
        std::uint64_t pieces;  // a bit for each piece with rows here
        int spans;             // where its spans start
    };
    struct Span {
        int begin, end;        // into `keyed` and `covers`
    };
    std::vector<Slot> slots;          // by (first cell, key)
    std::vector<Span> spans;
    std::vector<int> keyed;           // row numbers, in lists by slot then piece
    std::vector<Bits<W>> covers;      // their cells, alongside
    int slot_rows = 0;                // the most rows in one slot
    int copies = 0;                   // in all, the deepest a walk goes
    std::size_t fit_entries() const { return static_cast<std::size_t>(copies + 1) * slot_rows; }
    const Slot& slot_at(const Bits<W>& filled, int a) const {
        const unsigned key = a == lead_cell ? 0 : filled.window(a + 1, 3) | filled.window(a + inner - 1, 3) << 3;
        return slots[static_cast<std::size_t>(a) * Keys + key];
    }
    // The span of `piece`, whose bit is in the slot's pieces.
    const Span& span_of(const Slot& slot, int piece) const {
        return spans[slot.spans + __builtin_popcountll(slot.pieces & ((std::uint64_t{1} << piece) - 1))];
    }
    Bits<W> start;                    // holes and bits past the board
    std::vector<int> needs;
    std::vector<std::uint64_t> radix;  // copies left as one mixed-radix number
    bool memo_ok = true;
    std::unique_ptr<Memo<W>> memo;  // every walker's, when they remember

    // For the tests of shut-in cells: of each row as the tables are built
    // (rule, grown) and during the walk (pockets).
    bool prune = false;
    int inner = 1;
    Bits<W> board, not_first, not_last;  // the cells, those not first on their line, not last
    AreaRule rule;
    // The open cells next to `region` and the region itself.
    Bits<W> grown(const Bits<W>& region, const Bits<W>& open) const {
        return (region | (region.up(1) & not_first) | (region.down(1) & not_last) | region.up(inner) |
                region.down(inner)) &
               open;
    }
    // Whether `filled` leaves an open cell with no open neighbour or, where
    // pieces cannot fill two cells, two open cells with no other: the
    // regions most often shut in, told in a few steps for the whole board.
    bool pockets(const Bits<W>& filled) const {
        const Bits<W> open = ~filled & board;
        const Bits<W> next = open.down(1) & not_last, before = open.up(1) & not_first;
        const Bits<W> below = open.down(inner), above = open.up(inner);
        const Bits<W> any = next | before | below | above;
        // Cells with one open neighbour, in pairs along a line or across.
        const Bits<W> two = (next & before) | (below & above) | ((next | before) & (below | above));
        const Bits<W> one = open & ~two & pairs;
        return ((open & ~any) | (one & next & one.down(1)) | (one & below & one.down(inner))).any();
    }
    Bits<W> pairs;  // the board where two cells alone are shut in, or none
};

template <int W>
BitTree<W>::BitTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt) {
    const Board& board = problem.board;
    const int inner = fill_inner(board);
    const int cells = board.width * board.height;
    for (int b = 0; b < W * 64; ++b) start.set(b);
    for (const Cell& c : placed.cell_at) start.w[fill_order(board, c) >> 6] &= ~(std::uint64_t{1} << (fill_order(board, c) & 63));

    for (std::size_t k = 0; k < placed.shapes.size(); ++k)
        rule.add(static_cast<int>(placed.shapes[k].front().cells.size()));
    this->inner = inner;
    for (int b = 0; b < cells; ++b) {
        this->board.set(b);
        if (b % inner != 0) not_first.set(b);
        if (b % inner != inner - 1) not_last.set(b);
    }

    // A placement alone on the empty board that leaves a region too small or
    // of the wrong size can be in no tiling. The regions grow a step at a
    // time across whole words, far faster than a walk cell by cell.
    auto leaves_dead_region = [&](const Bits<W>& mask) {
        Bits<W> open = ~(start | mask) & this->board;
        while (open.any()) {
            Bits<W> region = open.lowest();
            for (Bits<W> more = grown(region, open); !(more == region); more = grown(region, open)) region = more;
            if (!rule.fillable(region.count())) return true;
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
        if (leaves_dead_region(row.cover)) continue;
        found.emplace_back(first, row);
        ++first_row[first + 1];
    }
    lead = placed.restricted >= 0;
    // The rows by first cell, each cell's in option order and so by piece.
    std::partial_sum(first_row.begin(), first_row.end(), first_row.begin());
    rows.resize(found.size());
    {
        std::vector<int> next(first_row.begin(), first_row.end() - 1);
        for (const auto& [first, row] : found) rows[next[first]++] = row;
    }
    // For each state of the few cells next to a first cell, the rows those
    // cells leave possible, grouped by piece in the same order. A row is in
    // the lists of the states where none of the cells it covers is filled;
    // the lead's rows are all in its one list.
    const int offsets[key_bits] = {1, 2, 3, inner - 1, inner, inner + 1};
    std::vector<unsigned> covered(rows.size(), Keys - 1);  // per row, the key bits of the cells it covers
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
    slots.reserve(static_cast<std::size_t>(lead_cell + 1) * Keys);
    keyed.reserve(entries);
    covers.reserve(entries);
    for (int a = 0; a <= lead_cell; ++a)
        for (unsigned key = 0; key < Keys; ++key) {
            Slot slot{0, static_cast<int>(spans.size())};
            const std::size_t slot_begin = keyed.size();
            for (int r = first_row[a]; r < first_row[a + 1]; ++r) {
                if (key & covered[r]) continue;
                const int at = static_cast<int>(keyed.size());
                const std::uint64_t bit = std::uint64_t{1} << rows[r].piece;
                if (!(slot.pieces & bit)) spans.push_back({at, at});
                slot.pieces |= bit;
                keyed.push_back(r);
                covers.push_back(rows[r].cover);
                spans.back().end = at + 1;
            }
            slots.push_back(slot);
            slot_rows = std::max(slot_rows, static_cast<int>(keyed.size() - slot_begin));
        }
    spans.shrink_to_fit();
    prune = !rule.fillable(1) && inner > 1;
    if (!rule.fillable(2)) pairs = this->board;

    needs = placed.needs;
    for (int need : needs) copies += need;
    std::uint64_t r = 1;
    for (int need : needs) {
        radix.push_back(r);
        const std::uint64_t next = times(r, static_cast<std::uint64_t>(need) + 1);
        if (next >= (std::uint64_t{1} << 62)) memo_ok = false;
        r = next;
    }
}

template <int W>
BitWalker<W>::BitWalker(const BitTree<W>& tree, const std::atomic<bool>& halt)
    : Base(tree.rows, tree.needs, halt, bitboard_cells),
      t_(tree),
      radix_(tree.radix),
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
    filled = t_.start;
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
        if (t.prune && t.pockets(next)) continue;
        const int r = t.keyed[i];
        choose(depth, r, first);
        take(piece);
        // Only the restricted piece's rows, at the root, stand for more than one.
        const bool on = walk(next, word, depth + 1, depth == 0 ? weight * t.rows[r].weight : weight);
        give_back(piece);
        if (!on) return false;
    }
    return true;
}

template <int W>
BITBOARD_CLONES bool BitWalker<W>::count(const Bits<W>& filled, int word, int depth, Tally& completions) {
    const int a = anchor(filled, word, depth);
    if (a < 0) {
        completions.low = 1;
        return true;
    }
    // A state with few copies left is walked again sooner than looked up.
    const bool remember = t_.copies - depth >= memo_fewest_copies;
    if (remember && memo_->find(filled.w, copies_, completions)) return true;
    if (!tick()) return false;
    const int n = gather(filled, a, depth);
    const Fit* const fit = fits_at(depth);
    Tally sum;
    // The copies left, as one number, name only the states remembered.
    const bool named = t_.copies - depth > memo_fewest_copies;
    for (int k = 0; k < n; ++k) {
        const auto [i, piece] = fit[k];
        const Bits<W> next = filled | t_.covers[i];
        if (t_.prune && t_.pockets(next)) continue;
        take(piece);
        if (named) copies_ -= radix_[piece];
        Tally below;
        const bool on = count(next, word, depth + 1, below);
        give_back(piece);
        if (named) copies_ += radix_[piece];
        if (!on) return false;
        // Only the restricted piece's rows, at the root, stand for more than one.
        if (depth == 0)
            sum.add(below, t_.rows[t_.keyed[i]].weight);
        else
            sum.add(below);
    }
    if (remember) memo_->insert(filled.w, copies_, sum);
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
        for (std::uint64_t m = slot.pieces; m != 0; m &= m - 1) {
            const int piece = __builtin_ctzll(m);
            if (left_[piece] == 0) continue;
            const auto& span = t_.span_of(slot, piece);
            for (int i = span.begin; i < span.end; ++i)
                if (!filled.overlaps(t_.covers[i])) fits_.push_back(t_.keyed[i]);
        }
        const BitRow<W>* row = pick(random, estimate, width);
        if (!row) break;
        filled = filled | row->cover;
    }
    return estimate;
}

template <int W>
std::unique_ptr<Tree> make_tree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt) {
    return std::make_unique<BitTree<W>>(problem, placed, halt);
}

}  // namespace

bool fits_bitboard(const Problem& problem) {
    const auto kinds = std::count_if(problem.pieces.begin(), problem.pieces.end(),
                                     [](const Piece& p) { return p.present(); });
    return static_cast<long long>(problem.board.width) * problem.board.height <= bitboard_cells &&
           kinds <= bitboard_pieces;
}

std::unique_ptr<Tree> bitboard_tree(const Problem& problem, const Placements& placed,
                                    const std::atomic<bool>& halt) {
    if (!fits_bitboard(problem)) return nullptr;
    switch ((problem.board.width * problem.board.height + 63) / 64) {
        case 0:
        case 1: return make_tree<1>(problem, placed, halt);
        case 2: return make_tree<2>(problem, placed, halt);
        case 3: return make_tree<3>(problem, placed, halt);
        default: return make_tree<4>(problem, placed, halt);
    }
}

}  // namespace solver::detail
