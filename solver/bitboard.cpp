#include "solver/bitboard.h"

#include <algorithm>

#include "solver/first_cell.h"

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
    // Counted inline: without a popcount instruction in the baseline the
    // builtin becomes a library call, slow in the walk's inner loop.
    int count() const {
        int n = 0;
        for (int i = 0; i < W; ++i) {
            std::uint64_t x = w[i] - ((w[i] >> 1) & 0x5555555555555555ull);
            x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
            x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
            n += static_cast<int>((x * 0x0101010101010101ull) >> 56);
        }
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

// Completion counts by state, in a table that doubles as it fills up to its
// budget and then takes no new states: the walk counts the rest plainly, so
// a small budget costs speed, never a wrong count. A count past 64 bits is
// kept exactly on the side, its entry marked and pointing to it.
template <int W>
class Memo {
public:
    explicit Memo(std::size_t bytes) : budget_(bytes) {
        if (budget_ >= First_Slots * sizeof(Entry)) resize(First_Slots);
    }
    bool enabled() const { return !table_.empty(); }

    bool find(const Bits<W>& filled, std::uint64_t copies, Tally& count) const {
        for (std::size_t i = hash(filled, copies);; i = (i + 1) & (table_.size() - 1)) {
            const Entry& e = table_[i];
            if (e.copies == Empty) return false;
            if ((e.copies & ~Big) == copies && e.filled == filled) {
                // `count` comes in as a fresh tally.
                if (e.copies & Big) count.add(big_[e.count]);
                else count.low = e.count;
                return true;
            }
        }
    }
    void insert(const Bits<W>& filled, std::uint64_t copies, const Tally& count) {
        if (used_ >= table_.size() / 4 * 3) {
            // The old table lives on while the new one fills.
            if (table_.size() * 3 * sizeof(Entry) + big_bytes_ > budget_) return;
            resize(table_.size() * 2);
        }
        std::uint64_t value = count.low;
        if (!count.high.is_zero()) {
            Count exact = count.value();
            const std::size_t bytes = sizeof(Count) + exact.limbs().size() * sizeof(std::uint64_t);
            if (table_.size() * sizeof(Entry) + big_bytes_ + bytes > budget_) return;
            big_bytes_ += bytes;
            value = big_.size();
            big_.push_back(std::move(exact));
            copies |= Big;
        }
        place({filled, copies, value});
        ++used_;
    }

private:
    static constexpr std::uint64_t Empty = UINT64_MAX;
    // Marks an entry whose count is in big_; the copies left, as one number,
    // stay below 2^62 where there is a memo at all.
    static constexpr std::uint64_t Big = std::uint64_t{1} << 62;
    struct Entry {
        Bits<W> filled;
        std::uint64_t copies = Empty;
        std::uint64_t count = 0;
    };
    static constexpr std::size_t First_Slots = std::size_t{1} << 12;

    void place(const Entry& entry) {
        std::size_t i = hash(entry.filled, entry.copies);
        while (table_[i].copies != Empty) i = (i + 1) & (table_.size() - 1);
        table_[i] = entry;
    }
    void resize(std::size_t slots) {
        std::vector<Entry> old(slots);
        old.swap(table_);
        for (const Entry& e : old)
            if (e.copies != Empty) place(e);
    }
    std::size_t hash(const Bits<W>& filled, std::uint64_t copies) const {
        std::uint64_t h = copies * 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < W; ++i) h = (h ^ filled.w[i]) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 31)) & (table_.size() - 1);
    }
    std::size_t budget_;
    std::vector<Entry> table_;
    std::size_t used_ = 0;
    std::vector<Count> big_;
    std::size_t big_bytes_ = 0;
};

template <int W>
class BitWalker final : public FirstCellWalker<BitRow<W>> {
public:
    BitWalker(const BitTree<W>& tree, const std::atomic<bool>& halt, std::size_t memo_bytes);

