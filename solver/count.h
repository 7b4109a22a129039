#pragma once
// A number of tilings, exact however large: the one type every count is made,
// kept, summed, sent and printed in. Dominoes alone on 14 x 14 pass 2^64, so a
// wrapping or saturating integer would print a plausible wrong number.
//
// Unsigned. A value below 2^64 holds one limb; the arithmetic is what the
// counting needs: sums, products, an exact division by a small number (the
// order of a symmetry group), decimal text both ways, and limbs for sending.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solver {

class Count {
public:
    Count() = default;
    Count(std::uint64_t n) {  // NOLINT: a count of 64 bits is a Count
        if (n != 0) limbs_.push_back(n);
    }

    // Decimal digits only, no sign, no blanks; nullopt for anything else or
    // for nothing at all.
    static std::optional<Count> parse(std::string_view decimal);
    // Little-endian 64-bit limbs, as limbs() gives them.
    static Count from_limbs(std::vector<std::uint64_t> limbs);

    Count& operator+=(const Count& other);
    Count& operator*=(const Count& other);
    // Divides by `divisor` (not 0) and returns the remainder.
    std::uint64_t divide(std::uint64_t divisor);

    friend Count operator+(Count a, const Count& b) { return a += b; }
    friend Count operator*(Count a, const Count& b) { return a *= b; }

    bool is_zero() const { return limbs_.empty(); }
    // The value when it is below 2^64.
    std::optional<std::uint64_t> to_u64() const;
    // The nearest double, or infinity past its range; for estimates and
    // bars, never for what is printed as the count.
    double to_double() const;
    std::string str() const;
    const std::vector<std::uint64_t>& limbs() const { return limbs_; }

    friend bool operator==(const Count&, const Count&) = default;
    friend std::strong_ordering operator<=>(const Count& a, const Count& b);

private:
    void trim();
    std::vector<std::uint64_t> limbs_;  // least significant first, no zero on top
};

}  // namespace solver
