/*
 * Checks an inserter that gathers rows and sends several of them in one statement to a real
 * Firebird table, falling back to single rows when a block is refused. The fixture gives each test
 * a new database whose unique key lets a test provoke refusals, and whose trigger numbers the rows
 * as they arrive, so that reading them back by number shows the order of insertion. A test adds
 * its rows, flushes so that a shorter last block is written too, and reads back within the same
 * transaction.
 */
#include "core/db/BlockInsert.h"
#include "core/db/DbStatistics.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace audesp;

namespace {

// A table numbered by its trigger when written 0, as the staging tables are.
class BlockInsertTest : public ::testing::Test {
protected:
    // The order matters: the database must exist before it is attached to, and the trigger's text
    // needs both the table and the generator.
    void SetUp() override {
        params.database = dir.file(QStringLiteral("t.fdb"));
        FbAttachment::createDatabase(params);
        db.open(params);
        db.executeImmediate("CREATE TABLE T (CODIGO INTEGER NOT NULL PRIMARY KEY, CHAVE VARCHAR(10) NOT NULL "
                            "UNIQUE, VALOR NUMERIC(15,2), NOTA VARCHAR(20))");
        db.executeImmediate("CREATE GENERATOR GEN_T");
        db.executeImmediate("CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN IF (NEW.CODIGO = 0) THEN "
                            "NEW.CODIGO = GEN_ID(GEN_T, 1); END");
    }

