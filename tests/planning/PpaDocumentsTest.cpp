/*
 * Writes the initial and updated PPA from a small plan in the test database and checks the XML,
 * the error lines and the state of the log rows. Two tests compare whole documents with expected
 * files; the others change a few rows first and look for the lines or fragments that follow. One
 * test puts the real PPA into a full run to show that its failure does not stop the documents
 * after it, and a last one covers the text form of amounts.
 */
#include "planning/PpaDocuments.h"

#include "bindings/planning/PPA.h"
#include "core/app/DataModule.h"
#include "core/text/Decimal.h"
#include "generation/RunLog.h"
#include "planning/DocumentFrame.h"
#include "planning/PlanningRun.h"

#include "PlanningFixture.h"
#include "RegisterFixture.h"
#include "support/PackageValidity.h"

#include <QFile>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// The names follow the context: the year 2016, and for the updated document the quadrimester as
// two digits.
const char kInicial[] = "AUDESP_PPA_INICIAL_2016_A.XML";
const char kAtualizado[] = "AUDESP_PPA_ATUALIZADO_2016_01QUAD_A.XML";

// The fixture's plan with its amounts: action 2001 of program 0001 in unit 02.01.01 (court codes
// 5, 21, 211) with a goal of 12.5 in its third year; action 1001 of program 0002 in unit 02.03.01,
// which has no court codes; the second indicator of 0001 with indices 12.5 and 100; the revenue of
// taxes and its FUNDEB deduction. In the 1st quadrimester an amending law of 1 March is in force
// and one of 1 May is not.
class Ppa : public PlanDb {
public:
    // The base plan must exist first, because most of these statements update its rows; an UPDATE
    // that finds no row changes nothing and raises no error.
    void SetUp() override {
        PlanDb::SetUp();
        exec("UPDATE PPA_METAS SET CODTCE = 107 WHERE CODMETA = 7");
        exec("UPDATE PPA_METAS SET INDICER = 12.5, INDICEF = 100 WHERE CODMETA = 8");
        exec("UPDATE PPA_ACOES SET META1 = 12, META2 = 12, META3 = 12.5, META4 = 12, ANO1 = 1000, ANO2 = "
             "1100, "
             "ANO3 = 1200, ANO4 = 1300 WHERE CODACAO = 1");
        // Organ 03 is what leaves action 1001 without court codes and brings up the two lines in
        // kUnitLines.
        exec("UPDATE PPA_ACOES SET ORGAO = '03', META1 = 1, META2 = 2, META3 = 2, META4 = 3, ANO1 = 500, "
             "ANO2 = 600, ANO3 = 700, ANO4 = 800 WHERE CODACAO = 2");
        exec("INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (2, 'RECEITA TRIBUTÁRIA', 1)");
        exec("INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (59, 'DEDUÇÕES DO FUNDEB', 1)");
        exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1, ANO2, ANO3, ANO4) VALUES (2, 'D', 'C', 2000, "
             "2100, 2200, 2300)");
        // The deduction is stored with negative amounts, and one of them has cents, so signs and
        // decimals both pass through the document.
        exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1, ANO2, ANO3, ANO4) VALUES (59, 'D', 'C', "
             "-1000, "
             "-1500.5, -1600, -1700)");
        // The first quadrimester ends on 30 April, so this law starts one day too late to count,
        // while the next one, of 1 March, is in force.
        exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI) VALUES (4, "
             "'ALT', 'AL', 2016, '2016-05-01', '1.590', '2016-04-20')");
        exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI) VALUES (5, "
             "'ALT', 'AL', 2016, '2016-03-01', '1.550', '2016-02-20')");
    }

    // Writes one PPA document without a run around it, so the checks and messages of PlanningRun
    // play no part. Quadrimester 0 means the initial package. Step and quadrimester are given
    // separately and must agree: PpaInicial with 0, PpaAtual with 1 to 3.
    generation::StepResult write(PlanningStep step, int quadrimester = 0) {
        const PlanningContext c =
            context(quadrimester ? Package::Atualizado : Package::Inicial, quadrimester);
        PlanningEnv penv(c, log, db);
        const PpaDocuments documents(frame, dm);
        if (step == PlanningStep::PpaInicial)
            return documents.inicial(penv);
        // The month comes from the context, so quadrimester 1 reaches the document as 04, the same
        // value a run passes.
        return documents.atual(StepCall{step, {}, c.mes(), {}}, penv);
    }

    // Uses writer from the base class, which is constructed before this member.
    DocumentFrame frame{writer, buildNomesXsd("2016", "2016")};
};

