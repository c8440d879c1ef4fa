#include "planning/LdoDocuments.h"
#include "planning/LoaDocuments.h"

#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"

#include "support/SqlScript.h"

#include "BudgetFixture.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"

#include <QRegularExpression>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// The demo installation's year database with its plan and budget.
class BudgetDemo : public BudgetDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
        resetSumario(dm.Sumario);
        context.ano = QStringLiteral("2016");
        context.diretorioXml = outputFolder();
        context.codigoMunicipio = QStringLiteral("6101");
        context.codigoEntidade = QStringLiteral("12345");
        context.creationDate = QDate(2016, 9, 5);
    }

    generation::StepResult loaAtual(int q) {
        quadrimester(q);
        return LOA_ATUAL(planningEnv, {frame, dm}, context.mes());
    }
    static constexpr const char* kAtual1 = "AUDESP_LOA_ATUALIZADO_2016_01QUAD_A.XML";
};

// The sum of the values of every element `name` of `xml`.
Decimal sumOf(const QByteArray& xml, const QString& name) {
    const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    Decimal sum;
    for (const QRegularExpressionMatch& m : element.globalMatch(QString::fromLatin1(xml)))
        sum += Decimal::parse(m.captured(1)).value_or(Decimal::fromCents(999999999));
    return sum;
}

// Each of the annex's six totals is the sum of its kind over the decrees' statements.
void expectStatementsAddUpToTotals(const QByteArray& xml) {
    for (const char* kind : {"SuplementacaoAnulacao", "SuplementacaoExcesso", "SuplementacaoSuperavit",
                             "EspecialAnulacao", "EspecialExcesso", "EspecialSuperavit"}) {
        SCOPED_TRACE(kind);
        const QString name = QString::fromLatin1(kind);
        EXPECT_TRUE(xml.contains("<Total" + QByteArray(kind) + ">"));
        EXPECT_EQ(sumOf(xml, name).toString(2), sumOf(xml, QStringLiteral("Total") + name).toString(2));
    }
}

TEST_F(BudgetDemo, BothPackagesWriteTheLdoAndTheLoaWithoutAProblem) {
    EXPECT_EQ(LDO_INICIAL(planningEnv, {frame, dm, dataFolder.path()}), generation::StepResult::Written);
    EXPECT_EQ(LOA_INICIAL(planningEnv, {frame, dm}), generation::StepResult::Written);
    EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LDO_INICIAL_2016_A.XML")), QStringList{});
    EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LOA_INICIAL_2016_A.XML")), QStringList{});
    for (const int q : {1, 2, 3}) {
        SCOPED_TRACE(q);
        quadrimester(q);
        EXPECT_EQ(LDO_ATUAL(planningEnv, {frame, dm, dataFolder.path()}, context.mes()),
                  generation::StepResult::Written);
        EXPECT_EQ(LOA_ATUAL(planningEnv, {frame, dm}, context.mes()), generation::StepResult::Written);
        const QString quad = QStringLiteral("_2016_0%1QUAD_A.XML").arg(q);
        EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LDO_ATUALIZADO" + quad)), QStringList{});
        const QByteArray loa = written("AUDESP_LOA_ATUALIZADO" + quad);
        EXPECT_EQ(audesp::test::packageErrors(loa), QStringList{});
        EXPECT_TRUE(loa.contains("<QuadroAnexo18>")) << loa.toStdString();
    }
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
}

// The demo's program 0003 without a type, then of type "F": the updated LOA holds every program its
// summary counts, and logs the one without a type.
TEST_F(BudgetDemo, TheUpdatedLoaHoldsEveryCountedProgramWhateverItsType) {
    quadrimester(1);
    for (const char* type : {"", "F"}) {
        SCOPED_TRACE(type);
        log.clear();
        exec(Sql("UPDATE TABPROGRAMA SET TIPO = NULLIF(?, '') WHERE PROGRAMA = '0003'",
                 QString::fromLatin1(type)));
        const bool blank = QByteArray(type).isEmpty();
        EXPECT_EQ(LOA_ATUAL(planningEnv, {frame, dm}, context.mes()),
                  blank ? generation::StepResult::WrittenWithProblems : generation::StepResult::Written);
        EXPECT_EQ(log.errors(), blank
                                    ? QStringList{QString::fromUtf8("Tipo do Programa n.º 0003 inválido!!!")}
                                    : QStringList{});
        const QByteArray loa = written("AUDESP_LOA_ATUALIZADO_2016_01QUAD_A.XML");
        EXPECT_TRUE(loa.contains("<QuantidadeProgramas>4</QuantidadeProgramas>")) << loa.toStdString();
        EXPECT_EQ(loa.count("<CodigoPrograma>"), 4);
        EXPECT_TRUE(loa.contains("<CodigoPrograma>0003</CodigoPrograma>"));
    }
}

