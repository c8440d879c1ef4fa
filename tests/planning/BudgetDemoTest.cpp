
#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"

#include "generation/Queries.h"
#include "support/DbRows.h"
#include "support/SqlScript.h"

#include "BudgetDemo.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

TEST_F(BudgetDemo, BothPackagesWriteTheLdoAndTheLoaWithoutAProblem) {
    EXPECT_EQ(LDO_INICIAL(planningEnv, {frame, dm, dataFolder.path()}), generation::StepResult::Written);
    EXPECT_EQ(LOA_INICIAL(planningEnv, {frame, dm}), generation::StepResult::Written);
    EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LDO_INICIAL_2016_A.XML")), QStringList{});
    EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LOA_INICIAL_2016_A.XML")), QStringList{});
    expectInitialAddsUp(written(QString::fromLatin1(kLoaInicial)));
    for (const int q : {1, 2, 3}) {
        SCOPED_TRACE(q);
        log.clear();
        quadrimester(q);
        EXPECT_EQ(LDO_ATUAL(planningEnv, {frame, dm, dataFolder.path()}, context.mes()),
                  generation::StepResult::Written);
        EXPECT_EQ(LOA_ATUAL(planningEnv, {frame, dm}, context.mes()), generation::StepResult::Written);
        const QString quad = QStringLiteral("_2016_0%1QUAD_A.XML").arg(q);
        EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LDO_ATUALIZADO" + quad)), QStringList{});
        const QByteArray loa = written("AUDESP_LOA_ATUALIZADO" + quad);
        EXPECT_EQ(audesp::test::packageErrors(loa), QStringList{});
        EXPECT_TRUE(loa.contains("<QuadroAnexo18>")) << loa.toStdString();
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
        expectUpdatedAddsUp(q, loa);
    }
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
         "ERRO: Decreto \"99\" não cadastrado! Suas alterações orçamentárias ficam fora do Anexo 18. Entre "
         "no "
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
        expectUpdatedAddsUp(1, loa);
        // Decree 45 moves 50,000.00 by annulment; nothing else is in the annex.
        EXPECT_TRUE(loa.contains("<TotalSuplementacaoAnulacao>50000.00</TotalSuplementacaoAnulacao>"));
        EXPECT_EQ(loa.count("<DemonstrativoAltOrcam>"), 1);
    }
}

// A change of the first quadrimester whose decree the quadrimester does not hold: the decree is
// registered later or without a date, or is not registered under the key the change gives. The
// change stays out of the annex, or out of the document when no decree of the quadrimester is left
// and it declares nothing; the log names the decree and the document is written with problems. A
// decree of the quadrimester is named alike by its law list and its annex.
TEST_F(BudgetDemo, AChangeWhoseDecreeTheQuadrimesterDoesNotHoldIsNamed) {
    const QString after45 = QString::fromUtf8(
        "ERRO: Decreto \"45\" cadastrado em 01/06/2016, depois de 30/04/2016! Suas alterações "
        "orçamentárias até 30/04/2016 ficam fora da LOA atualizada. Entre no Módulo Orçamento e corrija a "
        "data do decreto ou das alterações.");
    const Sql change46(
        "INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 20, ?, ?, 2, ?)",
        QStringLiteral("46"), QDate(2016, 3, 10), Decimal::fromCents(70000));
    const auto decree46 = [](const FbValue& dtlan) {
        return Sql("INSERT INTO CADDECRETO (DECRETO, DTLAN, LEI, DTLEI, HISTORICO) VALUES (?, ?, ?, ?, ?)",
                   QStringLiteral("46"), dtlan, QStringLiteral("3.280"), QDate(2015, 11, 25),
                   QStringLiteral("CRÉDITO SUPLEMENTAR"));
    };
    const struct {
        const char* name;
        std::vector<Sql> variant;
        bool negative; // no decree of the quadrimester is left
        QStringList lines;
        std::vector<const char*> statements;
    } cases[] = {
        {"decree 45 registered after the quadrimester",
         {Sql("UPDATE CADDECRETO SET DTLAN = ? WHERE DECRETO = '45'", QDate(2016, 6, 1))},
         true,
         {after45},
         {}},
        {"decree 45 registered without a date",
         {Sql("UPDATE CADDECRETO SET DTLAN = NULL WHERE DECRETO = '45'")},
         true,
         {QString::fromUtf8(
             "ERRO: Decreto \"45\" cadastrado sem data! Suas alterações orçamentárias ficam "
             "fora da LOA atualizada. Entre no Módulo Orçamento e informe a data do decreto.")},
         {}},
        {"decree 45 registered after the quadrimester and a change of a decree not registered",
         {Sql("UPDATE CADDECRETO SET DTLAN = ? WHERE DECRETO = '45'", QDate(2016, 6, 1)),
          Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 20, ?, ?, 2, ?)",
              QStringLiteral("99"), QDate(2016, 3, 10), Decimal::fromCents(70000))},
         true,
         {QString::fromUtf8("ERRO: Decreto \"99\" não cadastrado! Suas alterações orçamentárias ficam fora "
                            "da LOA atualizada. Entre no Módulo Orçamento e cadastre o decreto."),
          after45},
         {}},
        {"decree 46 registered after the quadrimester with a change of March",
         {decree46(QDate(2016, 6, 1)), change46},
         false,
         {QString::fromUtf8("ERRO: Decreto \"46\" cadastrado em 01/06/2016, depois de 30/04/2016! Suas "
                            "alterações orçamentárias até 30/04/2016 ficam fora do Anexo 18. Entre no Módulo "
                            "Orçamento e corrija a data do decreto ou das alterações.")},
         {"45/2016"}},
        {"decree 46 registered without a date with a change of March",
         {decree46(std::monostate{}), change46},
         false,
         {QString::fromUtf8("ERRO: Decreto \"46\" cadastrado sem data! Suas alterações orçamentárias ficam "
                            "fora do Anexo 18. Entre no Módulo Orçamento e informe a data do decreto.")},
         {"45/2016"}},
        {"decree 46 of December 2015 with a change of March",
         {decree46(QDate(2015, 12, 20)), change46},
         false,
         {},
         {"46/2015", "45/2016"}},
        // One reading of a decree's key everywhere: blanks around it, in the changes or in the
        // register, keep neither the decree nor its changes from the list and the annex.
        {"decree 45's changes under the key \" 45\"",
         {Sql("UPDATE DESALD SET DECRETO = ?", QStringLiteral(" 45"))},
         false,
         {},
         {"45/2016"}},
        {"decree 45 registered as \" 45 \"",
         {Sql("UPDATE CADDECRETO SET DECRETO = ? WHERE DECRETO = '45'", QStringLiteral(" 45 "))},
         false,
         {QString::fromUtf8(
             "ERRO: Decreto \" 45 \" (data 15/03/2016, lei 3.280): número do decreto com espaço "
             "ou tabulação em volta, escrito sem eles.")},
         {"45/2016"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The demo's decree 45 of 15 March with its two changes, and nothing else.
        exec(Sql("UPDATE CADDECRETO SET DTLAN = ? WHERE DECRETO = '45'", QDate(2016, 3, 15)));
        exec("DELETE FROM CADDECRETO WHERE DECRETO <> '45'");
        exec("DELETE FROM DESALD WHERE NLANC > 2");
        exec("UPDATE DESALD SET DECRETO = '45'");
        log.clear();
        for (const Sql& statement : c.variant)
            exec(statement);
        EXPECT_EQ(loaAtual(1), c.lines.isEmpty() ? generation::StepResult::Written
                                                 : generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), c.lines) << log.errors().join(QLatin1Char('\n')).toStdString();
        const QByteArray loa = written(kAtual1);
        EXPECT_EQ(loa.contains("<DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>"),
                  c.negative);
        expectUpdatedAddsUp(1, loa);
        const qsizetype annex = loa.indexOf("<QuadroAnexo18>");
        QStringList statements;
        for (const char* statement : c.statements)
            statements << QString::fromLatin1(statement);
        EXPECT_EQ(annex < 0 ? QStringList{} : decreesOf(loa.mid(annex)), statements);
    }
}

