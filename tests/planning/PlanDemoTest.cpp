#include "BudgetDemo.h"

#include "support/PackageValidity.h"
#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// What a variant of the demo's year makes each PPA or LDO say: the lines of the documents of the
// quadrimesters listed (0 the initial one); the other documents are written clean.
struct Said {
    std::vector<int> quadrimesters;
    QStringList lines;
};

struct Variant {
    const char* name;
    std::vector<Sql> rows;
    std::vector<Said> ppa;
    std::vector<Said> ldo;
};

// The lines `said` gives the document of quadrimester `q`; none when it lists no such document.
QStringList linesOf(const std::vector<Said>& said, int q) {
    for (const Said& one : said)
        if (std::find(one.quadrimesters.begin(), one.quadrimesters.end(), q) != one.quadrimesters.end())
            return one.lines;
    return {};
}

// Writes the PPA and the LDO of every package on the demo's year changed by `variant`, and runs the
// shared checks on each: each total is the sum of what the document lists, every program of the plan
// is listed once or named, every amount row it reads is in exactly one place or named.
class PlanDemo : public BudgetDemo {
public:
    void expectEveryDocumentAddsUp(const Variant& variant) {
        for (const Sql& row : variant.rows)
            exec(row);
        for (const bool isPpa : {true, false}) {
            const std::vector<Said>& said = isPpa ? variant.ppa : variant.ldo;
            for (const int q : {0, 1, 2, 3}) {
                SCOPED_TRACE((isPpa ? ppaName(q) : ldoName(q)).toStdString());
                log.clear();
                const generation::StepResult result = isPpa ? ppa(q) : ldo(q);
                const QStringList lines = linesOf(said, q);
                EXPECT_EQ(log.errors(), lines) << log.errors().join('\n').toStdString();
                EXPECT_EQ(result, lines.isEmpty() ? generation::StepResult::Written
                                                  : generation::StepResult::WrittenWithProblems);
                const QByteArray xml = written(isPpa ? ppaName(q) : ldoName(q));
                if (isPpa)
                    expectPpaAddsUp(q, xml);
                else
                    expectLdoAddsUp(q, xml);
            }
        }
    }
};

const std::vector<int> kEvery{0, 1, 2, 3};
const std::vector<int> kUpdated{1, 2, 3};
const std::vector<int> kAfterJune{2, 3};

// An action of the demo's program 0001 in the cabinet's unit, of 1,000.00 a year.
Sql planAction(int codacao, const FbValue& codprog, const FbValue& projativ, const FbValue& tipoLanc) {
    return Sql("INSERT INTO PPA_ACOES (CODACAO, EMPRESA, PODER, ORGAO, UNIDADE, CODPROG, PROJATIV, FUNCAO, "
               "SUBFUNCAO, TIPO_LANC, CODLEI, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4) VALUES (?, "
               "1, '02', '01', '01', ?, ?, '04', '122', ?, 1, 1, 1, 1, 1, 1000, 1000, 1000, 1000)",
               codacao, codprog, projativ, tipoLanc);
}

// A change of the demo's action `codacao` under law `codlei` adding `ano3` to the plan's third year.
Sql planChange(int codacao, int codlei, const FbValue& situacao, int ano3) {
    return Sql("INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, SITUACAO, META1, META2, META3, META4, ANO1, ANO2, "
               "ANO3, ANO4) VALUES (?, ?, ?, 0, 0, 0, 0, 0, 0, ?, 0)",
               codacao, codlei, situacao, ano3);
}

const FbValue kNull = std::monostate{};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The demo's own plan: every PPA and LDO written clean, and each adds up and holds every row.
TEST_F(PlanDemo, TheDemosPpaAndLdoAreCleanAndHoldEveryRowOfThePlan) {
    expectEveryDocumentAddsUp(Variant{"the demo", {}, {}, {}});
}

