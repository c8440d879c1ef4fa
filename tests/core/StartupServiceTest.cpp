/*
 * Runs the start of the application against databases created for the tests: the version check,
 * the creation of the main form's texts, and the reset of court codes when the budget cycle
 * changes. The service works on a data module, whose messages and the service's own boxes arrive
 * in one scripted interaction, so the tests can count and read all that the user would see. Rows
 * are prepared through separate attachments, and results are read back through new ones, which see
 * committed data only.
 */
#include "core/app/StartupService.h"
#include "core/app/DataModule.h"
#include "core/db/FbStatement.h"
#include "support/DbRows.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

class StartupServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        suite.createAll();
        // The module is built after createAll(), when its databases exist; until then the optional
        // is empty.
        dm.emplace(messageSink(ui));
    }

    // Each attachment closes when this helper returns, before the service opens the same files.
    // The court database is opened with the WIN1252 character set.
    void setVersions(int script, int pcasp) {
        FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(year, "VERSAO").set("NROSCRIPT", script).insert();
        FbAttachment court(SuiteFixture::params(suite.tcePcaspPath(), "WIN1252"));
        RowBuilder(court, "VERSAO").set("NROVERSAO", pcasp).insert();
    }

    // Inserts one client and four court codes: two companies, one TABORGAO row and one TABUNIDADE
    // row. EST stays unset, so the chart is not filled unless a test sets it.
    void client(const char* exercicio, int ciclo) {
        FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(year, "CADCLI")
            .set("EMPRESA", 1)
            .set("CLNT1", "PREFEITURA MUNICIPAL DE EXEMPLO")
            .set("CGC", "12345678000190")
            .set("MEXER", exercicio)
            .set("CICLO_PPA", ciclo)
            .insert();
        RowBuilder(year, "TABEMPRESA")
            .set("EMPRESA", 1)
            .set("NOME", "PREFEITURA")
            .set("CODAUDESP", 101)
            .insert();
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 2).set("NOME", "CAMARA").set("CODAUDESP", 102).insert();
        RowBuilder(year, "TABORGAO").set("PODER", "01").set("ORGAO", "02").set("CODAUDESP", 7).insert();
        RowBuilder(year, "TABUNIDADE")
            .set("PODER", "01")
            .set("ORGAO", "02")
            .set("UNIDADE", "01")
            .set("CODAUDESP", 8)
            .insert();
    }

    // Court codes still set and the recorded cycle.
    std::pair<int, int> codesAndCycle() {
        // COUNT of a column skips NULLs, so the first number tells how many codes are still set: 4
        // after client(), 0 after a reset. RDB$DATABASE has exactly one row, which makes the
        // select give one. CADCLI must hold a single row too, for the subselect to be valid.
        FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
        FbTransaction tx = year.begin();
        FbStatement count(tx,
                          "SELECT (SELECT COUNT(CODAUDESP) FROM TABEMPRESA) + (SELECT COUNT(CODAUDESP) FROM "
                          "TABORGAO) + (SELECT COUNT(CODAUDESP) FROM TABUNIDADE), (SELECT CICLO_PPA FROM "
                          "CADCLI) FROM RDB$DATABASE");
        FbResultSet row = count.open();
        // The result starts before its first row, so next() must come before the reads.
        row.next();
        return {row.asInt(0), row.asInt(1)};
    }

    // The declaration order matters: dm reports into ui, so ui has to be built before it and
    // destroyed after it.
    SuiteFixture suite{"2016"};
    ScriptedInteraction ui;
    std::optional<TDM> dm;
};