// An appropriation of extraordinary credit ('EX') of program 0001 changed by +1,000.00 in March,
// under decree 45 beside its other changes or under a decree 48 of its own: one rule for both. The
// change is in the program's cost; the annex, whose kinds are the supplementary and special credits,
// holds it in no statement and no total, and no statement of its own.
TEST_F(BudgetDemo, AnExtraordinaryCreditChangeIsInItsProgramAndNeverInTheAnnex) {
    exec(Sql("INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, FICHA, FUNCAO, SUBFUNCAO, "
             "PROGRAMA, PROJATIV, DOTAC, CREDITO) VALUES (8, 1, ?, ?, ?, 'N', 80, ?, ?, ?, ?, ?, ?)",
             QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("04"),
             QStringLiteral("122"), QStringLiteral("0001"), QStringLiteral("2001"),
             Decimal::fromCents(100000), QStringLiteral("EX")));
    exec(Sql("INSERT INTO CADDECRETO (DECRETO, DTLAN, LEI, DTLEI, HISTORICO) VALUES (?, ?, ?, ?, ?)",
             QStringLiteral("48"), QDate(2016, 3, 20), QStringLiteral("3.280"), QDate(2015, 11, 25),
             QStringLiteral("CRÉDITO EXTRAORDINÁRIO")));
    for (const char* decree : {"45", "48"}) {
        SCOPED_TRACE(decree);
        exec("DELETE FROM DESALD WHERE NLANC = 3");
        exec(Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, 80, ?, ?, 2, ?)",
                 QString::fromLatin1(decree), QDate(2016, 3, 20), Decimal::fromCents(100000)));
        log.clear();
        EXPECT_EQ(loaAtual(1), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        const QByteArray loa = written(kAtual1);
        expectUpdatedAddsUp(1, loa);
        EXPECT_TRUE(loa.contains("<CustoAnualPrograma>1452000.00</CustoAnualPrograma>")) << loa.toStdString();
        EXPECT_TRUE(loa.contains("<DespesaTotalProgramas>6902000.00</DespesaTotalProgramas>"));
        const QByteArray annex = loa.mid(loa.indexOf("<QuadroAnexo18>"));
        EXPECT_EQ(decreesOf(annex), QStringList{"45/2016"});
        EXPECT_TRUE(annex.contains("<SuplementacaoExcesso>0.00</SuplementacaoExcesso>"));
        EXPECT_TRUE(annex.contains("<TotalSuplementacaoExcesso>0.00</TotalSuplementacaoExcesso>"));
    }
}