// Compares bytes, so line endings and encoding count as much as content. The package check that
// follows is separate: a document can equal its expected file and still break the package rules if
// that file is wrong.
void expectGolden(const QByteArray& written, const char* name) {
    const QString path = QStringLiteral(AUDESP_PLANNING_GOLDEN_DIR "/") + QString::fromLatin1(name);
    QFile expected(path);
    // If the file cannot be opened this returns from the helper alone, and the calling test goes
    // on to its log checks.
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(written, expected.readAll())
        << "the document differs from " << path.toStdString()
        << ", written by hand from the fixture's plan: compare the two and mend the one at fault";
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList{});
}

const QString kUnitLines[] = {
    QStringLiteral("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:0002-PREVIDÊNCIA"),
    QStringLiteral("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:0002 AÇÃO:1001"),
};

TEST_F(Ppa, InitialDocumentOfTheFixturePlan) {
    EXPECT_EQ(write(PlanningStep::PpaInicial), generation::StepResult::WrittenWithProblems);
    expectGolden(read(kInicial), "ppa_inicial.xml");
    // The order is part of the check: the lines of program 0002 come first, then that of its
    // action 1001.
    EXPECT_EQ(
        log.errors(),
        (QStringList{"O Programa n.º 0002 não é válido para o PPA, pois é do tipo Anual!!!", kUnitLines[0],
                     "MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0002", kUnitLines[1]}));
    // A state of 0 marks a section with problems. The lines all concern program 0002, so
    // ProgramaPPA is the one section marked.
    EXPECT_EQ(rowStates(), (QStringList{"Descritor|1", "Legislacao|1", "Sumario|1", "ProgramaPPA|0",
                                        "EstimativaReceitaPPA|1"}));
}

TEST_F(Ppa, UpdatedDocumentOfTheFirstQuadrimester) {
    EXPECT_EQ(write(PlanningStep::PpaAtual, 1), generation::StepResult::WrittenWithProblems);
    expectGolden(read(kAtualizado), "ppa_atualizado_01quad.xml");
    // The updated document has no line about the annual type of 0002, and words the missing
    // indicator differently from the initial one.
    EXPECT_EQ(log.errors(),
              (QStringList{kUnitLines[0],
                           "ERRO: Não foi encontrado nenhum indicador para o Programa n.º 0002! "
                           "Entre no módulo PPA/LDO no menu PPA > 03 - Programas e informe!",
                           kUnitLines[1]}));
}

TEST_F(Ppa, WithoutThePlansLawTheNumberIsZeroOfTheYear) {
    // Removes the plan's own law and leaves the amending laws, which have module ALT.
    exec("DELETE FROM PPA_CADASTRO WHERE MODULO = 'PPA'");
    write(PlanningStep::PpaInicial);
    const QByteArray xml = read(kInicial);
    EXPECT_TRUE(xml.contains("<gen:AnoInicioPPA/>")) << xml.toStdString();
    // With no law the number falls back to 0 and the year to that of the run, hence 0/2016. The
    // start year has no such fallback and stays an empty element.
    EXPECT_TRUE(xml.contains("<Legislacao Tipo=\"03\">\r\n      <aux:Numero>0/2016</aux:Numero>"))
        << xml.toStdString();
    // value() gives an empty string when the list is too short, so a missing line fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(log.errors().value(0),
              "ERRO: O Numero da Lei de PPA não foi informada! Entre no módulo PPA/LDO no "
              "menu PPA > 02 - Lei do PPA e informe!");
    EXPECT_EQ(rowStates().value(1), "Legislacao|0");
}

TEST_F(Ppa, ProgramTypeLinesMarkNothing) {
    // 0001 of no type, 0002 annual; a program missing from the register gets its own line.
    exec("UPDATE TABPROGRAMA SET TIPO = NULL WHERE PROGRAMA = '0001'");
    // Puts action 1001 into organ 01, whose units have court codes, so the lines of kUnitLines do
    // not mix with those tested here.
    exec("UPDATE PPA_ACOES SET ORGAO = '01' WHERE CODACAO = 2");
    // Indicators with every goal, whose lines would be theirs.
    exec("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, DESCRICAO, UNIDADE, INDICER, "
         "INDICEF, ANO1, ANO2, ANO3, ANO4) VALUES (20, 120, 2, 1, 'NV', 'X', 'Y', 1, 1, 1, 1, 1, 1)");
    program(9, "0009", 1, "NV");
    exec("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, DESCRICAO, UNIDADE, INDICER, "
         "INDICEF, ANO1, ANO2, ANO3, ANO4) VALUES (21, 121, 9, 1, 'NV', 'X', 'Y', 1, 1, 1, 1, 1, 1)");
    action(9, 9, "2009", "NV", 1);
    // Program 0009 stays in the plan with its indicator and action but is gone from the register,
    // so its type cannot be found.
    exec("DELETE FROM TABPROGRAMA WHERE PROGRAMA = '0009'");
    write(PlanningStep::PpaInicial);
    EXPECT_EQ(log.errors(),
              (QStringList{"Tipo do Programa n.º 0001 inválido!!!",
                           "O Programa n.º 0002 não é válido para o PPA, pois é do tipo Anual!!!",
                           "Tipo do Programa n.º 0009 não encontrado!!!"}));
    // Three lines were logged and the section is still 1: a line about the program type does not
    // mark its row. Program 0009 is written all the same.
    EXPECT_EQ(rowStates().value(3), "ProgramaPPA|1");
    EXPECT_TRUE(read(kInicial).contains("<CodigoPrograma>0009</CodigoPrograma>"));
}

