// Every report the demo offers, printed over the demo's data with every amount ten times larger:
// each figure prints whole in its cell, as the ink on the paper shows it.

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/report/ErrorLogReport.h"
#include "core/report/ReportLayout.h"
#include "core/report/ReportPainter.h"
#include "generation/Queries.h"
#include "monthly/MonthlyRun.h"
#include "xmlviewer/DataReport.h"
#include "xmlviewer/XmlIndex.h"

#include "DemoYearFixture.h"
#include "support/ReportInk.h"
#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace audesp;
using audesp::test::DemoYear;
using audesp::test::kCnpj;

namespace {

// Every amount column of the year database ten times what it holds: the money columns are the
// tables' exact numbers of two decimals.
void scaleAmountsTenfold(FbAttachment& db) {
    std::vector<std::pair<QString, QString>> columns;
    {
        FbTransaction tr = db.begin();
        FbStatement st(
            tr, "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                "AND F.RDB$COMPUTED_BLR IS NULL AND F.RDB$FIELD_SCALE = -2 "
                "ORDER BY 1, 2");
        FbResultSet rs = st.open();
        while (rs.next())
            columns.emplace_back(rs.asString(0), rs.asString(1));
        tr.commit();
    }
    ASSERT_FALSE(columns.empty());
    FbTransaction tr = db.begin();
    for (const auto& [table, column] : columns)
        FbStatement(tr, "UPDATE " + Sql::identifier(table) + " SET " + Sql::identifier(column) + " = " +
                            Sql::identifier(column) + " * 10")
            .execute();
    tr.commit();
}

// A document's text with every amount (a number of two decimals) ten times larger.
QByteArray scaledTenfold(const QByteArray& text) {
    static const QRegularExpression amount(QStringLiteral(">(-?)(\\d+)\\.(\\d)(\\d)<"));
    QString out = QString::fromLatin1(text);
    out.replace(amount, QStringLiteral(">\\1\\2\\3.\\40<"));
    static const QRegularExpression leadingZero(QStringLiteral(">(-?)0(\\d+\\.\\d\\d)<"));
    out.replace(leadingZero, QStringLiteral(">\\1\\2<"));
    return out.toLatin1();
}

class DemoReports : public DemoYear {
public:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }

    // The reports the viewer makes of the document at `path` holding `text` (a current-account
    // document grouped by tag and by account, as the user picks), laid out for the demo's client;
    // every text of them is checked on the paper. The texts printed; none for a document of a kind
    // without a report.
    QStringList expectReportsPrintWhole(const QString& path, const QByteArray& text) {
        WorkProgress progress;
        const auto index = xmlviewer::XmlIndex::open(path, progress);
        EXPECT_TRUE(index);
        if (!index)
            return {};
        const std::optional<xmlviewer::ReportKind> kind =
            xmlviewer::reportKindOf(xmlviewer::documentMarks(*index));
        if (!kind)
            return {};
        QStringList texts;
        for (const int grouping :
             kind == xmlviewer::ReportKind::ContasCorrentes ? std::vector{0, 1} : std::vector{-1}) {
            test::ScriptedInteraction viewerUser;
            if (grouping >= 0)
                viewerUser.press(grouping);
            const auto plan = xmlviewer::chooseDataReport(path, xmlviewer::documentMarks(*index), viewerUser);
            EXPECT_TRUE(plan) << viewerUser.texts().join(QLatin1Char('|')).toStdString();
            if (!plan)
                continue;
            const auto made = xmlviewer::makeDataReport(*plan, text, viewerUser);
            EXPECT_TRUE(made) << viewerUser.texts().join(QLatin1Char('|')).toStdString();
            if (!made)
                continue;
            const report::LaidOutReport laid = report::layOut(*made, context(QFileInfo(path).fileName()));
            EXPECT_FALSE(laid.pages.empty());
            test::expectEveryTextWhole(laid);
            ++reports;
            for (const report::Page& page : laid.pages)
                for (const report::PageItem& item : page.items)
                    texts << item.text;
        }
        return texts;
    }

    int reports = 0;

    report::ReportContext context(const QString& fileName) {
        const generation::query::ClientRow client = generation::query::readClient(db);
        report::ReportContext out;
        out.client = {client.name, client.cnpj, client.address};
        out.fileName = fileName;
        return out;
    }
};

// March of the city hall, the demo's next month, with every document it sends, written from the
// demo's year at ten times its amounts; then each document's data report in every layout the viewer
// offers, the other entities' documents of the demo's entidades/ at ten times theirs, and the run's
// error log.
TEST_F(DemoReports, EveryReportPrintsEveryFigureWholeAtTenTimesTheDemosAmounts) {
    scaleAmountsTenfold(db);
    generation::MonthlyChoices choices;
    choices.package = generation::Package::Isolado;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    for (const generation::Item item : {generation::Item::Cadastros, generation::Item::ContaContabil,
                                        generation::Item::ContaCorrente, generation::Item::Conciliacao})
        choices.items[static_cast<int>(item)] = true;
    ui.answer(true); // March's stored trial balance is computed again
    monthly::MonthlyRun run(db, log, steps, kCnpj);
    EXPECT_EQ(run.execute(choices), monthly::RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());

    QStringList printed;
    const QFileInfoList written = QDir(output).entryInfoList({QStringLiteral("*.XML")}, QDir::Files);
    EXPECT_EQ(written.size(), 4);
    for (const QFileInfo& file : written) {
        SCOPED_TRACE(file.fileName().toStdString());
        QFile in(file.filePath());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray text = in.readAll();
        printed << expectReportsPrintWhole(file.filePath(), text);
    }
    const QString entities = test::scriptFolder() + QStringLiteral("demo/entidades/");
    for (const QString& name : QDir(entities).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile in(entities + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray scaled = scaledTenfold(in.readAll());
        const QString path = suite.dataFolder() + name;
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(scaled);
        out.close();
        printed << expectReportsPrintWhole(path, scaled);
    }
    const report::LaidOutReport errors = report::layOut(
        report::errorLogReport(log.errors(), QStringLiteral("MARÇO/2016")), context(QStringLiteral("Erros")));
    test::expectEveryTextWhole(errors);
    // The registers, the trial balance and the current accounts in both groupings of March; the
    // institute's trial balance, registers and current accounts, and the chamber's trial balance
    // and current accounts (its documents name no schema: their roots tell their kinds).
    EXPECT_EQ(reports, 11);
    // The amounts printed are the demo's tenfold: the trial balance's reach tens of millions.
    static const QRegularExpression tensOfMillions(
        QStringLiteral("^\\(?\\d\\d\\.\\d{3}\\.\\d{3},\\d\\d\\)?$"));
    EXPECT_TRUE(std::any_of(printed.cbegin(), printed.cend(), [](const QString& t) {
        return tensOfMillions.match(t).hasMatch();
    })) << printed.join(QLatin1Char('|')).toStdString();
}

} // namespace