// Whatever the updated LOA's summary counts is in its programs and actions: a change of March on an
// extra-budgetary line, or on a line missing from the appropriations (under a registered decree or
// not), stays out of the summary and the annex alike, and is named. A program and an action whose cost
// comes out negative (every appropriation without an amount) are written as they are, and named.
TEST_F(BudgetDemo, TheUpdatedSummaryCountsWhatItsProgramsHoldAndNamesWhatIsLeftOut) {
    const auto change = [](int ficha, const char* decree) {
        return Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (3, ?, ?, ?, 2, ?)",
                   ficha, QString::fromLatin1(decree), QDate(2016, 3, 10), Decimal::fromCents(70000));
    };
    const QString missing999 = QString::fromUtf8(
        "ERRO: Alteração orçamentária da ficha 999 (lançamento 3), que não consta das dotações! Ela fica "
        "fora da LOA atualizada. Entre no Módulo Orçamento e corrija a ficha da alteração.");
    const struct {
        const char* name;
        Sql variant;
        Sql undo;
        QStringList lines;
        const char* row; // the row the lines mark
        const char* total;
    } cases[] = {
        {"an extra-budgetary line",
         change(30, "45"),
         Sql("DELETE FROM DESALD WHERE NLANC = 3"),
         {QString::fromUtf8("ERRO: Alteração orçamentária da ficha extraorçamentária 30 (lançamento 3)! Ela "
                            "fica fora da LOA atualizada. Entre no Módulo Orçamento e corrija a ficha da "
                            "alteração.")},
         "SumarioLOA|0",
         "6900000.00"},
        {"a line missing from the appropriations",
         change(999, "45"),
         Sql("DELETE FROM DESALD WHERE NLANC = 3"),
         {missing999},
         "SumarioLOA|0",
         "6900000.00"},
        {"a line missing from the appropriations under a decree not registered",
         change(999, "99"),
         Sql("DELETE FROM DESALD WHERE NLANC = 3"),
         {missing999},
         "SumarioLOA|0",
         "6900000.00"},
        {"every appropriation without an amount",
         Sql("UPDATE DESDIS SET DOTAC = NULL"),
         Sql("UPDATE DESDIS SET DOTAC = (SELECT SUM(D.DOTAC) FROM DESORC D WHERE D.FICHA = DESDIS.FICHA)"),
         {QString::fromUtf8("ERRO: O custo anual do programa 0001 é negativo (-50000.00)! Entre no Módulo "
                            "Orçamento e verifique as dotações e as alterações orçamentárias do programa."),
          QString::fromUtf8("ERRO: O custo da ação 04.122.0001.2001 é negativo (-50000.00)! Entre no Módulo "
                            "Orçamento e verifique as dotações e as alterações orçamentárias da ação.")},
         "ProgramaContinuadoLOA|0",
         "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.variant);
        log.clear();
        EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), c.lines) << log.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(rows().contains(QString::fromLatin1(c.row))) << rows().join('\n').toStdString();
        const QByteArray loa = written(kAtual1);
        expectUpdatedAddsUp(1, loa);
        EXPECT_TRUE(
            loa.contains("<DespesaTotalProgramas>" + QByteArray(c.total) + "</DespesaTotalProgramas>"))
            << loa.toStdString();
        EXPECT_FALSE(loa.contains("700.00"));
        exec(c.undo);
    }
}

// What both LOAs say of ficha 73 of the schools' unit when it has no program: the program without
// a code that holds it has no type and no indicator, and the ficha is named.
const QString kWithoutProgram73 = QString::fromUtf8(
    "ERRO: Dotação orçamentária da ficha 73 sem programa! Entre no Módulo Orçamento e informe o programa "
    "da ficha.");
const QStringList kWithoutProgramUpdated{
    QString::fromUtf8("Tipo do Programa n.º  não encontrado!!!"), kWithoutProgram73,
    QString::fromUtf8("MODULO CONTAS:(PROGRAMA)  NÃO POSSUI INDICADOR NA LDO.")};

