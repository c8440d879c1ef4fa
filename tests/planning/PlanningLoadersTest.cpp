/*
 * Runs the planning loaders on tables filled by the test itself and compares what they leave
 * behind with results worked out by hand. Helpers such as program, action, actionChange and exec
 * write the rows; a CARREGA_ call then fills a data set of dm and, for several loaders, counts and
 * totals in dm.Sumario; rowsOf and sumario turn these into text to compare. Calls within one test
 * share dm, so a later load has to replace the rows of an earlier one. The tests on dates rest on
 * the laws set up in LawDates, whose numbers decide what counts at each cut-off. The last two
 * tests cover a cancelled run and refused arguments.
 */
#include "planning/PlanningLoaders.h"

#include "core/data/ClientDataSet.h"
#include "generation/RunLog.h"
#include "planning/PlanRules.h"

#include "LoaderFixture.h"

#include <functional>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// Field list for rowsOf, which gives one string per row with the listed fields joined by a bar.
const QStringList kProgram{"PROGRAMA"};

// Laws on the boundaries of 1 January and of the second quadrimester of 2016.
class LawDates : public LoaderDb {
public:
    // The base set-up comes first, since the amendments are added to its data. Laws 10 and 11
    // stand on 1 January and the day after, 12 and 13 on the first and last day of the second
    // quadrimester, 14 on the day after it, and 15 in the year before. A limit that is off by one
    // day therefore moves a row in or out of the expected lists.
    void SetUp() override {
        LoaderDb::SetUp();
        amendment(10, "2016-01-01");
        amendment(11, "2016-01-02");
        amendment(12, "2016-05-01");
        amendment(13, "2016-08-31");
        amendment(14, "2016-09-01");
        amendment(15, "2015-03-01");
    }
};