// An indicator the court cannot tell, run without the register that gives codes: without one, or
// with another's, it is named by the PPA, initial and updated, each time it is written.
TEST_F(Ppa, AnIndicatorWithoutItsOwnCourtCodeIsNamed) {
    exec("UPDATE PPA_METAS SET CODTCE = NULL WHERE CODMETA = 7");
    // Indicator 9 already holds 109, so both are named in a single line.
    exec("UPDATE PPA_METAS SET CODTCE = 109 WHERE CODMETA = 8");
    const QString noCode = u"ERRO: Indicador 7 (ÍNDICE DE SATISFAÇÃO) do programa 0001 sem código do "
                           u"Tribunal! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e informe o "
                           u"código do indicador."_qs;
    const QString shared = u"ERRO: Código do Tribunal 109 dado a mais de um indicador (8, 9)! Entre no "
                           u"Módulo PPA/LDO > Menu PPA > 03 - Programas e informe um código para cada "
                           u"indicador."_qs;
    // 0 writes the initial document, 1 and 3 the updated one.
    for (const int quadrimester : {0, 1, 3}) {
        SCOPED_TRACE(quadrimester);
        // The log is shared by the three writes. Without this the counts would add up over the
        // loop instead of staying at 1.
        log.clear();
        EXPECT_EQ(write(quadrimester ? PlanningStep::PpaAtual : PlanningStep::PpaInicial, quadrimester),
                  generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors().count(noCode), 1) << log.errors().join('\n').toStdString();
        EXPECT_EQ(log.errors().count(shared), 1) << log.errors().join('\n').toStdString();
    }
}

// An indicator whose every goal column is blank: each column the PPA writes is named in one line,
// the whole list, initial and updated.
TEST_F(Ppa, AnIndicatorWithEveryGoalBlankIsNamedWhole) {
    // Blank is not the same as zero: NULL columns are written as 0 and named, in the order indices
    // first, then the goals of years 1 to 4.
    exec("UPDATE PPA_METAS SET INDICER = NULL, INDICEF = NULL, ANO1 = NULL, ANO2 = NULL, ANO3 = NULL, ANO4 = "
         "NULL WHERE CODMETA = 8");
    const QString line =
        u"sem índice recente, índice futuro, meta do ano 1, meta do ano 2, meta do ano 3, meta "
        u"do ano 4, escrito 0! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e informe."_qs;
    for (const int quadrimester : {0, 1}) {
        SCOPED_TRACE(quadrimester);
        log.clear();
        EXPECT_EQ(write(quadrimester ? PlanningStep::PpaAtual : PlanningStep::PpaInicial, quadrimester),
                  generation::StepResult::WrittenWithProblems);
        const QStringList errors = log.errors();
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const QString& e) {
                                    // The blank after the 8 keeps an indicator such as 80 from
                                    // matching. Start and end are compared because the text
                                    // between them is not part of this test, and other lines of
                                    // the fixture are in the log too.
                                    return e.startsWith(QStringLiteral("ERRO: Indicador 8 ")) &&
                                           e.endsWith(line);
                                }),
                  1)
            << errors.join('\n').toStdString();
    }
}

