/*
 * Runs the generators of the initial and the updated budget law documents (LOA) over a small
 * budget of 2016 and inspects the XML, the error log and the rows of the progress list. The
 * initial document is fed by budgetLine() rows, the updated one by appropriation() rows together
 * with decrees and their changes up to the end of the chosen quadrimester. Both take goals and
 * indexes from the plan set up in the fixture, so one test can alter a plan row and compare the
 * two. Log and database persist within a test, so a test that generates more than once clears the
 * log in between and, where needed, the rows too.
 */
#include "planning/LoaDocuments.h"

#include "bindings/Golden.h"
#include "bindings/planning/LOA.h"

#include "generation/Queries.h"

#include "support/PackageValidity.h"
#include "support/PrintQt.h"

#include "BudgetFixture.h"

#include <functional>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

const QString kInicial = QStringLiteral("AUDESP_LOA_INICIAL_2016_A.XML");

// The budget of 2016 over the plan of the loaders' fixture: program 0001 of the plan (action 2001)
// and the annual program 0002 (action 2002), both in the LDO, each with an indicator.
class Loa : public BudgetDb {
public:
    // The numbers differ on purpose, so that an index or goal found in the XML tells which column
    // it came from: 60, 70, 80 and 90 are ANO1 to ANO4 of indicator 1. The PARAMORC row holds the
    // LOA law, 90 of 2015, and the percentage that the updated document's annex needs.
    void SetUp() override {
        BudgetDb::SetUp();
        program(1, "0001", 1, "NV", "S", "S", "P");
        program(2, "0002", 2, "NV", "N", "S", "A");
        action(1, 1, "2001", "NV", 1, {{10, 20, 30, 40}, {100, 200, 300, 400}});
        action(2, 2, "2002", "NV", 2, {{0, 0, 7, 0}, {0, 0, 500, 0}});
        indicator(1, 101, 1, {50, 90, 60, 70, 80, 90});
        indicator(2, 102, 2, {5, 9, 0, 0, 0, 0});
        exec("INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES ('90', '2015-11-25', 20)");
    }
    // INDICER, INDICEF, ANO1..ANO4.
    void indicator(int codmeta, int codtce, int codprog, std::array<int, 6> v) {
        exec(Sql("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, INDICER, INDICEF, "
                 "ANO1, ANO2, "
                 "ANO3, ANO4) VALUES (?, ?, ?, 1, 'NV', ?, ?, ?, ?, ?, ?)",
                 codmeta, codtce, codprog, v[0], v[1], v[2], v[3], v[4], v[5]));
    }
    // Adds a line to DESORC, the table behind the initial document. CFPRO is put together from the
    // same parts as the other columns, for example 04.122.0001.2001, and that is the key shown in
    // the messages about lines without a place in the LDO.
    void budgetLine(int codigo, int ficha, const char* programa, const char* projativ, const char* dotac) {
        exec(Sql(
            "INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FICHA, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "PROJATIV, DOTAC, CFPRO) VALUES (?, 1, '02', '01', '01', ?, '04', '122', ?, ?, ?, ?)",
            codigo, ficha, QString::fromLatin1(programa), QString::fromLatin1(projativ),
            QString::fromLatin1(dotac), QStringLiteral("04.122.%1.%2").arg(programa, projativ)));
    }
    // Adds a row to DESDIS, the table behind the updated document, with ficha doubling as CODIGO,
    // so a number may be used once per test. Left at its default, credito reaches textOrNull as a
    // null string; "EX" is the value used for excluded credit.
    void appropriation(int ficha, const char* programa, const char* projativ, const char* dotac,
                       const char* credito = nullptr) {
        exec(Sql(
            "INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, FICHA, FUNCAO, SUBFUNCAO, "
            "PROGRAMA, PROJATIV, DOTAC, CREDITO) VALUES (?, 1, '02', '01', '01', 'N', ?, '04', '122', ?, ?, "
            "?, "
            "?)",
            ficha, ficha, QString::fromLatin1(programa), QString::fromLatin1(projativ),
            QString::fromLatin1(dotac), generation::query::textOrNull(QString::fromLatin1(credito))));
    }
    // Registers a decree together with the law that authorises it. The default is law 90 of 2015,
    // the LOA law itself, so a test that wants a second law in the document's list has to name
    // another. The decree's own date, dtlan, is separate from the dates of its changes.
    void decree(const char* decreto, const char* dtlan, const char* historico = "SUPLEMENTA DOTAÇÕES",
                const char* lei = "90", const char* dtlei = "2015-11-25") {
        exec(Sql("INSERT INTO CADDECRETO (DECRETO, DTLAN, LEI, DTLEI, HISTORICO) VALUES (?, ?, ?, ?, ?)",
                 QString::fromLatin1(decreto), date(dtlan), QString::fromLatin1(lei), date(dtlei),
                 QString::fromUtf8(historico)));
    }
    // Records one movement of a decree on an appropriation. The sign of valor matters: in the
    // tests below a negative amount counts as an annulment by its absolute value.
    void change(int nlanc, int ficha, const char* decreto, const char* dtlan, int ie, const char* valor) {
        exec(Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (?, ?, ?, ?, ?, ?)",
                 nlanc, ficha, QString::fromLatin1(decreto), date(dtlan), ie, QString::fromLatin1(valor)));
    }

    generation::StepResult initial() { return LOA_INICIAL(planningEnv, {frame, dm}); }
    // The period has to be chosen before context.mes() is read for the call, or the document would
    // be built for the month set earlier.
    generation::StepResult updated(int q) {
        quadrimester(q);
        return LOA_ATUAL(planningEnv, {frame, dm}, context.mes());
    }
    // The quadrimester is part of the file name: 1 gives AUDESP_LOA_ATUALIZADO_2016_01QUAD_A.XML.
    QString updatedName(int q) const {
        return QStringLiteral("AUDESP_LOA_ATUALIZADO_2016_0%1QUAD_A.XML").arg(q);
    }
    QString errors() const { return log.errors().join('\n'); }
};

