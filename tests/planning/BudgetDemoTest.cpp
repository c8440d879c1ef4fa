#include "planning/LdoDocuments.h"
#include "planning/LoaDocuments.h"

#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"

#include "generation/Queries.h"
#include "support/DbRows.h"
#include "support/SqlScript.h"

#include "BudgetFixture.h"
#include "DocumentSums.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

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
    static QString atual(int q) { return QStringLiteral("AUDESP_LOA_ATUALIZADO_2016_0%1QUAD_A.XML").arg(q); }

    // The shared check of the updated LOA of quadrimester `q` just written as `loa`: each total is the
    // sum of what it lists, and every change row of the year's database is in exactly one place of it
    // or named in its log. It writes the document again, so it comes last in a case.
    void expectUpdatedAddsUp(int q, const QByteArray& loa);

private:
    void expectEveryChangeInOnePlaceOrNamed(int q, const QByteArray& loa);
};

// The values of the elements of `xml` that hold no element, with their paths, in document order.
struct Leaf {
    QString path;
    QString value;
};
std::vector<Leaf> leavesOf(const QByteArray& xml) {
    std::vector<Leaf> leaves;
    QXmlStreamReader reader(xml);
    QStringList path;
    QString text;
    bool leaf = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            path << reader.name().toString();
            text.clear();
            leaf = true;
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (leaf)
                leaves.push_back({path.join(u'/'), text.trimmed()});
            leaf = false;
            path.removeLast();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return leaves;
}

void BudgetDemo::expectUpdatedAddsUp(int q, const QByteArray& loa) {
    expectAddsUp(loa);
    expectEveryChangeInOnePlaceOrNamed(q, loa);
}

