#include "solver/sparse_board.h"

#include <algorithm>
#include <cstddef>

#include "solver/first_cell.h"

namespace solver::detail {
namespace {

// Where a row's cell numbers stand in SparseTree::cells.
struct Span {
    int begin, size;
};
using SparseRow = Row<Span>;

// The rows of one piece among those of one first cell.
struct Group {
    int piece;
    int begin, end;
};

class SparseTree;

// A set of cells, one bit each, as big as the board.
struct CellSet {
    std::vector<std::uint64_t> w;
    void set(int b) { w[b >> 6] |= std::uint64_t{1} << (b & 63); }
    void clear(int b) { w[b >> 6] &= ~(std::uint64_t{1} << (b & 63)); }
    bool test(int b) const { return (w[b >> 6] >> (b & 63)) & 1; }
};

class SparseTree final : public Tree {
public:
    SparseTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt);

    std::unique_ptr<Walker> walker(const std::atomic<bool>& halt) const override;
    std::size_t walker_bytes() const override;
    // Its nodes cost about what the bitboard's do, a board's length of bits
    // aside.
    std::uint64_t cut_nodes() const override { return std::uint64_t{1} << 17; }
    std::size_t bytes() const override {
        return rows.capacity() * sizeof(SparseRow) + groups.capacity() * sizeof(Group) +
               (cells.capacity() + first_row.capacity() + first_group.capacity() + slack.capacity()) * sizeof(int) +
               loose.capacity() +
               (start.w.capacity() + alone.w.capacity()) * sizeof(std::uint64_t);
    }

    bool fits(const CellSet& covered, const SparseRow& row) const {
        const int* c = cells.data() + row.cover.begin;
        for (int k = 0; k < row.cover.size; ++k)
            if (covered.test(c[k])) return false;
        return true;
    }
    void place(CellSet& covered, const SparseRow& row) const {
        const int* c = cells.data() + row.cover.begin;
        for (int k = 0; k < row.cover.size; ++k) covered.set(c[k]);
    }
    void lift(CellSet& covered, const SparseRow& row) const {
        const int* c = cells.data() + row.cover.begin;
        for (int k = 0; k < row.cover.size; ++k) covered.clear(c[k]);
    }
    // Whether `row`, just placed, shuts in next to it a region of open cells
    // that no pieces can fill. A region that grows past region_cells is
    // taken to be fine: the test is there to be cheap. `seen` is scratch.
    bool shuts_in(const CellSet& covered, const SparseRow& row, std::vector<int>& seen) const;
    static constexpr int region_cells = 12;

    int cell_total = 0;  // board cells, holes included, numbered along the shorter side
    int inner = 1;       // the length of that side
    int lead = -1;       // the pseudo-cell of the restricted piece's rows, or -1
    CellSet start;       // holes and bits past the board
    std::vector<SparseRow> rows;  // by first cell, then piece
    std::vector<int> cells;       // of the rows, in order
    std::vector<int> first_row;   // per cell (and the lead), where its rows start; one past the end too
    std::vector<Group> groups;    // into `rows`
    std::vector<int> first_group; // per cell (and the lead), where its groups start; one past the end too
    std::vector<int> needs;
    std::vector<int> slack;  // per piece at the root, see Forced
    int deepest = 1;  // copies in all, the most placements a walk stacks up
    bool hopeless = false;  // no tiling at all, as the tables alone tell
    AreaRule rule;
    // Whether a walk tests for shut-in regions: while no piece whose cells
    // do not all touch has copies left (`loose`, per piece, and
    // `loose_copies` of them at the root) and the monomino, if any, goes
    // only where it alone fits; the cells of `alone` are then as good as
    // covered.
    bool prune = false;
    std::vector<char> loose;
    int loose_copies = 0;
    int monomino = -1;
    CellSet alone;
};

class SparseWalker final : public FirstCellWalker<SparseRow> {
public:
    SparseWalker(const SparseTree& tree, const std::atomic<bool>& halt)
        : FirstCellWalker(tree.rows, tree.needs, tree.slack, halt, tree.deepest), t_(tree) {
        seen_.reserve(4 * SparseTree::region_cells);
    }

