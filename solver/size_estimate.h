#pragma once
// The share of a search done, for its progress reports: an estimate of each
// subtree's size from random probes, corrected by the sizes of the subtrees
// finished. Internal to the solver library.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "solver/engine.h"

namespace solver::detail {

class SizeEstimate {
public:
    // For a search of `subtrees` subtrees that takes on those of `taken_on`
    // (in the order they are handed out); `probed` says whether to probe at
    // all: only a search that shows its progress pays for the probes.
    void plan(std::size_t subtrees, std::vector<std::uint64_t> taken_on, bool probed);

    // Probes the next subtree not finished; false when there is none left or
    // the engine makes no estimates.
    bool probe_next(Walker& walker, std::mt19937_64& random, const std::vector<Path>& paths);
    void finish(std::uint64_t subtree, std::uint64_t nodes);

    std::uint64_t taken_on() const { return taken_on_; }
    std::uint64_t done() const;
    // The share done, 0 to 1, with `searched` nodes visited below the cut and
    // `started` subtrees handed out; 0 while too little is known.
    double fraction_done(std::uint64_t searched, std::uint64_t started) const;
    std::size_t bytes() const {
        return (estimate_.capacity() + to_probe_.capacity()) * 8 + finished_.size() / 8;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t taken_on_ = 0;
    // Per subtree, its estimate (negative until probed) and whether it is
    // finished. A subtree not probed is taken to be as big as the mean of
    // those probed.
    std::vector<double> estimate_;
    std::vector<bool> finished_;
    std::vector<std::uint64_t> to_probe_;
    std::size_t step_ = 1;  // to_probe_ is probed in strides of this, a spread sample
    alignas(64) std::atomic<std::size_t> next_{0};
    bool estimates_ = true;  // the engine makes them
    std::uint64_t done_ = 0, probed_ = 0, probed_unfinished_ = 0, finished_unprobed_ = 0;
    double probed_sum_ = 0, unfinished_estimate_ = 0, finished_estimate_ = 0, finished_probed_nodes_ = 0;
    double finished_nodes_ = 0;
};

}  // namespace solver::detail
