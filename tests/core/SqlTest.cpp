#include "core/db/Sql.h"
#include "core/db/DbError.h"
#include "core/db/SqlFilters.h"

#include "support/PrintQt.h"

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
static_assert(!std::is_constructible_v<Sql, const char*>);
static_assert(!std::is_constructible_v<Sql, std::string>);
static_assert(!std::is_constructible_v<Sql, QByteArray>);
static_assert(!std::is_constructible_v<Sql, QLatin1String>);

TEST(Sql, IdentifierRefusesWhatIsNoPlainName) {
    EXPECT_EQ(Sql::identifier("ADP_CCR_BANCARIO").text(), "ADP_CCR_BANCARIO");
    EXPECT_EQ(Sql::identifier("ug12").text(), "ug12");
    EXPECT_EQ(Sql::identifier("RDB$DB_KEY").text(), "RDB$DB_KEY");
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
    EXPECT_EQ(inValues("T.A", {}).text(), "1 = 0");
    EXPECT_EQ(inValues("T.A", texts({"x", "y"})).text(), "(T.A IN (?, ?))");
    std::vector<FbValue> many;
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
    const Sql null = MONTA_FILTRO_CHECKLIST({{"", true}, {"FM", false}}, "TIPO");
    EXPECT_EQ(null.text(), "(  TIPO IS NULL)");
    EXPECT_TRUE(null.values().empty());
    EXPECT_TRUE(MONTA_FILTRO_CHECKLIST({{"FM", false}}, "TIPO").isEmpty());
    std::vector<CheckItem> many;
    for (int i = 0; i < 20; ++i)
        many.push_back({QString::number(i), true});
    EXPECT_EQ(MONTA_FILTRO_CHECKLIST(many, "TIPO").values().size(), 15);
}

TEST(Sql, FiltroLikePalavrasBindsThePatterns) {
    const Sql words = FILTRO_LIKE_PALAVRAS("NOME", " casa ;azul");
    EXPECT_EQ(words.text(), " (Upper(NOME) LIKE CAST(? AS VARCHAR(1000)) ESCAPE '\\') AND  (Upper(NOME) LIKE "
                            "CAST(? AS VARCHAR(1000)) ESCAPE '\\')");
    EXPECT_EQ(words.values(), texts({"CASA%", "%AZUL%"}));
    EXPECT_EQ(FILTRO_LIKE_PALAVRAS("NOME", "").values(), texts({"%"}));
    // The last piece keeps its blanks; an apostrophe stays in the bound value, never in the text;
    // the user's own wildcards match themselves.
    const Sql quoted = FILTRO_LIKE_PALAVRAS("NOME", "d'ávila; 50%_\\ ; x ");
    EXPECT_EQ(quoted.values(), texts({u"D'áVILA%"_qs, "%50\\%\\_\\\\%", "% X %"}));
    EXPECT_EQ(quoted.text().count('\''), 6); // only the three ESCAPE clauses
}

TEST(Sql, ConditionsJoinWithTheirValuesInOrder) {
    const Sql joined = joinAnd({FILTRO_LIKE_PALAVRAS("DESCON.CONTA", "12"),
                                {},
                                Sql("DESCON.BANCO = ?", u"001"_qs),
                                "DESCON.DATA_ENCERRA IS NULL",
                                MONTA_FILTRO_CHECKLIST({{"C", true}}, "DESCON.TIPO")});
    EXPECT_EQ(joined.text(),
              " (Upper(DESCON.CONTA) LIKE CAST(? AS VARCHAR(1000)) ESCAPE '\\') AND DESCON.BANCO = ? AND "
              "DESCON.DATA_ENCERRA IS NULL AND (  DESCON.TIPO = ?)");
    EXPECT_EQ(joined.values(), texts({"12%", "001", "C"}));
    EXPECT_TRUE(joinAnd({{}, {}}).isEmpty());
}

} // namespace
