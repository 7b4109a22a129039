#include "solver/subset_sums.h"

#include <algorithm>

namespace solver {

SubsetSums::SubsetSums(int most) : most_(std::max(most, 0)), bits_(static_cast<std::size_t>(most_) / 64 + 1, 0) {
    bits_[0] = 1;
}

void SubsetSums::add_shifted(const std::vector<std::uint64_t>& from, long long shift) {
    if (shift > most_) return;
    const std::size_t whole = static_cast<std::size_t>(shift) / 64;
    const int rest = static_cast<int>(shift % 64);
    // From the top down, so that a word is read before it is written when
    // `from` is bits_ itself.
    for (std::size_t i = bits_.size(); i-- > whole;) {
        const std::size_t at = i - whole;
        std::uint64_t moved = from[at] << rest;
        if (rest != 0 && at > 0) moved |= from[at - 1] >> (64 - rest);
        bits_[i] |= moved;
    }
}

void SubsetSums::add_up_to(int step, long long copies) {
    // In chunks of 1, 2, 4, ... copies, each used or not: every number of
    // copies up to `copies` is a sum of some of the chunks, and no more. A
    // chunk past the bound ends it: the counts that need it are past it too.
    for (long long chunk = 1, left = copies; left > 0; chunk *= 2) {
        const long long take = std::min(chunk, left);
        if (take * step > most_) return;
        add_shifted(bits_, take * step);
        left -= take;
    }
}

void SubsetSums::add_one_of(const std::vector<int>& steps) {
    const std::vector<std::uint64_t> before = bits_;
    std::fill(bits_.begin(), bits_.end(), 0);
    for (int step : steps) add_shifted(before, step);
}

bool SubsetSums::has(long long total) const {
    if (total < 0 || total > most_) return false;
    return (bits_[static_cast<std::size_t>(total) / 64] >> (total % 64)) & 1;
}

}  // namespace solver
