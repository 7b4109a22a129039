#pragma once
// What the search engines have in common: the shared, read-only tables of a
// problem (a Tree) and one thread's walk over them (a Walker). Internal to
// the solver library.
//
// A node of the search is named by its path, the branch number taken at each
// level from the root. A walker can list the paths of the nodes at a depth
// and search below any of them, which is all it takes to cut the search into
// numbered subtrees and share them out.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "solver/count.h"
#include "solver/problem.h"

namespace solver::detail {

using Path = std::vector<int>;

// A count as the walks keep it: one plain 64-bit add per tiling, and the
// rare carry past 2^64 kept in an exact Count, so that nothing is allocated
// until a count gets there.
struct Tally {
    std::uint64_t low = 0;
    Count high;  // the carries out of `low`, in units of 2^64

    void add(std::uint64_t n) {
        if (__builtin_add_overflow(low, n, &low)) high += Count(1);
    }
    void add(const Count& n) {
        const std::vector<std::uint64_t>& limbs = n.limbs();
        if (limbs.empty()) return;
        add(limbs[0]);
        if (limbs.size() > 1) high += Count::from_limbs({limbs.begin() + 1, limbs.end()});
    }
    void add(const Tally& t) {
        add(t.low);
        if (!t.high.is_zero()) high += t.high;
    }
    // Adds `t` times `weight`.
    void add(const Tally& t, std::uint64_t weight) {
        if (weight == 1) return add(t);
        if (!t.high.is_zero()) return add(t.value() * Count(weight));
        const unsigned __int128 product = static_cast<unsigned __int128>(t.low) * weight;
        add(static_cast<std::uint64_t>(product));
        if (const auto carry = static_cast<std::uint64_t>(product >> 64)) high += Count(carry);
    }
    Count value() const {
        if (high.is_zero()) return low;
        std::vector<std::uint64_t> limbs{low};
        limbs.insert(limbs.end(), high.limbs().begin(), high.limbs().end());
        return Count::from_limbs(std::move(limbs));
    }
    bool reaches(std::uint64_t n) const { return !high.is_zero() || low >= n; }
};

// A stop callback's work: raise the flag every walk of a search watches.
struct Halter {
    std::atomic<bool>* flag;
    void operator()() const { flag->store(true); }
};

// What a walk reports to; both calls return false to stop it.
class Sink {
public:
    virtual ~Sink() = default;
    // A tiling, as the numbers of its options (see solver/placements.h),
    // one per copy placed.
    virtual bool solution(const std::vector<int>& options) = 0;
    // Every few thousand nodes, with the nodes visited since the last call.
    virtual bool poll(std::uint64_t nodes) = 0;
};

class Walker {
public:
    enum class End { exhausted, stopped };
    virtual ~Walker() = default;

    // Searches the subtree at `path`. With `count_only` its tilings are not
    // reported but added, each with its weight, to counted().
    virtual End run(const Path& path, bool count_only, Sink& sink) = 0;
    // Appends to `paths`, in search order, the paths of the nodes at `depth`
    // below the node at `below` and of the tilings found above that depth,
    // without searching below them.
    virtual End split(const Path& below, int depth, std::vector<Path>& paths, Sink& sink) = 0;
    // Knuth's estimate of the number of nodes in the subtree at `path` from
    // one random walk down it, or a negative number when the engine makes
    // none.
    virtual double probe(const Path&, std::mt19937_64&) { return -1; }

    std::uint64_t nodes() const { return nodes_; }
    Tally& counted() { return counted_; }

protected:
    std::uint64_t nodes_ = 0;
    Tally counted_;
};

// Whether a region of open cells can be filled by pieces of these shapes as
// far as its size tells: no smaller than the smallest, a multiple of their
// common divisor. That holds only while no piece whose cells do not all
// touch has copies left, since one of those can cover cells of two regions
// at once.
struct AreaRule {
    int smallest = INT_MAX, divisor = 0;
    bool loose = false;  // some piece's cells do not all touch
    // Adds a piece; returns whether its cells do not all touch.
    bool add(const std::vector<Cell>& cells) {
        const int size = static_cast<int>(cells.size());
        smallest = std::min(smallest, size);
        divisor = std::gcd(divisor, size);
        const bool apart = !connected(cells);
        loose = loose || apart;
        return apart;
    }
    bool fillable(int area) const { return area >= smallest && (divisor == 0 || area % divisor == 0); }
};

class Tree {
public:
    virtual ~Tree() = default;
    // A walker that stops soon after `halt` turns true.
    virtual std::unique_ptr<Walker> walker(const std::atomic<bool>& halt) const = 0;
    // Lets the count-only runs of every walker keep up to `bytes` of
    // completion counts in one table, in engines that remember any;
    // `shared` when more than one walker runs at once. Before the runs.
    virtual void remember(std::size_t /*bytes*/, bool /*shared*/) {}
    // Whether count-only runs can count a share of the tilings alone (see
    // Goal::share_count), as they can where they remember completions.
    virtual bool shares() const { return false; }
    // Lets them count share `index` of `count`; false, with nothing changed,
    // where they cannot, also for want of memory to remember in. After
    // remember(), before the runs.
    virtual bool share(std::uint64_t /*index*/, std::uint64_t count) { return count <= 1; }
    // Bytes each walker takes beyond the shared tables, memo aside.
    virtual std::size_t walker_bytes() const = 0;
    // Bytes of the shared tables.
    virtual std::size_t bytes() const = 0;
    // The most nodes the cut into subtrees may visit, all its passes
    // together: a node costs the engines very different times.
    virtual std::uint64_t cut_nodes() const = 0;
};

}  // namespace solver::detail