    double probe(const Path& path, std::mt19937_64& random) override;

private:
    bool search(const Path& path) override;
    bool walk(int word, int depth, std::uint64_t weight);
    // Goes down `path` from the root; false when it leads nowhere.
    bool replay(const Path& path, int& word, std::uint64_t& weight);
    // Where the node at `depth` branches: the first open cell, or -1 when
    // there is none.
    int anchor(int& word, int depth) const {
        if (depth == 0 && t_.lead >= 0) return t_.lead;
        const int words = static_cast<int>(covered_.w.size());
        while (word < words && covered_.w[word] == ~std::uint64_t{0}) ++word;
        return word == words ? -1 : word * 64 + __builtin_ctzll(~covered_.w[word]);
    }
    // The rows at `a` that fit, for a probe.
    void fitting(int a);

    const SparseTree& t_;
    CellSet covered_;
    std::vector<int> seen_;
    int loose_left_ = 0;  // copies left of pieces whose cells do not all touch
};

std::unique_ptr<Walker> SparseTree::walker(const std::atomic<bool>& halt) const {
    return std::make_unique<SparseWalker>(*this, halt);
}

std::size_t SparseTree::walker_bytes() const {
    return start.w.size() * sizeof(std::uint64_t) +
           (3 * static_cast<std::size_t>(deepest + 1) + 3 * needs.size() + 4 * region_cells) * sizeof(int) +
           sizeof(SparseWalker);
}

bool SparseTree::shuts_in(const CellSet& covered, const SparseRow& row, std::vector<int>& seen) const {
    seen.clear();
    // Where cell c stands in `seen`, or -1.
    auto known = [&](int c) -> std::ptrdiff_t {
        const auto at = std::find(seen.begin(), seen.end(), c);
        return at == seen.end() ? -1 : at - seen.begin();
    };
    const bool lone = monomino >= 0;
    auto open = [&](int c) { return !covered.test(c) && !(lone && alone.test(c)); };
    // The open neighbours of cell c, into `out`; returns how many.
    auto around = [&](int c, int* out) {
        int n = 0;
        const int at = c % inner;
        if (at > 0 && open(c - 1)) out[n++] = c - 1;
        if (at + 1 < inner && open(c + 1)) out[n++] = c + 1;
        if (c >= inner && open(c - inner)) out[n++] = c - inner;
        if (c + inner < cell_total && open(c + inner)) out[n++] = c + inner;
        return n;
    };
    const int* placed = cells.data() + row.cover.begin;
    for (int k = 0; k < row.cover.size; ++k) {
        int next[4];
        const int n = around(placed[k], next);
        for (int j = 0; j < n; ++j) {
            if (known(next[j]) >= 0) continue;
            // A region from this cell, grown breadth first until it closes
            // or is too big to matter.
            const std::size_t from = seen.size();
            seen.push_back(next[j]);
            bool closed = true;
            for (std::size_t i = from; i < seen.size() && closed; ++i) {
                int more[4];
                const int m = around(seen[i], more);
                for (int q = 0; q < m && closed; ++q) {
                    const std::ptrdiff_t at = known(more[q]);
                    // Into a region met before: one that was too big.
                    if (at >= 0 && static_cast<std::size_t>(at) < from) closed = false;
                    if (at >= 0) continue;
                    seen.push_back(more[q]);
                    if (static_cast<int>(seen.size() - from) > region_cells) closed = false;
                }
            }
            if (closed && !rule.fillable(static_cast<int>(seen.size() - from))) return true;
        }
    }
    return false;
}

SparseTree::SparseTree(const Problem& problem, const Placements& placed, const std::atomic<bool>& halt) {
    const Board& board = problem.board;
    inner = std::max(fill_inner(board), 1);
    cell_total = board.width * board.height;
    start.w.assign(static_cast<std::size_t>(cell_total) / 64 + 1, ~std::uint64_t{0});
    for (const Cell& c : placed.cell_at) start.clear(fill_order(board, c));

    needs = placed.needs;
    for (std::size_t k = 0; k < placed.shapes.size(); ++k) {
        loose.push_back(rule.add(placed.shapes[k].front().cells));
        if (loose.back()) loose_copies += needs[k];
    }
    const bool shut_in_dead = rule.smallest > 1 && inner > 1 && !rule.loose;
    for (int need : needs) deepest += need;

    // The restricted piece, if any, is placed first, at the root: of its
    // few places the symmetries left, each cuts the tree down at once.
    lead = placed.restricted >= 0 ? cell_total : -1;
    struct Listed {
        int first, piece, option;
    };
    std::vector<Listed> listed;
    std::vector<int> seen;
    CellSet covered = start;
    for (std::size_t o = 0; o < placed.options.size(); ++o) {
        if (o % 1024 == 0 && halt.load(std::memory_order_relaxed)) return;
        const int id = static_cast<int>(o);
        if (!placed.offered(id)) continue;
        const OptionInfo& info = placed.options[o];
        SparseRow row{{static_cast<int>(cells.size()), placed.cells_of(id)}, info.piece, id, placed.weight(id)};
        const int* cell = placed.cells.data() + info.cells;
        for (int k = 0; k < row.cover.size; ++k) cells.push_back(fill_order(board, placed.cell_at[cell[k]]));
        std::sort(cells.begin() + row.cover.begin, cells.end());
        // Alone on the empty board, a placement that shuts in a dead region
        // can be in no tiling.
        place(covered, row);
        const bool dead = shut_in_dead && shuts_in(covered, row, seen);
        lift(covered, row);
        if (dead) {
            cells.resize(row.cover.begin);
            continue;
        }
        listed.push_back({row.piece == placed.restricted ? lead : cells[row.cover.begin], row.piece,
                          static_cast<int>(rows.size())});
        rows.push_back(row);
    }
    // An open cell or a piece that no placement takes can be in no tiling;
    // branching on the first open cell would find that out only on
    // reaching it, which on a big board can be never.
    CellSet reached = start;
    std::vector<int> placements(needs.size());
    for (const Listed& l : listed) {
        const SparseRow& row = rows[l.option];
        place(reached, row);
        ++placements[row.piece];
    }
    for (std::size_t k = 0; k < needs.size(); ++k) hopeless = hopeless || (needs[k] > 0 && placements[k] == 0);
    for (std::uint64_t word : reached.w) hopeless = hopeless || word != ~std::uint64_t{0};

    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.piece != b.piece ? a.piece < b.piece : a.option < b.option;
    });
    std::vector<SparseRow> sorted;
    sorted.reserve(listed.size());
    const int anchors = cell_total + 1;
    first_row.assign(anchors + 1, 0);
    first_group.assign(anchors + 1, 0);
    std::size_t next = 0;
    for (int a = 0; a < anchors; ++a) {
        first_row[a] = static_cast<int>(sorted.size());
        first_group[a] = static_cast<int>(groups.size());
        for (; next < listed.size() && listed[next].first == a; ++next) {
            const int at = static_cast<int>(sorted.size());
            if (groups.size() == static_cast<std::size_t>(first_group[a]) ||
                groups.back().piece != listed[next].piece)
                groups.push_back({listed[next].piece, at, at});
            sorted.push_back(rows[listed[next].option]);
            groups.back().end = at + 1;
        }
    }
    first_row[anchors] = static_cast<int>(sorted.size());
    first_group[anchors] = static_cast<int>(groups.size());
    rows.swap(sorted);
    rows.shrink_to_fit();
    cells.shrink_to_fit();
    groups.shrink_to_fit();
    const Forced forced = forced_cells(rows, needs, placed.shapes, cell_total, [&](const SparseRow& row, auto&& covers) {
        for (int k = 0; k < row.cover.size; ++k) covers(cells[row.cover.begin + k]);
    });
    slack = forced.slack;
    for (int s : slack) hopeless = hopeless || s < 0;
    monomino = forced.monomino;
    alone.w.assign(start.w.size(), 0);
    for (std::size_t c = 0; c < forced.alone.size(); ++c)
        if (forced.alone[c]) alone.set(static_cast<int>(c));
    rule = forced.others;
    prune = rule.smallest > 1 && inner > 1;
}