// The demo's year changed the way a municipality's data can be, each variant alone: a credit whose
// kind is blank counts as special, one whose kind or change kind the annex cannot classify is named;
// a change without a date or dated after the exercise is named by every quadrimester; an
// appropriation without a program, or not marked budgetary or extra-budgetary, is named and left
// out with its changes; a ficha held by two appropriations counts its changes once and is named; an
// action whose cost comes out negative is named. Every updated LOA holds every change once or names
// it, and is reported with problems exactly when it names something.
TEST_F(BudgetDemo, EveryChangeOfTheYearIsInTheUpdatedLoasOnceOrNamed) {
    const auto appropriation = [](int codigo, int ficha, const char* extra, const char* programa,
                                  const char* projativ, const char* dotac, const char* credito) {
        return Sql(
            "INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, FICHA, FUNCAO, "
            "SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC, CREDITO) VALUES (?, 1, '02', '02', '01', ?, ?, '12', "
            "'361', ?, ?, ?, ?)",
            codigo, generation::query::textOrNull(QString::fromLatin1(extra)), ficha,
            generation::query::textOrNull(QString::fromLatin1(programa)), QString::fromLatin1(projativ),
            Decimal::parse(QString::fromLatin1(dotac)).value(), QString::fromLatin1(credito));
    };
    // A date or a whole number as text; NULL when empty.
    const auto dateOrNull = [](const char* iso) {
        return *iso ? FbValue(date(iso)) : FbValue(std::monostate{});
    };
    const auto numberOrNull = [](const char* number) {
        return *number ? FbValue(QString::fromLatin1(number).toInt()) : FbValue(std::monostate{});
    };
    const auto decree = [&](const char* decreto, const char* dtlan, const char* historico) {
        return Sql("INSERT INTO CADDECRETO (DECRETO, DTLAN, LEI, DTLEI, HISTORICO) VALUES (?, ?, '3.280', "
                   "'2015-11-25', ?)",
                   QString::fromLatin1(decreto), dateOrNull(dtlan), QString::fromUtf8(historico));
    };
    const auto change = [&](int nlanc, int ficha, const char* decreto, const char* dtlan, const char* ie,
                            const char* valor) {
        return Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (?, ?, ?, ?, ?, ?)",
                   nlanc, ficha, QString::fromLatin1(decreto), dateOrNull(dtlan), numberOrNull(ie),
                   Decimal::parse(QString::fromLatin1(valor)).value());
    };
    const auto newAction = [&](const char* credito) {
        return std::vector<Sql>{appropriation(9, 71, "N", "0002", "1007", "0", credito),
                                decree("51", "2016-03-22", "CRÉDITO ESPECIAL NOVA AÇÃO"),
                                change(63, 71, "51", "2016-03-22", "2", "500.00")};
    };
    const auto decree52 = [&](const char* ie) {
        return std::vector<Sql>{decree("52", "2016-03-23", "CRÉDITO SUPLEMENTAR"),
                                change(66, 20, "52", "2016-03-23", ie, "900.00")};
    };
    const struct {
        const char* name;
        std::vector<Sql> rows;
        QStringList lines; // of every quadrimester
        std::vector<const char*> present;
    } cases[] = {
        {"a special credit whose kind is blank",
         newAction(""),
         {},
         {"<aux:Numero>51/2016</aux:Numero></Legislacao><Finalidade>CREDITO ESPECIAL NOVA ACAO</Finalidade>"
          "<SuplementacaoAnulacao>0.00</SuplementacaoAnulacao><SuplementacaoExcesso>0.00</"
          "SuplementacaoExcesso>"
          "<SuplementacaoSuperavit>0.00</SuplementacaoSuperavit><EspecialAnulacao>0.00</EspecialAnulacao>"
          "<EspecialExcesso>500.00</EspecialExcesso>",
          "<TotalEspecialExcesso>500.00</TotalEspecialExcesso>",
          "<DespesaTotalProgramas>6900500.00</DespesaTotalProgramas>"}},
        {"a credit of an unknown kind",
         newAction("es"),
         {QString::fromUtf8(
             "ERRO: Crédito \"es\" da ficha 71 desconhecido! Suas alterações orçamentárias "
             "ficam fora do Anexo 18. Entre no Módulo Orçamento e corrija o crédito da ficha.")},
         {"<TotalEspecialExcesso>0.00</TotalEspecialExcesso>",
          "<DespesaTotalProgramas>6900500.00</DespesaTotalProgramas>"}},
        {"a change without a kind",
         decree52(""),
         {QString::fromUtf8(
             "ERRO: Alteração orçamentária sem tipo (lançamento 66, ficha 20)! Ela fica fora do "
             "Anexo 18. Entre no Módulo Orçamento e informe o tipo da alteração.")},
         {"<DespesaTotalProgramas>6900900.00</DespesaTotalProgramas>"}},
        {"a change of an unknown kind",
         decree52("4"),
         {QString::fromUtf8(
             "ERRO: Alteração orçamentária de tipo 4 desconhecido (lançamento 66, ficha 20)! Ela "
             "fica fora do Anexo 18. Entre no Módulo Orçamento e corrija o tipo da alteração.")},
         {"<DespesaTotalProgramas>6900900.00</DespesaTotalProgramas>"}},
        {"a change without a date",
         {change(60, 20, "45", "", "2", "800.00")},
         {QString::fromUtf8(
             "ERRO: Alteração orçamentária sem data (lançamento 60, ficha 20)! Ela fica fora da "
             "LOA atualizada de todos os quadrimestres. Entre no Módulo Orçamento e informe a "
             "data da alteração.")},
         {"<DespesaTotalProgramas>6900000.00</DespesaTotalProgramas>"}},
        {"a change dated after the exercise",
         {change(61, 20, "45", "2017-01-05", "2", "350.00")},
         {QString::fromUtf8("ERRO: Alteração orçamentária de 05/01/2017, depois do exercício de 2016 "
                            "(lançamento 61, ficha 20)! Ela fica fora da LOA atualizada de todos os "
                            "quadrimestres. Entre no Módulo Orçamento e corrija a data da alteração.")},
         {"<DespesaTotalProgramas>6900000.00</DespesaTotalProgramas>"}},
        {"an appropriation without a program",
         {appropriation(10, 73, "N", "", "1008", "1000.00", "OR"),
          change(67, 73, "45", "2016-03-25", "2", "200.00")},
         kWithoutProgramUpdated,
         {"<QuantidadeProgramas>5</QuantidadeProgramas><DespesaTotalProgramas>6901200.00</"
          "DespesaTotalProgramas><DespesaTotalAcoes>6901200.00</DespesaTotalAcoes>",
          "<CodigoAcao>1008</CodigoAcao><MFCFAno><QuantidadeMetaFisica>0</QuantidadeMetaFisica>"
          "<ValorCustoFinanceiro>1200.00</ValorCustoFinanceiro>",
          "<SuplementacaoExcesso>200.00</SuplementacaoExcesso>",
          "<TotalSuplementacaoExcesso>200.00</TotalSuplementacaoExcesso>"}},
        {"a ficha held by two appropriations",
         {appropriation(11, 20, "N", "0002", "1009", "100000.00", "OR")},
         {QString::fromUtf8(
             "ERRO: Ficha 20 repetida nas dotações (códigos 2 e 11)! Suas alterações "
             "orçamentárias contam uma só vez, na dotação de código 2. Entre no Módulo Orçamento "
             "e corrija a ficha.")},
         {"<DespesaTotalProgramas>7000000.00</DespesaTotalProgramas>",
          "<ValorCustoFinanceiro>4250000.00</ValorCustoFinanceiro>",
          "<CodigoAcao>1009</CodigoAcao><MFCFAno><QuantidadeMetaFisica>0</QuantidadeMetaFisica>"
          "<ValorCustoFinanceiro>100000.00</ValorCustoFinanceiro>",
          "<TotalSuplementacaoAnulacao>50000.00</TotalSuplementacaoAnulacao>"}},
        {"an appropriation not marked budgetary or extra-budgetary",
         {appropriation(12, 74, "", "0002", "1010", "2000.00", "OR"),
          change(68, 74, "45", "2016-03-25", "2", "300.00")},
         {QString::fromUtf8(
             "ERRO: Dotação da ficha 74 sem a indicação de orçamentária ou extraorçamentária! "
             "Ela fica fora da LOA atualizada com suas alterações orçamentárias. Entre no Módulo "
             "Orçamento e corrija a ficha.")},
         {"<DespesaTotalProgramas>6900000.00</DespesaTotalProgramas>"}},
        {"an action whose cost comes out negative",
         {appropriation(13, 75, "N", "0002", "1011", "100.00", "OR"),
          change(69, 75, "45", "2016-03-25", "1", "-300.00")},
         {QString::fromUtf8("ERRO: O custo da ação 12.361.0002.1011 é negativo (-200.00)! Entre no Módulo "
                            "Orçamento e verifique as dotações e as alterações orçamentárias da ação.")},
         {"<ValorCustoFinanceiro>-200.00</ValorCustoFinanceiro>",
          "<DespesaTotalProgramas>6899800.00</DespesaTotalProgramas>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM DESALD WHERE NLANC > 2");
        exec("DELETE FROM DESDIS WHERE CODIGO > 6");
        exec("DELETE FROM CADDECRETO WHERE DECRETO <> '45'");
        for (const Sql& row : c.rows)
            exec(row);
        for (const int q : {1, 2, 3}) {
            SCOPED_TRACE(q);
            log.clear();
            EXPECT_EQ(loaAtual(q), c.lines.isEmpty() ? generation::StepResult::Written
                                                     : generation::StepResult::WrittenWithProblems);
            EXPECT_EQ(log.errors(), c.lines) << log.errors().join('\n').toStdString();
            const QByteArray loa = written(atual(q));
            for (const char* part : c.present)
                EXPECT_TRUE(flat(loa).contains(part)) << part << "\n" << loa.toStdString();
            expectUpdatedAddsUp(q, loa);
        }
    }
}