TEST_F(LawDates, TheRegistersProgramsFollowTheLawsInForce) {
    program(1, "0010", 1, "NV");
    program(2, "0020", 10, "IN");
    program(3, "0030", 11, "IN");
    program(4, "0040", 1, "NV");
    exec("INSERT INTO PPA_PROGALT (CODPROG, CODLEI, SITUACAO) VALUES (4, 10, 'EX')"); // in force on 01.01
    program(5, "0045", 1, "NV");
    exec("INSERT INTO PPA_PROGALT (CODPROG, CODLEI, SITUACAO) VALUES (5, 11, 'EX')"); // from 02.01 only
    program(6, "0050", 12, "IN");
    program(7, "0060", 13, "IN");
    program(8, "0070", 14, "IN");
    struct Case {
        const char* tipo;
        const char* mes;
        QStringList programs;
    };
    const Case cases[] = {
        {"I", "", {"0010", "0020", "0045"}},
        {"A", "04", {"0020", "0030"}},
        {"A", "08", {"0050", "0060"}},
        {"A", "12", {"0070"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + c.mes);
        CARREGA_PROGRAMAS(data(), "CADASTRO", c.tipo, c.mes, "2016");
        EXPECT_EQ(rowsOf(dm.CdsPrograma, kProgram), c.programs);
        // The loader must leave the set on its first row.
        EXPECT_EQ(dm.CdsPrograma.recNo(), 1);
        EXPECT_EQ(sumario("QTDPROGRAMAS"), QString::number(c.programs.size()));
    }
}

// One set of plan data is read as PPA and as LDO. The PPA adds up all four years, the LDO only the
// third; program 0005 carries 'N' as its first flag, which keeps it out of the PPA but not out of
// the LDO.
TEST_F(LawDates, PpaAndLdoTotalsAndOneOrderWhateverRanBefore) {
    program(1, "0010", 1, "NV");
    program(2, "0005", 1, "NV", "N", "S", "A");
    program(3, "0020", 10, "IN");
    action(1, 1, "1001", "NV", 1, {{}, {100, 200, 300, 400}});
    action(2, 1, "1002", "IN", 10, {{}, {1000, 2000, 3000, 4000}});
    actionChange(1, 12, "AL", {{}, {0, 0, 50, 0}});
    action(3, 2, "1003", "NV", 1, {{}, {10, 20, 30, 40}});
    const QStringList fields{"PROGRAMA", "TOTALPROG", "TIPOPROGRAMA", "UG", "UO", "UE"};

    // The initial PPA: the plan's own programs of the PPA, their own actions, no change.
    CARREGA_PROGRAMAS(data(), "PPA", "I", {}, {});
    // 100 + 200 + 300 + 400 = 1000. Action 1002 and program 0020 stay out although their law dates
    // from 1 January: the initial PPA takes 'NV' entries only.
    EXPECT_EQ(rowsOf(dm.CdsPrograma, fields), QStringList{"0010|1000||5|21|211"});
    EXPECT_EQ(sumario("TOTALPROGRAMA"), "1000");

    // The updated LDO: the LDO's year (the plan's third) only, with the amending laws up to August.
    const QStringList ldo{"0005|30|A|5|21|211", "0010|3350|P|5|21|211", "0020|0|P|||"};
    // Program 0010 gets 300 from action 1001, 50 from its change of 1 May and 3000 from action
    // 1002, so 3350; with the 30 of 0005 the total is 3380. Program 0020 has no action, so it has
    // cost 0 and empty unit codes.
    CARREGA_PROGRAMAS(data(), "LDO", "A", "08", "2016");
    EXPECT_EQ(rowsOf(dm.CdsPrograma, fields), ldo);
    EXPECT_EQ(sumario("QTDPROGRAMAS"), "3");
    EXPECT_EQ(sumario("TOTALPROGRAMA"), "3380");

    // A register run in between changes nothing in the next call's order.
    CARREGA_PROGRAMAS(data(), "CADASTRO", "A", "08", "2016");
    CARREGA_INDICADORES_CADASTRO(data(), "A", date("2016-05-01"), date("2016-08-31"));
    CARREGA_PROGRAMAS(data(), "LDO", "A", "08", "2016");
    EXPECT_EQ(rowsOf(dm.CdsPrograma, fields), ldo);

    // The initial LDO: at 1 January, by type descending and number, the LDO's year.
    CARREGA_PROGRAMAS_LDO(data());
    // 300 + 3000 = 3300: the action from the law of 1 January counts, the change of 1 May does not
    // yet. Type P comes before A, so 0005 is last here, though first in the updated LDO.
    EXPECT_EQ(rowsOf(dm.CdsPrograma, {"PROGRAMA", "TOTALPROG", "EMPRESA", "LOCAL"}),
              (QStringList{"0010|3300|1|020101", "0020|0||", "0005|30|1|020101"}));
}

// Longer texts are cut, not refused: OBJETIVO to 300 characters and JUSTIFICATIVA to 1000. Both
// loaders must cut alike.
TEST_F(LawDates, ObjectiveAndJustificationKeepWhatTheRegisterWrites) {
    program(1, "0010", 1, "NV");
    exec(Sql("UPDATE TABPROGRAMA SET OBJETIVO = ?", QString(400, QLatin1Char('O'))));
    exec(Sql("UPDATE PPA_PROGRAMA SET JUSTIF = ?", QString(1200, QLatin1Char('J'))));
    for (const auto& load :
         std::vector<std::function<void()>>{[&] { CARREGA_PROGRAMAS(data(), "CADASTRO", "I", {}, {}); },
                                            [&] { CARREGA_PROGRAMAS_LDO(data()); }}) {
        load();
        EXPECT_EQ(dm.CdsPrograma.fieldByName("OBJETIVO").asString(), QString(300, QLatin1Char('O')));
        EXPECT_EQ(dm.CdsPrograma.fieldByName("JUSTIFICATIVA").asString(), QString(1000, QLatin1Char('J')));
    }
}

// The register lists action numbers, not single actions, so a number shared by several actions
// gives one row. For mode A a number is new only if no earlier law had it: 1001 and 1002 also have
// an entry of 1 May, but were known before, which leaves 1003. Mode R goes by the REENVIO flag and
// not by date, so it also brings 1004 from September.
TEST_F(LawDates, ActionsOfTheRegister) {
    program(1, "0010", 1, "NV");
    action(1, 1, "1001", "NV", 1);
    action(2, 1, "1001", "IN", 12); // the number came with the plan
    action(3, 1, "1002", "IN", 15); // ... with a law of 2015
    action(4, 1, "1002", "IN", 12);
    action(5, 1, "1003", "IN", 12); // new in the quadrimester, twice
    action(6, 1, "1003", "IN", 13);
    action(7, 1, "1004", "IN", 14); // September
    action(8, 1, "1005", "NV", 1);
    actionChange(8, 10, "EX");
    exec("UPDATE TABPROJATIV SET REENVIO = 'S' WHERE PROJATIV IN ('1003', '1004')");
    struct Case {
        const char* tipo;
        QStringList actions;
        const char* count;
    };
    const Case cases[] = {
        {"I", {"1001", "1002"}, "2"},
        {"A", {"1003"}, ""},
        {"R", {"1003", "1004"}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        resetSumario(dm.Sumario);
        CARREGA_ACOES(data(), c.tipo, "08", "2016");
        EXPECT_EQ(rowsOf(dm.CdsAcao, {"PROJATIV"}), c.actions);
        EXPECT_EQ(sumario("QTDACAO"), c.count);
    }
    // The set still holds the rows of mode R, the last case of the loop.
    EXPECT_EQ(rowsOf(dm.CdsAcao, {"PROJATIV", "NOME", "TIPOACAO", "INDICADOR", "UNIDADEMEDIDA"}).value(0),
              "1003|ACAO 1003|2|INDICADOR|UNIDADE");
}

// Actions with the same unit, program and number are added into one row, goals as well as values.
// Action 3 has the same program and number but lies in unit 02, so it keeps a row of its own.
TEST_F(LawDates, ActionsOfOneFunctionalKeyMakeOneRow) {
    program(1, "0010", 1, "NV");
    action(1, 1, "1001", "NV", 1, {{1, 2, 3, 4}, {100, 200, 300, 400}});
    action(2, 1, "1001", "NV", 1, {{1, 1, 1, 1}, {10, 10, 10, 10}});
    action(3, 1, "1001", "NV", 1, {{0, 0, 0, 0}, {5, 5, 5, 5}}, "02");
    action(4, 1, "1002", "IN", 12, {{9, 9, 9, 9}, {1, 1, 1, 1}});
    action(5, 1, "1003", "IN", 14, {{9, 9, 9, 9}, {1, 1, 1, 1}});
    actionChange(1, 12, "AL", {{0, 0, 1, 0}, {0, 0, 50, 0}});
    actionChange(2, 14, "AL", {{0, 0, 1, 0}, {0, 0, 70, 0}}); // September: not yet
    // A filter a document left on the set does not hide the new rows.
    dm.CdsDadosAcao.createDataSet();
    // This filter rejects every row; if the loader left it in place, the loaded rows would not
    // show in the comparisons below.
    dm.CdsDadosAcao.setFilter([](const Record&) { return false; });
    const QStringList fields{"FUNCIONAL", "ORGAO", "UO",    "UE",     "PROGRAMA",
                             "PROJATIV",  "META1", "META3", "VALOR1", "VALOR3"};

    // Actions 1 and 2 merge: META1 is 1 + 1 = 2, META3 is 3 + 1 = 4, VALOR1 is 100 + 10 = 110 and
    // VALOR3 is 300 + 10 = 310. TOTALACAO covers all four years: 1040 for this row and 20 for the
    // other, so 1060.
    CARREGA_DADOS_ACAO(data(), "PPA", "I", {}, {});
    EXPECT_EQ(rowsOf(dm.CdsDadosAcao, fields),
              (QStringList{"5.22.221.0010.1001|5|22|221|0010|1001|0|0|5|5",
                           "5.21.211.0010.1001|5|21|211|0010|1001|2|4|110|310"}));
    EXPECT_EQ(sumario("QTDDADOSACAO"), "2");
    EXPECT_EQ(sumario("TOTALACAO"), "1060");

    // The change of 1 May adds 1 to META3 and 50 to VALOR3, giving 5 and 360. The total grows from
    // 1060 by these 50 and by the 4 of action 1002, to 1114. The rows now come in order of the
    // functional key, unlike in the initial load.
    CARREGA_DADOS_ACAO(data(), "PPA", "A", "08", "2016");
    EXPECT_EQ(rowsOf(dm.CdsDadosAcao, fields),
              (QStringList{"5.21.211.0010.1001|5|21|211|0010|1001|2|5|110|360",
                           "5.21.211.0010.1002|5|21|211|0010|1002|9|9|1|1",
                           "5.22.221.0010.1001|5|22|221|0010|1001|0|0|5|5"}));
    // The merged row carries the code of action 1, not that of action 2.
    EXPECT_EQ(dm.CdsDadosAcao.fieldByName("CODACAO").asInteger(), 1);
    EXPECT_EQ(sumario("TOTALACAO"), "1114");
}

// Changes to a goal are amounts added to it, not new values: ANO3 of 30 with a change of 5 reads
// 35. A change counts once its law is in force at the cut-off, which is 1 January for I, the end
// of August for this A and the given date for the LOA.
TEST_F(LawDates, GoalsCountWithTheirChangesAtTheCutOff) {
    program(1, "0010", 1, "NV");
    // The goals start out alike, with INDICEF 2 and ANO3 30, so a different figure in a result can
    // only come from PPA_METAALT.
    const auto goal = [this](int codmeta, int codlei, const char* tipoLanc) {
        exec(
            Sql("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, DESCRICAO, UNIDADE, "
                "INDICER, "
                "INDICEF, ANO1, ANO2, ANO3, ANO4) VALUES (?, ?, 1, ?, ?, 'META', 'UN', 1, 2, 10, 20, 30, 40)",
                codmeta, 100 + codmeta, codlei, QString::fromLatin1(tipoLanc)));
    };
    goal(1, 1, "NV");
    goal(2, 12, "IN");
    goal(3, 1, "NV");
    exec("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO, ANO3) VALUES (1, 10, 'AL', 5)");
    exec("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO, INDICEF) VALUES (1, 13, 'AL', 1)");
    exec("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO) VALUES (3, 12, 'EX')");
    const QStringList fields{"CODPROG", "codmeta", "codtce", "INDICEF", "ANO3"};

    CARREGA_METAS_PROGRAMA(data(), 1, "I", {}, {});
    EXPECT_EQ(rowsOf(dm.CdsMetasPPA, fields), (QStringList{"1|1|101|2|35", "1|3|103|2|30"}));
    // INDICEF is now 2 + 1 = 3 by the law of 31 August. Goal 2 has come in and goal 3 has gone,
    // both by the law of 1 May.
    CARREGA_METAS_PROGRAMA(data(), 1, "A", "08", "2016");
    EXPECT_EQ(rowsOf(dm.CdsMetasPPA, fields), (QStringList{"1|1|101|3|35", "1|2|102|2|30"}));
    // At 1 May the law of that same day counts but the one of 31 August does not, so INDICEF is
    // back to 2. This loader is asked by program number, and CODPROG holds that number, 10,
    // instead of the key 1.
    CARREGA_METAS_LOA(data(), "0010", date("2016-05-01"));
    EXPECT_EQ(rowsOf(dm.CdsMetasPPA, fields), (QStringList{"10|1|101|2|35", "10|2|102|2|30"}));
}

// Mode A picks goals by the date of their law within the two given days, both included; mode R
// picks them by REENVIO and needs no dates. CdsCadIndicadorPai gets one row per program, however
// many indicators the program has.
TEST_F(LawDates, TheRegistersOwnIndicators) {
    program(1, "0010", 1, "NV");
    program(2, "0020", 1, "NV");
    const auto goal = [this](int codmeta, int codprog, int codlei, const char* reenvio, const char* unidade) {
        exec(Sql("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, DESCRICAO, UNIDADE, "
                 "REENVIO) "
                 "VALUES (?, ?, ?, ?, 'IN', 'META', ?, ?)",
                 codmeta, 100 + codmeta, codprog, codlei, QString::fromLatin1(unidade),
                 QString::fromLatin1(reenvio)));
    };
    goal(1, 1, 12, "S", "UNIDADES POR ESCOLA.");
    goal(2, 2, 12, "S", "UN");
    goal(3, 2, 13, "N", "UN");
    goal(4, 2, 14, "N", "UN");
    goal(5, 2, 12, "N", "UN");
    // The removal is in force before the window opens, so goal 5 stays out although its own law of
    // 1 May lies within it.
    exec("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO) VALUES (5, 10, 'EX')");
    const QStringList fields{"CodigoIndicador", "NumeroPrograma", "UnidadeMedida"};

    CARREGA_INDICADORES_CADASTRO(data(), "A", date("2016-05-01"), date("2016-08-31"));
    // The unit whole, as wide as the goals' own column: the register writes it as a program's.
    EXPECT_EQ(rowsOf(dm.CdsCadIndicador, fields),
              (QStringList{"101|0010|UNIDADES POR ESCOLA.", "102|0020|UN", "103|0020|UN"}));
    EXPECT_EQ(rowsOf(dm.CdsCadIndicadorPai, {"NumeroPrograma"}), (QStringList{"0010", "0020"}));

    // Re-sent with program 0010, whose indicators go with it.
    exec("UPDATE TABPROGRAMA SET REENVIO = 'S' WHERE PROGRAMA = '0010'");
    CARREGA_PROGRAMAS(data(), "CADASTRO", "R", {}, {});
    CARREGA_INDICADORES_CADASTRO(data(), "R", {}, {});
    // Goals 1 and 2 are both flagged, but goal 1 belongs to program 0010, which is itself being
    // re-sent, so 102 alone is left.
    EXPECT_EQ(rowsOf(dm.CdsCadIndicador, fields), QStringList{"102|0020|UN"});
    EXPECT_EQ(rowsOf(dm.CdsCadIndicadorPai, {"NumeroPrograma"}), QStringList{"0020"});
}

// Register codes turn into court codes, and several may share one: 17 and 59 both give 17000000,
// told apart by RECEITADEDUCAO, while 68 and 70 both give 72000000 and remain two rows, one
// INDIRETA and one DIRETA. Years without an amount read 0.
TEST_F(LoaderDb, RevenueByCourtCode) {
    for (const int code : {3, 17, 59, 68, 70})
        exec(Sql("INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (?, 'R', 1)", code));
    exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1, ANO2, ANO3, ANO4) VALUES (17, 'D', 'C', 100, "
         "100, 100, "
         "100.50)");
    exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1) VALUES (59, 'D', 'C', -20)");
    exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1) VALUES (68, 'I', 'C', 7)");
    exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1) VALUES (70, 'D', 'C', 3)");
    exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1) VALUES (70, 'D', 'X', 1000)"); // not the estimate
    exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1) VALUES (3, 'D', 'C', 1000)");  // not sent
    exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1) VALUES (2, 'D', 'C', 1000)");  // no register
    CARREGA_RECEITAS_PPA(data());
    EXPECT_EQ(rowsOf(dm.CdsReceita, {"CODIGO", "RECEITADEDUCAO", "TIPO", "ANO1", "ANO4"}),
              (QStringList{"17000000|1|DIRETA|100|100.5", "17000000|2|DIRETA|-20|0",
                           "72000000|1|INDIRETA|7|0", "72000000|1|DIRETA|3|0"}));
    // 400.50 + 7 + 3 = 410.50: the deduction of -20 has its row but does not lower the total.
    EXPECT_EQ(sumario("TOTALRECEITA"), "410.5");
}

