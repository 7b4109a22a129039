#pragma once
// What the two first-open-cell engines share, whatever they keep their cells
// in: the order they fill cells in, the rows of their tables, and a walk's
// stacks, its polling and its reports. Internal to the solver library.

#include <atomic>
#include <cstddef>
#include <cstdint>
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
};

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
                    const std::atomic<bool>& halt, int deepest)
        : left_(needs), rows_(rows), needs_(needs), halt_(halt), chosen_(deepest + 1), branch_(deepest + 1) {}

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
    }
    // Row `r`, the branch from `first`, is taken at `depth`.
    void choose(int depth, int r, int first) {
        chosen_[depth] = r;
        branch_[depth] = r - first;
    }

    // The copies left as at the root.
    void restart() { left_ = needs_; }
    // Row `first + path[depth]` as the replay of `path` takes it at `depth`,
    // its weight multiplied into `weight`.
    const RowType& follow(const Path& path, std::size_t depth, int first, std::uint64_t& weight) {
        const int r = first + path[depth];
        chosen_[depth] = r;
        branch_[depth] = path[depth];
        weight *= rows_[r].weight;
        return rows_[r];
    }

    // One level of a probe over the rows that fit, gathered in `fits_`: the
    // estimate grows by the level's width, and a row is taken at random, or
    // none (null) when none fits.
    const RowType* pick(std::mt19937_64& random, double& estimate, double& width) {
        if (fits_.empty()) return nullptr;
        width *= static_cast<double>(fits_.size());
        estimate += width;
        const RowType& row = rows_[fits_[random() % fits_.size()]];
        --left_[row.piece];
        return &row;
    }

    bool counting() const { return count_only_; }

    std::vector<int> left_;  // copies left per piece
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
        // A walk that got to its end is whole, whatever the last poll says.
        flush();
        return finished ? End::exhausted : End::stopped;
    }
    bool flush() {
        const std::uint64_t n = unpolled_;
        unpolled_ = 0;
        return !halt_.load(std::memory_order_relaxed) && sink_->poll(n);
    }

    const std::vector<RowType>& rows_;
    const std::vector<int>& needs_;
    const std::atomic<bool>& halt_;
    std::vector<int> chosen_;  // the row placed at each depth
    Path branch_;
    std::vector<int> ids_;
    Sink* sink_ = nullptr;
    bool count_only_ = false;
    int split_depth_ = -1;
    std::vector<Path>* paths_ = nullptr;
    std::uint64_t unpolled_ = 0;
};

}  // namespace solver::detail