// Budget line and appropriation 73 of the schools' unit without a program (none, or a blank code),
// 1,000.00 with a change of +200.00 in March under decree 45: both LOAs write it as a line of the
// program without a code, with its action and the unit's court codes, the updated one with its change
// in that action and in decree 45's statement; both name the ficha with the same line.
TEST_F(BudgetDemo, AnAppropriationWithoutAProgramIsWrittenAndNamedAlikeByBothLoas) {
    const QString initialName = QStringLiteral("AUDESP_LOA_INICIAL_2016_A.XML");
    // Besides the updated document's lines, the initial one says that the program and the line are
    // not in the LDO.
    const QStringList initialLines{
        QString::fromUtf8("LOA->PROGRAMA  NÃO CADASTRADO NA LDO! ENTRE NO MÓDULO PPA/LDO E CADASTRE NOS "
                          "PROGRAMAS DO PPA E IMPORTE PARA A LDO!(PROGRAMA )"),
        QString::fromUtf8("Tipo do Programa n.º  não encontrado!!!"), kWithoutProgram73,
        QString::fromUtf8(
            "ERRO: Indicador da meta não pode ser vazio! Entre no Módulo PPA/LDO > Menu PPA > 03 "
            "- Programas e informe!(Programa )"),
        QString::fromUtf8("ERRO: Funcional da Ficha: 73 (Empresa: 1, CODLO: 020201, CFPRO: 12.361.1008.0000) "
                          "não consta na LDO do exercício!!! ")};
    for (const FbValue& program : {FbValue(std::monostate{}), FbValue(QStringLiteral("    "))}) {
        SCOPED_TRACE(std::holds_alternative<std::monostate>(program) ? "none" : "blank");
        exec("DELETE FROM DESORC WHERE CODIGO > 4");
        exec("DELETE FROM DESDIS WHERE CODIGO > 6");
        exec("DELETE FROM DESALD WHERE NLANC > 2");
        exec(Sql("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, VALOR, FICHA, CODLO, CFPRO, "
                 "CATEC, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC) VALUES (5, 1, '02', '02', '01', "
                 "1000.00, 73, '020201', '12.361.1008.0000', '3.3.90.30.00', '12', '361', ?, '1008', "
                 "1000.00)",
                 program));
        exec(Sql("INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, FICHA, FUNCAO, "
                 "SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC, CREDITO) VALUES (10, 1, '02', '02', '01', 'N', 73, "
                 "'12', '361', ?, '1008', 1000.00, 'OR')",
                 program));
        exec("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (67, 73, '45', "
             "'2016-03-25', 2, 200.00)");

        log.clear();
        EXPECT_EQ(LOA_INICIAL(planningEnv, {frame, dm}), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), initialLines) << log.errors().join('\n').toStdString();
        EXPECT_TRUE(rows().contains("ProgramaLOA|0")) << rows().join('\n').toStdString();
        const QByteArray initial = written(initialName);
        expectAddsUp(initial);
        EXPECT_TRUE(flat(initial).contains(
            "<DespesaTotalProgramas>6901000.00</DespesaTotalProgramas><DespesaTotalAcoes>6901000.00<"
            "/DespesaTotalAcoes>"))
            << initial.toStdString();

        log.clear();
        EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), kWithoutProgramUpdated) << log.errors().join('\n').toStdString();
        EXPECT_TRUE(rows().contains("ProgramaContinuadoLOA|0")) << rows().join('\n').toStdString();
        const QByteArray updated = written(kAtual1);
        expectUpdatedAddsUp(1, updated);

        // The same program in both, but for its cost and its action's: the ficha's change is in the
        // updated one.
        for (const auto& [loa, cost] : {std::pair{&initial, "1000.00"}, std::pair{&updated, "1200.00"}}) {
            QByteArray written = flat(*loa);
            written = written.mid(written.indexOf("<CodigoPrograma/>"));
            written = written.left(written.indexOf("</ProgramaContinuadoAnual>"));
            EXPECT_TRUE(
                written.startsWith("<CodigoPrograma/><EntidadeOrcamentaria><gen:Orgao>12345</gen:Orgao>"
                                   "<gen:UO>3</gen:UO><gen:UE>3</gen:UE></EntidadeOrcamentaria>"
                                   "<CustoAnualPrograma>" +
                                   QByteArray(cost) + "</CustoAnualPrograma>"))
                << written.toStdString();
            EXPECT_EQ(written.count("<AcaoDoProgramaLOA>"), 1);
            EXPECT_TRUE(written.contains("<CodigoAcao>1008</CodigoAcao>"));
            EXPECT_TRUE(
                written.contains("<ValorCustoFinanceiro>" + QByteArray(cost) + "</ValorCustoFinanceiro>"));
        }
    }
}