// The demo's plan with actions no rule of the PPA classifies: their code missing from the action
// register, none, one with a blank before it; their launch none or in lower case; their program
// none or one that does not exist. Each is named by every PPA, and each program costs what the
// actions it lists cost.
TEST_F(PlanDemo, EveryActionOfThePlanIsInThePpaOnceOrNamed) {
    const Variant variants[] = {
        {"codes the action register does not have",
         {planAction(5, 1, QStringLiteral("2005"), QStringLiteral("NV")),
          planAction(6, 1, kNull, QStringLiteral("NV")),
          planAction(7, 1, QStringLiteral(" 001"), QStringLiteral("NV"))},
         {{kEvery,
           {text("ERRO: Ação do PPA 5 (programa 0001, ação 2005, lançamento NV, valor 4.000,00) não está no "
                 "documento: código da ação que o cadastro de ações não tem."),
            text("ERRO: Ação do PPA 6 (programa 0001, ação em branco, lançamento NV, valor 4.000,00) não "
                 "está no documento: ação sem código."),
            text("ERRO: Ação do PPA 7 (programa 0001, ação \" 001\", lançamento NV, valor 4.000,00) não está "
                 "no documento: código da ação que o cadastro de ações não tem.")}}},
         {}},
        {"launches none or in lower case",
         {planAction(5, 1, QStringLiteral("2001"), kNull),
          planAction(6, 1, QStringLiteral("2001"), QStringLiteral("nv"))},
         {{kEvery,
           {text("ERRO: Ação do PPA 5 (programa 0001, ação 2001, lançamento em branco, valor 4.000,00) não "
                 "está no documento: lançamento da ação que não é NV nem IN."),
            text("ERRO: Ação do PPA 6 (programa 0001, ação 2001, lançamento nv, valor 4.000,00) não está no "
                 "documento: lançamento da ação que não é NV nem IN.")}}},
         {}},
        {"actions of no program",
         {planAction(5, 99, QStringLiteral("2001"), QStringLiteral("NV")),
          planAction(6, kNull, QStringLiteral("2001"), QStringLiteral("NV"))},
         {{kEvery,
           {text("ERRO: Ação do PPA 5 (programa em branco, ação 2001, lançamento NV, valor 4.000,00) não "
                 "está no documento: ação de um programa que não existe."),
            text("ERRO: Ação do PPA 6 (programa em branco, ação 2001, lançamento NV, valor 4.000,00) não "
                 "está no documento: ação de um programa que não existe.")}}},
         {}},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        exec("DELETE FROM PPA_ACOES WHERE CODACAO > 4");
        expectEveryDocumentAddsUp(variant);
    }
}

// The demo's plan with changes and revenue estimates no rule of the PPA classifies: changes whose
// situation is none or in lower case, changes under a law that does not exist or has no start date,
// the estimate of current transfers of a type in lower case, an administration in lower case.
TEST_F(PlanDemo, EveryChangeAndEstimateOfThePlanIsInThePpaOnceOrNamed) {
    const Variant variants[] = {
        {"situations none or in lower case",
         {planChange(1, 3, kNull, 5000), planChange(3, 3, QStringLiteral("al"), 7000)},
         {{kAfterJune,
           {text("ERRO: Alteração da ação do PPA 1 (lei 3, situação em branco, valor 5.000,00) não está no "
                 "documento: situação da alteração que não é AL nem EX."),
            text("ERRO: Alteração da ação do PPA 3 (lei 3, situação al, valor 7.000,00) não está no "
                 "documento: situação da alteração que não é AL nem EX.")}}},
         {}},
        {"laws that do not exist or have no start date",
         {Sql("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI) VALUES (4, "
              "'ALT', 'AL', 2016, NULL, '3.320', '2016-02-10')"),
          planChange(1, 9, QStringLiteral("AL"), 5000), planChange(3, 4, QStringLiteral("AL"), 7000)},
         {{kUpdated,
           {text("ERRO: Alteração da ação do PPA 1 (lei 9, situação AL, valor 5.000,00) não está no "
                 "documento: lei da alteração não cadastrada."),
            text("ERRO: Alteração da ação do PPA 3 (lei 4, situação AL, valor 7.000,00) não está no "
                 "documento: lei da alteração sem data de início.")}}},
         {}},
        {"an estimate of a type in lower case",
         {Sql("UPDATE PPA_RECEITA SET TIPO = 'c' WHERE CODIGO = 17")},
         {{kEvery,
           {text("ERRO: Receita do PPA 17 (administração D, tipo c, valor 19.200.000,00) não está no "
                 "documento: tipo de estimativa que não é C.")}}},
         {}},
        {"an administration in lower case",
         {Sql("UPDATE PPA_RECEITA SET ADM = 'd' WHERE CODIGO = 2")},
         {{kEvery,
           {text("ERRO: Receita do PPA 2 (administração d, tipo C, valor 8.600.000,00): administração que "
                 "não é D nem I, escrita INDIRETA.")}}},
         {}},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        exec("DELETE FROM PPA_ACAOALT WHERE CODLEI <> 3 OR CODACAO <> 2");
        exec("DELETE FROM PPA_CADASTRO WHERE CODLEI > 3");
        exec("UPDATE PPA_RECEITA SET TIPO = 'C', ADM = 'D'");
        expectEveryDocumentAddsUp(variant);
    }
}

