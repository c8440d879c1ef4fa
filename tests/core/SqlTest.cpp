/*
 * Checks how statement text is joined with bound values and how the search filters build their
 * conditions on top of that. No database is involved: the tests compare the text and the value
 * list, which must stay in step because the n-th question mark takes the n-th value. What a user
 * types belongs in the values, so several tests look for it there and for its absence from the
 * text.
 */
#include "core/db/Sql.h"
#include "core/db/DbError.h"
#include "core/db/SqlFilters.h"
#include "core/text/Utils.h"

#include "support/PrintQt.h"

#include <QMap>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace audesp;

namespace {

std::vector<FbValue> texts(std::initializer_list<QString> values) {
    return {values.begin(), values.end()};
}

// Text made at run time has no way into a statement but Sql::identifier().
static_assert(!std::is_constructible_v<Sql, QString>);
// A literal is accepted as an array of known size; a pointer is not, since it could lead to text
// made at run time.
static_assert(!std::is_constructible_v<Sql, const char*>);
static_assert(!std::is_constructible_v<Sql, std::string>);
static_assert(!std::is_constructible_v<Sql, QByteArray>);
static_assert(!std::is_constructible_v<Sql, QLatin1String>);

TEST(Sql, IdentifierRefusesWhatIsNoPlainName) {
    EXPECT_EQ(Sql::identifier("ADP_CCR_BANCARIO").text(), "ADP_CCR_BANCARIO");
    EXPECT_EQ(Sql::identifier("ug12").text(), "ug12");
    EXPECT_EQ(Sql::identifier("RDB$DB_KEY").text(), "RDB$DB_KEY");
    // A name starts with an ASCII letter and goes on with letters, digits, underscores or "$".
    // These break that rule by being empty, by their first character or by a character further on.
    for (const char* bad : {"", "1A", "_A", "CONPLA_TCE; DROP TABLE X", "A B", "A.B", "NOME'", "\"NOME\"",
                            "A--", "(SELECT 1)", "ação"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Sql::identifier(QString::fromUtf8(bad)), DbError);
    }
}

TEST(Sql, PiecesJoinWithTheirValuesInOrder) {
    const Sql select = "SELECT * FROM " + Sql::identifier("T") + Sql(" WHERE A = ? AND B = ?", 1, u"x"_qs) +
                       Sql(" AND C = ?", QDate(2016, 2, 29));
    EXPECT_EQ(select.text(), "SELECT * FROM T WHERE A = ? AND B = ? AND C = ?");
    EXPECT_EQ(select.values(), (std::vector<FbValue>{std::int32_t(1), u"x"_qs, QDate(2016, 2, 29)}));
}

// The engine refuses a list of more than 1,500 values, and an empty list is no statement at all.
TEST(Sql, InValuesBindsListsTheEngineTakes) {
    // No row meets 1 = 0, so an empty list finds nothing and the statement stays valid.
    EXPECT_EQ(inValues("T.A", {}).text(), "1 = 0");
    EXPECT_EQ(inValues("T.A", texts({"x", "y"})).text(), "(T.A IN (?, ?))");
    std::vector<FbValue> many;
    // 3001 values split into lists of 1500, 1500 and 1, which is why the last one has a single
    // placeholder.
    for (int i = 0; i < 3001; ++i)
        many.emplace_back(std::int32_t(i));
    const Sql three = inValues("T.A", many);
    EXPECT_EQ(three.values(), many);
    EXPECT_EQ(three.text().count(QStringLiteral(" IN (")), 3);
    EXPECT_TRUE(three.text().endsWith(QStringLiteral("T.A IN (?))")));
    EXPECT_EQ(three.text().count(QLatin1Char('?')), 3001);
}

TEST(Sql, FiltroChecklistBindsTheItems) {
    const std::vector<CheckItem> items{{"FM", true}, {"XX", false}, {"FO", true}};
    const Sql two = MONTA_FILTRO_CHECKLIST(items, "TIPO");
    EXPECT_EQ(two.text(), "(  TIPO = ? or   TIPO = ?)");
    EXPECT_EQ(two.values(), texts({"FM", "FO"}));
    // A checked item with an empty text becomes IS NULL and binds nothing.
    const Sql null = MONTA_FILTRO_CHECKLIST({{"", true}, {"FM", false}}, "TIPO");
    EXPECT_EQ(null.text(), "(  TIPO IS NULL)");
    EXPECT_TRUE(null.values().empty());
    EXPECT_TRUE(MONTA_FILTRO_CHECKLIST({{"FM", false}}, "TIPO").isEmpty());
    std::vector<CheckItem> many;
    for (int i = 0; i < 20; ++i)
        many.push_back({QString::number(i), true});
    // Of the 20 checked items 15 are bound.
    EXPECT_EQ(MONTA_FILTRO_CHECKLIST(many, "TIPO").values().size(), 15);
}

// A column as the searches compare it: upper-cased, then each accented letter replaced by its plain
// one, the letters bound as values.
TEST(Sql, AFoldedColumnReplacesEveryAccentedLetterByItsPlainOne) {
    const Sql folded = foldedColumn("NOME");
    EXPECT_TRUE(folded.text().startsWith(u"REPLACE("_qs)) << folded.text().toStdString();
    EXPECT_TRUE(folded.text().contains(u"UPPER(CAST(NOME AS VARCHAR(4000)))"_qs));
    const std::vector<FbValue>& values = folded.values();
    // Each REPLACE binds two values, the accented letter and its plain one. The map makes the
    // check independent of their nesting order.
    ASSERT_EQ(values.size() % 2, 0u);
    QMap<QString, QString> plain;
    for (std::size_t i = 0; i < values.size(); i += 2)
        plain[std::get<QString>(values[i])] = std::get<QString>(values[i + 1]);
    for (const auto& [accented, letter] :
         {std::pair{u"Ã"_qs, u"A"_qs}, std::pair{u"ã"_qs, u"A"_qs}, std::pair{u"Ç"_qs, u"C"_qs},
          std::pair{u"é"_qs, u"E"_qs}, std::pair{u"Ô"_qs, u"O"_qs}, std::pair{u"ú"_qs, u"U"_qs}})
        EXPECT_EQ(plain.value(accented), letter) << accented.toStdString();
    // The typed text must fold to the same letters as the column, or the two would never match.
    EXPECT_EQ(foldedForSearch(u"d'ávila Conceição"_qs), u"D'AVILA CONCEICAO"_qs);
}

TEST(Sql, FiltroLikePalavrasBindsThePatterns) {
    const Sql column = foldedColumn("NOME");
    // The expected condition for one word. The values of the column come before the pattern, as
    // its text does.
    const auto term = [&](const QString& pattern) {
        return " (" + column + Sql(" LIKE CAST(? AS VARCHAR(1000)) ESCAPE '\\')", pattern);
    };
    const auto expect = [](const Sql& actual, const Sql& expected) {
        EXPECT_EQ(actual.text(), expected.text());
        EXPECT_EQ(actual.values(), expected.values());
    };
    // Semicolons separate the words. The first must begin the column, giving CASA%, while a later
    // one may stand anywhere, giving %AZUL%.
    expect(FILTRO_LIKE_PALAVRAS("NOME", " casa ;azul"), term("CASA%") + " AND " + term("%AZUL%"));
    expect(FILTRO_LIKE_PALAVRAS("NOME", ""), term("%"));
    // The last piece keeps its blanks; an apostrophe stays in the bound value, never in the text;
    // the user's own wildcards match themselves; accents fold as the column's do.
    const Sql quoted = FILTRO_LIKE_PALAVRAS("NOME", "d'ávila; 50%_\\ ; x ");
    expect(quoted, term("D'AVILA%") + " AND " + term("%50\\%\\_\\\\%") + " AND " + term("% X %"));
    EXPECT_EQ(quoted.text().count('\''), 6); // only the three ESCAPE clauses
}

TEST(Sql, ConditionsJoinWithTheirValuesInOrder) {
    // The empty piece is skipped and leaves no stray AND behind.
    const Sql joined = joinAnd({FILTRO_LIKE_PALAVRAS("DESCON.CONTA", "12"),
                                {},
                                Sql("DESCON.BANCO = ?", u"001"_qs),
                                "DESCON.DATA_ENCERRA IS NULL",
                                MONTA_FILTRO_CHECKLIST({{"C", true}}, "DESCON.TIPO")});
    const Sql expected = " (" + foldedColumn("DESCON.CONTA") +
                         Sql(" LIKE CAST(? AS VARCHAR(1000)) ESCAPE '\\') AND DESCON.BANCO = ? AND "
                             "DESCON.DATA_ENCERRA IS NULL AND (  DESCON.TIPO = ?)",
                             u"12%"_qs, u"001"_qs, u"C"_qs);
    EXPECT_EQ(joined.text(), expected.text());
    EXPECT_EQ(joined.values(), expected.values());
    EXPECT_TRUE(joinAnd({{}, {}}).isEmpty());
}

} // namespace