TEST_F(Loa, TheInitialDocumentPlacesEachProgramByItsType) {
    budgetLine(10, 10, "0001", "2001", "1000.00");
    budgetLine(11, 20, "0002", "2002", "500.50");
    EXPECT_EQ(initial(), generation::StepResult::Written) << errors().toStdString();
    const QByteArray xml = written(kInicial);
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
    // The golden file pins the whole document, while the fragments below single out the values
    // that depend on the program's type.
    xml::test::expectGoldenFile(xml, QStringLiteral("loa_inicial.xml"));
    // The LDO stands in the plan's third year: the continued program's indexes are ANO2 and ANO3, the
    // annual one's INDICER and INDICEF.
    EXPECT_TRUE(flat(xml).contains("<CodigoIndicador>101</CodigoIndicador><IndiceRecente>70</IndiceRecente>"
                                   "<IndiceFuturo>80</IndiceFuturo>"));
    EXPECT_TRUE(flat(xml).contains("<CodigoIndicador>102</CodigoIndicador><IndiceRecente>5</IndiceRecente>"
                                   "<IndiceFuturo>9</IndiceFuturo>"));
}

// With the plan starting in 2015, 2016 is its second year. The recent index then comes from the
// year before (ANO1, 60) and the future one from the year itself (ANO2, 70). The annual program
// does not follow the plan's years and keeps 5 and 9.
TEST_F(Loa, AnLdoInThePlansSecondYearTakesTheFirstTwoYears) {
    exec("UPDATE PPA_CADASTRO SET ANOINI = 2015 WHERE CODLEI = 1");
    budgetLine(10, 10, "0001", "2001", "1000.00");
    budgetLine(11, 20, "0002", "2002", "500.50");
    EXPECT_EQ(initial(), generation::StepResult::Written) << errors().toStdString();
    const QByteArray xml = flat(written(kInicial));
    EXPECT_TRUE(xml.contains("<CodigoIndicador>101</CodigoIndicador><IndiceRecente>60</IndiceRecente>"
                             "<IndiceFuturo>70</IndiceFuturo>"));
    EXPECT_TRUE(xml.contains("<CodigoIndicador>102</CodigoIndicador><IndiceRecente>5</IndiceRecente>"
                             "<IndiceFuturo>9</IndiceFuturo>"));
}

TEST_F(Loa, TheInitialDocumentLogsWhatTheBudgetLacksAndIsWrittenAllTheSame) {
    budgetLine(10, 10, "0001", "2001", "1000.00");
    budgetLine(11, 20, "0002", "2002", "500.50");
    // A budget line whose action is in no LDO program, and a program the LDO does not have, whose
    // only line (and so its action) is negative.
    budgetLine(12, 30, "0001", "2999", "10.00");
    exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO) VALUES ('0009', 'FORA DA LDO', 'P')");
    budgetLine(13, 40, "0009", "2001", "-5.00");
    // A court code of 0 counts as no code: it is reported and still written as 0.
    exec("UPDATE PPA_METAS SET CODTCE = 0 WHERE CODMETA = 1");
    // Without the PARAMORC row there is no LOA law to cite, which gives the first message of the
    // list.
    exec("DELETE FROM PARAMORC");
    EXPECT_EQ(initial(), generation::StepResult::WrittenWithProblems);
    // The whole list is compared, so the order of the messages is fixed as well. Program 0009
    // appears four times, for the LDO, its negative cost, its missing indicator and its negative
    // action, and its budget line, ficha 40, is named again in the last message.
    EXPECT_EQ(
        log.errors(),
        (QStringList{
            "ERRO: Lei da LOA não cadastrada!",
            "LOA->PROGRAMA 0009 NÃO CADASTRADO NA LDO! ENTRE NO MÓDULO PPA/LDO E CADASTRE NOS PROGRAMAS DO "
            "PPA "
            "E IMPORTE PARA A LDO!(PROGRAMA 0009)",
            "ERRO: Indicador da meta não pode ser vazio! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas "
            "e "
            "informe outro indicador!(Programa 0001)",
            "ERRO: O custo anual do programa 0009 é negativo (-5.00)! Entre no Módulo Orçamento e verifique "
            "as dotações e as alterações orçamentárias do programa.",
            "ERRO: Indicador da meta não pode ser vazio! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas "
            "e "
            "informe!(Programa 0009)",
            "ERRO: O custo da ação 04.122.0009.2001 é negativo (-5.00)! Entre no Módulo Orçamento e "
            "verifique "
            "as dotações e as alterações orçamentárias da ação.",
            "ERRO: Funcional da Ficha: 30 (Empresa: 1, CODLO: 020101, CFPRO: 04.122.0001.2999) não consta na "
            "LDO do exercício!!! ",
            "ERRO: Funcional da Ficha: 40 (Empresa: 1, CODLO: 020101, CFPRO: 04.122.0009.2001) não consta na "
            "LDO do exercício!!! ",
        }));
    const QByteArray xml = written(kInicial);
    EXPECT_TRUE(flat(xml).contains("<CodigoIndicador>0</CodigoIndicador>"));
    // The program without indicators has its placeholder.
    EXPECT_TRUE(flat(xml).contains("<CodigoPrograma>0009</CodigoPrograma>"));
    EXPECT_TRUE(flat(xml).contains("<CustoAnualPrograma>-5.00</CustoAnualPrograma>"));
    // An empty element may be serialised in the long or the short form, and both are accepted.
    EXPECT_TRUE(flat(xml).contains("<IndicadorAnual><CodigoIndicador></CodigoIndicador><IndiceRecente>0"
                                   "</IndiceRecente><IndiceFuturo>0</IndiceFuturo></IndicadorAnual>") ||
                flat(xml).contains("<IndicadorAnual><CodigoIndicador/><IndiceRecente>0</IndiceRecente>"
                                   "<IndiceFuturo>0</IndiceFuturo></IndicadorAnual>"));
    // The figure after the bar is the section's mark: 0 where problems were found, 1 where there
    // were none.
    EXPECT_TRUE(rows().contains("Leis/Decretos|0"));
    EXPECT_TRUE(rows().contains("ProgramaLOA|0"));
}

