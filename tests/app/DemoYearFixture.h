#pragma once

// The demo installation as scripts/make-demo.sh lays it out, with the monthly run wired as the
// program wires it: the demo's tests and the variants of its year start from here.

#include "bindings/DocumentWriter.h"
#include "bindings/SchemaPackage.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "currentaccounts/Driver.h"
#include "currentaccounts/TrialBalanceTie.h"
#include "generation/RunLog.h"
#include "incorporation/IncorporationRun.h"
#include "incorporation/WrittenDocumentCheck.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/Cadastros.h"
#include "monthly/Conciliacao.h"
#include "monthly/ContasContabeis.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/PreparaDocumentos.h"
#include "xmlviewer/DataReport.h"
#include "xmlviewer/Validation.h"
#include "xmlviewer/XmlTreeModel.h"

#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace audesp::test {

inline const QString kCnpj = QStringLiteral("46123456000190");

// The demo's databases as made once per test program, each test starting from a copy of them.
class DemoDatabases {
public:
    static const DemoDatabases& made() {
        static const DemoDatabases databases;
        return databases;
    }
    void copyTo(const SuiteFixture& suite) const {
        for (const auto& [made, path] :
             {std::pair{year(), suite.yearDatabasePath()}, std::pair{pcasp(), suite.tcePcaspPath()}}) {
            QFile::remove(path);
            if (!QFile::copy(made, path))
                ADD_FAILURE() << "cannot copy " << made.toStdString();
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

private:
    DemoDatabases() {
        createDatabaseFromScript(year(), QStringLiteral("durv_ano.sql"), {});
        {
            FbAttachment db(SuiteFixture::params(year()));
            loadDemoYear(db);
        }
        createDatabaseFromScript(pcasp(), QStringLiteral("tce_pcasp.sql"), QStringLiteral("WIN1252"));
        FbAttachment pcaspDb(SuiteFixture::params(pcasp(), QStringLiteral("WIN1252")));
        runScript(pcaspDb, scriptFolder() + QStringLiteral("demo/tce_pcasp.sql"));
    }
    QString year() const { return m_dir.file(QStringLiteral("DURV2016.FDB")); }
    QString pcasp() const { return m_dir.file(QStringLiteral("TCE_PCASP.FDB")); }

    TempDir m_dir;
};

class DemoYear : public ::testing::Test {
public:
    void SetUp() override {
        DemoDatabases::made().copyTo(suite);
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        xml::writeSchemaPackage(schemas(), QStringLiteral("2016"));
        pcasp.open(test::SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        output = suite.dataFolder() + QStringLiteral("xml/");
        ASSERT_TRUE(QDir().mkpath(output));
        QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[" + kCnpj + "]\r\nDIR2016=" + output +
                   "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\nSIAFI_ITEM=0\r\n[PATH]\r\n"
                   "FILEPRODUCAO2016=" +
                   collector.path() + "\r\n")
                      .toUtf8());

        monthly::addCadastrosSteps(steps, writer, [] {
            return monthly::CadastrosSettings{QStringLiteral("2016"), QDate(2017, 1, 10)};
        });
        monthly::addContaContabilStep(steps, computation, writer, [] {
            return monthly::ContasContabeisSettings{QStringLiteral("2016"), QDate(2017, 1, 10), {}};
        });
        monthly::addSaldoEncerramento13Step(steps);
        steps.setIntakeCheck(incorporation::writtenDocumentCheck(incorporation::recordLoaders()));
        monthly::addContaCorrenteStep(steps, {{},
                                              [this](generation::MonthlyEnv& env) {
                                                  currentaccounts::DriverServices services(writer);
                                                  services.pcasp = &pcasp;
                                                  services.today = QDate(2017, 1, 10);
                                                  return currentaccounts::contasCorrentes(env, services);
                                              },
                                              {},
                                              currentaccounts::prepareJournal});
        steps.setPackageTie(
            currentaccounts::packageTie(test::scriptFolder() + QStringLiteral("demo/PLANO_AUDESP.XML")));
        monthly::addConciliacaoDocument(steps, [this] {
            monthly::ConciliacaoServices services(writer);
            services.anoLayout = QStringLiteral("2016");
            services.today = QDate(2017, 1, 10);
            return services;
        });
    }

    // The rows `table` holds for `month`, each as its columns but the database's key CODIGO, sorted.
    QStringList monthRows(const QString& table, int month) {
        FbTransaction tr = db.begin();
        FbStatement st(tr, "SELECT * FROM " + Sql::identifier(table) + " WHERE CAST(MES AS INTEGER) = ?");
        st.set(0, month);
        FbResultSet rs = st.open();
        QStringList out;
        while (rs.next()) {
            QStringList columns;
            for (int n = 0; n < rs.columnCount(); ++n)
                if (rs.column(n).name != QLatin1String("CODIGO"))
                    columns << rs.column(n).name + QLatin1Char('=') +
                                   (rs.isNull(n) ? QStringLiteral("<null>") : rs.asString(n));
            out << columns.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    }

    // The trial-balance rows of `month` stored under entity `ug`, as monthRows gives them.
    QStringList trialBalanceRows(int ug, int month) {
        QStringList rows;
        for (const QString& row : monthRows(QStringLiteral("CONPLA_TCE_MES"), month))
            if (row.contains(QStringLiteral("|UG=%1|").arg(ug)))
                rows << row;
        return rows;
    }

    // The trial-balance records of entity `entity` in DESCRITOR, as "entity/MM/CONTABIL".
    QStringList trialBalanceRecords(int entity) {
        FbTransaction tr = db.begin();
        FbStatement st(tr, "SELECT ENTIDADE_DURV || '/' || MES || '/' || TIPO FROM DESCRITOR "
                           "WHERE EXERC = '2016' AND TIPO = 'CONTABIL' AND ENTIDADE_DURV = ? ORDER BY 1");
        st.set(0, QString::number(entity));
        FbResultSet rs = st.open();
        QStringList out;
        while (rs.next())
            out << rs.asString(0);
        return out;
    }

    // The choices of an isolated March of `entity` with its trial balance by accounting account.
    static generation::MonthlyChoices marchTrialBalanceOf(const char* entity) {
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = 3;
        choices.entity = QString::fromLatin1(entity);
        choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
        return choices;
    }

    // Loads the March document `name` of the demo's entidades/ for `entity` as "Carrega XML
    // Entidades" does; its text.
    QByteArray loadMarchOf(const char* name, incorporation::TipoArquivo tipo, const char* entity) {
        const QString path =
            test::scriptFolder() + QStringLiteral("demo/entidades/") + QString::fromLatin1(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray text = file.readAll();
        namespace inc = incorporation;
        ui.answer(true);
        inc::IncorporationRun load(
            inc::IncorporationServices{.db = db,
                                       .ui = ui,
                                       .loaders = inc::recordLoaders(),
                                       .validaXml = [](const QString&, inc::TipoArquivo) { return true; },
                                       .texto = [&text] { return text; }},
            inc::ModoCarga::Normal);
        EXPECT_TRUE(
            load.BtnOkClick({inc::Operacao::Inclusao, int(tipo), 2, QString::fromLatin1(entity), path})
                .committed)
            << ui.texts().join(QLatin1Char('|')).toStdString();
        return text;
    }

    // The collector's schema package, where scripts/make-demo.sh lays it out.
    QString schemas() const { return collector.file(QStringLiteral("cfg/Parametros/xsd")); }

    // What a user of the viewer sees of a written document: it opens well formed, its tree shows
    // the root's children, and "Validar" finds the collector's schema of its kind and says it is
    // valid.
    void expectViewerOpensAndValidates(const QString& path) {
        test::ScriptedInteraction viewerUser;
        WorkProgress progress;
        const auto index = xmlviewer::XmlIndex::open(path, progress);
        ASSERT_TRUE(index);
        EXPECT_FALSE(index->problem()) << index->problem()->reason.toStdString();
        xmlviewer::XmlTreeModel tree;
        tree.setIndex(index.get());
        tree.fetchMore({});
        ASSERT_EQ(tree.rowCount(), 1);
        const QModelIndex root = tree.index(0, 0);
        tree.fetchMore(root);
        // A month without registers to send holds the header alone.
        EXPECT_GE(tree.rowCount(root), 1);
        EXPECT_EQ(tree.index(0, 0, root).data().toString(), QStringLiteral("Descritor"));

        const xmlviewer::ViewerSettings settings{
            suite.programFolder(), QStringLiteral("2016"),
            buildNomesXsd(QStringLiteral("2016"), QStringLiteral("2016"))};
        const QString folder = xmlviewer::RETORNA_CAMINHO_AUDESP(settings, viewerUser);
        EXPECT_EQ(folder, collector.path());
        const xmlviewer::ValidationOutcome outcome =
            xmlviewer::validateOpenFile(*index, folder, settings, validator, viewerUser);
        EXPECT_EQ(outcome.result, xmlviewer::Validated::Valid);
        EXPECT_EQ(viewerUser.texts(), QStringList{QStringLiteral("Arquivo validado!")});

        // "Visualizar dados": a row per item of a current-account document (grouped by tag), a row
        // per account with a final balance of a trial balance, the registers under their own title;
        // the reconciliations are no kind of its.
        const std::optional<xmlviewer::ReportKind> kind =
            xmlviewer::reportKindOf(xmlviewer::documentMarks(*index));
        const bool correntes = kind == xmlviewer::ReportKind::ContasCorrentes;
        if (correntes)
            viewerUser.press(1);
        const auto report =
            xmlviewer::buildDataReport(path, index->text(), xmlviewer::documentMarks(*index), viewerUser);
        if (!kind) {
            EXPECT_FALSE(report);
            EXPECT_TRUE(viewerUser.texts().last().endsWith(QStringLiteral(" não é do tipo esperado!")));
            return;
        }
        ASSERT_TRUE(report) << viewerUser.texts().join(QLatin1Char('|')).toStdString();
        if (kind == xmlviewer::ReportKind::Cadastros) {
            EXPECT_EQ(report->definition.title, QStringLiteral("CADASTROS CONTÁBEIS"));
            return;
        }
        // A trial-balance line is listed when it ends other than at zero or moved in the month.
        const auto amounts = [&index](const char* tag) {
            const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(tag)));
            std::vector<Decimal> out;
            for (const auto& match : element.globalMatch(QString::fromLatin1(index->text())))
                out.push_back(Decimal::parse(match.captured(1).toStdString()).value_or(Decimal()));
            return out;
        };
        const std::vector<Decimal> finals = amounts("SaldoFinal");
        const std::vector<Decimal> debits = amounts("MovimentoDebito");
        const std::vector<Decimal> credits = amounts("MovimentoCredito");
        qsizetype expected = 0;
        for (std::size_t n = 0; n < finals.size(); ++n)
            if (correntes || !finals[n].isZero() || (n < debits.size() && !debits[n].isZero()) ||
                (n < credits.size() && !credits[n].isZero()))
                ++expected;
        EXPECT_EQ(qsizetype(report->data.rows.size()), expected);
        EXPECT_EQ(report->definition.title,
                  correntes ? QStringLiteral("CONTAS CORRENTES") : QStringLiteral("CONTAS CONTÁBEIS"));
    }

    test::SuiteFixture suite{"2016"};
    const test::TempDir collector;
    xml::SchemaValidator validator;
    FbAttachment db;
    FbAttachment pcasp; // the court's revenue codes and expense classes
    test::ScriptedInteraction ui;
    generation::RunLog log{ui};
    QString output;
    monthly::BalanceteComputation computation{db, ui};
    const xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    monthly::MonthlyDocuments steps;
};

} // namespace audesp::test