// What the log's lines that name a change (by its lançamento, else by its decree, else by its
// ficha) say of it: left out of the whole document, or of the annex. A line that names it without
// saying so leaves it in its place.
struct Said {
    bool outOfDocument = false;
    bool outOfAnnex = false;
};
Said saidOf(const QStringList& lines, const QString& nlanc, const QString& ficha, const QString& decree) {
    const QRegularExpression byChange(QStringLiteral("lançamento (\\d+)"));
    const QRegularExpression byDecree(QStringLiteral("Decreto \"([^\"]*)\""));
    const QRegularExpression byFicha(QStringLiteral("ficha:? (\\d+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    Said said;
    for (const QString& line : lines) {
        const QRegularExpressionMatch change = byChange.match(line);
        const QRegularExpressionMatch decreeMatch = byDecree.match(line);
        const QRegularExpressionMatch fichaMatch = byFicha.match(line);
        const bool names = change.hasMatch() ? change.captured(1) == nlanc
                           : decreeMatch.hasMatch()
                               ? decreeMatch.captured(1) == decree
                               : fichaMatch.hasMatch() && fichaMatch.captured(1) == ficha;
        if (!names)
            continue;
        said.outOfDocument = said.outOfDocument || line.contains(u"fora da LOA atualizada");
        said.outOfAnnex = said.outOfAnnex || line.contains(u"fora do Anexo 18");
    }
    return said;
}

// Each change is nudged a cent away from zero and the document written again: what moves is where
// the change is. One dated up to the cut-off moves exactly one action's cost by that cent and, unless
// the annex has no column for it (the annulled side of an annulment, an extraordinary credit), one
// cell of one decree's statement; one dated later in the exercise moves nothing; one without a date,
// or dated after the exercise, moves nothing and is named. A change the log says is left out of the
// document (or of the annex) moves nothing there; one the log names without saying so is in its
// place all the same; none is ever in two places.
void BudgetDemo::expectEveryChangeInOnePlaceOrNamed(int q, const QByteArray& loa) {
    const QStringList lines = log.errors();
    const std::vector<Leaf> before = leavesOf(loa);
    const QDate month(2016, 4 * q, 1);
    const QStringList changes = audesp::test::rows(
        db,
        Sql("SELECT Z.NLANC, Z.FICHA, Z.DECRETO, Z.IE, Z.VALOR, CASE WHEN Z.DTLAN <= ? THEN 'ATE O CORTE' "
            "WHEN Z.DTLAN <= ? THEN 'DEPOIS DO CORTE' ELSE 'SEM LUGAR' END, (SELECT COUNT(*) FROM DESDIS Y "
            "WHERE Y.FICHA = Z.FICHA AND Y.CREDITO = 'EX') FROM DESALD Z WHERE Z.VALOR <> 0 ORDER BY "
            "Z.NLANC",
            QDate(2016, 4 * q, month.daysInMonth()), QDate(2016, 12, 31)));
    for (const QString& row : changes) {
        SCOPED_TRACE(row.toStdString());
        const QStringList c = row.split(u'|');
        const QString &nlanc = c[0], &ficha = c[1], &decree = c[2], &ie = c[3];
        const QString when = c[5].trimmed();
        const Decimal valor = Decimal::parse(c[4]).value();
        const Said said = saidOf(lines, nlanc, ficha, decree);
        const Decimal cent = Decimal::fromCents(1);
        const Decimal nudge = valor.isNegative() ? -cent : cent;
        exec(Sql("UPDATE DESALD SET VALOR = VALOR + ? WHERE NLANC = ?", nudge, nlanc.toInt()));
        log.clear();
        const generation::StepResult result = loaAtual(q);
        const QByteArray moved = written(atual(q));
        exec(Sql("UPDATE DESALD SET VALOR = VALOR - ? WHERE NLANC = ?", nudge, nlanc.toInt()));
        ASSERT_NE(result, generation::StepResult::NotWritten);
        expectAddsUp(moved);
        const std::vector<Leaf> after = leavesOf(moved);
        ASSERT_EQ(after.size(), before.size());
        int actions = 0;
        int statements = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(after[i].path, before[i].path);
            if (after[i].value == before[i].value)
                continue;
            const Decimal moves =
                Decimal::parse(after[i].value).value() - Decimal::parse(before[i].value).value();
            if (before[i].path.endsWith(u"/ValorCustoFinanceiro")) {
                ++actions;
                EXPECT_EQ(moves.toString(2), nudge.toString(2)) << before[i].path.toStdString();
            } else if (before[i].path.contains(u"/DemonstrativoAltOrcam/")) {
                ++statements;
                EXPECT_EQ(moves.toString(2), cent.toString(2)) << before[i].path.toStdString();
            }
        }
        EXPECT_LE(actions, 1);
        EXPECT_LE(statements, 1);
        const std::string logText = lines.join(u'\n').toStdString();
        if (when == u"SEM LUGAR") {
            EXPECT_TRUE(said.outOfDocument) << logText;
        }
        if (when != u"ATE O CORTE" || said.outOfDocument) {
            EXPECT_EQ(actions + statements, 0) << logText;
            continue;
        }
        EXPECT_EQ(actions, 1) << logText;
        const bool annulled = ie == u"1" && valor.isNegative();
        if (said.outOfAnnex) {
            EXPECT_EQ(statements, 0) << logText;
        } else if (!annulled && c[6] == u"0") {
            EXPECT_EQ(statements, 1) << logText;
        }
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
        {"decree 45's changes under the key \" 45\"",
         {Sql("UPDATE DESALD SET DECRETO = ?", QStringLiteral(" 45"))},
         false,
         {QString::fromUtf8("ERRO: Decreto \" 45\" não cadastrado! Suas alterações orçamentárias ficam fora "
                            "do Anexo 18. Entre no Módulo Orçamento e cadastre o decreto.")},
         {}},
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
        EXPECT_EQ(log.errors(), c.lines);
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
        EXPECT_EQ(log.errors(), c.lines);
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
// indicator in both LOAs; a code that is no number (the plan's goals are kept by number) stops both
// with a line that names it, and no file.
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
        EXPECT_EQ(first, generation::StepResult::Written);
        EXPECT_EQ(updated, generation::StepResult::Written);
        EXPECT_EQ(log.errors(), QStringList{});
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

} // namespace
