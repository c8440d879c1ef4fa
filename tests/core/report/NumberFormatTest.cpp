/*
 * Runs formatNumber over tables of decimal text, pattern and expected print, one table for the
 * amount pattern and one for other patterns. Values go through dec, so they reach the formatter as
 * decimals, not as doubles.
 */
#include "core/report/NumberFormat.h"

#include <gtest/gtest.h>

using audesp::Decimal;
using audesp::report::AmountPattern;
using audesp::report::formatNumber;

namespace {

// Dereferences the parse result unchecked, so the text must be a valid decimal.
Decimal dec(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

TEST(NumberFormat, AmountPatternGroupsAndParenthesisesNegatives) {
    // -0.004 rounds to zero and drops its parentheses, while -0.005 rounds away from zero to
    // (0,01).
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"0", "0,00"},       {"1234.5", "1.234,50"},  {"-1234.5", "(1.234,50)"},
        {"-0.75", "(0,75)"}, {"999.995", "1.000,00"}, {"-1234567.891", "(1.234.567,89)"},
        {"-0.004", "0,00"},  {"-0.005", "(0,01)"},    {"100", "100,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(dec(c.value), AmountPattern), c.expected) << c.value;
}

TEST(NumberFormat, SectionsOptionalDigitsAndLiterals) {
    // A third section, as in "#,0.00;(#,0.00);-", prints zero.
    const struct {
        const char* value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"-5", "#,0.00", "-5,00"},
        {"1.5", "0.##", "1,5"},
        {"2", "0.##", "2"},
        {"1234", "0", "1234"},
        {"0", "#,0.00;(#,0.00);-", "-"},
        {"-3", "#,0.00;(#,0.00);-", "(3,00)"},
        {"12.3", "R$ #,0.00 C", "R$ 12,30 C"},
        {"-1000", "#,0;-#,0", "-1.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(dec(c.value), QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
}

} // namespace
