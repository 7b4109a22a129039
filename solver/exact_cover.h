#pragma once
// Exact cover with multiplicities, searched with dancing links.
//
// Items are of two kinds: cells, each to be covered exactly once, and pieces,
// each to be used exactly `need` times. An option covers some cells and uses
// one piece. Internal to the solver library.
//
// Identical copies of a piece are never told apart, so a tiling is found once
// and not once per permutation of its copies. The search branches on the item
// with the fewest ways to continue:
//   - on a cell: which remaining option covers it; the options partition the
//     solutions by the option that covers that cell;
//   - on a piece that still needs r copies among k remaining options: which of
//     them is the piece's lowest remaining option in the solution. Trying them
//     in list order and hiding each one once tried makes the branches disjoint,
//     and only the first k - r + 1 can be lowest, so that is the branching
//     degree that competes with a cell's option count.
// Counting the piece down instead of giving each copy an item of its own is
// what keeps copies unordered (an item per copy would find every tiling once
// per ordering of the copies); the ordering above is only needed when
// branching on the piece itself.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/engine.h"
#include "solver/placements.h"

namespace solver::detail {

class Matrix {
public:
    // `cells` cell items, then one piece item per entry of `needs`; room is
    // made for `nodes` option nodes (spacers included).
    Matrix(int cells, const std::vector<int>& needs, std::size_t nodes = 0);

    // cells: distinct cell indices 0..cells-1; piece: index into needs, or
    // -1 for an option that uses no piece item.
    // Options are numbered from 0 in the order they are added.
    void add_option(const int* cells, int count, int piece);

    int option_count() const { return options_; }
    int cell_count() const { return cells_; }
    std::size_t bytes() const;

private:
    friend class Search;
    int cells_ = 0;
    int items_ = 0;
    int options_ = 0;
    // Items are 1..items_, cells first; 0 is the root of the active list.
    std::vector<int> llink_, rlink_, len_, need_;
    // Nodes: 0..items_ are the item heads; then options, each preceded by a
    // spacer whose top is minus its option's number and a trailing spacer.
    // A spacer's ulink is the first node of the option before it and its
    // dlink the last node of the option after it.
    std::vector<int> top_, ulink_, dlink_;
};

class Search final : public Walker {
public:
    // Often enough to show progress while slow nodes are cut into subtrees.
    static constexpr std::uint64_t poll_interval = 64;

    // The walk copies the matrix's links and reads the rest from `matrix`,
    // which must outlive it; `ids` and `weights` give each option's number
    // and weight.
    Search(const Matrix& matrix, const std::vector<int>& ids, const std::vector<std::uint64_t>& weights,
           const std::atomic<bool>& halt);

    End run(const Path& path, bool count_only, Sink& sink) override {
        return explore(path, -1, nullptr, count_only, sink);
    }
    End split(const Path& below, int depth, std::vector<Path>& paths, Sink& sink) override {
        return explore(below, depth, &paths, false, sink);
    }

    // What a walk copies of a matrix.
    static std::size_t bytes(const Matrix& m);


private:
    End explore(const Path& prefix, int split_depth, std::vector<Path>* paths, bool count_only,
                Sink& sink);

    bool is_cell(int item) const { return item <= cells_; }
    int choose() const;
    void cover(int item);
    void uncover(int item);
    void commit(int item);
    void uncommit(int item);
    void commit_option(int node, bool piece_branch);
    void uncommit_option(int node, bool piece_branch);
    void hide_option(int node);
    void unhide_option(int node);
    int option_of(int node) const;
    void next_branch(int level);

    End stopped() {
        unfinished_ = true;
        return End::stopped;
    }

    const Matrix& matrix_;
    bool unfinished_ = false;
    int cells_;
    std::vector<int> llink_, rlink_, len_, need_;
    const int* top_;
    std::vector<int> ulink_, dlink_;
    const std::vector<int>& ids_;
    const std::vector<std::uint64_t>& weights_;
    const std::atomic<bool>& halt_;

    // Per level: the item branched on, the current option's node there, its
    // branch number, and for a piece the size of hidden_ on entry.
    std::vector<int> item_, node_, branch_, mark_;
    std::vector<int> hidden_;
    std::vector<int> chosen_;
};

// The dancing-links engine over the placements the search offers.
std::unique_ptr<Tree> links_tree(const Placements& placed, const std::atomic<bool>& halt);

}  // namespace solver::detail