// The demo's program 0003 recoded with a blank inside its four characters in the register, the
// plan, the budget lines and the appropriations. Read by its code as stored, it keeps its action and
// indicator in both LOAs, and each names its line, whose code the court cannot match as written; a
// code that is no number (the plan's goals are kept by number) stops both with a line that names it,
// and no file.
TEST_F(BudgetDemo, AProgramIsReadByItsCodeAsStoredOrRefusedByName) {
    const struct {
        const char* code;
        bool refused;
    } cases[] = {{" 003", false}, {"0 03", true}};
    QString stored = QStringLiteral("0003");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        for (const char* table : {"TABPROGRAMA", "PPA_PROGRAMA", "DESORC", "DESDIS"})
            exec(Sql("UPDATE ") + Sql::identifier(QString::fromLatin1(table)) +
                 Sql(" SET PROGRAMA = ? WHERE PROGRAMA = ?", code, stored));
        stored = code;
        const QString initial = QStringLiteral("AUDESP_LOA_INICIAL_2016_A.XML");
        QFile::remove(QDir(outputFolder()).filePath(initial));
        QFile::remove(QDir(outputFolder()).filePath(QString::fromLatin1(kAtual1)));
        log.clear();
        const generation::StepResult first = LOA_INICIAL(planningEnv, {frame, dm});
        const generation::StepResult updated = loaAtual(1);
        if (c.refused) {
            const QString line = QString::fromUtf8(
                "ERRO: Código do programa \"0 03\" não numérico! Entre no Módulo PPA/LDO > Menu PPA > 03 - "
                "Programas e corrija o código do programa.");
            EXPECT_EQ(first, generation::StepResult::NotWritten);
            EXPECT_EQ(updated, generation::StepResult::NotWritten);
            EXPECT_EQ(log.errors(), (QStringList{line, line}));
            EXPECT_FALSE(exists(initial));
            EXPECT_FALSE(exists(QString::fromLatin1(kAtual1)));
            continue;
        }
        const QString line =
            QString::fromUtf8(" 50 (entidade 2, unidade 010101, função 01, subfunção 031, programa \" 003\", "
                              "ação 2002, dotação "
                              "900.000,00): programa com espaço ou tabulação em volta do código.");
        EXPECT_EQ(first, generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(updated, generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), (QStringList{QStringLiteral("ERRO: Ficha do orçamento") + line,
                                             QStringLiteral("ERRO: Dotação da ficha") + line}));
        for (const QString& name : {initial, QString::fromLatin1(kAtual1)}) {
            SCOPED_TRACE(name.toStdString());
            const QByteArray loa = written(name);
            if (name == QString::fromLatin1(kAtual1))
                expectUpdatedAddsUp(1, loa);
            else
                expectAddsUp(loa);
            QByteArray program = loa.mid(loa.indexOf("<CodigoPrograma> 003</CodigoPrograma>"));
            program = program.left(program.indexOf("</ProgramaContinuadoAnual>"));
            EXPECT_TRUE(program.contains("<CodigoIndicador>103</CodigoIndicador>")) << loa.toStdString();
            EXPECT_TRUE(program.contains("<CodigoAcao>2002</CodigoAcao>"));
            EXPECT_TRUE(program.contains("<ValorCustoFinanceiro>900000.00</ValorCustoFinanceiro>"));
        }
    }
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
        expectUpdatedAddsUp(1, loa);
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

// The demo's annual program 0004 with its one budget line negative: the initial LOA writes the
// program and its action as they are, and names both.
TEST_F(BudgetDemo, TheInitialLoaNamesANegativeActionCostAsItNamesANegativeProgramCost) {
    exec("UPDATE DESORC SET DOTAC = -DOTAC WHERE FICHA = 60");
    EXPECT_EQ(LOA_INICIAL(planningEnv, {frame, dm}), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(
        log.errors(),
        (QStringList{QString::fromUtf8("ERRO: O custo anual do programa 0004 é negativo (-300000.00)! Entre "
                                       "no Módulo Orçamento e verifique as dotações e as alterações "
                                       "orçamentárias do programa."),
                     QString::fromUtf8("ERRO: O custo da ação 09.272.0004.2003 é negativo (-300000.00)! "
                                       "Entre no Módulo Orçamento e verifique as dotações e as alterações "
                                       "orçamentárias da ação.")}));
    const QByteArray loa = written("AUDESP_LOA_INICIAL_2016_A.XML");
    expectAddsUp(loa);
    EXPECT_TRUE(loa.contains("<ValorCustoFinanceiro>-300000.00</ValorCustoFinanceiro>"));
}

// The annex's revenue forecast as the appropriations are counted: a change of the forecast without
// a date, or dated after the exercise, or of a revenue line that does not exist, is in no
// quadrimester and named; a revenue line marked neither budgetary nor extra-budgetary is named with
// its forecast; an extra-budgetary line's change is out by rule. The demo's forecast of 1,265,000.00
// stands in every quadrimester.
TEST_F(BudgetDemo, TheAnnexForecastCountsWhatTheAppropriationsWouldAndNamesTheRest) {
    exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TOTOR) VALUES (103, 1, NULL, 4000.00)");
    exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TOTOR) VALUES (104, 1, 'S', 9000.00)");
    exec("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (50, 102, NULL, 700.00)");
    exec("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (51, 102, '2017-01-10', 300.00)");
    exec("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (52, 104, '2016-03-20', 500.00)");
    exec("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (53, 999, '2016-03-20', 250.00)");
    const QStringList lines{
        QString::fromUtf8("ERRO: Receita da ficha 103 (EXTRA em branco, previsão 4.000,00) não está no "
                          "documento: receita sem a indicação de orçamentária (N) ou extraorçamentária (S): "
                          "fica fora da receita prevista com suas alterações."),
        QString::fromUtf8(
            "ERRO: Alteração da receita prevista 50 (ficha 102, data em branco, valor 700,00) não está no "
            "documento: alteração sem data: fica fora da receita prevista de todos os quadrimestres."),
        QString::fromUtf8("ERRO: Alteração da receita prevista 51 (ficha 102, data 10/01/2017, valor 300,00) "
                          "não está no documento: alteração depois do exercício: fica fora da receita "
                          "prevista de todos os quadrimestres."),
        QString::fromUtf8("ERRO: Alteração da receita prevista 53 (ficha 999, data 20/03/2016, valor 250,00) "
                          "não está no documento: ficha que as receitas não têm.")};
    for (const int q : {1, 2, 3}) {
        SCOPED_TRACE(q);
        log.clear();
        EXPECT_EQ(loaAtual(q), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), lines) << log.errors().join('\n').toStdString();
        EXPECT_TRUE(rows().contains("Quadro18-ReceitaPrevista|0")) << rows().join('\n').toStdString();
        const QByteArray loa = written(atual(q));
        EXPECT_TRUE(loa.contains("<ReceitaPrevista>1265000.00</ReceitaPrevista>")) << loa.toStdString();
        expectUpdatedAddsUp(q, loa);
    }
}

