/*
 * Tries the solver's wide Count, and the Tally that is turned into one, around 2^64, where a
 * 64-bit limb overflows. Large expected values are written in decimal, so the arithmetic tests
 * lean on parse and str, which the round trip covers by itself.
 */
#include "solver/count.h"

#include "solver/engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using solver::Count;

// For text known to be decimal: parse gives an empty result for other text, which must not be
// dereferenced.
Count big(const char* decimal) { return *Count::parse(decimal); }

// Digits that cross limb and chunk boundaries, read and written back.
TEST(Count, DecimalTextRoundTrips) {
    // The pairs straddle 10^19 and 2^64; 2^128 is the first value that needs a third limb.
    for (const char* text : {"0", "1", "9999999999999999999", "10000000000000000000", "18446744073709551615",
                             "18446744073709551616", "340282366920938463463374607431768211456",
                             "123456789012345678901234567890123456789012345678901234567890"})
        EXPECT_EQ(big(text).str(), text);
}

TEST(Count, RefusesWhatIsNotDecimal) {
    for (const char* text : {"", "-1", "+1", " 1", "1 ", "1e5", "0x10", "12a"})
        EXPECT_FALSE(Count::parse(text)) << text;
    EXPECT_EQ(big("007").str(), "7");
}

TEST(Count, SumsCarryAcrossLimbs) {
    Count c = UINT64_MAX;
    c += Count(1);
    EXPECT_EQ(c.str(), "18446744073709551616");
    // Empty rather than wrapped to 0, as the value is 2^64.
    EXPECT_FALSE(c.to_u64());
    c += big("18446744073709551615");
    EXPECT_EQ(c.str(), "36893488147419103231");
    EXPECT_EQ(*Count(42).to_u64(), 42u);
}

TEST(Count, ProductsAndExactDivision) {
    // 2^200 by repeated doubling against one product of big halves.
    Count doubled = 1;
    for (int i = 0; i < 200; ++i) doubled *= Count(2);
    Count half = 1;
    for (int i = 0; i < 100; ++i) half *= Count(2);
    EXPECT_EQ(half * half, doubled);
    EXPECT_EQ(doubled.str(), "1606938044258990275541962092341162602522202993782792835301376");
    Count eight = doubled * Count(8);
    // divide changes the number in place and returns the remainder.
    EXPECT_EQ(eight.divide(8), 0u);
    EXPECT_EQ(eight, doubled);
    Count odd = doubled + Count(5);
    // 2^200 is a multiple of 8, so the 5 is left over.
    EXPECT_EQ(odd.divide(8), 5u);
    EXPECT_EQ(odd * Count(8) + Count(5), doubled + Count(5));
    EXPECT_TRUE((Count(0) * doubled).is_zero());
}

TEST(Count, OrdersByValue) {
    EXPECT_LT(Count(5), Count(7));
    EXPECT_LT(Count(UINT64_MAX), big("18446744073709551616"));
    EXPECT_GT(big("36893488147419103232"), big("18446744073709551617"));
    // Limbs run from the lowest up, and zero limbs at the top do not count.
    EXPECT_EQ(Count::from_limbs({3, 0, 0}), Count(3));
    EXPECT_DOUBLE_EQ(big("18446744073709551616").to_double(), 18446744073709551616.0);
}

// The walks' 64-bit tallies carry into an exact count: sums and weighted
// sums of tallies past 2^64 against the same sums of Counts.
TEST(Tally, CarriesPastSixtyFourBitsExactly) {
    using solver::detail::Tally;
    Tally a;
    a.add(UINT64_MAX);
    a.add(UINT64_MAX);
    EXPECT_EQ(a.value().str(), "36893488147419103230");
    // The sum is 2^64 + (2^64 - 2). Its low limb alone is below UINT64_MAX, so the carry has to be
    // looked at.
    EXPECT_TRUE(a.reaches(UINT64_MAX));
    Tally b;
    b.add(big("340282366920938463463374607431768211457"));  // 2^128 + 1
    b.add(a);
    EXPECT_EQ(b.value(), big("340282366920938463463374607431768211457") + big("36893488147419103230"));
    Tally weighted;
    weighted.add(a, 8);
    weighted.add(b, 3);
    EXPECT_EQ(weighted.value(), a.value() * Count(8) + b.value() * Count(3));
    Tally half;
    // 2^63 still fits in one limb, but four times it does not.
    half.add(UINT64_MAX / 2 + 1);
    Tally small;
    small.add(half, 4);  // 2^65, from a tally of one limb
    EXPECT_EQ(small.value().str(), "36893488147419103232");
    EXPECT_FALSE(Tally{}.reaches(1));
}

}  // namespace
