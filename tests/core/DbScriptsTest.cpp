/*
 * Checks how SQL scripts are split into statements and what the databases built from the scripts
 * then do. The splitter test works on text alone. The database tests call SuiteFixture::createAll
 * first and attach to the resulting paths afterwards, an order they depend on. One inserts rows
 * and reads back values the inserts did not supply, the other runs the demo scripts against the
 * new schema.
 */
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

// A plain split at ';' would break on the heading comment, the quoted default, the block comment
// and the string with a doubled quote. Between the two SET TERM lines '^' ends a statement, so the
// semicolons inside the trigger stay part of it. Comments, COMMIT and the SET TERM lines
// themselves do not appear in the result.
TEST(SqlScript, SplitsAtTheCurrentTerminatorOutsideQuotesAndComments) {
    const QString script = QStringLiteral("-- heading; with a semicolon\n"
                                          "CREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
                                          "/* block; comment */ INSERT INTO A VALUES ('a''b;');\n"
                                          "COMMIT;\n"
                                          "SET TERM ^ ;\n"
                                          "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = ';'; END^\n"
                                          "SET TERM ; ^\n"
                                          "DROP TABLE A;");
    const QStringList got = splitSqlScript(script);
    const QStringList want = {
        "CREATE TABLE A (X VARCHAR(5) DEFAULT ';')",
        "INSERT INTO A VALUES ('a''b;')",
        "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = ';'; END",
        "DROP TABLE A",
    };
    EXPECT_EQ(got, want);
}

TEST(SuiteDatabases, ScriptsBuildTheDatabasesAndTheirTriggersWork) {
    SuiteFixture suite(QStringLiteral("2014"));
    suite.createAll();

    FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
    // SEQ goes in as 0 in both rows and is read back as 1 and 2, so the numbering must come from
    // the database.
    RowBuilder(year, QStringLiteral("PCASP_LOG"))
        .set(QStringLiteral("SEQ"), 0)
        .set(QStringLiteral("REF"), "01")
        .insert();
    RowBuilder(year, QStringLiteral("PCASP_LOG"))
        .set(QStringLiteral("SEQ"), 0)
        .set(QStringLiteral("REF"), "02")
        .insert();
    // CATEC is not set here; it is read back as 3.1.90.11.00, the five codes joined by dots.
    RowBuilder(year, QStringLiteral("TABCATEC"))
        .set(QStringLiteral("CATEGORIA"), "3")
        .set(QStringLiteral("GRUPO"), "1")
        .set(QStringLiteral("MODALIDADE"), "90")
        .set(QStringLiteral("ELEMENTO"), "11")
        .set(QStringLiteral("DESDOBRO"), "00")
        .set(QStringLiteral("NOME"), " Vencimentos")
        .insert();

    // Begun after the inserts, so that their rows are there to be seen; both queries below share
    // it.
    FbTransaction tr = year.begin();
    FbStatement log(tr, "SELECT SEQ, DATA FROM PCASP_LOG ORDER BY SEQ");
    FbResultSet rs = log.open();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asInt("SEQ"), 1);
    // DATA was not supplied either. Its value depends on the day of the run, so only its validity
    // is checked.
    EXPECT_TRUE(rs.asDate("DATA").isValid());
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asInt("SEQ"), 2);

    FbStatement catec(tr, "SELECT CATEC FROM TABCATEC");
    FbResultSet c = catec.open();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.asString(0), QStringLiteral("3.1.90.11.00"));

    for (const QString& path : {suite.tcePcaspPath(), suite.tcePath()}) {
        FbAttachment court(SuiteFixture::params(path, QStringLiteral("WIN1252")));
        EXPECT_TRUE(court.isOpen()) << path.toStdString();
    }
}

} // namespace

namespace {

// The demo installation's rows load into databases built from the current scripts, so the run
// command keeps working as the schema grows.
TEST(DemoData, LoadsIntoDatabasesBuiltFromTheScripts) {
    audesp::test::SuiteFixture suite;
    suite.createAll();
    const std::pair<QString, QString> databases[] = {{suite.yearDatabasePath(), QStringLiteral("durv_ano")},
                                                     {suite.tcePcaspPath(), QStringLiteral("tce_pcasp")},
                                                     {suite.tcePath(), QStringLiteral("tce")}};
    int loaded = 0;
    for (const auto& [path, name] : databases) {
        audesp::FbAttachment db(audesp::test::SuiteFixture::params(path));
        const QDir demo(audesp::test::scriptFolder() + QStringLiteral("demo"));
        // The dot after the name keeps "tce" from also picking up the tce_pcasp scripts. The
        // pattern needs two dots, so it does not match the plain tce.sql, which is added
        // separately below and cannot be listed twice. Sorting by name fixes the order of
        // execution.
        QStringList files = demo.entryList({name + QStringLiteral(".*.sql")}, QDir::Files, QDir::Name);
        if (demo.exists(name + QStringLiteral(".sql")))
            files.prepend(name + QStringLiteral(".sql"));
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            // A script that fails does not stop the loop: the trace names it and the remaining
            // files still run. It is counted as well, since loaded tells how many were tried.
            EXPECT_NO_THROW(audesp::test::runScript(db, demo.filePath(file)));
            ++loaded;
        }
    }
    // A missing demo folder gives an empty list, and the loops would then pass without running
    // anything.
    EXPECT_GE(loaded, 2);
}

} // namespace