TEST_F(StartupServiceTest, VersionCheckTable) {
    // 6924 and 230 are the limits that still pass. Each failing case is one below in one version,
    // so its box can have one cause only.
    const struct {
        int script, pcasp;
        bool passes;
        const char* fragment;
    } cases[] = {
        {6924, 230, true, nullptr},
        {6923, 230, false, "no mínimo para o script 6924 !\rO script atual do seu banco de dados é 6923."},
        {6924, 229, false, "A versão atual é 8.21.0.229."},
    };
    for (const auto& c : cases) {
        // Both versions in one number: 6924 and 230 are traced as 6924230.
        SCOPED_TRACE(c.script * 1000 + c.pcasp);
        // A suite for each case, since the database of the fixture would keep the version row of
        // the case before.
        SuiteFixture own("2016");
        own.createAll();
        FbAttachment year(SuiteFixture::params(own.yearDatabasePath()));
        RowBuilder(year, "VERSAO").set("NROSCRIPT", c.script).insert();
        FbAttachment court(SuiteFixture::params(own.tcePcaspPath(), "WIN1252"));
        RowBuilder(court, "VERSAO").set("NROVERSAO", c.pcasp).insert();
        ScriptedInteraction seen;
        TDM module(messageSink(seen));
        StartupService startup(module, seen);
        EXPECT_EQ(startup.VERIFICA_VERSAO_BASE(true), c.passes);
        if (c.fragment) {
            ASSERT_EQ(seen.messages().size(), 1u);
            EXPECT_EQ(seen.messages()[0].title, "Atenção");
            EXPECT_EQ(seen.messages()[0].icon, MessageIcon::Information);
            EXPECT_TRUE(seen.messages()[0].text.contains(QString::fromUtf8(c.fragment)))
                << seen.messages()[0].text.toStdString();
        } else {
            EXPECT_TRUE(seen.messages().empty());
        }
        // The check must leave the court connection closed, whether it passed or not.
        EXPECT_FALSE(module.ConexaoPCASP.connected());
    }
}

TEST(StartupChecks, AYearDatabaseThatCannotOpenEndsTheStartWithOneBox) {
    const struct {
        const char* ano;
        bool removeDatabase;
        const char* box; // the start of the only box shown
        bool terminates; // the data module asked for the end itself
    } cases[] = {
        {"2016", true, "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.", true},
        // The file is there but the year is no number: the conversion error is shown.
        {"20x6", false, "Data ou Número Inválido.\r", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ano);
        SuiteFixture suite{QString::fromLatin1(c.ano)};
        suite.createAll();
        if (c.removeDatabase) {
            // The removal must come before the module is built and the checks run.
            ASSERT_TRUE(QFile::remove(suite.yearDatabasePath()));
        }
        ScriptedInteraction ui;
        TDM dm(messageSink(ui));
        TfrmAppException errors(ui, &dm);
        int terminations = 0;
        // The handler's order to end the program is replaced by a counter, so the test process
        // lives on and can tell who asked for the end.
        errors.setTerminate([&] { ++terminations; });
        StartupService startup(dm, ui);
        EXPECT_FALSE(startup.startChecksPass(errors));
        EXPECT_FALSE(dm.Conexao.connected());
        // A single box in both cases: what the module has already told must not be told again on
        // the way out.
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(QString::fromUtf8(c.box)))
            << ui.messages()[0].text.toStdString();
        EXPECT_EQ(terminations, c.terminates ? 1 : 0);
    }
}

TEST_F(StartupServiceTest, UnreadableCourtDatabaseIsAlwaysReported) {
    // Script 7000 is above the required 6924, so the year database cannot be what fails here.
    FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
    RowBuilder(year, "VERSAO").set("NROSCRIPT", 7000).insert();
    QFile::remove(suite.tcePcaspPath());
    StartupService startup(*dm, ui);
    // Passing false does not silence this failure: a box is expected all the same.
    EXPECT_FALSE(startup.VERIFICA_VERSAO_BASE(false));
    ASSERT_FALSE(ui.messages().empty());
    // The last box is the one compared, as others may come before it.
    const QString box = ui.messages().back().text;
    EXPECT_TRUE(box.contains("(TCE_PCASP.FDB)")) << box.toStdString();
    EXPECT_TRUE(box.contains("O banco de dados respondeu: ")) << box.toStdString();
    EXPECT_FALSE(box.contains("ATUALIZAR")) << box.toStdString();
    EXPECT_TRUE(box.endsWith("O módulo será finalizado!")) << box.toStdString();
}