// A change of the first quadrimester whose decree is not in the register, or that names none: the
// annex's statements still add up to its totals, and the log names the change's decree (or the
// change), so the document is not reported clean.
TEST_F(BudgetDemo, AChangeWithoutARegisteredDecreeIsNamedAndTheAnnexAddsUp) {
    const struct {
        const char* name;
        Sql change;
        const char* line;
    } cases[] = {
        {"a decree missing from the register",
         Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 20, ?, ?, 2, ?)",
             QStringLiteral("99"), QDate(2016, 3, 10), Decimal::fromCents(70000)),
         "ERRO: Decreto 99 não cadastrado! Suas alterações orçamentárias ficam fora do Anexo 18. Entre no "
         "Módulo Orçamento e cadastre o decreto."},
        {"no decree",
         Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 20, NULL, ?, 3, ?)",
             QDate(2016, 3, 10), Decimal::fromCents(30000)),
         "ERRO: Alteração orçamentária sem decreto (lançamento 3, ficha 20)! Ela fica fora do Anexo 18. "
         "Entre "
         "no Módulo Orçamento e informe o decreto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM DESALD WHERE NLANC = 3");
        exec(c.change);
        log.clear();
        EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), QStringList{QString::fromUtf8(c.line)});
        EXPECT_TRUE(rows().contains("Quadro18-DemonstrativoAltOrc|0")) << rows().join('\n').toStdString();
        const QByteArray loa = written(kAtual1);
        EXPECT_EQ(audesp::test::packageErrors(loa), QStringList{});
        expectStatementsAddUpToTotals(loa);
        // Decree 45 moves 50,000.00 by annulment; nothing else is in the annex.
        EXPECT_TRUE(loa.contains("<TotalSuplementacaoAnulacao>50000.00</TotalSuplementacaoAnulacao>"));
        EXPECT_EQ(loa.count("<DemonstrativoAltOrcam>"), 1);
    }
}

// A quadrimester without a registered decree declares nothing, and names a change it leaves out.
TEST_F(BudgetDemo, ANegativeDeclarationNamesAChangeWithoutADecree) {
    exec("UPDATE CADDECRETO SET DTLAN = '2016-06-01'");
    exec("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 20, '99', '2016-03-10', 2, "
         "700.00)");
    EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{QString::fromUtf8(
                  "ERRO: Decreto 99 não cadastrado! Suas alterações orçamentárias ficam fora do "
                  "Anexo 18. Entre no Módulo Orçamento e cadastre o decreto.")});
    EXPECT_TRUE(written(kAtual1).contains("<DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>"));
    EXPECT_TRUE(rows().contains("DeclaracaoNegativa|0"));
}

// A registered decree with no change of a counted kind: no annex, and the statements' row names the
// change left out.
TEST_F(BudgetDemo, WithoutAStatementTheAnnexRowNamesAChangeWithoutADecree) {
    exec("DELETE FROM DESALD");
    exec("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 20, NULL, '2016-03-10', 1, "
         "700.00)");
    EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(), QStringList{QString::fromUtf8(
                                "ERRO: Alteração orçamentária sem decreto (lançamento 3, ficha 20)! Ela fica "
                                "fora do Anexo 18. Entre no Módulo Orçamento e informe o decreto.")});
    const QByteArray loa = written(kAtual1);
    EXPECT_EQ(audesp::test::packageErrors(loa), QStringList{});
    EXPECT_FALSE(loa.contains("QuadroAnexo18"));
    EXPECT_EQ(rows().last(), "Quadro18-DemonstrativoAltOrc|0");
}

