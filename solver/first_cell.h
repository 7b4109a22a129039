#pragma once
// What the two first-open-cell engines share, whatever they keep their cells
// in: the order they fill cells in, the rows of their tables, and a walk's
// stacks, its polling and its reports. Internal to the solver library.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <random>
#include <vector>

#include "solver/engine.h"
#include "solver/problem.h"

namespace solver::detail {

// The cell's number in the order the walks fill the board: along its shorter
// side first, so that the open cells past the first stay a narrow frontier.
inline int fill_order(const Board& board, Cell c) {
    return board.height <= board.width ? c.x * board.height + c.y : c.y * board.width + c.x;
}

// The cells of one line across the shorter side, in that order.
inline int fill_inner(const Board& board) { return board.height <= board.width ? board.height : board.width; }

// A placement as a walk takes it; `Cover` is how the engine names its cells.
template <class Cover>
struct Row {
    Cover cover;
    int piece;  // index into Placements::present
    int id;     // option number
    std::uint64_t weight;
    int cost = 0;  // what it takes from its piece's slack (see Forced)
};

// The cells that only one piece's rows cover must all be covered by its
// copies, each of which covers at most `most` of them. A piece's slack is
// how many fewer than that its copies left may cover, and a row's cost is
// how far placing it takes the slack down: `most` less those it covers. A
// row that costs more than its piece's slack leaves one of those cells with
// no copy to cover it, which is how a piece whose copies are all wanted in
// places only it fits is never tried elsewhere.
struct Forced {
    std::vector<int> slack;  // per piece at the root; negative when there is no tiling
    std::vector<int> most;   // per piece
    std::vector<int> only;   // per cell, the one piece whose rows cover it, or -1
    // The one piece of a single cell, where no other piece is that small and
    // some cells only it covers (`alone`, by cell), or -1. While its slack
    // is 0 it goes nowhere else: a region of the other open cells is then
    // filled by the other pieces, as `others` tells.
    int monomino = -1;
    std::vector<char> alone;
    AreaRule others;
};

// Sets the rows' costs. `cells_of(row, f)` calls f with the number, below
// `cells`, of each cell the row covers.
template <class RowType, class CellsOf>
Forced forced_cells(std::vector<RowType>& rows, const std::vector<int>& needs,
                    const std::vector<std::vector<Orientation>>& shapes, int cells, CellsOf cells_of) {
    constexpr int None = -1, Several = -2;
    std::vector<int> only(static_cast<std::size_t>(cells), None);  // the one piece covering each cell
    for (const RowType& row : rows)
        cells_of(row, [&](int c) {
            int& o = only[c];
            o = o == None || o == row.piece ? row.piece : Several;
        });
    Forced f;
    std::vector<int>& most = f.most;
    most.assign(needs.size(), 0);
    f.slack.assign(needs.size(), 0);
    bool any = false;
    for (int o : only)
        if (o >= 0) {
            --f.slack[o];
            any = true;
        }
    // Rows come costing nothing, as they stay where no cell has one piece.
    if (any) {
        for (RowType& row : rows) {
            row.cost = 0;
            cells_of(row, [&](int c) { row.cost += only[c] == row.piece; });
            most[row.piece] = std::max(most[row.piece], row.cost);
        }
        for (RowType& row : rows) row.cost = most[row.piece] - row.cost;
        for (std::size_t k = 0; k < needs.size(); ++k) f.slack[k] += needs[k] * most[k];
    }

    int singles = 0;
    for (std::size_t k = 0; k < shapes.size(); ++k)
        if (shapes[k].front().cells.size() == 1) {
            ++singles;
            f.monomino = static_cast<int>(k);
        }
    if (singles != 1 || most[f.monomino] == 0) f.monomino = -1;
    for (std::size_t k = 0; k < shapes.size(); ++k)
        if (static_cast<int>(k) != f.monomino) f.others.add(shapes[k].front().cells);
    if (f.monomino >= 0)
        for (int o : only) f.alone.push_back(o == f.monomino);
    for (int& o : only) o = std::max(o, None);
    f.only = std::move(only);
    return f;
}

// One thread's walk, all but its cells: the engine searches below a path
// (`search`) and keeps the stacks here, which name the nodes, so that a run
// and a split differ only in where the walk stops and what a leaf reports.
template <class RowType>
class FirstCellWalker : public Walker {
public:
    static constexpr std::uint64_t poll_interval = 4096;

