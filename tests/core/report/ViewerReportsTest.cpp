/*
 * Feeds small sets of rows through viewerReport and errorLogReport, lays the result out with fixed
 * metrics and compares the printed texts. The checks look mainly at the order and number of texts,
 * not at coordinates, and so pin down grouping, totals, titles and notes. Rows are passed already
 * sorted by their groups, built by movement where amounts matter and by item where they do not.
 * appearInOrder does the order checks and lets other texts stand in between.
 */
#include "core/report/ViewerReports.h"
#include "FixedMeasure.h"
#include "ReportSamples.h"
#include "core/report/ErrorLogReport.h"
#include "core/report/ReportLayout.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::report;
using audesp::report::test::FixedMeasure;
using audesp::report::test::money;
using audesp::report::test::movement;
using audesp::report::test::sampleContext;
using audesp::report::test::textsOf;

namespace {

// Amounts, natures, account and entity keep their defaults, so such a row serves the layouts
// checked here for tag, fields and content alone.
QrbRow item(const char* tag, const char* campos, const char* corrente) {
    QrbRow r;
    r.TAG = QString::fromUtf8(tag);
    r.CAMPOS = QString::fromUtf8(campos);
    r.CORRENTE = QString::fromUtf8(corrente);
    return r;
}

// Texts in `texts` in the order of `expected`, other texts allowed in between.
::testing::AssertionResult appearInOrder(const QStringList& texts, const QStringList& expected) {
    // The search resumes after the last match, so a text expected twice must occur twice. Texts
    // compare whole: "C1" is not found inside a longer text.
    qsizetype at = 0;
    for (const QString& e : expected) {
        at = texts.indexOf(e, at);
        if (at < 0)
            return ::testing::AssertionFailure()
                   << "missing or out of order: " << e.toStdString()
                   << "\nin: " << texts.join(QStringLiteral(" | ")).toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

class ViewerReportsTest : public ::testing::Test {
protected:
    // Uses the fixed measure, so that neither fonts nor a GUI application are needed.
    LaidOutReport layOut(const Report& report) const {
        return layOutReport(report.definition, report.data, context, measure);
    }

    FixedMeasure measure;
    ReportContext context = sampleContext(QStringLiteral("CONTASCORRENTES_10.xml"));
};

// Two fields blocks under tag A, one under tag B, sorted "TAG;CAMPOS;CORRENTE".
const std::vector<QrbRow> CurrentAccounts{
    movement("A", "C1", "1111", "fonte 01", "-150", "100", "30", "-80"),
    movement("A", "C1", "2222", "fonte 02", "50", "10.5", "0.25", "60.25"),
    movement("B", "C2", "1111", "fonte 03", "1000", "0", "1234.56", "-234.56"),
};

TEST_F(ViewerReportsTest, RelatorioTagGroupsByTagAndFieldsWithTotals) {
    const LaidOutReport laid = layOut(viewerReport(ViewerReport::RELATORIO_TAG, CurrentAccounts));
    EXPECT_EQ(laid.orientation, Orientation::Landscape);
    const QStringList texts = textsOf(laid);
    EXPECT_EQ(texts.count(QStringLiteral("CONTAS CORRENTES")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("A")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("C1")), 1);
    // Two title blocks, one for the fields block C1 and one for C2.
    EXPECT_EQ(texts.count(QStringLiteral("SALDO INICIAL")), 2);
    EXPECT_TRUE(appearInOrder(texts, {"PREFEITURA MUNICIPAL DE TESTE", "CNPJ: 12.345.678/0001-90",
                                      "RUA DAS FLORES, 100", "CONTAS CORRENTES"}));
    EXPECT_TRUE(texts.filter(QStringLiteral("Obs: Estão nesse XML")).size() == 1);
    // After the details of C1 come its totals: opening -150 + 50 = -100, debits 110.50, credits
    // 30.25, closing -80 + 60.25 = -19.75. B has one row, so its totals repeat that row's amounts.
    EXPECT_TRUE(appearInOrder(texts, {"A",        "C1",       "Conta",       "SALDO INICIAL",
                                      "DÉBITO",   "CRÉDITO",  "SALDO FINAL", "fonte 01",
                                      "1111",     "D",        "(150,00)",    "100,00",
                                      "30,00",    "(80,00)",  "D",           "fonte 02",
                                      "(100,00)", "(*)",      "110,50",      "30,25",
                                      "(19,75)",  "(*)",      "B",           "C2",
                                      "fonte 03", "1.000,00", "(*)",         "0,00",
                                      "1.234,56", "(234,56)", "(*)",         "CONTASCORRENTES_10.xml"}));
}

TEST_F(ViewerReportsTest, RelatorioContaGroupsByAccountWithPeriodTotals) {
    // CurrentAccounts is sorted by tag; this order puts the two rows of account 1111 next to each
    // other, as grouping by account needs.
    const std::vector<QrbRow> byAccount{CurrentAccounts[0], CurrentAccounts[2], CurrentAccounts[1]};
    const QStringList texts = textsOf(layOut(viewerReport(ViewerReport::RELATORIO_CONTA, byAccount)));
    // One period total for each run of account and fields: 1111/C1, 1111/C2 and 2222/C1.
    EXPECT_EQ(texts.count(QStringLiteral("TOTAL DO MOVIMENTO DO PERIODO")), 3);
    EXPECT_EQ(texts.count(QStringLiteral("CONTAS CORRENTES")), 1);
    // The account 1111, of two details, totals both as its trial-balance line does.
    EXPECT_EQ(texts.count(QStringLiteral("TOTAL DA CONTA CONTÁBIL")), 2);
    // Both rows of 1111 add up: opening -150 + 1000 = 850, debits 100 + 0 = 100, credits 30 +
    // 1234.56 = 1264.56, closing -80 - 234.56 = -314.56. The line has to stand before account 2222
    // begins, its amounts ahead of its label.
    EXPECT_TRUE(appearInOrder(texts, {"(234,56)", "TOTAL DO MOVIMENTO DO PERIODO", "850,00", "(*)", "100,00",
                                      "1.264,56", "(314,56)", "(*)", "TOTAL DA CONTA CONTÁBIL", "2222"}));
    // The note quotes the label inside a longer text, so it does not add to the exact count of the
    // label above.
    EXPECT_TRUE(
        texts.filter(QStringLiteral("TOTAL DA CONTA CONTÁBIL\" soma todas as contas correntes")).size() == 1);
    EXPECT_TRUE(texts.filter(QStringLiteral("não será incluida")).isEmpty());
    EXPECT_TRUE(appearInOrder(texts, {"1111",
                                      "C1",
                                      "fonte 01",
                                      "(150,00)",
                                      "TOTAL DO MOVIMENTO DO PERIODO",
                                      "C2",
                                      "fonte 03",
                                      "1.000,00",
                                      "(*)",
                                      "0,00",
                                      "1.234,56",
                                      "(234,56)",
                                      "(*)",
                                      "TOTAL DO MOVIMENTO DO PERIODO",
                                      "2222",
                                      "C1",
                                      "fonte 02",
                                      "50,00",
                                      "(*)",
                                      "10,50",
                                      "0,25",
                                      "60,25",
                                      "(*)",
                                      "TOTAL DO MOVIMENTO DO PERIODO"}));
}

TEST_F(ViewerReportsTest, OneTagAndFieldsPrintOneHeaderOneTitleBlockAndOneTotal) {
    std::vector<QrbRow> rows;
    // Thirty equal rows keep one group open throughout: -0.10 x 30 = -3.00, 0.20 x 30 = 6.00 and
    // 0.05 x 30 = 1.50, once for credits and once for the closing balance. The details print
    // (0,10), so counting (3,00) finds the total alone.
    for (int i = 0; i < 30; ++i)
        rows.push_back(movement("A", "C1", "1111", "fonte", "-0.10", "0.20", "0.05", "0.05"));
    const QStringList texts = textsOf(layOut(viewerReport(ViewerReport::RELATORIO_TAG, rows)));
    EXPECT_EQ(texts.count(QStringLiteral("A")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("SALDO FINAL")), 1);
    EXPECT_TRUE(appearInOrder(texts, {"(3,00)", "(*)", "6,00", "1,50", "1,50", "(*)"}));
    EXPECT_EQ(texts.count(QStringLiteral("(3,00)")), 1);
}

TEST_F(ViewerReportsTest, CadastrosGroupsRegistersAndShadesEveryOtherRow) {
    const Report report =
        viewerReport(ViewerReport::CADASTROS, {item("Empenho", "Numero; Data", "10; 2014-01-02"),
                                               item("Empenho", "Numero; Data", "11; 2014-01-03"),
                                               item("Liquidacao", "Numero; Valor", "10; 5.00")});
    const LaidOutReport laid = layOut(report);
    const QStringList texts = textsOf(laid);
    EXPECT_TRUE(appearInOrder(texts, {"CADASTROS CONTÁBEIS", "Empenho", "Numero; Data", "10; 2014-01-02",
                                      "11; 2014-01-03", "Liquidacao", "Numero; Valor", "10; 5.00"}));
    EXPECT_EQ(texts.count(QStringLiteral("Empenho")), 1);
    // Three rows under two tags: one row is shaded, and Empenho and Liquidacao have a sky-blue
    // band each.
    int shaded = 0;
    int bands = 0;
    for (const PageItem& i : laid.pages[0].items) {
        shaded += i.kind == PageItem::Kind::Box && i.colour == LightShade;
        bands += i.kind == PageItem::Kind::Box && i.colour == SkyBlue;
    }
    EXPECT_EQ(shaded, 1);
    EXPECT_EQ(bands, 2);
}

TEST_F(ViewerReportsTest, ContaContabilPrintsTitlesOnEveryPageAndNoGroups) {
    std::vector<QrbRow> rows;
    // The temporary byte array lives to the end of the call and movement copies it into a QString,
    // so the pointer does not dangle.
    for (int i = 0; i < 80; ++i)
        rows.push_back(
            movement("", "", QString::number(1000 + i).toLatin1().constData(), "", "1", "2", "3", "-4"));
    const LaidOutReport laid = layOut(viewerReport(ViewerReport::CONTA_CONTABIL, rows));
    EXPECT_EQ(laid.orientation, Orientation::Portrait);
    // The rows run on to a second page, so the loop below also finds the column titles on a page
    // that starts in mid-list.
    ASSERT_EQ(laid.pages.size(), 2u);
    for (const Page& page : laid.pages)
        EXPECT_TRUE(appearInOrder(textsOf(page), {"CONTAS CONTÁBEIS", "ENTIDADE", "Conta", "SALDO INICIAL",
                                                  "DÉBITO", "CRÉDITO", "SALDO FINAL"}));
    const QStringList texts = textsOf(laid);
    // A row reads entity, account, nature and amounts. The opening 1 is positive and gives C, the
    // closing -4 is negative and gives D; the second "1" is the entity of the next row.
    EXPECT_TRUE(appearInOrder(texts, {"1", "1000", "C", "1,00", "2,00", "3,00", "(4,00)", "D", "1", "1001"}));
    EXPECT_EQ(texts.count(QStringLiteral("(4,00)")), 80); // no totals
}

TEST_F(ViewerReportsTest, PlanejamentoShowsTheDocumentTypeAndTagHeaders) {
    const LaidOutReport laid = layOut(viewerReport(ViewerReport::PLANEJAMENTO,
                                                   {item("Programa", "Numero; Nome", "1; Saude"),
                                                    item("Programa", "Numero; Nome", "2; Educacao"),
                                                    item("Acao", "Numero; Programa", "1001; 1")},
                                                   QStringLiteral("PPA INICIAL")));
    const QStringList texts = textsOf(laid);
    EXPECT_TRUE(appearInOrder(texts, {"PLANEJAMENTO PPA INICIAL", "Programa", "Numero; Nome", "1; Saude",
                                      "2; Educacao", "Acao", "Numero; Programa", "1001; 1"}));
    // The two rows under Programa share one header; "Numero; Programa" under Acao is another text
    // and does not count.
    EXPECT_EQ(texts.count(QStringLiteral("Programa")), 1);
}

TEST_F(ViewerReportsTest, ErrorLogPrintsTitleReferenceAndLines) {
    const Report report =
        errorLogReport({QStringLiteral("Entidade 2 sem código AUDESP"),
                        QStringLiteral("Conta 1111 sem correlação"), QStringLiteral("Erro 3")},
                       QStringLiteral("OUTUBRO/2014"));
    const QStringList texts = textsOf(layOut(report));
    EXPECT_TRUE(appearInOrder(texts, {"PREFEITURA MUNICIPAL DE TESTE",
                                      "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS AUDESP",
                                      "MÊS DE REFERÊNCIA: OUTUBRO/2014", "Entidade 2 sem código AUDESP",
                                      "Conta 1111 sem correlação", "Erro 3"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Página 1 de 1")));
    // The context has a file name, yet the error log does not print it.
    EXPECT_FALSE(texts.contains(context.fileName));
    // Without a reference month the subtitle line is left out, and an empty list of errors still
    // lays out.
    EXPECT_TRUE(textsOf(layOut(errorLogReport({}))).filter(QStringLiteral("MÊS DE REFERÊNCIA")).isEmpty());
}

} // namespace