// A plan starting in 2010 covers 2010 to 2013, so 2016 has no yearly column to read. Program 0003
// is added as a second continued program, to show that the message is logged once for the document
// and not once per program.
TEST_F(Loa, AnLdoYearOutsideThePlanGivesZeroIndexesAndOneLine) {
    exec("UPDATE PPA_CADASTRO SET ANOINI = 2010 WHERE CODLEI = 1");
    budgetLine(10, 10, "0001", "2001", "1000.00");
    exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO) VALUES ('0003', 'OUTRO', 'P')");
    program(3, "0003", 1, "NV");
    indicator(3, 103, 3, {1, 2, 3, 4, 5, 6});
    budgetLine(11, 20, "0003", "2001", "5.00");
    initial();
    EXPECT_EQ(log.errors().count(
                  QString::fromUtf8("ERRO: O ano de início da LDO não está entre os quatro anos do PPA! "
                                    "Entre no Módulo PPA/LDO e verifique as leis do PPA e da LDO.")),
              1);
    // One pair of zeros for each of the two indicators, although the message came once.
    EXPECT_EQ(flat(written(kInicial)).count("<IndiceRecente>0</IndiceRecente><IndiceFuturo>0</IndiceFuturo>"),
              2);
}

// The decree is dated 10 May, after the first quadrimester ends on 30 April, so for this document
// there is no decree yet. The result is a negative declaration, with just two rows in the progress
// list, even though an appropriation exists.
TEST_F(Loa, WithoutADecreeTheUpdatedDocumentDeclaresNothing) {
    decree("7", "2016-05-10");
    appropriation(10, "0001", "2001", "1000.00");
    EXPECT_EQ(updated(1), generation::StepResult::Written) << errors().toStdString();
    const QByteArray xml = written(updatedName(1));
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
    xml::test::expectGoldenFile(xml, QStringLiteral("loa_atualizada_declaracao_negativa.xml"));
    EXPECT_EQ(rows(), (QStringList{"Descritor|1", "DeclaracaoNegativa|1"}));
}