// A court database that opens but cannot be read names its file and the engine's cause, and asks
// for no update of a version it could not read.
TEST_F(StartupServiceTest, ACourtDatabaseThatCannotBeReadNamesItsFileAndCause) {
    // Both versions would pass, which leaves the table dropped below as the one cause of failure.
    setVersions(7000, 231);
    {
        // The drop takes effect with the commit, and the block closes this attachment before the
        // service opens the file.
        FbAttachment court(SuiteFixture::params(suite.tcePcaspPath(), "WIN1252"));
        FbTransaction tx = court.begin();
        FbStatement(tx, "DROP TABLE VERSAO").execute();
        tx.commit();
    }
    StartupService startup(*dm, ui);
    EXPECT_FALSE(startup.VERIFICA_VERSAO_BASE(true));
    ASSERT_EQ(ui.messages().size(), 1u);
    const QString box = ui.messages()[0].text;
    EXPECT_TRUE(box.contains(suite.tcePcaspPath())) << box.toStdString();
    EXPECT_TRUE(box.contains("VERSAO")) << box.toStdString(); // the engine's "Table unknown VERSAO"
    EXPECT_FALSE(box.contains("ATUALIZAR")) << box.toStdString();
}

TEST_F(StartupServiceTest, FormCreateRecordsTheUserAndTheEventTablesVersion) {
    // The court version is one above the limit, so that the 231 recorded in the module must have
    // been read from the database.
    setVersions(6924, 231);
    client("2016", 3);
    StartupService startup(*dm, ui);
    const FrameTexts texts = startup.FormCreate("mzacth", "MZACTH", suite.programFolder() + "none");
    EXPECT_EQ(dm->NOME_USUARIO, "MASTER");
    EXPECT_EQ(dm->VERSAO_PCASP, 231);
    EXPECT_TRUE(texts.caption.isEmpty());
    EXPECT_EQ(texts.cliente, "PREFEITURA MUNICIPAL DE EXEMPLO");
    EXPECT_EQ(texts.exercicio, "Exercício: 2016");
    EXPECT_TRUE(texts.versao.startsWith("Versão: 8."));
    // The chart is empty and the client is not in São Paulo: nothing to fill, nothing said.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(StartupServiceTest, FormCreateFillsAnEmptyChartFromTheTableDefinitions) {
    setVersions(6924, 230);
    client("2016", 3);
    {
        // "SP" is what makes the filling apply, as client() leaves EST unset. The commit lets the
        // service's own connection see it.
        FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
        FbTransaction tx = year.begin();
        FbStatement(tx, "UPDATE CADCLI SET EST = 'SP'").execute();
        tx.commit();
    }
    QFile plan(suite.velmorFolder() + "PLANO_AUDESP.XML");
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    // The rows give an account and a description and leave the other attributes out; both must
    // reach the chart all the same.
    plan.write(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CONTA\" fieldtype=\"string\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"DESCR\" fieldtype=\"string\" WIDTH=\"90\"/>"
        "<FIELD attrname=\"NATUR\" fieldtype=\"string\" WIDTH=\"1\"/>"
        "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"1\"/>"
        "<FIELD attrname=\"SISTEMA\" fieldtype=\"string\" WIDTH=\"1\"/>"
        "<FIELD attrname=\"CONTACORRENTE\" fieldtype=\"string\" WIDTH=\"50\"/>"
        "<FIELD attrname=\"FUNCAO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW CONTA=\"111110100\" DESCR=\"Caixa\"/><ROW CONTA=\"111110200\" DESCR=\"Bancos\"/>"
        "</ROWDATA></DATAPACKET>");
    // Closing writes the buffered text to disk before FormCreate() reads the plan.
    plan.close();
    StartupService startup(*dm, ui);
    startup.FormCreate("", "MZACTH", "");
    FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
    // Two accounts in the plan, two rows in the chart.
    EXPECT_EQ(rows(year, "SELECT COUNT(*) FROM CONPLA_TCE"), QStringList{"2"});
}

