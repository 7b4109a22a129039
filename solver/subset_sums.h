#pragma once
// The totals that a choice of whole numbers can add up to, kept as one bit
// per total from 0 to a bound: enough for the why-not proofs, whose totals
// never pass the board's area.
//
//     SubsetSums sums(area);
//     sums.add_up_to(5, copies);  // none, one, ... or `copies` fives
//     if (!sums.has(area)) ...    // no choice adds up to the area

#include <cstdint>
#include <vector>

namespace solver {

class SubsetSums {
public:
    // Only 0 to begin with; totals past `most` are dropped as they come.
    explicit SubsetSums(int most);

    // Adds none, one, ... or up to `copies` of `step` (at least 1) to every
    // total so far.
    void add_up_to(int step, long long copies);
    // Adds exactly one of the steps (each 0 or more) to every total so far.
    void add_one_of(const std::vector<int>& steps);

    bool has(long long total) const;
    // The words that each add passes over, for budgets of work.
    std::size_t words() const { return bits_.size(); }

private:
    // bits_ |= from << shift, within the bound.
    void add_shifted(const std::vector<std::uint64_t>& from, long long shift);

    int most_;
    std::vector<std::uint64_t> bits_;
};

}  // namespace solver
