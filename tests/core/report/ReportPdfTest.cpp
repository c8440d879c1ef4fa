/*
 * Prints whole reports and checks what ends up on the device: the text read back from a PDF, the
 * page count in its bytes, the pixels of an image. A global environment first creates the GUI
 * application that fonts need. The fixture lays a report out, writes it to a temporary folder and
 * hands back its text; other tests paint a page themselves, on an image or on PDF writers of
 * several resolutions. A small set of rows and one with amounts in the billions both go through
 * five viewer layouts.
 */
#include "core/report/ErrorLogReport.h"
#include "core/report/ReportPainter.h"
#include "core/report/ViewerReports.h"
#include "support/PdfText.h"
#include "support/ReportInk.h"
#include "support/TempDir.h"

#include "FixedMeasure.h"
#include "ReportSamples.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::report;
using audesp::report::test::movement;
using audesp::report::test::sampleContext;
using audesp::test::expectEveryTextWhole;

namespace {

// Fonts need a GUI application; the tests run on the offscreen platform.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
        // are static; locals would be gone once SetUp returns. An application that already exists
        // is left alone and m_app stays null.
        static int argc = 1;
        static char name[] = "core_report_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application when the tests are over but main still runs, not during static
    // destruction.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
// Registers during static initialisation, before the tests run. Googletest takes ownership of the
// environment and deletes it, hence the bare new; the variable exists to make the call happen.
[[maybe_unused]] const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class ReportPdfTest : public ::testing::Test {
protected:
    static int pdfPageCount(const QByteArray& pdf) {
        // The lookahead keeps out "/Type /Pages", the nodes of the page tree, which would raise
        // the count. Latin-1 turns each byte into one character, so the binary parts of the file
        // can be searched too.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        return static_cast<int>(QString::fromLatin1(pdf).count(page));
    }

    // Lays out, writes, then reads the file twice: as bytes for the signature and the page count,
    // which must match the layout, and as text for the caller.
    QString writeAndRead(const Report& report, const QString& name, int* pages = nullptr) {
        const LaidOutReport laid = layOut(report, context);
        const QString path = dir.file(name);
        writePdf(laid, path, report.definition.title);
        const QByteArray bytes = dir.read(name);
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(pdfPageCount(bytes), static_cast<int>(laid.pages.size()));
        if (pages)
            *pages = static_cast<int>(laid.pages.size());
        return audesp::test::pdfText(path);
    }

    audesp::test::TempDir dir;
    ReportContext context = sampleContext(QStringLiteral("AUDESP_CONTASCORRENTES_2014_10.xml"));
};

// Current-account rows: tag T1 with fields F1 (two rows) and tag T2 with F2; sorted by tag.
const std::vector<QrbRow> Rows{
    movement("T1", "F1", "111110101", "fonte 01", "-150", "100", "30", "-80"),
    movement("T1", "F1", "111110102", "fonte 02", "50", "10.5", "0.25", "60.25"),
    movement("T2", "F2", "111110101", "fonte 03", "1000", "0", "1234.56", "-234.56"),
};

TEST_F(ReportPdfTest, EachViewerLayoutPrintsClientTitleGroupsAndTotals) {
    // The T1 totals are sums of its two rows: opening -150 + 50 = -100, debits 100 + 10.5 =
    // 110.50, credits 30 + 0.25 = 30.25, closing -80 + 60.25 = -19.75.
    const struct {
        ViewerReport layout;
        const char* title;
        QStringList expected;
    } cases[] = {
        {ViewerReport::RELATORIO_TAG,
         "CONTAS CORRENTES",
         {"T1", "T2", "F1", "SALDO INICIAL", "(100,00)", "110,50", "30,25", "(19,75)", "1.234,56", "(234,56)",
          "(*)", "Obs: Estão nesse XML"}},
        {ViewerReport::RELATORIO_CONTA,
         "CONTAS CORRENTES",
         {"111110101", "111110102", "TOTAL DO MOVIMENTO DO PERIODO", "(150,00)", "(80,00)", "1.000,00"}},
        {ViewerReport::CADASTROS, "CADASTROS CONTÁBEIS", {"T1", "T2", "F1", "F2", "fonte 02"}},
        {ViewerReport::CONTA_CONTABIL,
         "CONTAS CONTÁBEIS",
         {"ENTIDADE", "SALDO FINAL", "111110102", "60,25", "(234,56)"}},
        {ViewerReport::PLANEJAMENTO, "PLANEJAMENTO LDO ATUAL", {"T1", "T2", "F2", "fonte 03"}},
    };
    int n = 0;
    // The document type is passed for all five layouts, but just the title of PLANEJAMENTO is
    // expected to show it. The texts may stand anywhere; their order is not checked here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString text = writeAndRead(viewerReport(c.layout, Rows, QStringLiteral("LDO ATUAL")),
                                          QStringLiteral("layout%1.pdf").arg(++n));
        for (const QString& want :
             QStringList{"PREFEITURA MUNICIPAL DE TESTE", "12.345.678/0001-90", QString::fromUtf8(c.title),
                         "Página 1 de 1", "03/11/2014 09:05:07", context.fileName} +
                 c.expected)
            EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n--- in ---\n" << text.toStdString();
    }
}

