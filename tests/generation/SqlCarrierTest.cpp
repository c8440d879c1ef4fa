/*
 * Sends one awkward text through six ways of building or running a query and expects each to find
 * just the row that holds it, then checks that three read helpers run in read-only transactions
 * while an update takes effect. Each test gets its own year database, with the value in row 1 and
 * two decoys in rows 2 and 3. The cases are tables of named lambdas run in a loop, so a new call
 * site is covered by adding an entry that returns its result as text.
 */
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/SqlFilters.h"
#include "core/lookup/SupplierLookup.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace audesp;
using namespace audesp::test;

namespace {

// Quotes, both LIKE wildcards and letters Windows-1252 holds in one byte each.
const QString kValue = QString::fromUtf8("O'Brien 100%_ação");

class SqlCarrier : public ::testing::Test {
protected:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(SuiteFixture::params(suite.yearDatabasePath()));
        // Each decoy is found only when the value's "%" or "_" acts as a wildcard.
        const QString rows[] = {kValue, QString::fromUtf8("O'Brien 100ab_ação"),
                                QString::fromUtf8("O'Brien 100%Xação")};
        // NOME and INSMF get the same text because the checklist filter and the run query search
        // INSMF while the result is read from NOME. CODIF runs from 1 to 3: row 1 is the value
        // itself, and row 3 is the one the update test changes.
        for (int n = 0; n < 3; ++n)
            RowBuilder(db, "DESFOR").set("CODIF", n + 1).set("NOME", rows[n]).set("INSMF", rows[n]).insert();
    }

    static QStringList names(ClientDataSet& rows) {
        QStringList out;
        for (int n = 0; n < rows.recordCount(); ++n)
            out << rows.recordAt(n).fieldByName("NOME").asString();
        return out;
    }

    SuiteFixture suite;
    FbAttachment db;
    ScriptedInteraction ui;
    generation::RunLog log{ui};
};

TEST_F(SqlCarrier, AValueReachesTheDatabaseBoundAndUnchangedThroughEveryCallSite) {
    const struct {
        const char* site;
        std::function<QStringList()> found;
    } cases[] = {
        {"lookup filter",
         [&] {
             SupplierLookup lookup(db);
             lookup.search(SupplierLookup::Option::CnpjCpf, SupplierLookup::Match::Contem, kValue);
             return names(lookup.Query1());
         }},
        {"checklist filter",
         [&] {
             ClientDataSet rows;
             openQuery(rows, db,
                       "SELECT NOME FROM DESFOR WHERE " + MONTA_FILTRO_CHECKLIST({{kValue, true}}, "INSMF"));
             return names(rows);
         }},
        {"word search",
         [&] {
             ClientDataSet rows;
             openQuery(rows, db, "SELECT NOME FROM DESFOR WHERE " + FILTRO_LIKE_PALAVRAS("NOME", kValue));
             return names(rows);
         }},
        {"run sql",
         [&] {
             ClientDataSet rows("QrGeral");
             generation::RunEnv env{db, log};
             EXPECT_TRUE(generation::sql(env, rows, "Fornecedores",
                                         Sql("SELECT NOME FROM DESFOR WHERE NOME = ?", kValue)));
             return names(rows);
         }},
        {"run query",
         [&] {
             return QStringList{
                 generation::query::firstText(db, Sql("SELECT NOME FROM DESFOR WHERE INSMF = ?", kValue))
                     .value_or("<none>")};
         }},
        {"current-account statement",
         [&] {
             ClientDataSet rows;
             openQuery(rows, db, "SELECT NOME FROM DESFOR WHERE CODIF > 0" + Sql(" AND NOME = ? ", kValue));
             return names(rows);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        // Joining the names makes a stray match visible: a wildcard that let a decoy in would give
        // two names with " | " between them, and a lost row would give an empty text.
        EXPECT_EQ(c.found().join(" | "), kValue);
    }

    // Stored as Windows-1252, one byte per letter.
    FbTransaction tr = db.begin();
    FbStatement length(tr, Sql("SELECT OCTET_LENGTH(NOME) FROM DESFOR WHERE CODIF = ?", 1));
    FbResultSet rs = length.open();
    ASSERT_TRUE(rs.next());
    // Seven characters for O'Brien, a space, three digits, the two wildcards and the four letters
    // of the last word make 17. UTF-8 would need 19, since ç and ã take two bytes each there.
    EXPECT_EQ(rs.asInt(0), 17);
}

// The run's reads write nothing, so they start no write transaction (whose commit is a forced
// write): the engine says so of the transaction each read runs in; the run's writes still write.
TEST_F(SqlCarrier, TheRunsReadsRunReadOnlyAndItsStatementsWrite) {
    // CURRENT_TRANSACTION makes the query report on whichever transaction runs it, so each helper
    // answers for its own.
    const Sql readOnly =
        "SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION";
    // hasRow tells just whether a row came back, so its case moves the flag into the WHERE clause;
    // a true result prints as "1", the same text the other two read from the column.
    const struct {
        const char* site;
        std::function<QString()> readOnly;
    } cases[] = {
        {"run sql",
         [&] {
             ClientDataSet rows("QrGeral");
             generation::RunEnv env{db, log};
             EXPECT_TRUE(generation::sql(env, rows, "Leitura", readOnly));
             return rows.isEmpty() ? QString() : rows.recordAt(0).field(0).asString();
         }},
        {"first text", [&] { return generation::query::firstText(db, readOnly).value_or("<none>"); }},
        {"has row",
         [&] { return QString::number(generation::query::hasRow(db, readOnly + " AND MON$READ_ONLY = 1")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(c.readOnly().toStdString(), "1");
    }
    EXPECT_EQ(generation::query::executePresent(db, Sql("UPDATE DESFOR SET NOME = 'X' WHERE CODIF = ?", 3)),
              1u);
    // firstText runs read-only and so not in the update's transaction; seeing X here means the
    // write was committed.
    EXPECT_EQ(generation::query::firstText(db, Sql("SELECT NOME FROM DESFOR WHERE CODIF = ?", 3)), "X");
}

} // namespace
