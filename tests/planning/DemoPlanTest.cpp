#include "planning/PlanningLookups.h"
#include "planning/PlanningRun.h"
#include "planning/ResendSelection.h"

#include "support/SqlScript.h"

#include "LoaderFixture.h"
#include "PlanningFixture.h"

#include <functional>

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
        audesp::test::loadDemoYear(db);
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

TEST_F(DemoPlan, TheResendSelectionListsTheMarkedLawAndProgramAndOffersTheOthers) {
    ResendSelection selection(db, ui);
    const auto listed = [&selection] {
        QStringList keys;
        for (int row = 0; row < selection.cdsQuery().recordCount(); ++row)
            keys << selection.cdsQuery().recordAt(row).field(0).asString().trimmed();
        return keys;
    };
    const std::pair<int, QStringList> marked[] = {{0, {"0002"}}, {1, {}}, {2, {"3.310"}}, {3, {}}};
    for (const auto& [type, keys] : marked) {
        selection.setType(type);
        EXPECT_EQ(listed(), keys) << type;
    }
    // Every program, action and indicator of the plan can be picked.
    for (const PlanningSearchDef* def : {&programSearchDef(), &actionSearchDef(), &indicatorSearchDef()})
        EXPECT_EQ(column(searchStatement(*def, SearchOption::Key, {})).size(), 4)
            << def->heading.toStdString();
}

// The loaders on the demo plan give the counts and totals its rows were made for: the PPA of
// 2014-2017, the LDO of its third year with the June law's 150,000.00 for the schools, the budget.
TEST_F(DemoPlan, TheLoadersGiveThePlansCountsAndTotals) {
    generation::RunEnv env{db, log};
    SharedDataSets dm{connectionsOn(db), {}};
    const PlanningData data{env, dm};
    struct Case {
        const char* what;
        std::function<void()> load;
        const char* count;
        QString expectedCount;
        const char* total;
        QString expectedTotal;
    };
    const Case cases[] = {
        {"register I", [&] { CARREGA_PROGRAMAS(data, "CADASTRO", "I", {}, {}); }, "QTDPROGRAMAS", "4",
         "TOTALPROGRAMA", "26200000"},
        {"register A", [&] { CARREGA_PROGRAMAS(data, "CADASTRO", "A", "08", "2016"); }, "QTDPROGRAMAS", "0",
         "TOTALPROGRAMA", "0"},
        {"register R", [&] { CARREGA_PROGRAMAS(data, "CADASTRO", "R", {}, {}); }, "QTDPROGRAMAS", "1",
         "TOTALPROGRAMA", "16500000"},
        {"register actions", [&] { CARREGA_ACOES(data, "I", {}, {}); }, "QTDACAO", "4", "QTDACAO", "4"},
        {"PPA I", [&] { CARREGA_PROGRAMAS(data, "PPA", "I", {}, {}); }, "QTDPROGRAMAS", "3", "TOTALPROGRAMA",
         "25900000"},
        {"PPA I actions", [&] { CARREGA_DADOS_ACAO(data, "PPA", "I", {}, {}); }, "QTDDADOSACAO", "3",
         "TOTALACAO", "25900000"},
        {"PPA A", [&] { CARREGA_PROGRAMAS(data, "PPA", "A", "08", "2016"); }, "QTDPROGRAMAS", "3",
         "TOTALPROGRAMA", "26050000"},
        {"PPA A actions", [&] { CARREGA_DADOS_ACAO(data, "PPA", "A", "08", "2016"); }, "QTDDADOSACAO", "3",
         "TOTALACAO", "26050000"},
        {"PPA revenue", [&] { CARREGA_RECEITAS_PPA(data); }, "TOTALRECEITA", "27800000", "TOTALRECEITA",
         "27800000"},
        {"LDO I", [&] { CARREGA_PROGRAMAS_LDO(data); }, "QTDPROGRAMAS", "4", "TOTALPROGRAMA", "6900000"},
        {"LDO A", [&] { CARREGA_PROGRAMAS(data, "LDO", "A", "08", "2016"); }, "QTDPROGRAMAS", "4",
         "TOTALPROGRAMA", "7050000"},
        {"LOA", [&] { CARREGA_PROGRAMAS_LOA(data); }, "QTDPROGRAMAS", "4", "TOTALPROGRAMA", "6900000"},
        {"LOA actions", [&] { CARREGA_DADOS_ACAO_LOA(data); }, "QTDDADOSACAO", "4", "TOTALACAO", "6900000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSumario(dm.Sumario);
        c.load();
        EXPECT_EQ(dm.Sumario.fieldByName(c.count).asString(), c.expectedCount);
        EXPECT_EQ(dm.Sumario.fieldByName(c.total).asString(), c.expectedTotal);
    }
    // The LOA's actions carry the plan's goals of 2016, one indicator per program.
    EXPECT_EQ(
        LoaderDb::rowsOf(dm.CdsDadosAcao, {"ORGAO", "UO", "UE", "PROGRAMA", "META1"}),
        (QStringList{"12345|2|2|0001|12", "12345|3|3|0002|2", "12346|1|1|0003|46", "12347|2|2|0004|350"}));
    CARREGA_METAS_LOA(data, "0002", QDate(2016, 1, 1));
    EXPECT_EQ(LoaderDb::rowsOf(dm.CdsMetasPPA, {"codtce", "ANO3"}), QStringList{"102|92"});
}

} // namespace