    double probe(const Path& path, std::mt19937_64& random) override;

private:
    using Base = FirstCellWalker<BitRow<W>>;
    using Base::choose, Base::counted_, Base::counting, Base::fits_, Base::follow, Base::leaf, Base::left_,
        Base::pick, Base::restart, Base::solution, Base::tick;

    bool search(const Path& path) override;
    bool walk(Bits<W> filled, int word, int depth, std::uint64_t weight);
    bool count(const Bits<W>& filled, int word, int depth, Tally& completions);
    // Goes down `path` from the root; false when it leads nowhere.
    bool replay(const Path& path, Bits<W>& filled, int& word, std::uint64_t& weight);
    // Where the node at `depth` branches: the first open cell, or -1 when
    // there is none.
    int anchor(const Bits<W>& filled, int& word, int depth) const {
        if (depth == 0 && t_.lead) return BitTree<W>::Lead;
        while (word < W && filled.w[word] == ~std::uint64_t{0}) ++word;
        return word == W ? -1 : word * 64 + __builtin_ctzll(~filled.w[word]);
    }
    void take(int piece) {
        --left_[piece];
        copies_ -= radix_[piece];
    }
    void give_back(int piece) {
        ++left_[piece];
        copies_ += radix_[piece];
    }

    const BitTree<W>& t_;
    Memo<W> memo_;
    const std::vector<std::uint64_t>& radix_;
    std::uint64_t copies_ = 0;  // left_ as one number, for the memo
};

template <int W>
class BitTree final : public Tree {
public:
    BitTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt);

    std::unique_ptr<Walker> walker(const std::atomic<bool>& halt, std::size_t memo_bytes) const override {
        return std::make_unique<BitWalker<W>>(*this, halt, memo_ok ? memo_bytes : 0);
    }
    std::size_t walker_bytes() const override {
        return (3 * static_cast<std::size_t>(Bitboard_Cells) + 2 * needs.size()) * sizeof(int) +
               sizeof(BitWalker<W>);
    }
    std::uint64_t cut_nodes() const override { return std::uint64_t{1} << 18; }
    std::size_t bytes() const override {
        return rows.capacity() * sizeof(BitRow<W>) + groups.capacity() * sizeof(Group) +
               (first_row.capacity() + first_group.capacity() + keyed.capacity()) * sizeof(int);
    }

    std::vector<BitRow<W>> rows;      // by first cell, then piece
    // The restricted piece's rows come under this pseudo-cell.
    static constexpr int Lead = W * 64;
    bool lead = false;
    std::vector<int> first_row;       // per bit, where its rows start; one past the last bit too
    // The cells whose state picks a first cell's list of possible rows.
    static constexpr int Key_Bits = 6, Keys = 1 << Key_Bits;
    std::vector<int> key_offsets;
    std::vector<int> keyed;           // row numbers, in lists by (first cell, key)
    std::vector<Group> groups;        // into `keyed`
    std::vector<int> first_group;     // per (first cell, key), where its groups start; one past the end too
    // The groups of rows that may fit at the first cell `a`.
    std::pair<int, int> groups_at(const Bits<W>& filled, int a) const {
        int key = 0;
        if (a != Lead)
            for (int k = 0; k < Key_Bits; ++k) {
                const int b = a + key_offsets[k];
                key |= (b >= W * 64 || filled.test(b)) << k;
            }
        const int at = a * Keys + key;
        return {first_group[at], first_group[at + 1]};
    }
    Bits<W> start;                    // holes and bits past the board
    std::vector<int> needs;
    std::vector<std::uint64_t> radix;  // copies left as one mixed-radix number
    bool memo_ok = true;

    // For the test of cut-off regions during the walk.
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
    // Whether placing `mask` to give `filled` shuts in a small region of open
    // cells that no pieces can fill. Regions still growing after a few steps
    // are taken to be fine: the test is there to be cheap.
    bool shuts_in(const Bits<W>& filled, const Bits<W>& mask) const {
        const Bits<W> open = ~filled & board;
        Bits<W> near = grown(mask, open);
        while (near.any()) {
            Bits<W> region = near.lowest();
            bool closed = false;
            for (int step = 0; step < Region_Steps; ++step) {
                const Bits<W> next = grown(region, open);
                if (next == region) {
                    closed = true;
                    break;
                }
                region = next;
            }
            if (closed && !rule.fillable(region.count())) return true;
            near = near & ~region;
        }
        return false;
    }
    static constexpr int Region_Steps = 5;
};