// A change counted by the updated PPA under a law its Legislacao does not list (the LDO's own law,
// or one of no module) is named, each row once, and marks the law section; the same change under a
// listed amending law is not.
TEST_F(Ppa, AChangeUnderALawTheUpdatedPpaDoesNotListIsNamed) {
    // The first group holds changes to the goals, the second changes to the yearly amounts; 25000
    // goes to the third year.
    actionChange(1, 2, "AL", {{0, 0, 0, 0}, {0, 0, 25000, 0}}); // under the LDO's law 1.450/2015
    // A law with no module at all, in force since 1 February and so within the first quadrimester,
    // for the change to indicator 8 below.
    exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI) VALUES (6, "
         "NULL, 'AL', 2016, '2016-02-01', '1.560', '2016-01-25')");
    exec("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO, INDICER, INDICEF, ANO1, ANO2, ANO3, ANO4) "
         "VALUES (8, 6, 'AL', 0, 0, 0, 0, 5, 0)");
    actionChange(2, 5, "AL", {{0, 0, 0, 0}, {0, 0, 100, 0}}); // under the listed amending law 1.550/2016
    EXPECT_EQ(write(PlanningStep::PpaAtual, 1), generation::StepResult::WrittenWithProblems);
    const QByteArray xml = read(kAtualizado);
    // The document stays as the loaders count it: the change's amount is in it.
    EXPECT_TRUE(xml.contains("<ValorCustoFinanceiro>26200.00</ValorCustoFinanceiro>")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("<aux:Numero>1.450/2015</aux:Numero>")) << xml.toStdString();
    const QString tail =
        u", que não está entre as leis de alteração do PPA atualizado (Legislacao)! Entre no "
        u"Módulo PPA/LDO e registre a alteração sob uma lei de alteração do PPA."_qs;
    const QStringList errors = log.errors();
    EXPECT_EQ(
        errors.count(u"ERRO: Alteração da ação 1 conta no PPA sob a lei 1.450/2015 (módulo LDO)"_qs + tail),
        1)
        << errors.join('\n').toStdString();
    EXPECT_EQ(errors.count(
                  u"ERRO: Alteração do indicador 8 conta no PPA sob a lei 1.560/2016 (sem módulo)"_qs + tail),
              1)
        << errors.join('\n').toStdString();
    // Law 1.550/2016 is listed, so no line may mention it, although action 2 was changed under it.
    EXPECT_EQ(errors.filter(u"1.550/2016"_qs), QStringList{}) << errors.join('\n').toStdString();
    EXPECT_EQ(rowStates().value(1), "Legislacao|0");
}

TEST_F(Ppa, AFailingStatementEndsThePpaAloneAndTheRunGoesOn) {
    // Puts entity 1 in use. Otherwise the run would log that the entity was not found, and the
    // single error expected below would be two.
    exec("INSERT INTO DESORC (CODIGO, EMPRESA) VALUES (1, 1)");
    // The rows of PPA_RECEITA remain, so the run's check for revenue passes and the failure comes
    // later, when the document reads the missing column.
    exec("ALTER TABLE PPA_RECEITA DROP ANO4");
    QStringList after;
    PlanningDocuments documents;
    documents.set(PlanningStep::PpaInicial, [this](const StepCall&, PlanningEnv& runEnv) {
        return PpaDocuments(frame, dm).inicial(runEnv);
    });
    for (const PlanningStep step : {PlanningStep::LdoInicial, PlanningStep::LoaInicial})
        documents.set(step, [&after, step](const StepCall&, PlanningEnv&) {
            after << QString::number(static_cast<int>(step));
            return generation::StepResult::Written;
        });
    PlanningRun run(db, log, documents, kCnpj, nullptr, QDate(2016, 5, 2));
    EXPECT_EQ(run.execute(choose(Package::Inicial, 0, {Item::Ppa, Item::Ldo, Item::Loa})),
              RunOutcome::WithProblems);
    // No partly written document may be left in the output folder.
    EXPECT_FALSE(QFile::exists(path(kInicial)));
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: ")) << log.errors()[0].toStdString();
    EXPECT_TRUE(log.errors()[0].contains("ANO4")) << log.errors()[0].toStdString();
    // The failure marks the Sumario row, the section being filled at that moment.
    EXPECT_EQ(rowStates().value(2), "Sumario|0");
    // The LDO and the LOA still ran, in their order: a failed statement is caught and logged for
    // the PPA alone, unlike the std::runtime_error in the run tests, which ends the run.
    EXPECT_EQ(after, (QStringList{QString::number(static_cast<int>(PlanningStep::LdoInicial)),
                                  QString::number(static_cast<int>(PlanningStep::LoaInicial))}));
    ASSERT_GE(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Atenção");
}

// Zeros are cut only after the decimal point: 12.50 becomes 12.5 and 100.00 becomes 100, but 100
// keeps both of its zeros. A zero between the point and another digit stays, as in 0.05.
TEST(ShortestText, GoalsAndIndicesKeepNoTrailingZeros) {
    const std::pair<const char*, const char*> cases[] = {{"12.50", "12.5"},   {"100.00", "100"},
                                                         {"100", "100"},      {"0.00", "0"},
                                                         {"-3.250", "-3.25"}, {"0.05", "0.05"}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        // The parse result is dereferenced unchecked, so a case added here must be a valid number.
        EXPECT_EQ(shortestText(*Decimal::parse(QString::fromLatin1(value))), text);
    }
}

} // namespace
