#include "solver/size_estimate.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace solver::detail {
namespace {

// Random walks down each subtree for the estimate of its size.
constexpr int probes = 2;
// The share done is told once this many subtrees are probed.
constexpr std::uint64_t probe_sample = 32;

}  // namespace

// The probes go through the subtrees in strides about 0.618 of their number
// apart, so that those probed at any time are spread over the whole search.
void SizeEstimate::plan(std::size_t subtrees, std::vector<std::uint64_t> taken_on, bool probed) {
    taken_on_ = taken_on.size();
    estimate_.assign(subtrees, -1.0);
    finished_.assign(subtrees, false);
    if (!probed) return;
    to_probe_ = std::move(taken_on);
    const std::size_t n = to_probe_.size();
    step_ = std::max<std::size_t>(1, static_cast<std::size_t>(0.618 * static_cast<double>(n)));
    while (n > 1 && std::gcd(step_, n) != 1) ++step_;
}

bool SizeEstimate::probe_next(Walker& walker, std::mt19937_64& random, const std::vector<Path>& paths) {
    std::uint64_t s = 0;
    do {
        const std::size_t i = next_.fetch_add(1);
        if (i >= to_probe_.size()) return false;
        s = to_probe_[i * step_ % to_probe_.size()];
        std::lock_guard lock(mutex_);
        if (!finished_[s]) break;
    } while (true);
    double e = 0;
    for (int k = 0; k < probes; ++k) {
        const double one = walker.probe(paths[s], random);
        if (one < 0) {
            next_ = to_probe_.size();
            std::lock_guard lock(mutex_);
            estimates_ = false;
            return false;
        }
        e += one / probes;
    }
    std::lock_guard lock(mutex_);
    if (finished_[s]) return true;
    estimate_[s] = e;
    ++probed_;
    ++probed_unfinished_;
    probed_sum_ += e;
    unfinished_estimate_ += e;
    return true;
}

void SizeEstimate::finish(std::uint64_t subtree, std::uint64_t nodes) {
    std::lock_guard lock(mutex_);
    ++done_;
    finished_[subtree] = true;
    finished_nodes_ += static_cast<double>(nodes);
    if (estimate_[subtree] < 0) {
        ++finished_unprobed_;
    } else {
        --probed_unfinished_;
        finished_probed_nodes_ += static_cast<double>(nodes);
        finished_estimate_ += estimate_[subtree];
        unfinished_estimate_ = std::max(0.0, unfinished_estimate_ - estimate_[subtree]);
    }
}

std::uint64_t SizeEstimate::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

double SizeEstimate::fraction_done(std::uint64_t searched_nodes, std::uint64_t started) const {
    std::lock_guard lock(mutex_);
    if (taken_on_ == 0) return 0;
    // Nothing is told until a sample has been probed, or where the engine
    // makes no estimates, until a subtree is finished: the first subtrees to
    // finish are the smallest, and alone they would foretell the end at once.
    if (estimates_ ? probed_ < std::min(probe_sample, taken_on_ - finished_unprobed_) : done_ == 0) return 0;
    // In the probes' units, a subtree not probed is the mean of those
    // probed; without probes every subtree is one unit.
    const double mean = probed_ > 0 ? probed_sum_ / static_cast<double>(probed_) : 1;
    const double unfinished =
        unfinished_estimate_ + mean * static_cast<double>(taken_on_ - done_ - probed_unfinished_);
    // Nodes a unit: as the finished subtrees that were probed tell, or
    // failing those, as the probes themselves or the finished subtrees do.
    double scale = 1;
    if (finished_estimate_ > 0) scale = finished_probed_nodes_ / finished_estimate_;
    else if (probed_ == 0) scale = finished_nodes_ / static_cast<double>(done_);
    const double to_do = scale * unfinished;
    // A walk down a huge tree multiplies its widths past any number.
    if (!std::isfinite(to_do)) return 0;
    // Nodes of the subtrees under way count against their estimates, but
    // those not started yet are still all to do.
    const double partial = std::max(0.0, static_cast<double>(searched_nodes) - finished_nodes_);
    const double unstarted = static_cast<double>(taken_on_ - std::min(taken_on_, started));
    const double waiting = done_ < taken_on_ ? unstarted / static_cast<double>(taken_on_ - done_) : 0;
    const double left = std::max({0.0, to_do - partial, to_do * waiting});
    const double whole = finished_nodes_ + partial + left;
    return whole > 0 ? std::min(1.0, (finished_nodes_ + partial) / whole) : 0;
}

}  // namespace solver::detail
