/*
 * Runs the demo municipality's trial balance from the database to the XML document and checks the
 * outcome. Each test creates its own year database and loads the demo rows; the two that write a
 * document also need the output folder and AUDESP.INI in place before MonthlyRun starts. The run
 * is given one document step, made of a computation, a writer and settings, and takes its answers
 * from the scripted ui. The first test keeps the stored balance, the second tries both the stored
 * and the recomputed one, and the last calls the computation directly without a run.
 */
#include "bindings/BalanceteContabil.h"
#include "bindings/DocumentWriter.h"
#include "bindings/SchemaPackage.h"
#include "generation/RunLog.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/ContasContabeis.h"
#include "monthly/MonthlyRun.h"
#include "monthly/PreparaDocumentos.h"

#include "bindings/StructuralSchema.h"
#include "support/DbRows.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::monthly;

namespace {

// Takes the place of the real computation where the stored trial balance is to be used, so a call
// to it is itself the error.
class NoComputation : public TrialBalanceComputation {
public:
    std::optional<QString> CALCULA_BALANCETE(int, int, const QString&) override {
        // Records the failure without stopping, so the run finishes and the later checks still
        // report.
        ADD_FAILURE() << "March is in the demo";
        return std::nullopt;
    }
};

// The demo municipality's city hall sends its trial balance of March.
TEST(Demo, MarchTrialBalanceOfTheCityHall) {
    test::SuiteFixture suite(QStringLiteral("2016"));
    suite.createYearDatabase();
    FbAttachment db(test::SuiteFixture::params(suite.yearDatabasePath()));
    // The demo rows (chart included) as the demo installation loads them.
    test::loadDemoYear(db);
    const QString output = suite.dataFolder() + QStringLiteral("xml/");
    ASSERT_TRUE(QDir().mkpath(output));
    QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section name is the same number that MonthlyRun receives below, and DIR2016 names the
    // output folder. The 6101 at the end of SIAFI_CODIGO comes back in the document as
    // gen:Municipio.
    ini.write(
        ("[46123456000190]\r\nDIR2016=" + output + "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\n")
            .toUtf8());
    // Closing writes the buffered text to disk, so the run can read the complete settings.
    ini.close();

    test::ScriptedInteraction ui;
    generation::RunLog log(ui);
    NoComputation computation;
    const xml::CourtDocumentWriter writer(QStringLiteral("8.21.16.42"), nullptr);
    MonthlyDocuments steps;
    // The settings carry a fixed date, so the outcome does not depend on the day the test runs.
    addContaContabilStep(steps, computation, writer, [] {
        return ContasContabeisSettings{QStringLiteral("2016"), QDate(2016, 4, 5), {}};
    });
    generation::MonthlyChoices choices;
    choices.package = generation::Package::Isolado;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    // The items are indexed by the enum's value. This one matches the only step registered above.
    choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
    ui.answer(false); // keep the demo's trial balance
    MonthlyRun run(db, log, steps, QStringLiteral("46123456000190"));

    EXPECT_EQ(run.execute(choices), RunOutcome::Recorded);
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    // The name is built from the same package, year and month as the choices; if they differ, the
    // file is not found.
    QFile file(output + balanceteFileName(generation::Package::Isolado, QStringLiteral("2016"), 3));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
    // A count that belongs to the demo data, so a change to the demo's March rows may change it.
    // The lower-case test expects the same number.
    EXPECT_EQ(written.count("<MovimentoMensal>"), 56);
    EXPECT_TRUE(written.contains("<gen:Entidade>12345</gen:Entidade>"));
    EXPECT_TRUE(written.contains("<gen:Municipio>6101</gen:Municipio>"));

    // The demo installation's schema package, found where the document's own schema location
    // points, takes the document and refuses it without its entity.
    const test::TempDir package;
    xml::writeSchemaPackage(package.path(), QStringLiteral("2016"));
    // schemaLocation holds a namespace and a path separated by a space. The pattern skips the
    // namespace and the leading ../ and captures the rest, which is then looked up inside the
    // temporary package folder.
    const QRegularExpressionMatch location =
        QRegularExpression(QStringLiteral("schemaLocation=\"[^ \"]+ \\.\\./([^\"]+)\""))
            .match(QString::fromLatin1(written));
    ASSERT_TRUE(location.hasMatch());
    EXPECT_EQ(location.captured(1), QStringLiteral("dadoscontabeis/AUDESP_CONTASCONTABEIS_2016_A.XSD"));
    const QString schema = package.file(location.captured(1));
    EXPECT_EQ(xml::schemaFileErrors(written, schema), QStringList());
    // The same bytes without the entity must fail. Otherwise an empty error list above could also
    // come from a schema that checks nothing.
    QByteArray broken = written;
    // This exact text was checked for above, which matters because replace changes nothing when it
    // finds no match.
    broken.replace("<gen:Entidade>12345</gen:Entidade>", "");
    EXPECT_FALSE(xml::schemaFileErrors(broken, schema).isEmpty());
}

// The chart's type read one way everywhere: the demo's synthetic accounts typed "s" stay synthetic,
// and March's totals over its analytic accounts still balance, the accounts computed from the
// journal or kept as stored alike.
TEST(Demo, ASyntheticAccountTypedInLowerCaseIsSynthetic) {
    for (const bool recompute : {false, true}) {
        SCOPED_TRACE(recompute ? "recomputed" : "kept");
        // Each pass has its own folder and database, so what the first one leaves behind cannot
        // reach the one that recomputes.
        test::SuiteFixture suite(QStringLiteral("2016"));
        suite.createYearDatabase();
        FbAttachment db(test::SuiteFixture::params(suite.yearDatabasePath()));
        test::loadDemoYear(db);
        // Comes after the demo rows are loaded and before the run. A reader that knew only the
        // capital letter would take these accounts for analytic and count their sums on top of
        // their details.
        test::exec(db, "UPDATE CONPLA_TCE SET TIPO = 's' WHERE TIPO = 'S'");
        const QString output = suite.dataFolder() + QStringLiteral("xml/");
        ASSERT_TRUE(QDir().mkpath(output));
        QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[46123456000190]\r\nDIR2016=" + output +
                   "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\n")
                      .toUtf8());
        ini.close();