TEST_F(ReportPdfTest, ErrorLogOfThreeLinesAndALongOneOverPages) {
    const QStringList lines{QStringLiteral("Entidade 2 sem código AUDESP cadastrado"),
                            QStringLiteral("Conta 111110101 sem correlação no plano AUDESP"),
                            QStringLiteral("Fonte de recursos 99 inexistente")};
    const QString text =
        writeAndRead(errorLogReport(lines, QStringLiteral("OUTUBRO/2014")), QStringLiteral("e.pdf"));
    for (const QString& want : QStringList{"RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS AUDESP",
                                           "MÊS DE REFERÊNCIA: OUTUBRO/2014"} +
                                   lines)
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n--- in ---\n" << text.toStdString();

    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many << QStringLiteral("Erro número %1 da geração").arg(i);
    int pages = 0;
    const QString longText = writeAndRead(errorLogReport(many), QStringLiteral("long.pdf"), &pages);
    ASSERT_GE(pages, 3);
    // arg fills both %1 with the same number, so this looks for the footer of the last page, such
    // as "Página 4 de 4".
    EXPECT_TRUE(longText.contains(QStringLiteral("Página %1 de %1").arg(pages)));
    EXPECT_TRUE(longText.contains(QStringLiteral("Erro número 200 da geração")));
}

TEST_F(ReportPdfTest, APageRendersOnAnImage) {
    const LaidOutReport laid = layOut(viewerReport(ViewerReport::RELATORIO_TAG, Rows), context);
    // A landscape A4 sheet at this scale is 1188 x 840 pixels. The 4000 dots a metre set below
    // tell the painter the same scale, so that the page fills the image.
    QImage image(QSize(297 * 4, 210 * 4), QImage::Format_RGB32); // 4 dots a millimetre
    image.setDotsPerMeterX(4000);
    image.setDotsPerMeterY(4000);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, laid.pages[0]);
    // The painter must let go of the image before it is saved and read.
    painter.end();
    // With AUDESP_REPORT_PNG set to a file name, the page is also saved there to be looked at.
    if (const QByteArray out = qgetenv("AUDESP_REPORT_PNG"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out));
    // The sky-blue tag band and black text are on the page.
    int blue = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Blue counts exact matches of the band colour; dark takes a lightness under 60 out of
            // 255, which lets in smoothed glyph edges that are not pure black.
            const QColor c = image.pixelColor(x, y);
            blue += c == QColor(166, 202, 240);
            dark += c.lightness() < 60;
        }
    EXPECT_GT(blue, 1000);
    EXPECT_GT(dark, 1000);
}

