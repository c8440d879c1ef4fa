/*
 * Tests the helpers that turn typed text into SQL conditions, without a database. Patterns are
 * escaped before they are bound, and numbers and dates are converted first, so bad input throws
 * instead of reaching a query.
 */
#include "core/lookup/LookupSql.h"
#include "core/text/ConversionError.h"

#include "support/PrintQt.h"

#include <gtest/gtest.h>

using namespace audesp;

TEST(LookupSql, UserWildcardsAreEscapedAndOnlyOurOwnStayWild) {
    // The backslash is the escape character, so a typed one must be doubled as well.
    EXPECT_EQ(escapeLike(QStringLiteral("50%_a\\b")), QStringLiteral("50\\%\\_a\\\\b"));
    const Sql masked = maskedStartsWith("DESCON.VINGRUPO", QStringLiteral("1 1"));
    EXPECT_EQ(masked.values(), std::vector<FbValue>({QStringLiteral("1_1%")}));
    EXPECT_EQ(masked.text(), QStringLiteral("DESCON.VINGRUPO LIKE CAST(? AS VARCHAR(1000)) ESCAPE '\\'"));
    // The typed underscore is escaped, the blank becomes a wildcard and the percent sign is added.
    EXPECT_EQ(maskedStartsWith("X", QStringLiteral("1_ ")).values(),
              std::vector<FbValue>({QStringLiteral("1\\__%")}));
    // The first word must begin the column and later words may stand anywhere in it; both lose
    // case, accents and outer blanks.
    const Sql words = FILTRO_LIKE_PALAVRAS("NOME", QStringLiteral(" casa ;d'água 50%"));
    // Each word's pattern follows the letters its column's folding binds, one character each.
    std::vector<FbValue> patterns;
    for (const FbValue& value : words.values())
        if (const auto* text = std::get_if<QString>(&value); text && text->size() > 1)
            patterns.push_back(value);
    EXPECT_EQ(patterns, std::vector<FbValue>({QStringLiteral("CASA%"), QStringLiteral("%D'AGUA 50\\%%")}));
    EXPECT_FALSE(words.text().contains(QStringLiteral("D'")));
}

TEST(LookupSql, NumbersAndDatesAreCheckedBeforeTheyAreBound) {
    EXPECT_EQ(equalsNumber("DESPES.NEMPG", QStringLiteral(" 12 ")).values(),
              std::vector<FbValue>({std::int64_t(12)}));
    // Blanks around a number are accepted, but not inside it.
    for (const char* bad : {"-", "1'2", "abc", "1 2"})
        EXPECT_THROW(equalsNumber("DESPES.NEMPG", QString::fromLatin1(bad)), ConversionError) << bad;
    EXPECT_EQ(dateOf(QStringLiteral("05/03/2016")), QDate(2016, 3, 5));
    // Well formed, but no such day exists.
    EXPECT_THROW(dateOf(QStringLiteral("31/02/2016")), ConversionError);
    EXPECT_TRUE(dateEditEmpty(QStringLiteral("  /  /    ")));
    EXPECT_TRUE(dateEditEmpty(QStringLiteral("//")));
    EXPECT_FALSE(dateEditEmpty(QStringLiteral("05/03/2016")));
}
