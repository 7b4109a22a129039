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

#include <cstdint>
#include <vector>

namespace solver::detail {

class Matrix {
public:
    // `cells` cell items, then one piece item per entry of `needs`.
    Matrix(int cells, const std::vector<int>& needs);

    // cells: distinct cell indices 0..cells-1; piece: index into needs.
    // Options are numbered from 0 in the order they are added.
    void add_option(const std::vector<int>& cells, int piece);

    int option_count() const { return options_; }
    int cell_count() const { return cells_; }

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

// What the search reports to; both calls return false to stop it.
class Sink {
public:
    virtual ~Sink() = default;
    // `options` holds the numbers of the chosen options, one per copy placed.
    virtual bool solution(const std::vector<int>& options) = 0;
    // Every Search::poll_interval nodes.
    virtual bool poll(std::uint64_t nodes) = 0;
};

class Search {
public:
    static constexpr std::uint64_t poll_interval = 1024;

    // The search works on its own copy; pass an rvalue to spare one.
    explicit Search(Matrix matrix);

    enum class End { exhausted, stopped };

    // Searches everything.
    End run(Sink& sink) { return explore({}, -1, nullptr, sink); }
    // Searches the subtree reached by taking branch prefix[l] at each level l.
    End run_from(const std::vector<int>& prefix, Sink& sink) {
        return explore(prefix, -1, nullptr, sink);
    }
    // Collects the branch paths of the nodes at `depth` instead of searching
    // below them; solutions shallower than that are reported as usual.
    End split(int depth, std::vector<std::vector<int>>& paths, Sink& sink) {
        return explore({}, depth, &paths, sink);
    }

    std::uint64_t nodes() const { return nodes_; }

private:
    End explore(const std::vector<int>& prefix, int split_depth,
                std::vector<std::vector<int>>* paths, Sink& sink);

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

    int cells_;
    std::vector<int> llink_, rlink_, len_, need_;
    std::vector<int> top_, ulink_, dlink_;

    // Per level: the item branched on, the current option's node there, its
    // branch number, and for a piece the size of hidden_ on entry.
    std::vector<int> item_, node_, branch_, mark_;
    std::vector<int> hidden_;
    std::vector<int> chosen_;
    std::uint64_t nodes_ = 0;
};

}  // namespace solver::detail
