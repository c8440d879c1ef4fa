#include "KindsFixture.h"

#include "support/SqlScript.h"

#include <QDir>

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// What one run gave: its outcome, its document and its error log.
struct Outcome {
    generation::StepResult result;
    QByteArray xml;
    QStringList errors;
};

// Runs `ctx` twice from the same year database, once with the kinds taking their sums from one
// read of the journal and once with each reading its own, and expects the same document and the
// same log. The test goes on from the database of the one read.
template <class Fixture> Outcome expectSameBothWays(Fixture& f, const generation::RunContext& ctx) {
    SCOPED_TRACE(ctx.choices.month);
    const QString path = f.suite.yearDatabasePath();
    const QString copy = path + QStringLiteral(".own.fdb");
    const auto outcome = [&](bool once) {
        f.readJournalOnce = once;
        const generation::StepResult result = f.run(ctx);
        return Outcome{result, f.written(false), f.log.errors()};
    };
    f.db.close();
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(path, copy));
    f.db.open(SuiteFixture::params(copy));
    const Outcome own = outcome(false);
    f.db.close();
    QFile::remove(copy);
    f.db.open(SuiteFixture::params(path));
    const Outcome once = outcome(true);
    EXPECT_EQ(once.result, own.result);
    // Where the two first differ, rather than both whole.
    const auto firstDifference = [](const auto& a, const auto& b) {
        qsizetype at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        return at;
    };
    if (const qsizetype at = firstDifference(once.errors, own.errors);
        at < once.errors.size() || at < own.errors.size())
        ADD_FAILURE() << "error line " << at << ":\n  one read: " << once.errors.value(at).toStdString()
                      << "\n  own:      " << own.errors.value(at).toStdString();
    if (const qsizetype at = firstDifference(once.xml, own.xml); at < once.xml.size() || at < own.xml.size())
        ADD_FAILURE() << "document at " << at
                      << ":\n  one read: " << once.xml.mid(at - 200, 400).toStdString()
                      << "\n  own:      " << own.xml.mid(at - 200, 400).toStdString();
    return once;
}

class JournalPass : public KindsDb {};

// Every kind of the fixture with an opening and movements of March, and what the shared read must
// sum and order exactly as each kind's own statement: Windows-1252 letters the engine orders by
// their bytes, a location of two units (the
// kinds of the budget entity count its entries twice, the others once), an entity without its
// register, entries lacking a detail and, in the closings, details left in zero-balance accounts.
TEST_F(JournalPass, SumsAndOrdersEveryKindAsItsOwnStatement) {
    RowBuilder(db, "TABUNIDADE")
        .set("PODER", "02")
        .set("ORGAO", "01")
        .set("UNIDADE", "02")
        .set("CODLO", "020101")
        .set("CODAUDESP", 2102)
        .insert();
    for (const auto& [kind, account] : kKindAccounts) {
        kindEntry(kind, QDate(2016, 2, 10), 10000, 0);
        kindEntry(kind, QDate(2016, 3, 5), 0, 3000);
        kindEntry(kind, QDate(2016, 3, 6), 2000, 0, {{"FONGRUPO", "12"}, {"NDOC", "8"}, {"MES", "4"}});
        kindEntry(kind, QDate(2016, 3, 7), 500, 0, {{"NDOC", std::nullopt}, {"CDFUNCAO", std::nullopt}});
        kindEntry(kind, QDate(2016, 3, 8), 700, 0, {}, 4, 7); // entity 7 has no register
        kindEntry(kind, QDate(2016, 12, 10), 100, 0, {{"NDOC", "9"}});
        kindEntry(kind, QDate(2016, 12, 31), 0, 100, {{"NDOC", "10"}}, 32);
    }
    kindEntry(25, QDate(2016, 3, 9), 100, 0, {{"NUMCONTRATO", "4\xC3\xA9"}});     // "4é"
    kindEntry(25, QDate(2016, 3, 9), 100, 0, {{"NUMCONTRATO", "4\xC5\xB8"}});     // "4Ÿ", byte 9F
    kindEntry(25, QDate(2016, 3, 9), 100, 0, {{"NUMCONTRATO", "4\xE2\x82\xAC"}}); // "4€", byte 80
    for (const char* supplier : {"12345678000190", "\xC3\xA9", "\xE2\x82\xAC", "\xC5\xB8"})
        entry(QDate(2016, 3, 9), 4, kFornecedor, 0, 100, {{"FORN_TIPO", "1"}, {"FORN_IDENT", supplier}});
    caixa(QDate(2016, 3, 9), 4, 100, 0);
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    for (const auto& ctx : {context(choices(3)), context(choices(3, generation::Package::Conjunto)),
                            context(choices(13)), context(choices(14))})
        EXPECT_FALSE(expectSameBothWays(*this, ctx).xml.isEmpty());
}