// In the LOA the money comes from the budget lines in DESORC and the goals from the plan, taken
// for the year the LDO falls in, here the second.
TEST_F(LawDates, TheLoasProgramsAndActions) {
    program(1, "0010", 1, "NV");
    program(2, "0020", 1, "NV", "S", "S", "A");
    exec("UPDATE PPA_CADASTRO SET ANOINI = 2015 WHERE CODLEI = 2"); // the LDO in the plan's second year
    amendment(16, "2014-06-01");
    action(1, 1, "1001", "NV", 1, {{0, 7, 0, 0}, {}});
    action(2, 1, "1001", "IN", 15, {{0, 100, 0, 0}, {}}); // March 2015: after the cut-off
    actionChange(1, 16, "AL", {{0, 3, 0, 0}, {}});
    action(3, 2, "2001", "NV", 1, {{0, 4, 0, 0}, {}});
    // Adds one budget line; orgao 01 comes out as UO 21 and UE 211, orgao 02 as 22 and 221.
    const auto line = [this](int codigo, int ficha, const char* orgao, const char* programa,
                             const char* projativ, int dotac) {
        exec(Sql(
            "INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FICHA, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "PROJATIV, DOTAC) VALUES (?, 1, '02', ?, '01', ?, '04', '122', ?, ?, ?)",
            codigo, QString::fromLatin1(orgao), ficha, QString::fromLatin1(programa),
            QString::fromLatin1(projativ), dotac));
    };
    line(1, 20, "01", "0010", "1001", 500);
    line(2, 10, "02", "0010", "1001", 200); // the lowest FICHA gives the program's codes
    line(3, 30, "01", "0010", "1001", 300);
    line(4, 40, "01", "0020", "2001", 50);

    CARREGA_PROGRAMAS_LOA(data());
    EXPECT_EQ(rowsOf(dm.CdsPrograma,
                     {"PROGRAMA", "TIPOPROGRAMA", "ORGAO", "UO", "UE", "TOTALPROG", "JUSTIFICATIVA"}),
              (QStringList{"0010|P|5|22|221|1000|J0010", "0020|A|5|21|211|50|J0020"}));
    EXPECT_EQ(sumario("TOTALPROGRAMA"), "1050");

    const QStringList fields{"ORGAO", "UO", "UE", "PROGRAMA", "PROJATIV", "VALOR1", "META1"};
    // The 5 stands for a total left by an earlier load: this loader adds to TOTALACAO, so 800 + 50
    // + 200 = 1050 becomes 1055.
    dm.Sumario.fieldByName("TOTALACAO").setValue(5);
    // Lines of one unit and action are added, 500 + 300 = 800. META1 is the second-year goal with
    // its change, 7 + 3 = 10; unit 22 has budget for the action but no goal in the plan, so it
    // shows 0.
    CARREGA_DADOS_ACAO_LOA(data());
    EXPECT_EQ(
        rowsOf(dm.CdsDadosAcao, fields),
        (QStringList{"5|21|211|0010|1001|800|10", "5|21|211|0020|2001|50|4", "5|22|221|0010|1001|200|0"}));
    EXPECT_EQ(sumario("TOTALACAO"), "1055");
    EXPECT_EQ(sumario("QTDDADOSACAO"), "3");

    // An LDO outside the plan names no plan year: the goals and the LDO's costs stay empty.
    exec("UPDATE PPA_CADASTRO SET ANOINI = 2020 WHERE CODLEI = 2");
    CARREGA_DADOS_ACAO_LOA(data());
    // Empty differs from the 0 above: 0 means that the year is known and holds no goal, empty that
    // there is no year to read.
    EXPECT_EQ(rowsOf(dm.CdsDadosAcao, {"META1"}), (QStringList{"", "", ""}));
    CARREGA_PROGRAMAS_LDO(data());
    EXPECT_EQ(rowsOf(dm.CdsPrograma, {"PROGRAMA", "TOTALPROG"}), (QStringList{"0010|", "0020|"}));
    EXPECT_EQ(sumario("TOTALPROGRAMA"), "0");
}

