#include "solver/exact_cover.h"

#include <climits>
#include <utility>

namespace solver::detail {

Matrix::Matrix(int cells, const std::vector<int>& needs, std::size_t nodes)
    : cells_(cells), items_(cells + static_cast<int>(needs.size())) {
    const std::size_t n = static_cast<std::size_t>(items_) + 1;
    top_.reserve(n + 1 + nodes);
    ulink_.reserve(n + 1 + nodes);
    dlink_.reserve(n + 1 + nodes);
    llink_.resize(n);
    rlink_.resize(n);
    len_.assign(n, 0);
    need_.assign(n, 1);
    for (int i = 0; i <= items_; ++i) {
        llink_[i] = i == 0 ? items_ : i - 1;
        rlink_[i] = i == items_ ? 0 : i + 1;
    }
    for (std::size_t k = 0; k < needs.size(); ++k) need_[cells_ + 1 + k] = needs[k];

    top_.assign(n, 0);
    ulink_.resize(n);
    dlink_.resize(n);
    for (int i = 0; i <= items_; ++i) ulink_[i] = dlink_[i] = i;
    // The first spacer.
    top_.push_back(0);
    ulink_.push_back(0);
    dlink_.push_back(0);
}

std::size_t Matrix::bytes() const {
    return (llink_.capacity() + rlink_.capacity() + len_.capacity() + need_.capacity() +
            top_.capacity() + ulink_.capacity() + dlink_.capacity()) *
           sizeof(int);
}

void Matrix::add_option(const int* cells, int count, int piece) {
    const int spacer = static_cast<int>(top_.size()) - 1;
    const int first = spacer + 1;
    auto append = [&](int item) {
        const int node = static_cast<int>(top_.size());
        top_.push_back(item);
        ulink_.push_back(ulink_[item]);
        dlink_.push_back(item);
        dlink_[ulink_[item]] = node;
        ulink_[item] = node;
        ++len_[item];
    };
    // The piece first: when a cell is branched on, the piece's count is
    // settled before the other cells are covered, and a piece that is then
    // used up hides its remaining options at once.
    if (piece >= 0) append(cells_ + 1 + piece);
    for (int k = 0; k < count; ++k) append(cells[k] + 1);
    const int last = static_cast<int>(top_.size()) - 1;
    dlink_[spacer] = last;
    ++options_;
    top_.push_back(-options_);
    ulink_.push_back(first);
    dlink_.push_back(0);
}

Search::Search(const Matrix& m, const std::vector<int>& ids, const std::vector<std::uint64_t>& weights,
               const std::atomic<bool>& halt)
    : matrix_(m),
      cells_(m.cells_),
      llink_(m.llink_),
      rlink_(m.rlink_),
      len_(m.len_),
      need_(m.need_),
      top_(m.top_.data()),
      ulink_(m.ulink_),
      dlink_(m.dlink_),
      ids_(ids),
      weights_(weights),
      halt_(halt) {
    // Each level places one option, which covers at least one cell.
    const std::size_t depth = static_cast<std::size_t>(cells_) + 2;
    item_.resize(depth);
    node_.resize(depth);
    branch_.resize(depth);
    mark_.resize(depth);
    chosen_.reserve(depth);
}

std::size_t Search::bytes(const Matrix& m) {
    const std::size_t items = m.llink_.size(), nodes = m.ulink_.size();
    const std::size_t depth = static_cast<std::size_t>(m.cells_) + 2;
    // The links, the levels, and at most one hidden option per node.
    return (4 * items + 3 * nodes + 5 * depth) * sizeof(int);
}

// Fewest ways on: a cell's option count, or a piece's k - r + 1. A piece with
// fewer options than copies still to place gives 0 or less: a dead end.
int Search::choose() const {
    int best = -1;
    int best_ways = INT_MAX;
    for (int i = rlink_[0]; i != 0; i = rlink_[i]) {
        const int ways = is_cell(i) ? len_[i] : len_[i] - need_[i] + 1;
        if (ways < best_ways) {
            best_ways = ways;
            best = i;
            if (ways <= 1) break;
        }
    }
    return best_ways <= 0 ? -1 : best;
}

void Search::cover(int item) {
    for (int p = dlink_[item]; p != item; p = dlink_[p]) {
        for (int q = p + 1; q != p;) {
            const int t = top_[q];
            if (t <= 0) {
                q = ulink_[q];
                continue;
            }
            const int u = ulink_[q], d = dlink_[q];
            dlink_[u] = d;
            ulink_[d] = u;
            --len_[t];
            ++q;
        }
    }
    const int l = llink_[item], r = rlink_[item];
    rlink_[l] = r;
    llink_[r] = l;
}

void Search::uncover(int item) {
    const int l = llink_[item], r = rlink_[item];
    rlink_[l] = item;
    llink_[r] = item;
    for (int p = ulink_[item]; p != item; p = ulink_[p]) {
        for (int q = p - 1; q != p;) {
            const int t = top_[q];
            if (t <= 0) {
                q = dlink_[q];
                continue;
            }
            const int u = ulink_[q], d = dlink_[q];
            dlink_[u] = q;
            ulink_[d] = q;
            ++len_[t];
            --q;
        }
    }
}

void Search::commit(int item) {
    if (is_cell(item) || --need_[item] == 0) cover(item);
}

void Search::uncommit(int item) {
    if (is_cell(item) || need_[item]++ == 0) uncover(item);
}

void Search::commit_option(int node, bool piece_branch) {
    for (int q = node + 1; q != node;) {
        const int t = top_[q];
        if (t <= 0) {
            q = ulink_[q];
            continue;
        }
        commit(t);
        ++q;
    }
    // A cell branched on is covered already; a piece is counted last, after
    // its cells' covers have taken this option out of its list.
    if (piece_branch) commit(top_[node]);
}

void Search::uncommit_option(int node, bool piece_branch) {
    if (piece_branch) uncommit(top_[node]);
    for (int q = node - 1; q != node;) {
        const int t = top_[q];
        if (t <= 0) {
            q = dlink_[q];
            continue;
        }
        uncommit(t);
        --q;
    }
}

void Search::hide_option(int node) {
    int q = node;
    do {
        const int t = top_[q];
        if (t <= 0) {
            q = ulink_[q];
            continue;
        }
        const int u = ulink_[q], d = dlink_[q];
        dlink_[u] = d;
        ulink_[d] = u;
        --len_[t];
        ++q;
    } while (q != node);
}

void Search::unhide_option(int node) {
    int q = node;
    do {
        const int t = top_[q];
        if (t <= 0) {
            q = ulink_[q];
            continue;
        }
        const int u = ulink_[q], d = dlink_[q];
        dlink_[u] = q;
        ulink_[d] = q;
        ++len_[t];
        ++q;
    } while (q != node);
}

int Search::option_of(int node) const {
    while (top_[node] > 0) --node;
    return -top_[node];
}

// Moves level `level` on to its next option. A piece's tried option is hidden
// everywhere: the remaining branches are those where it is not the lowest.
void Search::next_branch(int level) {
    const int x = node_[level];
    if (!is_cell(item_[level])) {
        hide_option(x);
        hidden_.push_back(x);
    }
    node_[level] = dlink_[x];
    ++branch_[level];
}

Search::End Search::explore(const Path& prefix, int split_depth, std::vector<Path>* paths,
                            bool count_only, Sink& sink) {
    // A walk stopped part way left its links as they were then.
    if (unfinished_) {
        llink_ = matrix_.llink_;
        rlink_ = matrix_.rlink_;
        len_ = matrix_.len_;
        need_ = matrix_.need_;
        ulink_ = matrix_.ulink_;
        dlink_ = matrix_.dlink_;
        unfinished_ = false;
    }
    const int fixed = static_cast<int>(prefix.size());
    std::uint64_t unpolled = 0;
    int level = 0;
    int item = 0;
    int x = 0;
    hidden_.clear();

enter:
    if (rlink_[0] == 0) {
        if (paths) {
            paths->emplace_back(branch_.begin(), branch_.begin() + level);
        } else if (count_only) {
            std::uint64_t weight = 1;
            for (int l = 0; l < level; ++l) weight *= weights_[option_of(node_[l])];
            counted_.add(weight);
        } else {
            chosen_.clear();
            for (int l = 0; l < level; ++l) chosen_.push_back(ids_[option_of(node_[l])]);
            if (!sink.solution(chosen_)) return stopped();
        }
        goto backup;
    }
    if (level == split_depth) {
        paths->emplace_back(branch_.begin(), branch_.begin() + level);
        goto backup;
    }
    if (level >= fixed) {
        ++nodes_;
        // A node can be slow on a big board: the stop is looked at every time.
        if (halt_.load(std::memory_order_relaxed)) return stopped();
        if (++unpolled == poll_interval) {
            unpolled = 0;
            if (!sink.poll(poll_interval)) return stopped();
        }
    }
    item = choose();
    if (item < 0) goto backup;
    item_[level] = item;
    if (is_cell(item))
        cover(item);
    else
        mark_[level] = static_cast<int>(hidden_.size());
    node_[level] = dlink_[item];
    branch_[level] = 0;
    if (level < fixed)
        while (branch_[level] < prefix[level]) next_branch(level);

try_option:
    item = item_[level];
    x = node_[level];
    if (x == item || (!is_cell(item) && len_[item] < need_[item])) {
        if (is_cell(item)) {
            uncover(item);
        } else {
            while (static_cast<int>(hidden_.size()) > mark_[level]) {
                unhide_option(hidden_.back());
                hidden_.pop_back();
            }
        }
        goto backup;
    }
    commit_option(x, !is_cell(item));
    ++level;
    goto enter;

backup:
    if (level == 0) {
        // A walk that got to its end is whole, whatever the last poll says.
        if (unpolled != 0) sink.poll(unpolled);
        return End::exhausted;
    }
    --level;
    item = item_[level];
    uncommit_option(node_[level], !is_cell(item));
    if (level < fixed) {
        // Only the prefix's own branch is ours to search at this level.
        node_[level] = item;
        goto try_option;
    }
    next_branch(level);
    goto try_option;
}

namespace {

class LinksTree final : public Tree {
public:
    LinksTree(const Placements& placed, const std::atomic<bool>& halt) {
        // One piece type covers the board by itself: the area says how many
        // copies, so it needs no item to count them.
        const bool lone = placed.needs.size() == 1;
        std::size_t nodes = 0;
        for (std::size_t o = 0; o < placed.options.size(); ++o)
            if (placed.offered(static_cast<int>(o))) nodes += placed.cells_of(static_cast<int>(o)) + 2;
        matrix_ = std::make_unique<Matrix>(placed.cell_count, lone ? std::vector<int>{} : placed.needs,
                                           nodes);
        for (std::size_t o = 0; o < placed.options.size(); ++o) {
            const int id = static_cast<int>(o);
            if (o % 4096 == 0 && halt.load(std::memory_order_relaxed)) return;
            if (!placed.offered(id)) continue;
            const OptionInfo& i = placed.options[o];
            matrix_->add_option(placed.cells.data() + i.cells, placed.cells_of(id), lone ? -1 : i.piece);
            ids_.push_back(id);
            weights_.push_back(placed.weight(id));
        }
    }
    std::unique_ptr<Walker> walker(const std::atomic<bool>& halt) const override {
        return std::make_unique<Search>(*matrix_, ids_, weights_, halt);
    }
    std::size_t walker_bytes() const override { return Search::bytes(*matrix_); }
    // A node can take a millisecond on a big board.
    std::uint64_t cut_nodes() const override { return std::uint64_t{1} << 10; }
    std::size_t bytes() const override {
        return matrix_->bytes() + ids_.capacity() * sizeof(int) + weights_.capacity() * sizeof(std::uint64_t);
    }

private:
    std::unique_ptr<Matrix> matrix_;
    std::vector<int> ids_;
    std::vector<std::uint64_t> weights_;
};

}  // namespace

std::unique_ptr<Tree> links_tree(const Placements& placed, const std::atomic<bool>& halt) {
    return std::make_unique<LinksTree>(placed, halt);
}

}  // namespace solver::detail