    // Every row as "CODIGO|CHAVE|VALOR|NOTA", in CODIGO order.
    QStringList rows(FbTransaction& tr) {
        // CODIGO is handed out on insertion, so sorting by it gives the order in which the rows
        // went in. The amount is printed with two places, and a NULL is spelled out to tell it
        // from an empty text.
        FbStatement st(tr, "SELECT CODIGO, CHAVE, VALOR, NOTA FROM T ORDER BY CODIGO");
        FbResultSet rs = st.open();
        QStringList out;
        while (rs.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(rs.asInt64(0))
                       .arg(rs.asString(1),
                            rs.isNull(2) ? QStringLiteral("null") : rs.asDecimal(2).toString(2),
                            rs.isNull(3) ? QStringLiteral("null") : rs.asString(3));
        return out;
    }

    // Declared before the attachment because members are destroyed in reverse order: the database
    // is let go before its folder is removed.
    test::TempDir dir;
    FbConnectParams params;
    FbAttachment db;
};

const QStringList kColumns{QStringLiteral("CODIGO"), QStringLiteral("CHAVE"), QStringLiteral("VALOR"),
                           QStringLiteral("NOTA")};

// The 0 makes the trigger assign the number. The amount is dereferenced without a check, so it
// must be text that parses. A note left out is a NULL.
std::vector<FbValue> row(const QString& key, const char* amount, FbValue note = std::monostate{}) {
    return {std::int32_t(0), key, *Decimal::parse(std::string_view(amount)), std::move(note)};
}

TEST_F(BlockInsertTest, RowsGoInBlocksInTheirOrderWithTheColumnsTypes) {
    FbTransaction tr = db.begin();
    std::vector<std::size_t> refused;
    BlockInsert insert(
        tr, QStringLiteral("T"), kColumns, [&](std::size_t n, const DbError&) { refused.push_back(n); }, 3);
    ASSERT_EQ(insert.rowsPerBlock(), 3);
    // The counters run on for the whole process, so the test compares a difference rather than a
    // total.
    const DbStatistics before = dbStatistics();
    // Two full blocks and a shorter one; a NULL, an amount with more places than the column
    // keeps and a note written as text all convert as in a plain insert.
    for (int n = 1; n <= 7; ++n)
        insert.add(row(QStringLiteral("K%1").arg(n), n == 2 ? "1.005" : "10.50",
                       n == 5 ? FbValue(QStringLiteral("nota %1").arg(n)) : FbValue(std::monostate{})));
    insert.flush();
    // Seven rows in blocks of three make 3 + 3 + 1, hence three statements.
    EXPECT_EQ((dbStatistics() - before).executed, 3u);
    EXPECT_TRUE(refused.empty());
    // The second amount, 1.005, is rounded to the column's two places and comes back as 1.01.
    EXPECT_EQ(rows(tr),
              (QStringList{"1|K1|10.50|null", "2|K2|1.01|null", "3|K3|10.50|null", "4|K4|10.50|null",
                           "5|K5|10.50|nota 5", "6|K6|10.50|null", "7|K7|10.50|null"}));
}

TEST_F(BlockInsertTest, ARefusedBlockIsWrittenAgainRowByRowNamingEachRefusedRow) {
    struct Case {
        const char* name;
        std::vector<QString> keys; // a key seen before is refused by the UNIQUE constraint
        // Positions count from 0 over all the rows added, not within a block. In the second case 2
        // is the last row of the first block and 3 the first row of the next.
        std::vector<std::size_t> refused;
        QStringList kept;
    };
    const Case cases[] = {
        {"one bad row inside the first block", {"A", "B", "A", "C"}, {2}, {"A", "B", "C"}},
        {"bad rows on both sides of a block boundary",
         {"A", "B", "B", "A", "C", "D"},
         {2, 3},
         {"A", "B", "C", "D"}},
        {"a bad row alone in the last, shorter block", {"A", "B", "C", "A"}, {3}, {"A", "B", "C"}},
    };
    // In the first case the block A, B, A is refused as a whole and then written row by row: A and
    // B go in, position 2 is reported, and C follows with the flush.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FbTransaction tr = db.begin();
        std::vector<std::size_t> refused;
        QStringList messages;
        BlockInsert insert(
            tr, QStringLiteral("T"), kColumns,
            [&](std::size_t n, const DbError& e) {
                refused.push_back(n);
                messages << e.message();
            },
            3);
        for (const QString& key : c.keys)
            insert.add(row(key, "1"));
        insert.flush();
        EXPECT_EQ(refused, c.refused);
        for (const QString& message : messages)
            EXPECT_TRUE(message.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
                << message.toStdString();
        QStringList kept;
        // Only the key is compared. A generator does not take back numbers used by refused rows,
        // so CODIGO may have gaps.
        for (const QString& line : rows(tr))
            kept << line.section(QLatin1Char('|'), 1, 1);
        EXPECT_EQ(kept, c.kept);
        // Undoes the case's rows, since the next one uses the same keys and would otherwise be
        // refused on its first row.
        tr.rollback();
    }
}

TEST_F(BlockInsertTest, ALongRowShortensTheBlockWithinTheStatementLimit) {
    // Sixty long column names make the statement's text long enough for its size, not the
    // requested 100 rows, to set the block.
    db.executeImmediate("CREATE TABLE W (" + [] {
        Sql columns;
        for (int n = 0; n < 60; ++n)
            columns += (n ? Sql(", ") : Sql()) +
                       Sql::identifier(QStringLiteral("A_RATHER_LONG_COLUMN_NAME_%1").arg(n)) + " INTEGER";
        return columns;
    }() + ")");
    QStringList columns;
    for (int n = 0; n < 60; ++n)
        columns << QStringLiteral("A_RATHER_LONG_COLUMN_NAME_%1").arg(n);
    // Begun after the table was created, so that the transaction can see it.
    FbTransaction tr = db.begin();
    BlockInsert insert(
        tr, QStringLiteral("W"), columns, [](std::size_t, const DbError& e) { FAIL() << e.what(); }, 100);
    EXPECT_LT(insert.rowsPerBlock(), 100);
    EXPECT_GT(insert.rowsPerBlock(), 1);
    // One row more than a block holds: this proves that the server takes a block of the computed
    // size and that the remainder is written by the flush.
    for (int r = 0; r < insert.rowsPerBlock() + 1; ++r)
        insert.add(std::vector<FbValue>(60, FbValue(std::int32_t(r))));
    insert.flush();
    FbStatement count(tr, "SELECT COUNT(*) FROM W");
    FbResultSet rs = count.open();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asInt64(0), insert.rowsPerBlock() + 1);
}

} // namespace