        test::ScriptedInteraction ui;
        generation::RunLog log(ui);
        // The real computation this time, because the second pass answers yes and needs the
        // balance worked out from the journal.
        BalanceteComputation computation(db, ui);
        const xml::CourtDocumentWriter writer(QStringLiteral("8.21.16.42"), nullptr);
        MonthlyDocuments steps;
        addContaContabilStep(steps, computation, writer, [] {
            return ContasContabeisSettings{QStringLiteral("2016"), QDate(2016, 4, 5), {}};
        });
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = 3;
        choices.entity = QStringLiteral("1");
        choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
        // Queued before the run starts, so the reply is ready when the question comes.
        ui.answer(recompute); // "Deseja recalcular o balancete?"
        MonthlyRun run(db, log, steps, QStringLiteral("46123456000190"));

        EXPECT_EQ(run.execute(choices), RunOutcome::Recorded);
        // Totals that do not balance would be logged as an error, so an empty list covers them for
        // both passes.
        EXPECT_EQ(log.errors(), QStringList());
        QFile file(output + balanceteFileName(generation::Package::Isolado, QStringLiteral("2016"), 3));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The same 56 as with the capital letter: the lower-case type neither adds nor drops a
        // movement.
        EXPECT_EQ(file.readAll().count("<MovimentoMensal>"), 56);
    }
}

} // namespace

#include "trialbalance/CalculaBalancete.h"

namespace {

// The demo's chart carries its levels, so any month of its journal can be computed.
TEST(Demo, TrialBalanceComputesFromTheJournal) {
    test::SuiteFixture suite(QStringLiteral("2016"));
    suite.createYearDatabase();
    FbAttachment db(test::SuiteFixture::params(suite.yearDatabasePath()));
    test::loadDemoYear(db);
    // Called without a run, a ui or an INI file: the database is all that has to be prepared.
    const auto outcome = trialbalance::CALCULA_BALANCETE(db, 2, 0, QStringLiteral("1"));
    // A refusal carries its reason as text, which is printed if this check fails.
    EXPECT_FALSE(outcome.refusal.has_value()) << outcome.refusal.value_or(QString()).toStdString();
    // At least one row is asked for, so a computation that refuses nothing but also produces
    // nothing does not pass.
    EXPECT_GT(outcome.rows, 0u);
}

} // namespace