TEST_F(StartupServiceTest, ChangedPpaCycleClearsEveryCourtCodeOnce) {
    // The year 2014 belongs to cycle 3 while the client row still says 2. All four codes are
    // therefore cleared and 3 is recorded, which gives the pair (0, 3) below.
    client("2014", 2);
    StartupService startup(*dm, ui);
    startup.FormShow();
    EXPECT_EQ(dm->CNPJ_CLIENTE, "12345678000190");
    EXPECT_EQ(codesAndCycle(), std::make_pair(0, 3));
    EXPECT_EQ(ui.texts(),
              QStringList{"Devido a mudança de PPA efetue novamente a Classificação Orçamentária!!!"});

    // The recorded cycle now agrees with the year, so showing the form again resets nothing and
    // the box count stays at one.
    startup.FormShow();
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(StartupServiceTest, SameCycleChangesNothingAlsoPastTheKnownCycles) {
    // For 2023 the recorded cycle 5 counts as unchanged, so the four codes stay and no box is
    // shown.
    client("2023", 5);
    StartupService startup(*dm, ui);
    startup.FormShow();
    EXPECT_EQ(codesAndCycle(), std::make_pair(4, 5));
    EXPECT_TRUE(ui.messages().empty());
}

// The user is told of whatever stops the reset, and the error still reaches the global handler.
TEST_F(StartupServiceTest, AnyErrorOfTheCycleResetIsToldThenRaisedAgain) {
    // A box that cannot be shown: an error that is no database error.
    class BoxFails : public ScriptedInteraction {
    public:
        void showMessage(MessageIcon icon, const QString& title, const QString& text) override {
            // Information boxes alone fail. The error box that reports the failure still goes to
            // the base class, which records it for the checks below.
            if (icon == MessageIcon::Information)
                throw std::runtime_error("a janela não pôde ser mostrada");
            ScriptedInteraction::showMessage(icon, title, text);
        }
    };
    // In the first case the engine refuses the update through a trigger. In the second the updates
    // go through, and it is the information box about the reset that throws.
    const struct {
        const char* name;
        bool refusingTrigger;
        const char* told;
    } cases[] = {
        {"database", true, "Ocorreu o seguinte erro: "},
        {"other", false, "Ocorreu o seguinte erro: a janela não pôde ser mostrada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SuiteFixture fresh("2016");
        fresh.createAll();
        if (c.refusingTrigger) {
            FbAttachment year(SuiteFixture::params(fresh.yearDatabasePath()));
            // The trigger refers to the exception, so the exception is created and committed
            // first, each statement in a transaction of its own.
            for (const Sql& ddl : {Sql("CREATE EXCEPTION E_RECUSA 'alteração recusada'"),
                                   Sql("CREATE TRIGGER T_RECUSA FOR TABORGAO BEFORE UPDATE AS BEGIN "
                                       "EXCEPTION E_RECUSA; END")}) {
                FbTransaction tx = year.begin();
                FbStatement(tx, ddl).execute();
                tx.commit();
            }
        }
        {
            FbAttachment year(SuiteFixture::params(fresh.yearDatabasePath()));
            // Year 2014 with the recorded cycle 2 is what sets off the reset.
            RowBuilder(year, "CADCLI")
                .set("EMPRESA", 1)
                .set("CGC", "1")
                .set("MEXER", "2014")
                .set("CICLO_PPA", 2)
                .insert();
            // The trigger fires for each updated row, so without this row the update would touch
            // nothing and no error would arise.
            RowBuilder(year, "TABORGAO").set("PODER", "01").set("ORGAO", "02").set("CODAUDESP", 7).insert();
        }
        BoxFails boxes;
        TDM module(messageSink(boxes));
        StartupService startup(module, boxes);
        // Any type is accepted, since one case raises a database error and the other a
        // std::runtime_error.
        EXPECT_ANY_THROW(startup.FormShow());
        // The information box threw before it was recorded, so the error box is the only message
        // in that case too.
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].icon, MessageIcon::Error);
        EXPECT_EQ(boxes.messages()[0].title, "Atenção");
        EXPECT_TRUE(boxes.messages()[0].text.startsWith(QString::fromUtf8(c.told)))
            << boxes.messages()[0].text.toStdString();
        if (c.refusingTrigger) {
            // The exception text declared in the database must reach the user with its accents
            // intact.
            EXPECT_TRUE(boxes.messages()[0].text.contains(u"alteração recusada"_qs));
        }
    }
}

} // namespace