// A goal of the demo's program 0001 with the indicator's code 105 and an index of 50.
Sql planGoal(int codmeta, const FbValue& tipoLanc) {
    return Sql("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, DESCRICAO, UNIDADE, "
               "INDICER, INDICEF, ANO1, ANO2, ANO3, ANO4) VALUES (?, 105, 1, 1, ?, 'PROCESSOS DIGITAIS', "
               "'PERCENTUAL', 50, 90, 60, 70, 80, 90)",
               codmeta, tipoLanc);
}

// The indicators of the demo's plan with goals and goal changes no rule of the PPA classifies: a
// goal's launch none or in lower case, a change under a law that does not exist. Each is named by
// every PPA that reads it, and each index the PPA writes holds its goal and changes once.
TEST_F(PlanDemo, EveryIndicatorOfThePlanIsInThePpaOnceOrNamed) {
    const Variant variants[] = {
        {"launches none or in lower case",
         {planGoal(5, kNull), planGoal(6, QStringLiteral("nv"))},
         {{kEvery,
           {text("ERRO: Indicador do PPA 5 (programa 0001, código do Tribunal 105, lançamento em branco) não "
                 "está no documento: lançamento do indicador que não é NV nem IN."),
            text("ERRO: Indicador do PPA 6 (programa 0001, código do Tribunal 105, lançamento nv) não está "
                 "no documento: lançamento do indicador que não é NV nem IN.")}}},
         {}},
        {"a change under a law that does not exist and one of June",
         {Sql("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO, INDICER) VALUES (1, 9, 'AL', 5)"),
          Sql("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO, INDICER) VALUES (2, 3, 'AL', 2)")},
         {{kEvery,
           {text("ERRO: Alteração do indicador do PPA 1 (lei 9, situação AL) não está no documento: lei da "
                 "alteração não cadastrada.")}}},
         {}},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        exec("DELETE FROM PPA_METAS WHERE CODMETA > 4");
        exec("DELETE FROM PPA_METAALT");
        expectEveryDocumentAddsUp(variant);
    }
}