// A line of the budget (and its appropriation, ficha 76 of program 0002, 1,000.00) with a code the
// documents write short of what the court takes: both LOAs write it, and name it by its ficha.
TEST_F(BudgetDemo, BothLoasNameALineWrittenWithABlankPaddedOrUnknownCode) {
    const struct {
        const char* name;
        FbValue empresa, poder, orgao, unidade, funcao, subfuncao, projativ;
        const char* initial; // the initial document's line; empty: VALIDA_FUNCAO's
        const char* updated;
    } cases[] = {
        {"no function", 1, "02", "02", "01", std::monostate{}, "361", "1001", "",
         "ERRO: Dotação da ficha 76 (entidade 1, unidade 020201, função em branco, subfunção 361, programa "
         "0002, ação 1001, "
         "dotação 1.000,00): função em branco ou fora da lista de funções de governo."},
        {"a function with a blank before it", 1, "02", "02", "01", " 2", "361", "1001",
         "ERRO: Ficha do orçamento 76 (entidade 1, unidade 020201, função \" 2\", subfunção 361, programa "
         "0002, ação 1001, "
         "dotação 1.000,00): função com espaço ou tabulação em volta do código, escrita sem eles.",
         "ERRO: Dotação da ficha 76 (entidade 1, unidade 020201, função \" 2\", subfunção 361, programa "
         "0002, ação 1001, "
         "dotação 1.000,00): função com espaço ou tabulação em volta do código, escrita sem eles."},
        {"a blank subfunction", 1, "02", "02", "01", "12", "   ", "1001",
         "ERRO: Ficha do orçamento 76 (entidade 1, unidade 020201, função 12, subfunção \"   \", programa "
         "0002, ação 1001, "
         "dotação 1.000,00): subfunção em branco ou com mais que algarismos.",
         "ERRO: Dotação da ficha 76 (entidade 1, unidade 020201, função 12, subfunção \"   \", programa "
         "0002, ação 1001, "
         "dotação 1.000,00): subfunção em branco ou com mais que algarismos."},
        {"no action", 1, "02", "02", "01", "12", "361", std::monostate{},
         "ERRO: Ficha do orçamento 76 (entidade 1, unidade 020201, função 12, subfunção 361, programa 0002, "
         "ação em branco, "
         "dotação 1.000,00): código da ação em branco ou com mais que algarismos.",
         "ERRO: Dotação da ficha 76 (entidade 1, unidade 020201, função 12, subfunção 361, programa 0002, "
         "ação em branco, "
         "dotação 1.000,00): código da ação em branco ou com mais que algarismos."},
        {"an action with a blank before it", 1, "02", "02", "01", "12", "361", " 001",
         "ERRO: Ficha do orçamento 76 (entidade 1, unidade 020201, função 12, subfunção 361, programa 0002, "
         "ação \" 001\", "
         "dotação 1.000,00): ação com espaço ou tabulação em volta do código, escrita sem eles.",
         "ERRO: Dotação da ficha 76 (entidade 1, unidade 020201, função 12, subfunção 361, programa 0002, "
         "ação \" 001\", "
         "dotação 1.000,00): ação com espaço ou tabulação em volta do código, escrita sem eles."},
        {"a unit missing from the units", 1, "02", "02", "09", "12", "361", "1001",
         "ERRO: Ficha do orçamento 76 (entidade 1, unidade 020209, função 12, subfunção 361, programa 0002, "
         "ação 1001, "
         "dotação 1.000,00): unidade executora sem código AUDESP, escrita 0.",
         "ERRO: Dotação da ficha 76 (entidade 1, unidade 020209, função 12, subfunção 361, programa 0002, "
         "ação 1001, "
         "dotação 1.000,00): unidade executora sem código AUDESP, escrita 0."},
        {"an entity missing from the entities", 9, "02", "02", "01", "12", "361", "1001",
         "ERRO: Ficha do orçamento 76 (entidade 9, unidade 020201, função 12, subfunção 361, programa 0002, "
         "ação 1001, "
         "dotação 1.000,00): entidade sem código AUDESP nas configurações iniciais, escrita 0.",
         "ERRO: Dotação da ficha 76 (entidade 9, unidade 020201, função 12, subfunção 361, programa 0002, "
         "ação 1001, "
         "dotação 1.000,00): entidade sem código AUDESP nas configurações iniciais, escrita 0."},
        {"no power, body or unit", 1, std::monostate{}, std::monostate{}, std::monostate{}, "12", "361",
         "1001",
         "ERRO: Ficha do orçamento 76 (entidade 1, unidade em branco, função 12, subfunção 361, programa "
         "0002, ação 1001, "
         "dotação 1.000,00): unidade orçamentária sem código AUDESP, escrita 0.",
         "ERRO: Dotação da ficha 76 (entidade 1, unidade em branco, função 12, subfunção 361, programa 0002, "
         "ação 1001, "
         "dotação 1.000,00): unidade orçamentária sem código AUDESP, escrita 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM DESORC WHERE CODIGO > 4");
        exec("DELETE FROM DESDIS WHERE CODIGO > 6");
        exec(Sql("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, VALOR, FICHA, CFPRO, CATEC, "
                 "FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC) VALUES (5, ?, ?, ?, ?, 1000.00, 76, "
                 "'12.361.0002', '3.3.90.30.00', ?, ?, '0002', ?, 1000.00)",
                 c.empresa, c.poder, c.orgao, c.unidade, c.funcao, c.subfuncao, c.projativ));
        exec(Sql("INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, FICHA, FUNCAO, "
                 "SUBFUNCAO, PROGRAMA, PROJATIV, DOTAC, CREDITO) VALUES (20, ?, ?, ?, ?, 'N', 76, ?, ?, "
                 "'0002', ?, 1000.00, 'OR')",
                 c.empresa, c.poder, c.orgao, c.unidade, c.funcao, c.subfuncao, c.projativ));
        log.clear();
        EXPECT_EQ(LOA_INICIAL(planningEnv, {frame, dm}), generation::StepResult::WrittenWithProblems);
        if (*c.initial)
            EXPECT_TRUE(log.errors().contains(QString::fromUtf8(c.initial)))
                << log.errors().join('\n').toStdString();
        else
            EXPECT_TRUE(
                log.errors().value(0).startsWith(QString::fromUtf8("ERRO: MÓDULO LOA - FUNÇÃO NÃO FOI")))
                << log.errors().join('\n').toStdString();
        expectInitialAddsUp(written(QString::fromLatin1(kLoaInicial)));
        log.clear();
        EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
        EXPECT_TRUE(log.errors().contains(QString::fromUtf8(c.updated)))
            << log.errors().join('\n').toStdString();
        expectUpdatedAddsUp(1, written(kAtual1));
    }
}