// One request stays in force for the calls that follow, so several loads in a row throw
// RunCancelled. The LOA loader stops before any program row is in the set.
TEST_F(LawDates, ACancelStopsTheLoadersThatTestIt) {
    program(1, "0010", 1, "NV");
    action(1, 1, "1001", "NV", 1);
    exec("INSERT INTO DESORC (CODIGO, EMPRESA, PROGRAMA, DOTAC) VALUES (1, 1, '0010', 10)");
    log.requestCancel();
    EXPECT_THROW(CARREGA_PROGRAMAS_LOA(data()), generation::RunCancelled);
    EXPECT_TRUE(dm.CdsPrograma.isEmpty());
    for (const char* tipo : {"I", "R"})
        EXPECT_THROW(CARREGA_ACOES(data(), tipo, {}, {}), generation::RunCancelled) << tipo;
    // The others run to their end.
    CARREGA_PROGRAMAS(data(), "CADASTRO", "I", {}, {});
    EXPECT_EQ(rowsOf(dm.CdsPrograma, kProgram), QStringList{"0010"});
}

// Mode A needs a year and a month that closes a quadrimester, so June is refused as well as a
// missing month. The module must be exactly a known name; text that merely starts with one does
// not pass.
TEST_F(LoaderDb, AsksALoaderCannotAnswerAreRefused) {
    // Each ask is wrapped in a lambda so that the loader runs, and throws, inside EXPECT_THROW and
    // not while the list is being built.
    const std::vector<std::pair<const char*, std::function<void()>>> asks{
        {"programs A without a month", [&] { CARREGA_PROGRAMAS(data(), "PPA", "A", {}, "2016"); }},
        {"programs A in June", [&] { CARREGA_PROGRAMAS(data(), "CADASTRO", "A", "06", "2016"); }},
        {"actions A without a year", [&] { CARREGA_ACOES(data(), "A", "08", {}); }},
        {"action data A", [&] { CARREGA_DADOS_ACAO(data(), "PPA", "A", {}, {}); }},
        {"goals A", [&] { CARREGA_METAS_PROGRAMA(data(), 1, "A", {}, {}); }},
        {"indicators A", [&] { CARREGA_INDICADORES_CADASTRO(data(), "A", {}, {}); }},
        {"a module that is no flag", [&] { CARREGA_PROGRAMAS(data(), "PPA = 'S' OR 1", "I", {}, {}); }},
        {"an unknown mode", [&] { CARREGA_PROGRAMAS(data(), "PPA", "X", {}, {}); }},
    };
    for (const auto& [what, ask] : asks)
        EXPECT_THROW(ask(), rules::PlanningLoadError) << what;
}

} // namespace
