/*
 * Compares a select run directly with the same select wrapped by selectInBlock, on a Firebird
 * database created for the fixture. Both results pass through the same row formatter, so a
 * difference can come from the block alone. The refusal test needs no database, because the
 * exception comes while the block is being built.
 */
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/Sql.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace audesp;

namespace {

class SelectInBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        params.database = dir.file(QStringLiteral("t.fdb"));
        // The database must exist before it is opened, and the table before the transaction that
        // fills it begins.
        FbAttachment::createDatabase(params);
        db.open(params);
        db.executeImmediate("CREATE TABLE T (K VARCHAR(10), N INTEGER, D DATE, V NUMERIC(15,2))");
        FbTransaction tr = db.begin();
        for (const Sql& insert : {Sql("INSERT INTO T VALUES ('a?b', 1, '2016-01-01', 1.25)"),
                                  Sql("INSERT INTO T VALUES ('a?b', 2, '2016-06-30', -0.01)"),
                                  Sql("INSERT INTO T VALUES ('c', 3, '2016-12-31', 100000000000.10)"),
                                  Sql("INSERT INTO T VALUES ('c', NULL, NULL, NULL)"),
                                  Sql("INSERT INTO T VALUES (NULL, 5, '2017-01-01', 7)")})
            FbStatement(tr, insert).execute();
        // Committed because rows() reads in a transaction of its own.
        tr.commit();
    }

    // Each row as "K|amount|count|amount", NULLs as "null".
    QStringList rows(const Sql& select) {
        FbTransaction tr = db.beginRead();
        FbStatement st(tr, select);
        FbResultSet rs = st.open();
        QStringList out;
        const auto text = [&rs](int c) { return rs.isNull(c) ? QStringLiteral("null") : rs.asString(c); };
        const auto amount = [&rs](int c) {
            return rs.isNull(c) ? QStringLiteral("null") : rs.asDecimal(c).toString(2);
        };
        while (rs.next())
            out << QStringList{text(0), amount(1), text(2), amount(3)}.join(QLatin1Char('|'));
        return out;
    }

    test::TempDir dir;
    FbConnectParams params;
    FbAttachment db;
};

// The block returns what the select returns: its integer and date values held by variables, a "?"
// in quoted text or a comment left as written, NULLs and exact amounts kept.
TEST_F(SelectInBlockTest, ReturnsWhatTheSelectReturns) {
    // Eight question marks but six values: those in 'x?' and in the comment are no placeholders.
    // Counting them would shift the values that follow.
    const Sql select =
        Sql("SELECT K, SUM(CASE WHEN D < ? THEN V END), COUNT(*), SUM(V) FROM T "
            "WHERE K <> 'x?' /* ? */ AND (N IS NULL OR N IN (?, ?, ?)) AND ",
            QDate(2016, 12, 31), std::int32_t(1), std::int32_t(3), std::int64_t(5)) +
        Sql("COALESCE(D, ?) <= ? GROUP BY K ORDER BY K", QDate(2016, 1, 1), QDate(2016, 12, 31));
    const QStringList plain = rows(select);
    // The row with N = 2 falls out of the IN list, and the NULL key fails K <> 'x?'. Group c
    // counts two rows, as the one with NULLs passes through N IS NULL and COALESCE. Its first sum
    // is null because 2016-12-31 is not before itself.
    EXPECT_EQ(plain,
              (QStringList{QStringLiteral("a?b|1.25|1|1.25"), QStringLiteral("c|null|2|100000000000.10")}));
    // One name and type per output column, in select order; rows() reads by position, so the names
    // may differ from the select.
    EXPECT_EQ(rows(selectInBlock(select, {{"K", "TYPE OF COLUMN T.K"},
                                          {"TOTAL", "TYPE OF COLUMN T.V"},
                                          {"ENTRIES", "BIGINT"},
                                          {"AMOUNT", "TYPE OF COLUMN T.V"}})),
              plain);
}

// A value a variable cannot hold here is refused before the engine sees the statement.
TEST(SelectInBlock, RefusesValuesOtherThanIntegersAndDates) {
    // std::monostate is a bound NULL, refused just like the text.
    for (const Sql& select : {Sql("SELECT K FROM T WHERE K = ?", QStringLiteral("a")),
                              Sql("SELECT K FROM T WHERE N = ?", std::monostate{})})
        EXPECT_THROW(selectInBlock(select, {{"K", "VARCHAR(10)"}}), DbError);
}

} // namespace
