/*
 * Pins down Decimal as an exact base-ten number: parsing and printing, rounding, arithmetic
 * between different scales, and display forms. Several tests build their values with parse and
 * compare the result as text, so a change in parse or toString can fail the rounding and
 * formatting tests too. Elsewhere values come from units and a count of decimals: fromUnits(15, 1)
 * is 1.5.
 */
#include "core/text/Decimal.h"

#include <gtest/gtest.h>

using namespace audesp;

namespace {

TEST(Decimal, ParsesAndPrintsExactly) {
    const struct {
        const char* text;
        char point;
        const char* plain;
    } cases[] = {
        {"1234567890123.45", '.', "1234567890123.45"},
        {"-0.01", '.', "-0.01"},
        {" +7 ", '.', "7"},
        {"0,125", ',', "0.125"},
        {"-.5", '.', "-0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = Decimal::parse(std::string_view(c.text), c.point);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toString(), c.plain);
    }
    // Twenty nines exceed the 64-bit range, which ends at 19 digits, and must be refused rather
    // than wrapped.
    for (const char* bad : {"", "-", "1.2.3", "1e5", "12a", "99999999999999999999"})
        EXPECT_FALSE(Decimal::parse(std::string_view(bad)).has_value()) << bad;
}

// 2.5 becomes 3 where rounding to even would give 2, and -2.5 becomes -3 where rounding up would
// give -2. Asking for more decimals than the value has, as with 1.2 at 4, adds no zeros.
TEST(Decimal, RoundsHalvesAwayFromZero) {
    const struct {
        const char* value;
        int decimals;
        const char* expected;
    } cases[] = {{"0.125", 2, "0.13"}, {"-0.125", 2, "-0.13"}, {"0.124", 2, "0.12"},
                 {"2.5", 0, "3"},      {"-2.5", 0, "-3"},      {"1.2", 4, "1.2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The optional is dereferenced unchecked, so every value in the table must be one that
        // parse accepts.
        EXPECT_EQ(Decimal::parse(std::string_view(c.value))->rounded(c.decimals).toString(), c.expected);
    }
}

TEST(Decimal, ArithmeticIsExactAcrossScales) {
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += Decimal::fromCents(10); // ten times 0.10 is exactly 1
    EXPECT_EQ(sum, Decimal(1));
    // 1.5 times 0.03: the scales 1 and 2 add up to three decimals, 0.045.
    EXPECT_EQ((Decimal::fromUnits(15, 1) * Decimal::fromUnits(3, 2)).toString(), "0.045");
    EXPECT_EQ(Decimal(-5).toString(2), "-5.00");
    EXPECT_EQ(Decimal(10).dividedBy(Decimal(3), 2).toString(), "3.33");
    // -0.666... gives -0.67, so the quotient is rounded and not cut off.
    EXPECT_EQ(Decimal(-2).dividedBy(Decimal(3), 2).toString(), "-0.67");
    EXPECT_LT(Decimal::fromCents(-1), Decimal());
    // 1.00 equals 1: equality goes by value, not by scale.
    EXPECT_EQ(Decimal::fromUnits(100, 2), Decimal(1));
    EXPECT_THROW(Decimal(1).dividedBy(Decimal(), 2), std::domain_error);
    EXPECT_THROW(Decimal::fromUnits(INT64_MAX, 0) + Decimal(1), std::overflow_error);
}

TEST(Decimal, FormatsWithGivenSeparators) {
    EXPECT_EQ(Decimal::parse(std::string_view("1234567.891"))->format(2, ',', '.'), "1.234.567,89");
    EXPECT_EQ(Decimal::parse(std::string_view("-0.5"))->format(2, ',', '.'), "-0,50");
    EXPECT_EQ(Decimal(0).format(2, ',', '.'), "0,00");
    EXPECT_EQ(Decimal(-123456).format(0, ',', '.'), "-123.456");
    // The nearest double to 0.1 is slightly above it; the conversion must give the short decimal,
    // not the long expansion.
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
}

TEST(Decimal, ShortestTextDropsTrailingZerosAfterRounding) {
    struct Case {
        const char* value;
        int decimals;
        const char* text;
    };
    // Rounding comes first: -0.001 at two decimals is zero and loses its sign, and 12.345 becomes
    // 12.35. Only zeros after the point are dropped, so 1200 keeps its own.
    for (const Case& c : {Case{"100.00", 2, "100"}, Case{"12.50", 2, "12.5"}, Case{"12.345", 2, "12.35"},
                          Case{"-0.001", 2, "0"}, Case{"-0.0040", 4, "-0.004"}, Case{"1200", 9, "1200"},
                          Case{"0.000", 9, "0"}, Case{"-7.10", 9, "-7.1"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Decimal::parse(std::string_view(c.value))->toShortestString(c.decimals), c.text);
    }
}

} // namespace
