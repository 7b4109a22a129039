/*
 * Arithmetic and decimal text for numbers held as vectors of 64-bit limbs, with 128-bit
 * intermediates to catch the carries. Zero is the empty vector and the top limb is never zero; the
 * zero test, the comparison and to_u64 rely on that, so steps that can leave zeros on top end in
 * trim. Text passes through 19-digit chunks: parse builds the value up by multiplying and adding,
 * and str takes a copy apart by repeated division.
 */
#include "solver/count.h"


namespace solver {
namespace {

using Wide = unsigned __int128;

// The largest power of ten in a limb: the text is made and read 19 digits
// at a time.
constexpr std::uint64_t Chunk = 10000000000000000000ULL;
constexpr int chunk_digits = 19;

}  // namespace

std::optional<Count> Count::parse(std::string_view decimal) {
    if (decimal.empty()) return std::nullopt;
    Count value;
    std::size_t at = 0;
    // The first chunk takes the odd digits, so every later one is whole.
    std::size_t take = decimal.size() % chunk_digits;
    if (take == 0) take = chunk_digits;
    while (at < decimal.size()) {
        std::uint64_t chunk = 0;
        for (std::size_t i = at; i < at + take; ++i) {
            const char c = decimal[i];
            if (c < '0' || c > '9') return std::nullopt;
            chunk = chunk * 10 + static_cast<std::uint64_t>(c - '0');
        }
        std::uint64_t scale = 1;
        for (std::size_t i = 0; i < take; ++i) scale *= 10;
        // Shifts what is read so far by the chunk's digits: 20 digits are taken as 1 and then 19,
        // the first scaled by 10^19, which still fits 64 bits.
        value *= Count(scale);
        value += Count(chunk);
        at += take;
        take = chunk_digits;
    }
    return value;
}

Count Count::from_limbs(std::vector<std::uint64_t> limbs) {
    Count c;
    c.limbs_ = std::move(limbs);
    c.trim();
    return c;
}

void Count::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

Count& Count::operator+=(const Count& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const Wide sum = Wide{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
        limbs_[i] = static_cast<std::uint64_t>(sum);
        carry = static_cast<std::uint64_t>(sum >> 64);
        // Past the other number's limbs and with no carry, the remaining limbs stay as they are.
        if (carry == 0 && i >= other.limbs_.size()) break;
    }
    // No trim is needed: a top limb that wraps to zero always carries a 1 above it.
    if (carry != 0) limbs_.push_back(carry);
    return *this;
}

Count& Count::operator*=(const Count& other) {
    if (is_zero() || other.is_zero()) {
        limbs_.clear();
        return *this;
    }
    std::vector<std::uint64_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // Cannot overflow: (2^64 - 1)^2 plus two more values of 2^64 - 1 is exactly 2^128 - 1.
            const Wide t = Wide{limbs_[i]} * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        product[i + other.limbs_.size()] = carry;
    }
    limbs_ = std::move(product);
    trim();
    return *this;
}

std::uint64_t Count::divide(std::uint64_t divisor) {
    Wide remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        // The remainder is below the divisor, so each quotient fits one limb.
        const Wide t = (remainder << 64) | limbs_[i];
        limbs_[i] = static_cast<std::uint64_t>(t / divisor);
        remainder = t % divisor;
    }
    trim();
    return static_cast<std::uint64_t>(remainder);
}

std::optional<std::uint64_t> Count::to_u64() const {
    if (limbs_.size() > 1) return std::nullopt;
    return limbs_.empty() ? 0 : limbs_[0];
}

double Count::to_double() const {
    double value = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) value = value * 18446744073709551616.0 + static_cast<double>(limbs_[i]);
    return value;
}

std::string Count::str() const {
    if (is_zero()) return "0";
    std::vector<std::uint64_t> chunks;
    Count rest = *this;
    while (!rest.is_zero()) chunks.push_back(rest.divide(Chunk));
    std::string text = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
        const std::string digits = std::to_string(chunks[i]);
        // Inner chunks need their leading zeros: 10^19 splits into 0 and 1, and prints as 1
        // followed by 19 zeros.
        text.append(chunk_digits - digits.size(), '0');
        text += digits;
    }
    return text;
}

std::strong_ordering operator<=>(const Count& a, const Count& b) {
    // With no zero limb on top, the longer number is the larger.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    return std::strong_ordering::equal;
}

}  // namespace solver
