#include "planning/PlanningRun.h"

#include "support/SqlScript.h"

#include "PlanningFixture.h"

#include <QDir>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// The demo installation's year database with its plan, and its output folder and municipality.
class DemoPlan : public monthly::test::MonthlyDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        const QDir demo(audesp::test::scriptFolder() + "demo");
        QStringList files = demo.entryList({"durv_ano.*.sql"}, QDir::Files, QDir::Name);
        files.prepend("durv_ano.sql");
        for (const QString& file : files)
            audesp::test::runScript(db, demo.filePath(file));
        writeIni(outputFolder(), QStringLiteral("ADAMANTINA").leftJustified(29, ' ') + "6101");
    }

    RecordingGenerators generators;
};

TEST_F(DemoPlan, EveryDocumentPassesTheRunsChecksWithAnEmptyErrorLog) {
    for (const Package package : {Package::Inicial, Package::Atualizado}) {
        PlanningRun run(db, log, generators, kCnpj);
        EXPECT_EQ(
            run.execute(choose(package, 2,
                               {Item::Cadastros, Item::Ppa, Item::Ldo, Item::Loa, Item::CadastrosReenvio})),
            RunOutcome::Generated);
        EXPECT_EQ(run.context().codigoEntidade, "12345");
        EXPECT_EQ(run.context().codigoMunicipio, "6101");
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    }
    EXPECT_EQ(generators.calls.size(), 10u);
}

TEST_F(DemoPlan, TheBudgetStandsInThePlanAndThePlanInTheBudget) {
    // Every budget line has its action in a program of the LDO, by entity, units and classification.
    EXPECT_EQ(
        column(
            "SELECT D.FICHA FROM DESORC D WHERE NOT EXISTS (SELECT 1 FROM PPA_ACOES A INNER JOIN "
            "PPA_PROGRAMA P ON P.CODPROG = A.CODPROG WHERE P.LDO = 'S' AND A.EMPRESA = D.EMPRESA AND "
            "A.PODER = D.PODER AND A.ORGAO = D.ORGAO AND A.UNIDADE = D.UNIDADE AND A.PROJATIV = D.PROJATIV "
            "AND P.PROGRAMA = D.PROGRAMA AND A.FUNCAO = D.FUNCAO AND A.SUBFUNCAO = D.SUBFUNCAO)"),
        QStringList{});
    // The appropriations' functional code is the budget line's.
    EXPECT_EQ(
        column("SELECT S.FICHA FROM DESDIS S WHERE S.EXTRA = 'N' AND NOT EXISTS (SELECT 1 FROM DESORC D "
               "WHERE D.FICHA = S.FICHA AND D.CFPRO = S.CFPRO AND D.CODLO = S.CODLO AND D.PROGRAMA = "
               "S.PROGRAMA AND D.PROJATIV = S.PROJATIV)"),
        QStringList{});
    // Every program has an indicator with its court code, every action an indicator of 5 letters.
    EXPECT_EQ(
        column("SELECT P.PROGRAMA FROM PPA_PROGRAMA P WHERE NOT EXISTS (SELECT 1 FROM PPA_METAS M WHERE "
               "M.CODPROG = P.CODPROG AND M.CODTCE IS NOT NULL)"),
        QStringList{});
    EXPECT_EQ(column("SELECT PROJATIV FROM TABPROJATIV WHERE CHAR_LENGTH(TRIM(INDICADOR)) < 5 OR "
                     "TRIM(UNIDADE) = ''"),
              QStringList{});
    // A PPA of 2014 (cycle 3) whose third year is the LDO's; one amending law, in the 2nd quadrimester.
    EXPECT_EQ(column("SELECT MODULO || ANOINI FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' ORDER BY CODLEI"),
              (QStringList{"PPA2014", "LDO2016"}));
    EXPECT_EQ(column("SELECT DTINIALT FROM PPA_CADASTRO WHERE MODULO = 'ALT'"), QStringList{"2016-06-15"});
    EXPECT_EQ(column("SELECT CODIGO FROM PPA_RECEITA ORDER BY CODIGO"), (QStringList{"2", "17", "59"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM LDO_META WHERE VCRRA <> 0"), QStringList{"4"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM LDO_AUDESP WHERE VALOR <> 0"), QStringList{"2"});
    EXPECT_EQ(column("SELECT DECRETO || '/' || EXTRACT(MONTH FROM DTLAN) FROM CADDECRETO"),
              QStringList{"45/3"});
    EXPECT_EQ(column("SELECT NUMERO FROM LEGIS_AUDESP WHERE REENVIO = 'S' UNION ALL "
                     "SELECT PROGRAMA FROM TABPROGRAMA WHERE REENVIO = 'S'"),
              (QStringList{"3.310", "0002"}));
}

} // namespace