// An annual program 0005 whose appropriation has no amount (NULL) and a special credit of March:
// it counts as an appropriation of zero, as one of 0.00 does.
TEST_F(BudgetDemo, AnAppropriationWithoutAnAmountCountsAsZero) {
    exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO) VALUES ('0005', 'DEFESA CIVIL', 'A')");
    exec(Sql("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, CODLEI, TIPO_LANC, JUSTIF, PPA, LDO) "
             "VALUES (5, ?, 2, 'NV', ?, 'N', 'S')",
             QStringLiteral("0005"), QStringLiteral("EMERGÊNCIAS")));
    exec(
        "INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, DESCRICAO, UNIDADE, INDICER, "
        "INDICEF, ANO1, ANO2, ANO3, ANO4) VALUES (5, 105, 5, 2, 'NV', 'OCORRÊNCIAS ATENDIDAS', 'PERCENTUAL', "
        "100, 100, 100, 100, 100, 100)");
    exec(Sql(
        "INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, FICHA, FUNCAO, "
        "SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC, CREDITO) VALUES (7, 1, ?, ?, ?, 'N', 70, ?, ?, ?, ?, NULL, ?)",
        QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("06"),
        QStringLiteral("182"), QStringLiteral("0005"), QStringLiteral("1002"), QStringLiteral("ES")));
    exec("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 70, '45', '2016-03-20', 2, "
         "5000.00)");
    const Sql amounts[] = {Sql("UPDATE DESDIS SET DOTAC = NULL WHERE FICHA = 70"),
                           Sql("UPDATE DESDIS SET DOTAC = 0 WHERE FICHA = 70")};
    for (const Sql& amount : amounts) {
        SCOPED_TRACE(amount.text().toStdString());
        exec(amount);
        log.clear();
        EXPECT_EQ(loaAtual(1), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        const QByteArray loa = written(kAtual1);
        EXPECT_EQ(audesp::test::packageErrors(loa), QStringList{});
        EXPECT_TRUE(loa.contains("<QuantidadeProgramas>5</QuantidadeProgramas>")) << loa.toStdString();
        EXPECT_EQ(loa.count("<CodigoPrograma>"), 5);
        EXPECT_TRUE(loa.contains("<EspecialExcesso>5000.00</EspecialExcesso>"));
        EXPECT_TRUE(loa.contains("<TotalEspecialExcesso>5000.00</TotalEspecialExcesso>"));
        EXPECT_TRUE(loa.contains("<DespesaTotalProgramas>6905000.00</DespesaTotalProgramas>"));
        expectStatementsAddUpToTotals(loa);
    }
}

// The demo's program 0003 taken out of the program register: both LOAs keep its budget lines and
// say so.
TEST_F(BudgetDemo, ABudgetedProgramMissingFromTheRegisterIsKeptAndNamedByBothLoas) {
    exec("DELETE FROM TABPROGRAMA WHERE PROGRAMA = '0003'");
    const QStringList line{QString::fromUtf8("Tipo do Programa n.º 0003 não encontrado!!!")};
    EXPECT_EQ(LOA_INICIAL(planningEnv, {frame, dm}), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(), line);
    const QByteArray initial = written("AUDESP_LOA_INICIAL_2016_A.XML");
    EXPECT_EQ(audesp::test::packageErrors(initial), QStringList{});
    EXPECT_TRUE(initial.contains("<QuantidadeProgramas>4</QuantidadeProgramas>"));
    EXPECT_TRUE(initial.contains("<DespesaTotalProgramas>6900000.00</DespesaTotalProgramas>"))
        << initial.toStdString();
    EXPECT_EQ(initial.count("<CodigoPrograma>"), 4);
    EXPECT_TRUE(initial.contains("<CodigoPrograma>0003</CodigoPrograma>"));

    log.clear();
    EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(), line);
    const QByteArray updated = written(kAtual1);
    EXPECT_EQ(updated.count("<CodigoPrograma>"), 4);
    EXPECT_TRUE(updated.contains("<CodigoPrograma>0003</CodigoPrograma>"));
}

} // namespace