// Decrees of March the registers keep short of a number or of what the annex writes: a decree whose
// key is blank is none (its change out of the law list and of every statement and total, as a change
// without a decree); a key with blanks around it (the law list and the statements order it as stored),
// a decree without its law or its purpose are written and named; an appropriation of a credit in lower
// case is one the annex cannot classify, whatever its amount. The annex's statements still add up to its
// totals and name decrees of its law list.
TEST_F(BudgetDemo, ADecreeOrCreditTheAnnexCannotTakeAsItStandsIsNamed) {
    const auto decree = [](const char* decreto, const FbValue& lei, const FbValue& historico) {
        return Sql("INSERT INTO CADDECRETO (DECRETO, DTLAN, DATAPUB, LEI, DTLEI, HISTORICO) VALUES (?, "
                   "'2016-03-13', '2016-03-13', ?, ?, ?)",
                   QString::fromLatin1(decreto), lei,
                   std::holds_alternative<std::monostate>(lei) ? FbValue() : FbValue(QDate(2015, 11, 25)),
                   historico);
    };
    const auto change = [](int nlanc, const char* decreto, int ficha = 20) {
        return Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES (?, ?, ?, "
                   "'2016-03-13', 2, 130.00)",
                   nlanc, ficha, QString::fromLatin1(decreto));
    };
    const FbValue law = QStringLiteral("3.280");
    const FbValue purpose = QStringLiteral("SUPLEMENTAÇÃO");
    const struct {
        const char* name;
        std::vector<Sql> rows;
        QStringList lines;
        std::vector<const char*> statements;
        const char* excess; // TotalSuplementacaoExcesso
    } cases[] = {
        {"a decree whose key is blank",
         {decree("", law, QStringLiteral("DECRETO VAZIO")), change(96, "")},
         {QString::fromUtf8(
              "ERRO: Decreto \"\" (data 13/03/2016, lei 3.280) não está no documento: decreto sem número: "
              "ele e suas alterações orçamentárias ficam fora da lista de leis e decretos e do Anexo 18."),
          QString::fromUtf8("ERRO: Alteração orçamentária sem decreto (lançamento 96, ficha 20)! Ela fica "
                            "fora do Anexo 18. Entre no Módulo Orçamento e informe o decreto.")},
         {"45/2016"},
         "0.00"},
        {"a decree whose key has blanks around it",
         {decree(" 48 ", law, purpose), change(97, " 48 ")},
         {QString::fromUtf8("ERRO: Decreto \" 48 \" (data 13/03/2016, lei 3.280): número do decreto com "
                            "espaço ou tabulação em volta, escrito sem eles.")},
         // In the order of its number as read, as the law list has it.
         {"45/2016", "48/2016"},
         "130.00"},
        {"a decree without its law or its purpose",
         {decree("49", std::monostate{}, std::monostate{}), change(98, "49")},
         {QString::fromUtf8("ERRO: Decreto 49 (data 13/03/2016, lei em branco): decreto sem a lei que o "
                            "autoriza, que fica fora da lista de leis.")},
         {"45/2016", "49/2016"},
         "130.00"},
        {"a credit in lower case on an appropriation with an amount",
         {Sql("UPDATE DESDIS SET CREDITO = 'ex' WHERE FICHA = 10"), change(99, "45", 10)},
         {QString::fromUtf8(
             "ERRO: Crédito \"ex\" da ficha 10 desconhecido! Suas alterações orçamentárias ficam fora do "
             "Anexo 18. Entre no Módulo Orçamento e corrija o crédito da ficha.")},
         {"45/2016"},
         "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM DESALD WHERE NLANC > 2");
        exec("DELETE FROM CADDECRETO WHERE DECRETO <> '45'");
        exec("UPDATE DESDIS SET CREDITO = 'OR' WHERE FICHA IN (10, 20)");
        for (const Sql& row : c.rows)
            exec(row);
        log.clear();
        EXPECT_EQ(loaAtual(1), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), c.lines) << log.errors().join('\n').toStdString();
        const QByteArray loa = written(kAtual1);
        EXPECT_FALSE(loa.contains("<aux:Numero>/2016</aux:Numero>")) << loa.toStdString();
        const qsizetype annex = loa.indexOf("<QuadroAnexo18>");
        QStringList statements;
        for (const char* statement : c.statements)
            statements << QString::fromLatin1(statement);
        EXPECT_EQ(decreesOf(loa.mid(annex)), statements);
        EXPECT_TRUE(loa.contains("<TotalSuplementacaoExcesso>" + QByteArray(c.excess) +
                                 "</TotalSuplementacaoExcesso>"))
            << loa.toStdString();
        expectUpdatedAddsUp(1, loa);
    }
}

} // namespace