// Programs marked neither way for the PPA or for the LDO: each document that reads the mark names
// the program (and the PPA its actions), the other lists it. A program without a number is listed,
// with its actions, and named.
TEST_F(PlanDemo, AProgramMarkedNeitherWayIsNamedByTheDocumentsOfItsMark) {
    const Variant variants[] = {
        {"marks for the PPA none or in lower case",
         {Sql("UPDATE PPA_PROGRAMA SET PPA = NULL WHERE CODPROG = 1"),
          Sql("UPDATE PPA_PROGRAMA SET PPA = 's' WHERE CODPROG = 3")},
         {{kEvery,
           {text("ERRO: Programa 0001 (código 1, PPA em branco, lançamento NV) não está no documento: "
                 "programa sem a marcação S ou N na coluna PPA."),
            text("ERRO: Programa 0003 (código 3, PPA s, lançamento NV) não está no documento: programa sem a "
                 "marcação S ou N na coluna PPA."),
            text("ERRO: Ação do PPA 1 (programa 0001, ação 2001, lançamento NV, valor 5.900.000,00) não está "
                 "no documento: programa da ação sem a marcação S ou N na coluna PPA."),
            text("ERRO: Ação do PPA 3 (programa 0003, ação 2002, lançamento NV, valor 3.500.000,00) não está "
                 "no documento: programa da ação sem a marcação S ou N na coluna PPA."),
            text("ERRO: Indicador do PPA 1 (programa 0001, código do Tribunal 101, lançamento NV) não está "
                 "no documento: programa do indicador sem a marcação S ou N na coluna PPA."),
            text("ERRO: Indicador do PPA 3 (programa 0003, código do Tribunal 103, lançamento NV) não está "
                 "no documento: programa do indicador sem a marcação S ou N na coluna PPA.")}}},
         {}},
        {"a program without a number",
         {Sql("UPDATE PPA_PROGRAMA SET PROGRAMA = '    ' WHERE CODPROG = 3")},
         {{{0},
           {text("Tipo do Programa n.º      não encontrado!!!"),
            text("ERRO: Programa \"    \" (código 3, PPA S, lançamento NV): programa sem número, escrito em "
                 "branco.")}},
          {kUpdated,
           {text("ERRO: Programa \"    \" (código 3, PPA S, lançamento NV): programa sem número, escrito em "
                 "branco.")}}},
         {{kEvery,
           {text("ERRO: Programa \"    \" (código 3, LDO S, lançamento NV): programa sem número, escrito em "
                 "branco.")}}}},
        {"marks for the LDO none or in lower case",
         {Sql("UPDATE PPA_PROGRAMA SET LDO = NULL WHERE CODPROG = 2"),
          Sql("UPDATE PPA_PROGRAMA SET LDO = 's' WHERE CODPROG = 3")},
         {},
         {{kEvery,
           {text("ERRO: Programa 0002 (código 2, LDO em branco, lançamento NV) não está no documento: "
                 "programa sem a marcação S ou N na coluna LDO."),
            text("ERRO: Programa 0003 (código 3, LDO s, lançamento NV) não está no documento: programa sem a "
                 "marcação S ou N na coluna LDO.")}}}},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        exec("UPDATE PPA_PROGRAMA SET PPA = CASE WHEN CODPROG = 4 THEN 'N' ELSE 'S' END, LDO = 'S', PROGRAMA "
             "= '000' || CODPROG");
        expectEveryDocumentAddsUp(variant);
    }
}