TEST_F(Loa, TheUpdatedDocumentCarriesTheBudgetAsChangedAndItsAnnex) {
    exec("UPDATE PPA_CADASTRO SET ANOINI = 2015 WHERE CODLEI = 1"); // the LDO in the plan's second year
    // These four rows make up the expected revenue: 5000 from the ordinary row plus 300 changed in
    // March gives 5300. The row with EXTRA 'S' (999) and the change of June (77) stay out.
    exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TOTOR) VALUES (1, 1, 'N', 5000)");
    exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TOTOR) VALUES (2, 1, 'S', 999)");
    exec("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 1, '2016-03-01', 300)");
    exec("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (2, 1, '2016-06-01', 77)");
    appropriation(10, "0001", "2001", "1000.00");
    // This appropriation opens at 0, and the 50.00 added to it below lands in the special credit
    // columns. The changes to appropriations 10 and 30, which open with an amount, land in the
    // supplementary ones.
    appropriation(20, "0002", "2002", "0");
    appropriation(30, "0001", "2777", "300.00"); // an action the plan does not have
    // The decree rests on law 100, not on the LOA law, so the document has two laws to list. As
    // text "100" sorts before "90".
    decree("45", "2016-03-15", "ABRE CRÉDITO SUPLEMENTAR", "100", "2015-12-01");
    // This 1000.00 and the -200.00 on the next line both count as supplement by annulment, the
    // second by its absolute value: 1000 + 200 = 1200.
    change(1, 10, "45", "2016-03-15", 1, "1000.00");
    change(2, 30, "45", "2016-03-15", 2, "-200.00");
    change(3, 20, "45", "2016-03-20", 2, "50.00"); // a special credit by excess revenue
    change(4, 10, "45", "2016-06-01", 3, "25.00"); // after the cut-off
    EXPECT_EQ(updated(1), generation::StepResult::Written) << errors().toStdString();
    const QByteArray xml = written(updatedName(1));
    EXPECT_EQ(audesp::test::packageErrors(xml).join('\n').toStdString(), "");
    xml::test::expectGoldenFile(xml, QStringLiteral("loa_atualizada_01quad.xml"));
    const QByteArray f = flat(xml);
    // The authorising law and the LOA law in text order, then the decree.
    EXPECT_TRUE(f.contains("<Legislacao Tipo=\"03\"><aux:Numero>100/2015</aux:Numero></Legislacao>"
                           "<Legislacao Tipo=\"03\"><aux:Numero>90/2015</aux:Numero></Legislacao>"
                           "<Legislacao Tipo=\"06\"><aux:Numero>45/2016</aux:Numero></Legislacao>"));
    // Indexes ANO1/ANO2 and the goal META2 of the plan's second year; "0" without a plan action.
    EXPECT_TRUE(f.contains("<IndiceRecente>60</IndiceRecente><IndiceFuturo>70</IndiceFuturo>"));
    // Action 2001 has the goals 10, 20, 30 and 40, and the plan's second year picks 20. Action
    // 2777 has no plan row to read, so its goal is 0.
    EXPECT_TRUE(
        f.contains("<CodigoAcao>2001</CodigoAcao><MFCFAno><QuantidadeMetaFisica>20</QuantidadeMetaFisica>"));
    EXPECT_TRUE(
        f.contains("<CodigoAcao>2777</CodigoAcao><MFCFAno><QuantidadeMetaFisica>0</QuantidadeMetaFisica>"));
    // The purpose is the decree's history without its accents: CRÉDITO is written CREDITO.
    EXPECT_TRUE(
        f.contains("<Finalidade>ABRE CREDITO SUPLEMENTAR</Finalidade>"
                   "<SuplementacaoAnulacao>1200.00</SuplementacaoAnulacao>"
                   "<SuplementacaoExcesso>0.00</SuplementacaoExcesso>"
                   "<SuplementacaoSuperavit>0.00</SuplementacaoSuperavit>"
                   "<EspecialAnulacao>0.00</EspecialAnulacao><EspecialExcesso>50.00</EspecialExcesso>"));
    EXPECT_TRUE(f.contains("<ReceitaPrevista>5300.00</ReceitaPrevista>"));
    // The statement and the totals count only the changes up to the cut-off, so they agree.
    EXPECT_TRUE(f.contains("<TotalSuplementacaoAnulacao>1200.00</TotalSuplementacaoAnulacao>"
                           "<TotalSuplementacaoExcesso>0.00</TotalSuplementacaoExcesso>"
                           "<TotalSuplementacaoSuperavit>0.00</TotalSuplementacaoSuperavit>"
                           "<TotalEspecialAnulacao>0.00</TotalEspecialAnulacao>"
                           "<TotalEspecialExcesso>50.00</TotalEspecialExcesso>"));
}