template <int W>
BitTree<W>::BitTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt) {
    const Board& board = problem.board;
    // Along the shorter side first.
    const bool by_columns = board.height <= board.width;
    const int inner = by_columns ? board.height : board.width;
    const int cells = board.width * board.height;
    auto bit_of = [&](Cell c) { return fill_order(board, c); };
    for (int b = 0; b < W * 64; ++b) start.set(b);
    for (const Cell& c : placed.cell_at) start.w[bit_of(c) >> 6] &= ~(std::uint64_t{1} << (bit_of(c) & 63));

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
    std::vector<std::vector<BitRow<W>>> by_first(Lead + 1);
    for (std::size_t o = 0; o < placed.options.size(); ++o) {
        if (o % 1024 == 0 && halt.load(std::memory_order_relaxed)) return;
        const int id = static_cast<int>(o);
        if (!placed.offered(id)) continue;
        BitRow<W> row{{}, placed.options[o].piece, id, placed.weight(id)};
        int first = cells;
        const int* cell = placed.cells.data() + placed.options[o].cells;
        for (int k = 0; k < placed.cells_of(id); ++k) {
            const int b = bit_of(placed.cell_at[cell[k]]);
            row.cover.set(b);
            first = std::min(first, b);
        }
        if (row.piece == placed.restricted) first = Lead;
        if (!leaves_dead_region(row.cover)) by_first[first].push_back(row);
    }
    lead = placed.restricted >= 0;
    // Each first cell's rows, and for each state of the few cells next to it,
    // the rows those cells leave possible, grouped by piece in the same order.
    const int offsets[Key_Bits] = {1, 2, 3, inner - 1, inner, inner + 1};
    first_row.push_back(0);
    first_group.push_back(0);
    std::vector<int> touched;
    for (std::size_t a = 0; a < by_first.size(); ++a) {
        const std::vector<BitRow<W>>& list = by_first[a];
        const int begin = static_cast<int>(rows.size());
        rows.insert(rows.end(), list.begin(), list.end());
        // The key cells each row covers, as a key: a key that has one of them
        // filled rules the row out.
        touched.assign(list.size(), 0);
        for (std::size_t i = 0; i < list.size() && a != Lead; ++i)
            for (int k = 0; k < Key_Bits; ++k) {
                const int b = static_cast<int>(a) + offsets[k];
                if (b < W * 64 && list[i].cover.test(b)) touched[i] |= 1 << k;
            }
        for (int key = 0; key < Keys; ++key) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (key & touched[i]) continue;
                const int at = static_cast<int>(keyed.size());
                if (groups.size() == static_cast<std::size_t>(first_group.back()) ||
                    groups.back().piece != list[i].piece)
                    groups.push_back({list[i].piece, at, at});
                keyed.push_back(begin + static_cast<int>(i));
                groups.back().end = at + 1;
            }
            first_group.push_back(static_cast<int>(groups.size()));
        }
        first_row.push_back(static_cast<int>(rows.size()));
    }
    key_offsets.assign(offsets, offsets + Key_Bits);
    prune = rule.smallest > 1 && inner > 1;

    needs = placed.needs;
    std::uint64_t r = 1;
    for (int need : needs) {
        radix.push_back(r);
        const std::uint64_t next = times(r, static_cast<std::uint64_t>(need) + 1);
        if (next >= (std::uint64_t{1} << 62)) memo_ok = false;
        r = next;
    }
}