// Program and action codes written as stored that the court's lists cannot match: a blank before
// the number, a letter in lower case. Each document that writes the code names its row, with the
// code as stored, and writes it as before.
TEST_F(PlanDemo, AProgramOrActionCodeWithABlankOrInLowerCaseIsNamed) {
    const auto program = [](const char* code, int codprog, const char* module, const char* why) {
        return text("ERRO: Programa %1 (código %2, %3 S, lançamento NV): programa com %4.")
            .arg(QString::fromUtf8(code), QString::number(codprog), QString::fromLatin1(module),
                 QString::fromUtf8(why));
    };
    const char* blankAround = "espaço ou tabulação em volta do código";
    const char* lowerCase = "letra minúscula no código";
    const Variant variants[] = {
        {"a program with a blank before its number",
         {Sql("UPDATE PPA_PROGRAMA SET PROGRAMA = ' 001' WHERE CODPROG = 1")},
         {{{0},
           {text("Tipo do Programa n.º  001 não encontrado!!!"), program("\" 001\"", 1, "PPA", blankAround)}},
          {kUpdated, {program("\" 001\"", 1, "PPA", blankAround)}}},
         {{kEvery, {program("\" 001\"", 1, "LDO", blankAround)}}}},
        {"a program in lower case",
         {Sql("UPDATE PPA_PROGRAMA SET PROGRAMA = 'a003' WHERE CODPROG = 3")},
         {{{0}, {text("Tipo do Programa n.º a003 não encontrado!!!"), program("a003", 3, "PPA", lowerCase)}},
          {kUpdated, {program("a003", 3, "PPA", lowerCase)}}},
         {{kEvery, {program("a003", 3, "LDO", lowerCase)}}}},
        {"registered actions with a blank before them or in lower case",
         {Sql("INSERT INTO TABPROJATIV (PROJATIV, TIPO, NOME) VALUES (' 001', '1', 'AÇÃO COM ESPAÇO')"),
          Sql("INSERT INTO TABPROJATIV (PROJATIV, TIPO, NOME) VALUES ('a001', '1', 'AÇÃO MINÚSCULA')"),
          planAction(5, 1, QStringLiteral(" 001"), QStringLiteral("NV")),
          planAction(6, 1, QStringLiteral("a001"), QStringLiteral("NV"))},
         {{kEvery,
           {text(
                "ERRO: Ação do PPA 5 (programa 0001, ação \" 001\", lançamento NV, valor 4.000,00): ação com "
                "espaço ou tabulação em volta do código."),
            text("ERRO: Ação do PPA 6 (programa 0001, ação a001, lançamento NV, valor 4.000,00): ação com "
                 "letra "
                 "minúscula no código.")}}},
         {}},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        exec("UPDATE PPA_PROGRAMA SET PROGRAMA = '000' || CODPROG");
        exec("DELETE FROM PPA_ACOES WHERE CODACAO > 4");
        exec("DELETE FROM TABPROJATIV WHERE PROJATIV IN (' 001', 'a001')");
        expectEveryDocumentAddsUp(variant);
    }
}

// Fiscal goals and debts the LDO cannot read as they stand: a goal's code with a zero before it, a
// goal without its value, a debt's code with a blank before it. Each is named besides the lines its
// missing value gives, and each figure the table holds is in one place or named.
TEST_F(PlanDemo, AFiscalGoalOrDebtTheLdoCannotReadIsNamed) {
    const Variant variants[] = {
        {"a goal under 01 and one without its value",
         {Sql("UPDATE LDO_META SET COD = '01' WHERE COD = '1'"),
          Sql("UPDATE LDO_META SET VCRRA = NULL WHERE COD = '3'")},
         {},
         {{kEvery,
           {text("ERRO: Meta fiscal da LDO 01 (valor 7.100.000,00) não está no documento: código que não é "
                 "um número sem zeros nem espaços à esquerda: o valor não é lido."),
            // Written, as 0.00: the line says so alone.
            text("ERRO: Meta fiscal da LDO 3 (valor em branco): valor em branco, escrito 0.00.")}}}},
        {"a debt under a code with a blank before it",
         {Sql("UPDATE LDO_AUDESP SET CODIGO = ' 2' WHERE CODIGO = '2'")},
         {},
         {{kEvery,
           {QString(),
            text("ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA FLUTUANTE PARA O EXERCICIO ESTA ZERADO"),
            text("PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA LDO, OPÇÃO AUDESP "),
            text("ERRO: Dívida da LDO \" 2\" (valor 350.000,00) não está no documento: código que não é um "
                 "número sem zeros nem espaços à esquerda: o valor não é lido.")}}}},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        exec("DELETE FROM LDO_META");
        exec("DELETE FROM LDO_AUDESP");
        // The demo's goals and debts.
        for (const auto& [code, value] :
             {std::pair{"1", 7100000}, {"3", 6900000}, {"5", 150000}, {"6", 50000}})
            exec(Sql("INSERT INTO LDO_META (COD, VCRRA) VALUES (?, ?)", QString::fromLatin1(code), value));
        for (const auto& [code, value] : {std::pair{"1", 1200000}, {"2", 350000}})
            exec(Sql("INSERT INTO LDO_AUDESP (CODIGO, VALOR) VALUES (?, ?)", QString::fromLatin1(code),
                     value));
        expectEveryDocumentAddsUp(variant);
    }
}

} // namespace