    End run(const Path& path, bool count_only, Sink& sink) final {
        start(sink, count_only, -1, nullptr);
        return end(search(path));
    }
    End split(const Path& below, int depth, std::vector<Path>& paths, Sink& sink) final {
        start(sink, false, depth, &paths);
        return end(search(below));
    }

protected:
    FirstCellWalker(const std::vector<RowType>& rows, const std::vector<int>& needs,
                    const std::vector<int>& slack, const std::atomic<bool>& halt, int deepest)
        : left_(needs),
          slack_(slack),
          rows_(rows),
          needs_(needs),
          root_slack_(slack),
          halt_(halt),
          chosen_(deepest + 1),
          branch_(deepest + 1) {}

    // Searches the subtree at `path` as the run or split asks; false when
    // stopped.
    virtual bool search(const Path& path) = 0;

    bool tick() {
        ++nodes_;
        if (++unpolled_ < poll_interval) return true;
        return flush();
    }
    // Whether the node at `depth`, branching at `anchor`, is a leaf: no open
    // cell is left, or a split goes no deeper.
    bool leaf(int anchor, int depth) const { return anchor < 0 || depth == split_depth_; }
    // A leaf: a tiling, or in a split a path to hand out.
    bool solution(int depth, std::uint64_t weight) {
        try {
            if (paths_) {
                paths_->emplace_back(branch_.begin(), branch_.begin() + depth);
                return true;
            }
            if (count_only_) {
                counted_.add(weight);
                return true;
            }
            ids_.clear();
            for (int l = 0; l < depth; ++l) ids_.push_back(rows_[chosen_[l]].id);
            return sink_->solution(ids_);
        } catch (const std::bad_alloc&) {
            return short_of_memory();
        }
    }
    // A walk built as processor clones lets no exception through, so one
    // that fails to allocate stops here and end() throws again once the
    // walk has unwound.
    bool short_of_memory() {
        short_of_memory_ = true;
        return false;
    }
    // Row `r`, the branch from `first`, is taken at `depth`.
    void choose(int depth, int r, int first) {
        chosen_[depth] = r;
        branch_[depth] = r - first;
    }

    // The copies and slack left as at the root.
    void restart() {
        left_ = needs_;
        slack_ = root_slack_;
    }
    // Row `first + path[depth]` as the replay of `path` takes it at `depth`,
    // its weight multiplied into `weight` and its cost taken from the slack.
    const RowType& follow(const Path& path, std::size_t depth, int first, std::uint64_t& weight) {
        const int r = first + path[depth];
        chosen_[depth] = r;
        branch_[depth] = path[depth];
        weight *= rows_[r].weight;
        slack_[rows_[r].piece] -= rows_[r].cost;
        return rows_[r];
    }
    // Whether the row's piece can afford it (see Forced).
    bool affordable(const RowType& row) const { return row.cost <= slack_[row.piece]; }

    // One level of a probe over the rows that fit, gathered in `fits_`: the
    // estimate grows by the level's width, and a row is taken at random, or
    // none (null) when none fits.
    const RowType* pick(std::mt19937_64& random, double& estimate, double& width) {
        if (fits_.empty()) return nullptr;
        width *= static_cast<double>(fits_.size());
        estimate += width;
        const RowType& row = rows_[fits_[random() % fits_.size()]];
        --left_[row.piece];
        slack_[row.piece] -= row.cost;
        return &row;
    }

    bool counting() const { return count_only_; }

    std::vector<int> left_;   // copies left per piece
    std::vector<int> slack_;  // per piece, see Forced
    std::vector<int> fits_;

private:
    void start(Sink& sink, bool count_only, int split_depth, std::vector<Path>* paths) {
        sink_ = &sink;
        count_only_ = count_only;
        split_depth_ = split_depth;
        paths_ = paths;
    }
    End end(bool finished) {
        split_depth_ = -1;
        paths_ = nullptr;
        if (short_of_memory_) {
            short_of_memory_ = false;
            throw std::bad_alloc();
        }
        // A walk that got to its end is whole, whatever the last poll says.
        flush();
        return finished ? End::exhausted : End::stopped;
    }
    bool flush() {
        const std::uint64_t n = unpolled_;
        unpolled_ = 0;
        try {
            return !halt_.load(std::memory_order_relaxed) && sink_->poll(n);
        } catch (const std::bad_alloc&) {
            return short_of_memory();
        }
    }

    const std::vector<RowType>& rows_;
    const std::vector<int>& needs_;
    const std::vector<int>& root_slack_;
    const std::atomic<bool>& halt_;
    std::vector<int> chosen_;  // the row placed at each depth
    Path branch_;
    std::vector<int> ids_;
    Sink* sink_ = nullptr;
    bool count_only_ = false;
    int split_depth_ = -1;
    std::vector<Path>* paths_ = nullptr;
    std::uint64_t unpolled_ = 0;
    bool short_of_memory_ = false;
};

}  // namespace solver::detail