template <int W>
BitWalker<W>::BitWalker(const BitTree<W>& tree, const std::atomic<bool>& halt, std::size_t memo_bytes)
    : Base(tree.rows, tree.needs, halt, Bitboard_Cells), t_(tree), memo_(memo_bytes), radix_(tree.radix) {}

template <int W>
bool BitWalker<W>::replay(const Path& path, Bits<W>& filled, int& word, std::uint64_t& weight) {
    restart();
    copies_ = 0;
    for (std::size_t k = 0; k < left_.size(); ++k) copies_ += left_[k] * radix_[k];
    filled = t_.start;
    word = 0;
    weight = 1;
    for (std::size_t l = 0; l < path.size(); ++l) {
        const int a = anchor(filled, word, static_cast<int>(l));
        if (a < 0) return false;
        const BitRow<W>& row = follow(path, l, t_.first_row[a], weight);
        take(row.piece);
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
    if (!counting() || !memo_.enabled()) return walk(filled, word, depth, weight);
    Tally completions;
    if (!count(filled, word, depth, completions)) return false;
    counted_.add(completions, weight);
    return true;
}

template <int W>
bool BitWalker<W>::walk(const Bits<W> filled, int word, int depth, std::uint64_t weight) {
    const int a = anchor(filled, word, depth);
    if (leaf(a, depth)) return solution(depth, weight);
    if (!tick()) return false;
    const int first = t_.first_row[a];
    const bool prune = t_.prune;
    const auto [from, to] = t_.groups_at(filled, a);
    for (int g = from; g < to; ++g) {
        const Group& group = t_.groups[g];
        int& left = left_[group.piece];
        if (left == 0) continue;
        for (int i = group.begin; i < group.end; ++i) {
            const int r = t_.keyed[i];
            const BitRow<W>& row = t_.rows[r];
            if (filled.overlaps(row.cover)) continue;
            const Bits<W> next = filled | row.cover;
            if (prune && t_.shuts_in(next, row.cover)) continue;
            choose(depth, r, first);
            --left;
            const bool on = walk(next, word, depth + 1, weight * row.weight);
            ++left;
            if (!on) return false;
        }
    }
    return true;
}

template <int W>
bool BitWalker<W>::count(const Bits<W>& filled, int word, int depth, Tally& completions) {
    const int a = anchor(filled, word, depth);
    if (a < 0) {
        completions.low = 1;
        return true;
    }
    if (memo_.find(filled, copies_, completions)) return true;
    if (!tick()) return false;
    Tally sum;
    const auto [from, to] = t_.groups_at(filled, a);
    for (int g = from; g < to; ++g) {
        const Group& group = t_.groups[g];
        if (left_[group.piece] == 0) continue;
        take(group.piece);
        for (int i = group.begin; i < group.end; ++i) {
            const BitRow<W>& row = t_.rows[t_.keyed[i]];
            if (filled.overlaps(row.cover)) continue;
            Tally below;
            if (!count(filled | row.cover, word, depth + 1, below)) return false;
            sum.add(below, row.weight);
        }
        give_back(group.piece);
    }
    memo_.insert(filled, copies_, sum);
    completions = std::move(sum);
    return true;
}

template <int W>
double BitWalker<W>::probe(const Path& path, std::mt19937_64& random) {
    Bits<W> filled;
    int word;
    std::uint64_t weight;
    if (!replay(path, filled, word, weight)) return 1;
    double estimate = 1, width = 1;
    for (int a, depth = static_cast<int>(path.size()); (a = anchor(filled, word, depth)) >= 0; ++depth) {
        fits_.clear();
        const auto [from, to] = t_.groups_at(filled, a);
        for (int g = from; g < to; ++g) {
            const Group& group = t_.groups[g];
            if (left_[group.piece] == 0) continue;
            for (int i = group.begin; i < group.end; ++i)
                if (!filled.overlaps(t_.rows[t_.keyed[i]].cover)) fits_.push_back(t_.keyed[i]);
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
    return static_cast<long long>(problem.board.width) * problem.board.height <= Bitboard_Cells;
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