// The viewer's layouts and the error log at the figures of a large municipality, ten times the
// demo's: a debit opening total of 12 billion with its "(*)", detail rows of tens of billions, a
// long client name and the narrow "ENTIDADE" column of the portrait layout. The ink shows every
// figure whole, where the PDF's text layer would hold it whole even when the paper cuts it.
TEST_F(ReportPdfTest, EveryFigurePrintsWholeAtALargeMunicipalitysAmounts) {
    // Googletest makes a new fixture object for each test, so this change of the context does not
    // reach the others.
    context.client.name = QStringLiteral("PREFEITURA MUNICIPAL DA ESTANCIA HIDROMINERAL DE SANTA RITA.");
    ASSERT_EQ(context.client.name.size(), 60);
    const std::vector<QrbRow> large{
        movement("T1", "F1", "111110101", "fonte 01", "-12000000000.00", "98765432109.87", "12345678901.23",
                 "-99999999999.99"),
        movement("T1", "F1", "111110102", "fonte 02", "-999999999999.99", "100000000000.00", "99999999999.99",
                 "-999999999999.98"),
        movement("T2", "F2", "111110101", "fonte 03", "12000000000.00", "0", "1234.56", "11999998765.44"),
    };
    for (const ViewerReport layout :
         {ViewerReport::RELATORIO_TAG, ViewerReport::RELATORIO_CONTA, ViewerReport::CADASTROS,
          ViewerReport::CONTA_CONTABIL, ViewerReport::PLANEJAMENTO}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const LaidOutReport laid = layOut(viewerReport(layout, large, QStringLiteral("LOA")), context);
        const QStringList texts = report::test::textsOf(laid);
        // The opening total of T1: -12,000,000,000.00 - 999,999,999,999.99 =
        // -1,011,999,999,999.99.
        if (layout == ViewerReport::RELATORIO_TAG) {
            EXPECT_TRUE(texts.contains(QStringLiteral("(1.011.999.999.999,99)")))
                << texts.join('|').toStdString();
        }
        expectEveryTextWhole(laid);
    }
    expectEveryTextWhole(
        layOut(errorLogReport({QStringLiteral("Saldo (99.999.999.999,99) divergente")}), context));
}

TEST_F(ReportPdfTest, AnUnwritablePathThrows) {
    // The layout is made outside the check, so the exception has to come from writing to a path
    // whose folders do not exist.
    const LaidOutReport laid = layOut(errorLogReport({}), context);
    EXPECT_THROW(writePdf(laid, dir.file(QStringLiteral("no/such/folder/x.pdf"))), std::runtime_error);
}

// A long line of the error log wraps within its column and stays there on every device: the
// glyph widths a device rounds its own way once ran such a line past the sheet's edge when
// printed at screen resolution ("...Mês de Referenc").
TEST_F(ReportPdfTest, LongErrorLogLinesStayInsideTheirColumnAtEveryResolution) {
    const QString line =
        QStringLiteral("CONTA-CORRENTE: Arquivo XML da Entidade 2-CAMARA MUNICIPAL DE VEREADORES "
                       "DA ESTANCIA TURISTICA não foi carregado para o Mês de Referência");
    const LaidOutReport laid = layOut(errorLogReport({line}, QStringLiteral("MARÇO/2016")), context);
    const auto first =
        std::find_if(laid.pages[0].items.begin(), laid.pages[0].items.end(),
                     [](const PageItem& item) { return item.text.startsWith(u"CONTA-CORRENTE"); });
    ASSERT_NE(first, laid.pages[0].items.end());
    // The pattern below measures the word "o" as the end of the first part; if the line broke
    // elsewhere, it would measure the wrong place.
    ASSERT_TRUE(first->text.endsWith(u" para o")) << "the line wraps: " << first->text.toStdString();
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing: run scripts/install-deps.sh (poppler-utils)";
    for (const int dpi : {72, 96, 150, 300, 600}) {
        SCOPED_TRACE(dpi);
        const QString path = dir.file(QStringLiteral("wrap%1.pdf").arg(dpi));
        {
            // The inner block ends the painter and then the writer, in reverse order of creation,
            // so the file is complete before pdftotext opens it.
            QPdfWriter writer(path);
            writer.setResolution(dpi);
            // Without margins the painter's coordinates start at the corner of the sheet, as those
            // from pdftotext do, so the two can be compared.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            paintPage(painter, laid.pages[0]);
        }
        QProcess p;
        p.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(60000));
        // The right edge, in millimetres, of the word that ends the first part of the line.
        static const QRegularExpression lastWord(
            QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>para</word>\\s*<word[^>]*"
                           "xMax=\"([0-9.]+)\"[^>]*>o</word>"));
        const auto match = lastWord.match(QString::fromUtf8(p.readAllStandardOutput()));
        ASSERT_TRUE(match.hasMatch());
        // pdftotext gives points of 1/72 inch, so 25.4 / 72 turns them into millimetres: 540
        // points are 190.5 mm. 0.2 mm is allowed for rounding.
        EXPECT_LE(match.captured(2).toDouble() * 25.4 / 72, first->rect.right() + 0.2);
    }
}

} // namespace