// Kinds that share accounts are read by one statement, however they are chained: here (20) with
// (21) on a later account of the chart than the one (21) shares with (22). An entry of a shared
// account counts for each of its kinds.
TEST_F(JournalPass, KindsThatShareAccountsAreReadTogether) {
    exec("UPDATE CONPLA_TCE SET ESPECIFIC = '(21)(22)' WHERE BALCO = '811140100'");
    exec("UPDATE CONPLA_TCE SET ESPECIFIC = '(20)(21)' WHERE BALCO = '811230100'");
    for (int kind : {9, 10, 20, 21, 22}) {
        kindEntry(kind, QDate(2016, 2, 10), 10000, 0);
        kindEntry(kind, QDate(2016, 3, 5), 0, 3000);
    }
    EXPECT_FALSE(expectSameBothWays(*this, context(choices(3))).xml.isEmpty());
    EXPECT_EQ(rows("SELECT TRIM(CONTACONTABIL), SALDOFINAL FROM ADP_CCR_DEVOLADIANTAMENTO ORDER BY 1"),
              (QStringList{"811140100|70.00", "811230100|70.00", "811240100|70.00"}));
    EXPECT_EQ(rows("SELECT TRIM(CONTACONTABIL) FROM ADP_CCR_CONCESSAOCONVENIO ORDER BY 1"),
              (QStringList{"811140100", "811250100"}));
}

// Details that differ only in trailing blanks are one key, as the engine groups them. Which of the
// texts the key then carries the engine leaves open; the shared read keeps the last one read.
TEST_F(JournalPass, DetailsThatDifferOnlyInTrailingBlanksAreOneKey) {
    kindEntry(25, QDate(2016, 3, 5), 10000, 0);
    kindEntry(25, QDate(2016, 3, 6), 2000, 0, {{"NUMCONTRATO", "44  "}});
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once);
        readJournalOnce = once;
        run(3);
        const QByteArray xml = written(false);
        EXPECT_EQ(values(xml, QStringLiteral("MovimentoDebito")), QStringList{"120.00"});
        EXPECT_EQ(rows("SELECT TRIM(NUMEROCONTRATO), MOVIMENTODEBITO FROM ADP_CCR_CONTRATOS"),
                  QStringList{"44|120.00"});
    }
}

// The revenue codes kind (4) rewrites are read as rewritten by every kind that reads them, and a
// journal the shared read cannot read leaves each kind to fail on its own, as it says.
TEST_F(JournalPass, ReadsWhatTheRunChangedAndFailsAsEachKind) {
    for (int kind : {4, 5, 6, 18})
        kindEntry(kind, QDate(2016, 3, 5), 10000, 0, {{"CODRE", "1.1.1.2.50.01"}});
    kindEntry(9, QDate(2016, 3, 5), 10000, 0);
    caixa(QDate(2016, 3, 9), 4, 100, 0);
    EXPECT_FALSE(expectSameBothWays(*this, context(choices(3))).xml.isEmpty());
    EXPECT_TRUE(log.errors().filter(QStringLiteral("1.1.1.2.50.01")).isEmpty())
        << log.errors().join('\n').toStdString();

    exec("ALTER TABLE CONDIA_TCE DROP NDOC");
    expectSameBothWays(*this, context(choices(3)));
    EXPECT_FALSE(log.errors().filter(QStringLiteral("NDOC")).isEmpty())
        << log.errors().join('\n').toStdString();
}

// The demo installation: its March, alone and joint, and its closings come out the same.
class DemoPass : public CurrentAccountDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
        suite.createTcePcasp();
        court.open(SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        audesp::test::runScript(court, QDir(audesp::test::scriptFolder() + QStringLiteral("demo"))
                                           .filePath(QStringLiteral("tce_pcasp.sql")));
        courtDatabase = &court;
    }

    FbAttachment court;
};

TEST_F(DemoPass, TheDemoComesOutTheSame) {
    for (int month : {1, 2})
        ASSERT_EQ(run(month), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    for (const auto& ctx : {context(choices(3)), context(choices(3, generation::Package::Conjunto)),
                            context(choices(13)), context(choices(14))})
        EXPECT_FALSE(expectSameBothWays(*this, ctx).xml.isEmpty());
}

} // namespace