bool SparseWalker::replay(const Path& path, int& word, std::uint64_t& weight) {
    restart();
    covered_ = t_.start;
    loose_left_ = t_.loose_copies;
    word = 0;
    weight = 1;
    if (t_.hopeless) return false;
    for (std::size_t l = 0; l < path.size(); ++l) {
        const int a = anchor(word, static_cast<int>(l));
        if (a < 0) return false;
        const SparseRow& row = follow(path, l, t_.first_row[a], weight);
        --left_[row.piece];
        loose_left_ -= t_.loose[row.piece];
        t_.place(covered_, row);
    }
    return true;
}

bool SparseWalker::search(const Path& path) {
    int word;
    std::uint64_t weight;
    return !replay(path, word, weight) || walk(word, static_cast<int>(path.size()), weight);
}

bool SparseWalker::walk(int word, int depth, std::uint64_t weight) {
    const int a = anchor(word, depth);
    if (leaf(a, depth)) return solution(depth, weight);
    if (!tick()) return false;
    const int first = t_.first_row[a];
    const bool prune = t_.prune && loose_left_ == 0 && (t_.monomino < 0 || slack_[t_.monomino] == 0);
    for (int g = t_.first_group[a]; g < t_.first_group[a + 1]; ++g) {
        const Group& group = t_.groups[g];
        int& left = left_[group.piece];
        if (left == 0) continue;
        int& slack = slack_[group.piece];
        const int loose = t_.loose[group.piece];
        for (int r = group.begin; r < group.end; ++r) {
            const SparseRow& row = t_.rows[r];
            if (row.cost > slack || !t_.fits(covered_, row)) continue;
            t_.place(covered_, row);
            bool on = true;
            if (!(prune && t_.shuts_in(covered_, row, seen_))) {
                choose(depth, r, first);
                --left;
                slack -= row.cost;
                loose_left_ -= loose;
                on = walk(word, depth + 1, weight * row.weight);
                ++left;
                slack += row.cost;
                loose_left_ += loose;
            }
            t_.lift(covered_, row);
            if (!on) return false;
        }
    }
    return true;
}

void SparseWalker::fitting(int a) {
    fits_.clear();
    for (int g = t_.first_group[a]; g < t_.first_group[a + 1]; ++g) {
        const Group& group = t_.groups[g];
        if (left_[group.piece] == 0) continue;
        for (int r = group.begin; r < group.end; ++r)
            if (affordable(t_.rows[r]) && t_.fits(covered_, t_.rows[r])) fits_.push_back(r);
    }
}

double SparseWalker::probe(const Path& path, std::mt19937_64& random) {
    int word;
    std::uint64_t weight;
    if (!replay(path, word, weight)) return 1;
    double estimate = 1, width = 1;
    for (int a, depth = static_cast<int>(path.size()); (a = anchor(word, depth)) >= 0; ++depth) {
        fitting(a);
        const SparseRow* row = pick(random, estimate, width);
        if (!row) break;
        t_.place(covered_, *row);
    }
    return estimate;
}

}  // namespace

std::unique_ptr<Tree> sparse_tree(const Problem& problem, const Placements& placed,
                                  const std::atomic<bool>& halt) {
    return std::make_unique<SparseTree>(problem, placed, halt);
}

}  // namespace solver::detail