TEST_F(Loa, TheAnnexCountsEachDecreeOnceByKind) {
    appropriation(10, "0001", "2001", "1000.00");
    // Its credit type "EX" keeps changes on this appropriation out of the annex, which the last
    // case relies on.
    appropriation(20, "0001", "2001", "500.00", "EX");
    decree("45", "2016-01-10", "CRÉDITO");
    decree("46", "2016-02-10");
    // The changes are closures because they have to run after the loop has emptied DESALD. The
    // fragments are searched in the flattened document, some of them spanning several elements.
    struct Case {
        const char* name;
        std::function<void()> changes;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {"a supplement by annulment of another appropriation",
         [&] {
             // Two changes of one decree give a single statement: 1000 + 200 = 1200 by annulment
             // and nothing by excess.
             change(1, 10, "45", "2016-03-15", 1, "1000.00");
             change(2, 10, "45", "2016-03-15", 2, "-200.00");
         },
         {"<aux:Numero>45/2016</aux:Numero></Legislacao><Finalidade>CREDITO</Finalidade>"
          "<SuplementacaoAnulacao>1200.00</SuplementacaoAnulacao><SuplementacaoExcesso>0.00</"
          "SuplementacaoExcesso>"},
         {}},
        {"a decree with changes in two years, one statement named as the law list names it",
         [&] {
             // The changes fall in 2015 and 2016, but the year in the decree's name comes from its
             // own date, 10 January 2016. Both amounts go into one statement, 10 + 20 = 30, and
             // "45/2015" must not turn up anywhere.
             change(1, 10, "45", "2015-12-20", 1, "10.00");
             change(2, 10, "45", "2016-01-20", 1, "20.00");
         },
         {"<aux:Numero>45/2016</aux:Numero></Legislacao><Finalidade>CREDITO</Finalidade>"
          "<SuplementacaoAnulacao>30.00</SuplementacaoAnulacao>",
          "<TotalSuplementacaoAnulacao>30.00</TotalSuplementacaoAnulacao>"},
         {"45/2015"}},
        {"a change after the quadrimester",
         [&] {
             // The 1000.00 of June lies beyond the cut-off. Its absence is checked over the whole
             // document, where the opening amount of appropriation 10 is the same figure, so that
             // amount must not stand there unchanged either.
             change(1, 10, "45", "2016-03-15", 1, "100.00");
             change(2, 10, "45", "2016-06-10", 2, "1000.00");
         },
         {"<SuplementacaoAnulacao>100.00</SuplementacaoAnulacao><SuplementacaoExcesso>0.00</"
          "SuplementacaoExcesso>",
          "<TotalSuplementacaoExcesso>0.00</TotalSuplementacaoExcesso>"},
         {"1000.00"}},
        {"only changes of excluded credit",
         [&] { change(1, 20, "46", "2016-03-15", 1, "100.00"); },
         {},
         {"QuadroAnexo18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and one log. Changes left from the case before would add to
        // the totals, while the decrees and appropriations are meant to stay.
        exec("DELETE FROM DESALD");
        log.clear();
        c.changes();
        EXPECT_EQ(updated(1), generation::StepResult::Written) << errors().toStdString();
        EXPECT_EQ(audesp::test::packageErrors(written(updatedName(1))), QStringList{});
        const QByteArray f = flat(written(updatedName(1)));
        for (const char* part : c.present)
            EXPECT_TRUE(f.contains(part)) << part;
        for (const char* part : c.absent)
            EXPECT_FALSE(f.contains(part)) << part;
    }
}

TEST_F(Loa, AnAnnexWithoutThePercentageWritesZeroAndSaysSo) {
    // The law stays registered and just its percentage is null, so the annex is the single part
    // with a problem.
    exec("UPDATE PARAMORC SET PERCE = NULL");
    appropriation(10, "0001", "2001", "1000.00");
    decree("45", "2016-01-10");
    // The annex needs a change that counts. Without one it is left out, as the case of excluded
    // credit shows, and the percentage would not be written at all.
    change(1, 10, "45", "2016-03-15", 1, "100.00");
    EXPECT_EQ(updated(1), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"PERCENTUAL AUTORIZADO PARA SUPLEMENTAÇÃO NÃO INFORMADO, ENTRE NO MÓDULO "
                          "ORÇAMENTO > PARAMETROS > ORÇAMENTARIO E EFETUE A CORREÇÃO."});
    EXPECT_TRUE(flat(written(updatedName(1)))
                    .contains("<PercentualAutorizadoSuplementacao>0</PercentualAutorizadoSuplementacao>"));
    EXPECT_TRUE(rows().contains("Quadro18-PercentualAutorizadoSuplementacao|0"));
}

// The request is made before the run starts and takes effect while the programs load. The step
// then throws instead of returning a result, after telling the user and logging the abort, and the
// last progress row is the law's, marked 0.
TEST_F(Loa, ACancelWhileTheProgramsLoadShowsTheAbortAndLeavesNoFile) {
    budgetLine(10, 10, "0001", "2001", "1000.00");
    log.requestCancel();
    EXPECT_THROW(initial(), generation::RunCancelled);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: Operação abortada"});
    EXPECT_EQ(ui.texts(), QStringList{"Operação abortada"});
    EXPECT_EQ(rows().last(), "Lei: 90/2015|0");
    EXPECT_FALSE(exists(kInicial));
}

TEST_F(Loa, AnUpdatedProgramWithoutUnitCodesOrIndicatorsIsLoggedAndMarked) {
    // The decree falls within the first quadrimester, so the document has a full body and is no
    // negative declaration. No change is recorded, and so none is needed for that.
    decree("45", "2016-01-10");
    // The lines are the complete expected log, so a message beyond them fails the case too.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QStringList lines;
    };
    const Case cases[] = {
        // The appropriation written with the unit's court code 0 is named too.
        {"a budget line of a unit without court codes",
         [&] {
             // Written out by hand because appropriation() fixes the unit to 01, while this case
             // needs unit 09, for which no court codes are registered.
             exec("INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, FICHA, FUNCAO, "
                  "SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC) VALUES (20, 1, '02', '01', '09', 'N', 20, '04', "
                  "'122', '0002', '2002', 500)");
         },
         {QString::fromUtf8(
              "ERRO: Dotação da ficha 20 (entidade 1, unidade 020109, função 04, subfunção 122, "
              "programa 0002, ação 2002, dotação 500,00): unidade executora sem código AUDESP, escrita 0."),
          QString::fromUtf8(
              "Classificação da Unidade Gestora e/ou Unidade Orçamentária não pode ser vazia")}},
        {"a program without indicators",
         [&] {
             // This deletion is not undone by the loop. The case therefore has to come last, or
             // the one with the unit would also log a program without indicators.
             appropriation(20, "0002", "2002", "500.00");
             exec("DELETE FROM PPA_METAS WHERE CODPROG = 2");
         },
         {QString::fromUtf8("MODULO CONTAS:(PROGRAMA) 0002 NÃO POSSUI INDICADOR NA LDO.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rows of the previous case before appropriation 10 is added again under the
        // same number.
        exec("DELETE FROM DESDIS");
        log.clear();
        appropriation(10, "0001", "2001", "1000.00");
        c.setUp();
        EXPECT_EQ(updated(1), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), c.lines) << log.errors().join('\n').toStdString();
        // Only the non-continued programs' section is marked; the document is written.
        EXPECT_TRUE(rows().contains("ProgramaContinuadoLOA|1"));
        EXPECT_TRUE(rows().contains("ProgramaNaoContinuadoLOA|0"));
        EXPECT_TRUE(flat(written(updatedName(1))).contains("<CodigoPrograma>0002</CodigoPrograma>"));
    }
}

// The section that holds program `code` in a flattened document; empty when no section does.
QByteArray sectionOf(const QByteArray& f, const char* code) {
    // The code has to follow the section's opening tag directly, so this depends on flat()
    // removing the space between elements and on the code being the section's first child.
    for (const char* section : {"ProgramaContinuadoAnual", "ProgramaNaoContinuado"})
        if (f.contains("<" + QByteArray(section) + "><CodigoPrograma>" + code + "</CodigoPrograma>"))
            return section;
    // An empty name equals none of the expected sections, so a program left out of the body fails
    // the comparison.
    return {};
}

// Both documents place a program by its type alike, and neither leaves out a program that its
// summary counts.
TEST_F(Loa, EveryCountedProgramStandsInTheBodyPlacedByItsType) {
    // Program 0003 is the one whose type varies. It has its own action, indicator, budget line and
    // appropriation, so it is complete in both documents and the type is the sole thing left to
    // complain about.
    program(3, "0003", 1, "NV");
    action(3, 3, "2003", "NV", 1, {{0, 0, 1, 0}, {0, 0, 900, 0}});
    indicator(3, 103, 3, {1, 2, 3, 4, 5, 6});
    budgetLine(10, 10, "0001", "2001", "1000.00");
    budgetLine(11, 20, "0002", "2002", "500.00");
    budgetLine(12, 30, "0003", "2003", "900.00");
    appropriation(10, "0001", "2001", "1000.00");
    appropriation(20, "0002", "2002", "500.00");
    appropriation(30, "0003", "2003", "900.00");
    decree("45", "2016-01-10");
    change(1, 10, "45", "2016-02-01", 1, "100.00");
    // A null line means that the type is accepted: an empty log and a plain Written. Otherwise the
    // log must hold exactly that line, and the result is WrittenWithProblems.
    struct Case {
        const char* name;
        Sql update; // of TABPROGRAMA for program 0003
        const char* section;
        const char* line;
    };
    // Type A alone leads to the non-continued section. P and F go to the continued one silently,
    // and a missing, blank or unknown type, or an unregistered program, goes there as well but is
    // named in the log.
    const Case cases[] = {
        {"a program of the plan", "UPDATE TABPROGRAMA SET TIPO = 'P' WHERE PROGRAMA = '0003'",
         "ProgramaContinuadoAnual", nullptr},
        {"an annual program", "UPDATE TABPROGRAMA SET TIPO = 'A' WHERE PROGRAMA = '0003'",
         "ProgramaNaoContinuado", nullptr},
        {"type F", "UPDATE TABPROGRAMA SET TIPO = 'F' WHERE PROGRAMA = '0003'", "ProgramaContinuadoAnual",
         nullptr},
        {"no type", "UPDATE TABPROGRAMA SET TIPO = NULL WHERE PROGRAMA = '0003'", "ProgramaContinuadoAnual",
         "Tipo do Programa n.º 0003 inválido!!!"},
        {"a blank type", "UPDATE TABPROGRAMA SET TIPO = ' ' WHERE PROGRAMA = '0003'",
         "ProgramaContinuadoAnual", "Tipo do Programa n.º 0003 inválido!!!"},
        {"an unknown type", "UPDATE TABPROGRAMA SET TIPO = 'X' WHERE PROGRAMA = '0003'",
         "ProgramaContinuadoAnual", "Tipo do Programa n.º 0003 inválido!!!"},
        {"not in the register", "DELETE FROM TABPROGRAMA WHERE PROGRAMA = '0003'", "ProgramaContinuadoAnual",
         "Tipo do Programa n.º 0003 não encontrado!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the program back whether the previous case changed its row or removed it, so a case
        // does not depend on the one before.
        exec(
            "UPDATE OR INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO) VALUES ('0003', 'PROGRAMA 0003', 'P')");
        exec(c.update);
        const generation::StepResult expected =
            c.line ? generation::StepResult::WrittenWithProblems : generation::StepResult::Written;
        // Applied to both documents with the same expectations. Programs 0001 and 0002 are checked
        // each time as well, to show that the changing type of 0003 does not move its neighbours.
        const auto check = [&](const QString& name, const char* which) {
            SCOPED_TRACE(which);
            const QByteArray xml = written(name);
            EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
            const QByteArray f = flat(xml);
            EXPECT_EQ(sectionOf(f, "0003"), QByteArray(c.section));
            EXPECT_EQ(sectionOf(f, "0001"), QByteArray("ProgramaContinuadoAnual"));
            EXPECT_EQ(sectionOf(f, "0002"), QByteArray("ProgramaNaoContinuado"));
            // The summary's figure and the number of programs in the body must both be 3, so a
            // program that is counted but not placed would show.
            EXPECT_TRUE(f.contains("<QuantidadeProgramas>3</QuantidadeProgramas>"));
            EXPECT_EQ(f.count("<CodigoPrograma>"), 3);
            EXPECT_EQ(log.errors(), c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{});
        };
        log.clear();
        EXPECT_EQ(initial(), expected) << errors().toStdString();
        check(kInicial, "initial");
        // Each document has to log the line by itself. Without this the updated one would be
        // compared against the lines of both.
        log.clear();
        EXPECT_EQ(updated(1), expected) << errors().toStdString();
        check(updatedName(1), "updated");
        // The three appropriations plus the change within the period: 1000 + 500 + 900 + 100 =
        // 2500.
        EXPECT_TRUE(
            flat(written(updatedName(1))).contains("<DespesaTotalProgramas>2500.00</DespesaTotalProgramas>"));
    }
}

// The physical goal of an updated action: its plan rows that count at the cut-off, plus every
// change row of the laws in force then, whatever the change and whether the action is excluded.
TEST_F(Loa, AnUpdatedActionsGoalAddsEveryChangeOfTheLawsInForce) {
    amendment(5, "2016-02-01");
    amendment(6, "2016-07-01"); // in force only after the first quadrimester
    amendment(7, "2016-03-01");
    // The third goal, 8, is the one that the 2016 budget would read from this plan row if it were
    // not excluded below.
    action(4, 1, "2004", "NV", 1, {{0, 0, 8, 0}, {}});
    // Adds 5 to the 30 of action 2001's plan row, which gives 35. The 100 on the next line belongs
    // to law 6, in force from July, and stays out.
    actionChange(1, 5, "AL", {{0, 0, 5, 0}, {}});
    actionChange(1, 6, "AL", {{0, 0, 100, 0}, {}});
    actionChange(4, 5, "EX", {{0, 0, 1, 0}, {}}); // excludes action 2004's plan row
    // With the plan row's 8 gone, action 2004 is left with the change rows of laws 5 and 7: 1 + 3
    // = 4. The 1 counts although it stands on the excluding row itself.
    actionChange(4, 7, "AL", {{0, 0, 3, 0}, {}});
    appropriation(10, "0001", "2001", "1000.00");
    appropriation(40, "0001", "2004", "400.00");
    decree("45", "2016-01-10");
    change(1, 10, "45", "2016-02-01", 1, "100.00");
    EXPECT_EQ(updated(1), generation::StepResult::Written) << errors().toStdString();
    const QByteArray f = flat(written(updatedName(1)));
    // The LDO stands in the plan's third year: META3.
    EXPECT_TRUE(
        f.contains("<CodigoAcao>2001</CodigoAcao><MFCFAno><QuantidadeMetaFisica>35</QuantidadeMetaFisica>"))
        << f.toStdString();
    EXPECT_TRUE(
        f.contains("<CodigoAcao>2004</CodigoAcao><MFCFAno><QuantidadeMetaFisica>4</QuantidadeMetaFisica>"))
        << f.toStdString();
}

// The goals follow the PPA's rule on a change's situation: a change neither "AL" nor "EX" (NULL, lower
// case) adds to no goal, and both LOAs name it as the PPA does. An updated action whose line was
// reclassified away from the plan's functional key, and an indicator whose goal the tables leave
// empty, are written 0 and named.
TEST_F(Loa, GoalsTheTablesCannotGiveAreNamedInBothDocuments) {
    // Both amendments date from 2014, so they are in force for the initial document and the
    // updated one alike, and the situation of the changes is what keeps them out.
    amendment(5, "2014-12-01");
    amendment(6, "2014-12-02");
    // Were these two rows counted, the goal of action 2001 would be 30 + 7 + 2 = 39 instead of the
    // 30 expected below.
    exec("INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, SITUACAO, META3) VALUES (1, 5, NULL, 7)");
    exec("INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, SITUACAO, META3) VALUES (1, 6, 'al', 2)");
    // ANO2 is the recent index in the plan's third year, so this gap is one that both documents
    // run into.
    exec("UPDATE PPA_METAS SET ANO2 = NULL WHERE CODMETA = 1");
    appropriation(10, "0001", "2001", "1000.00");
    appropriation(11, "0001", "2001", "50.00");
    // appropriation() fixes the subfunction to 122, so it is changed afterwards. The functional
    // key 04.123.0001.2001 then matches no plan action, while ficha 10 keeps the matching one.
    exec("UPDATE DESDIS SET SUBFUNCAO = '123' WHERE FICHA = 11");
    budgetLine(1, 10, "0001", "2001", "1000.00");
    decree("45", "2016-01-10");
    change(1, 10, "45", "2016-02-01", 1, "100.00");
    // The places stand for the law, the situation and the goal left out. A null situation is shown
    // as "vazia", other text in quotes, so the lower-case "al" can be recognised in the message.
    const QString leftOut =
        "ERRO: Alteração da ação 1 (lei %1) com situação %2, que não é AL nem EX: sua meta física (%3) fica "
        "fora da LOA, como fica do PPA. Entre no Módulo PPA/LDO e corrija a situação da alteração.";
    const QString emptyGoal = "ERRO: Indicador 1 do programa 0001 sem meta do ano 2, escrito 0! Entre no "
                              "Módulo PPA/LDO > Menu PPA > 03 - Programas e informe.";

    EXPECT_EQ(updated(1), generation::StepResult::WrittenWithProblems);
    const QByteArray f = flat(written(updatedName(1)));
    // The LDO stands in the plan's third year: META3 30 of the plan row alone, its indexes ANO2, ANO3.
    EXPECT_TRUE(
        f.contains("<CodigoAcao>2001</CodigoAcao><MFCFAno><QuantidadeMetaFisica>30</QuantidadeMetaFisica>"))
        << f.toStdString();
    EXPECT_TRUE(f.contains("<SubfuncaoGoverno>123</SubfuncaoGoverno><CodigoAcao>2001</CodigoAcao><MFCFAno>"
                           "<QuantidadeMetaFisica>0</QuantidadeMetaFisica>"))
        << f.toStdString();
    // The first three entries are already complete. The last still has its places for the unit
    // codes, and the check for "%1" in the loop is what tells it apart and fills them in.
    for (const QString& line : {leftOut.arg("5", "vazia", "7"), leftOut.arg("6", "\"al\"", "2"), emptyGoal,
                                u"ERRO: A funcional 04.123.0001.2001 (Órgão %1, UO %2, UE %3) não tem ação "
                                u"no PPA: sua meta física é "
                                u"escrita 0! Entre no Módulo Orçamento e verifique a classificação das "
                                u"fichas, ou no Módulo PPA/LDO "
                                u"e cadastre a ação."_qs})
        EXPECT_TRUE(errors().contains(line.contains("%1") ? line.arg("5", "21", "211") : line))
            << line.toStdString() << "\n"
            << errors().toStdString();

    // Without clearing, the lines of the updated document would satisfy the checks on the initial
    // one.
    log.clear();
    initial();
    // The message on the functional key is not expected here: the initial document reads the
    // budget lines, and the one line present has subfunction 122, which the plan knows.
    for (const QString& line : {leftOut.arg("5", "vazia", "7"), leftOut.arg("6", "\"al\"", "2"), emptyGoal})
        EXPECT_TRUE(errors().contains(line)) << line.toStdString() << "\n" << errors().toStdString();
}

// An indicator whose every goal is blank: both LOAs write its indexes 0 and name each of them.
TEST_F(Loa, AnIndicatorWithEveryGoalBlankIsNamedByBothLoas) {
    // The four yearly goals are blanked as well as INDICER and INDICEF, so no column of the
    // indicator has a value to fall back on.
    exec("UPDATE PPA_METAS SET INDICER = NULL, INDICEF = NULL, ANO1 = NULL, ANO2 = NULL, ANO3 = NULL, ANO4 = "
         "NULL WHERE CODMETA = 1");
    appropriation(10, "0001", "2001", "1000.00");
    budgetLine(1, 10, "0001", "2001", "1000.00");
    decree("45", "2016-01-10");
    change(1, 10, "45", "2016-02-01", 1, "100.00");
    // Looks for the first line with the known start and end and leaves the middle open, since that
    // part says which goals are missing. The empty string means that no such line was logged.
    const auto named = [&] {
        for (const QString& e : log.errors())
            if (e.startsWith(QStringLiteral("ERRO: Indicador 1 do programa 0001 sem ")) &&
                e.endsWith(
                    QStringLiteral(", escrito 0! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e "
                                   "informe.")))
                return e;
        return QString();
    };
    initial();
    // Kept before the log is cleared, so the line of the second document can be compared with it
    // word for word.
    const QString initialLine = named();
    EXPECT_FALSE(initialLine.isEmpty()) << errors().toStdString();
    log.clear();
    EXPECT_EQ(updated(1), generation::StepResult::WrittenWithProblems);
    EXPECT_FALSE(named().isEmpty()) << errors().toStdString();
    // Both name what they write: the two indexes of the plan's year.
    EXPECT_EQ(named(), initialLine);
}

// The updated LOA names an indicator without a court code, as the initial one does.
TEST_F(Loa, AnUpdatedIndicatorWithoutACourtCodeIsNamed) {
    // The code is null here, where the test of the initial document uses 0. The indicator's goals
    // stay in place, so the missing code is the indicator's one gap.
    exec("UPDATE PPA_METAS SET CODTCE = NULL WHERE CODMETA = 1");
    appropriation(10, "0001", "2001", "1000.00");
    decree("45", "2016-01-10");
    // Gives the decree a change within the first quadrimester, so the budget is updated by
    // something that counts and the indicator is read for a full document.
    change(1, 10, "45", "2016-02-01", 1, "100.00");
    EXPECT_EQ(updated(1), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(errors().contains(u"ERRO: Indicador 1 do programa 0001 sem código do Tribunal! Entre no "
                                  u"Módulo PPA/LDO > Menu PPA > 03 - Programas e informe o código do "
                                  u"indicador."_qs))
        << errors().toStdString();
}

} // namespace
