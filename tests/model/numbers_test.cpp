/*
 * Parameterised tables check how numbers are read from text, written as text and rounded to
 * integers. The reading cases go straight to the parser, the writing cases compare the form with a
 * leading blank against the plain one, and a round trip feeds written text back into the parser.
 * The rounding cases run under each of the four floating-point rounding modes. That mode is state
 * shared by the whole thread, so the rounding test has to put it back before other tests run.
 */
#include "model/numbers.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* text;
    double value;
};

class NumeroDaTesto : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NumeroDaTesto, ReadsTheLeadingNumber) {
    EXPECT_EQ(Numero_Da_Testo(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, NumeroDaTesto, ::testing::Values(
    ReadCase{"", 0}, ReadCase{"abc", 0}, ReadCase{"10>", 10}, ReadCase{" 10", 10},
    ReadCase{"1,5", 1}, ReadCase{"2.5", 2.5}, ReadCase{"-3", -3}, ReadCase{"+7", 7},
    ReadCase{".5", 0.5}, ReadCase{"-.25x", -0.25}, ReadCase{"12abc", 12},
    ReadCase{"  7  ", 7}, ReadCase{"05", 5}, ReadCase{"1.2.3", 1.2},
    ReadCase{"3\">", 3}, ReadCase{"-", 0}, ReadCase{".", 0}, ReadCase{"- 3", 0},
    ReadCase{"1e3", 1}, ReadCase{"&H10", 0}, ReadCase{"\t4", 4},
    // 400 digits: far beyond a double; reading never fails, it saturates.
    ReadCase{"1000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "00000000000000000000000000000000000000000000000000000000000000000000",
             std::numeric_limits<double>::max()}));

struct WriteCase {
    double value;
    const char* with_blank;
    const char* plain;
};

class NumberTexts : public ::testing::TestWithParam<WriteCase> {};

// The blank stands where a minus sign would: 10 gives " 10" but -1 gives "-1". Negative zero is
// written without a sign, so it takes the blank like 0.
TEST_P(NumberTexts, WritesDecimalWithAndWithoutTheBlank) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(Testo_Con_Spazio(c.value), c.with_blank);
    EXPECT_EQ(Testo_Numero(c.value), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTexts, ::testing::Values(
    WriteCase{10, " 10", "10"}, WriteCase{0, " 0", "0"}, WriteCase{-1, "-1", "-1"},
    WriteCase{2.5, " 2.5", "2.5"}, WriteCase{0.5, " 0.5", "0.5"},
    WriteCase{-0.25, "-0.25", "-0.25"}, WriteCase{-0.0, " 0", "0"},
    WriteCase{0.1, " 0.1", "0.1"}, WriteCase{32768, " 32768", "32768"},
    WriteCase{1e22, " 10000000000000000000000", "10000000000000000000000"},
    WriteCase{1000000, " 1000000", "1000000"}));

// 1.1 * 3 is stored as 3.3000000000000003, and at fifteen digits the tail drops away to give
// "3.3". The limit counts significant digits, not decimals, so 0.000012345 keeps all of its places
// and 1e15 + 0.5 loses its half.
TEST(NumberTexts, CaptionsShowAtMostFifteenSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {1.1 * 3, "3.3"},          {0.1 + 0.2, "0.3"},        {2.5, "2.5"},
        {-7.25, "-7.25"},          {60, "60"},                {1e22, "10000000000000000000000"},
        {1.0 / 3, "0.333333333333333"}, {123456.7891234567, "123456.789123457"},
        {0.000012345, "0.000012345"}, {-1e-20, "-0.00000000000000000001"},
        {1e15 + 0.5, "1000000000000000"}, {-0.00000000000000000001, "-0.00000000000000000001"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(caption_number(value), text) << Testo_Numero(value);
    EXPECT_EQ(Testo_Numero(1.1 * 3), "3.3000000000000003") << "fields and pages keep every digit";
}

// The writer has to avoid exponents for this to hold, because the reader stops at the "e": "1e-7"
// would come back as 1.
TEST(NumberTexts, FractionsReadBackToTheSameValue) {
    for (double v : {0.1, 1.0 / 3, 2.675, 1e-7, 123456.789, -7.5e-5, 0.30000000000000004})
        EXPECT_EQ(Numero_Da_Testo(Testo_Numero(v)), v) << Testo_Numero(v);
}

struct RoundCase {
    double value;
    int expected;
};

class Rounding : public ::testing::TestWithParam<RoundCase> {};

// A conversion that relied on the current mode would turn 2.5 into 3 under FE_UPWARD; the expected
// value is 2 in all four.
TEST_P(Rounding, HalvesGoToTheEvenNeighbourInEveryRoundingMode) {
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        EXPECT_EQ(Arrotonda_Intero(GetParam().value), GetParam().expected) << GetParam().value;
        EXPECT_EQ(Arrotonda_Lungo(GetParam().value), GetParam().expected) << GetParam().value;
    }
    std::fesetround(FE_TONEAREST);
}

// 0.49999999999999994 is the largest double below one half; adding 0.5 and taking the floor would
// give 1 for it. -32768.5 is a tie whose even neighbour is -32768, so it still fits.
INSTANTIATE_TEST_SUITE_P(Values, Rounding, ::testing::Values(
    RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{7.5, 8}, RoundCase{-2.5, -2},
    RoundCase{-3.5, -4}, RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{-0.5, 0},
    RoundCase{-0.3, 0}, RoundCase{0.49999999999999994, 0}, RoundCase{2.6, 3},
    RoundCase{-2.6, -3}, RoundCase{32767.4, 32767}, RoundCase{-32768.5, -32768}));

TEST(Rounding, OverflowIsOneCatchableError) {
    // The range applies to the rounded value: 32767.5 is a tie that goes to the even 32768, one
    // too many, while 32767.4 in the table above passes.
    EXPECT_THROW(Arrotonda_Intero(32767.5), OverflowError);
    EXPECT_THROW(Arrotonda_Intero(-32769), OverflowError);
    EXPECT_THROW(Arrotonda_Intero(std::nan("")), OverflowError);
    EXPECT_THROW(Arrotonda_Lungo(2147483647.5), OverflowError);
    EXPECT_THROW(Arrotonda_Lungo(std::numeric_limits<double>::max()), OverflowError);
    // The lowest value is itself in range. It is spelled as a subtraction because 2147483648 does
    // not fit an int literal.
    EXPECT_EQ(Arrotonda_Lungo(-2147483648.0), -2147483647 - 1);
    EXPECT_THROW(Arrotonda_Byte(256), Failure);
    EXPECT_THROW(Arrotonda_Byte(-1), OverflowError);
    EXPECT_EQ(Arrotonda_Byte(0), 0);
    EXPECT_EQ(Arrotonda_Byte(255.4), 255);
    // The argument is below zero, but the tie goes to the even 0, so no error is raised.
    EXPECT_EQ(Arrotonda_Byte(-0.5), 0);
}

// Truncation would turn -0.5 into 0; the floor is -1.
TEST(ParteIntera, RoundsTowardsMinusInfinity) {
    EXPECT_EQ(Parte_Intera(2.9), 2);
    EXPECT_EQ(Parte_Intera(-0.5), -1);
    EXPECT_EQ(Parte_Intera(37.6), 37);
    EXPECT_EQ(Parte_Intera(-3), -3);
}

}  // namespace
