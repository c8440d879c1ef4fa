#include "generation/ui/RunLogPages.h"

#include "support/GuiApplication.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::generation;

namespace {

// The file log as a window shows it in the width it is given: each row's description (a section's
// kind, a value's amount at its end) whole, on one line where there is room, else on as many lines of
// its row as it takes; the name whole where there is room, else cut at its start and still ending with what
// says which document it is, never only its last letters; nothing out of sight behind a sideways
// scroll.
TEST(RunLogPages, EachRowsDescriptionAndItsDocumentAreShownInTheLogsWidth) {
    test::ensureGuiApplication();
    const QString monthly = QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML");
    const QString annual = QStringLiteral("AUDESP_BALANCO_CONJUNTO_2016.XML");
    const QString entity = QStringLiteral("Entidade: INSTITUTO DE PREVIDÊNCIA DE VILA ESPERANÇA");
    const QStringList amounts = {QStringLiteral("      Total da Receita Orçamentária.....: 1.234.567,89"),
                                 QStringLiteral("      Total da Despesa Extra Orçament: 98.765,43")};
    const QStringList kinds = {QStringLiteral("Descritor"), QStringLiteral("DisponibilidadeFinanceira"),
                               QStringLiteral("CredorFornecedorDevedor")};
    const QString heading = QStringLiteral("BALANÇO FINANCEIRO");
    const struct {
        const char* what;
        int width;               // of the log
        int startingDescription; // the window's width of "Descrição" before rows
        QString name;
        QString kind;        // what the name shows at least (up to half the log); empty: not looked at
        QStringList whole;   // descriptions shown whole
        QStringList wrapped; // descriptions wider than their column, shown whole on more lines
        QStringList others;  // the rows' other descriptions
        bool nameWhole;
    } cases[] = {
        {"monthly kinds in 400 px",
         400,
         210,
         monthly,
         QStringLiteral("CORRENTES_A.XML"),
         kinds,
         {},
         {},
         false},
        {"annual amounts in 445 px",
         445,
         420,
         annual,
         QStringLiteral("CONJUNTO_2016.XML"),
         {heading},
         amounts,
         {},
         false},
        {"annual amounts beside a longer entity in 445 px",
         445,
         420,
         annual,
         QStringLiteral("CONJUNTO_2016.XML"),
         {heading},
         amounts,
         {entity},
         false},
        {"a short name beside amounts in 445 px",
         445,
         420,
         QStringLiteral("Dados de Balanço"),
         QStringLiteral("Balanço"),
         {heading},
         amounts,
         {},
         false},
        {"everything in 1100 px",
         1100,
         210,
         monthly,
         QStringLiteral("CONTAS-CORRENTES_A.XML"),
         amounts + kinds + QStringList{heading, entity},
         {},
         {},
         true},
        {"an entity wider than the whole log", 250, 420, annual, {}, {}, {}, {entity}, false},
        {"monthly kinds in a narrow log", 220, 210, monthly, {}, {}, {}, kinds, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedInteraction ui;
        RunLog log(ui);
        ui::RunLogPages pages(log, ui::stateImages(), c.startingDescription);
        pages.resize(c.width, 300);
        pages.show();
        QApplication::processEvents();
        log.setCurrentDocument(c.name);
        for (const QString& description : c.whole + c.wrapped + c.others) {
            log.setSectionTotal(12345);
            log.Insere(description);
        }
        QApplication::processEvents();
        const QTreeWidget* files = pages.lstArqs;
        const QHeaderView* titles = files->header();
        const QFontMetrics metrics(files->font());
        // The picture beside a name, with its margin.
        const int picture = files->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, files) + 4;
        EXPECT_LE(titles->length(), files->viewport()->width());
        EXPECT_FALSE(files->horizontalScrollBar()->isVisible());
        for (const QString& description : c.whole)
            EXPECT_GT(titles->sectionSize(2), metrics.horizontalAdvance(description))
                << description.toStdString();
        // A text wider than its column takes at least as many lines as its width over the column's.
        const int textWidth =
            titles->sectionSize(2) -
            2 * (files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, files) + 1);
        for (int row = 0; row < files->topLevelItemCount(); ++row) {
            const QString description = files->topLevelItem(row)->text(2);
            const int advance = metrics.horizontalAdvance(description);
            const int lines = (advance + textWidth - 1) / textWidth;
            if (c.wrapped.contains(description)) {
                EXPECT_GT(lines, 1) << description.toStdString();
            }
            EXPECT_GE(files->visualItemRect(files->topLevelItem(row)).height(), lines * metrics.lineSpacing())
                << description.toStdString();
        }
        EXPECT_GT(titles->sectionSize(1), metrics.horizontalAdvance(QStringLiteral("12345")));
        // Room for the end that says which document it is, after an ellipsis, beside the picture.
        if (!c.kind.isEmpty()) {
            EXPECT_GE(titles->sectionSize(0),
                      metrics.horizontalAdvance(QStringLiteral("…") + c.kind) + picture + 16);
        }
        EXPECT_EQ(titles->sectionSize(0) > metrics.horizontalAdvance(c.name) + 16, c.nameWhole);
    }
}

} // namespace

namespace {

// A document's name narrower than its column stays on one line, cut at its start: wrapped at its
// hyphens it showed only "BALANCETE-…".
TEST(RunLogPages, ANameCutKeepsItsEndOnOneLine) {
    test::ensureGuiApplication();
    test::ScriptedInteraction ui;
    RunLog log(ui);
    ui::RunLogPages pages(log, ui::stateImages(), 210);
    pages.resize(300, 300);
    pages.show();
    log.setCurrentDocument(QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML"));
    log.Insere(QStringLiteral("DisponibilidadeFinanceira"));
    QApplication::processEvents();
    const QTreeWidget* files = pages.lstArqs;
    const QModelIndex name = files->model()->index(0, 0);
    const QFontMetrics metrics(files->font());
    ASSERT_LT(files->header()->sectionSize(0), metrics.horizontalAdvance(log.rows()[0].name));
    QStyleOptionViewItem option;
    option.initFrom(files->viewport());
    option.font = files->font();
    option.rect = files->visualRect(name);
    // What the view gives every cell of a log that wraps its descriptions.
    ASSERT_TRUE(files->wordWrap());
    option.features |= QStyleOptionViewItem::WrapText;
    EXPECT_LT(files->itemDelegateForIndex(name)->sizeHint(option, name).height(), 2 * metrics.lineSpacing());
}

// A warning (a row with nothing at stake) stands in "Log Erros" among the errors, in its order and
// marked "AVISO", and "Imprimir Erros" prints it; the log keeps it apart, so that it decides
// nothing: a run with warnings alone has no errors. Clearing the log empties both.
TEST(RunLogPages, WarningsAreShownAndPrintedAmongTheErrorsAndDecideNothing) {
    test::ensureGuiApplication();
    test::ScriptedInteraction ui;
    RunLog log(ui);
    ui::RunLogPages pages(log, ui::stateImages(), 200);
    log.addWarning(QStringLiteral("AVISO: Lançamento 900 não está no documento (sem valor)."));
    log.addWarning(QStringLiteral("Lançamento 901 sem valor."));
    EXPECT_FALSE(log.hasErrors());
    EXPECT_TRUE(log.hasWarnings());
    // A note (what the run did to the journal) stands among them too, and is neither.
    log.addNote(QStringLiteral("Diário, entidade 1, 03/2016: 2 lançamento(s) alterado(s)."));
    EXPECT_FALSE(log.hasErrors());
    log.addError(QStringLiteral("ERRO: Lançamento 25 não está no documento."));
    EXPECT_EQ(log.errors(), QStringList("ERRO: Lançamento 25 não está no documento."));
    EXPECT_EQ(log.warnings(), QStringList({"AVISO: Lançamento 900 não está no documento (sem valor).",
                                           "AVISO: Lançamento 901 sem valor."}));
    EXPECT_EQ(pages.errorLines(), QStringList({"AVISO: Lançamento 900 não está no documento (sem valor).",
                                               "AVISO: Lançamento 901 sem valor.",
                                               "Diário, entidade 1, 03/2016: 2 lançamento(s) alterado(s).",
                                               "ERRO: Lançamento 25 não está no documento."}));
    log.clear();
    EXPECT_FALSE(log.hasWarnings());
    EXPECT_TRUE(log.notes().isEmpty());
    EXPECT_EQ(pages.errorLines(), QStringList());
}

} // namespace

namespace {

// A large journal's repair tells each of its rows: they reach the view together, laid out and
// scrolled to once, and each is there, in its order, with its picture.
TEST(RunLogPages, ManyRowsToldTogetherReachTheViewInOneGo) {
    test::ensureGuiApplication();
    test::ScriptedInteraction ui;
    RunLog log(ui);
    ui::RunLogPages pages(log, ui::stateImages(), 200);
    pages.resize(600, 300);
    pages.show();
    log.setCurrentDocument(QStringLiteral("BALANCETE-ISOLADO_2016_12_Dezembro_CONTAS-CORRENTES_A.XML"));
    log.Insere(QStringLiteral("Descritor"));
    int insertions = 0;
    QObject::connect(pages.lstArqs->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    constexpr int kRows = 100000;
    QStringList lines;
    lines.reserve(kRows);
    for (int n = 0; n < kRows; ++n)
        lines << QStringLiteral("Lançamento %1 (conta 111110100) FONGRUPO em branco alterado para 01: "
                                "lançamento sem fonte de recurso")
                     .arg(n + 1);
    log.setCurrentDocument(QStringLiteral("Diário"));
    log.insertRows(lines, LogImage::Generated);
    QApplication::processEvents();

    EXPECT_EQ(insertions, 1);
    ASSERT_EQ(pages.lstArqs->topLevelItemCount(), kRows + 1);
    for (const int n : {0, kRows / 2, kRows - 1}) {
        const QTreeWidgetItem* item = pages.lstArqs->topLevelItem(n + 1);
        EXPECT_EQ(item->text(0), "Diário");
        EXPECT_EQ(item->text(2), lines[n]);
    }
    EXPECT_EQ(log.rows().back().image, LogImage::Generated);
    EXPECT_EQ(log.current(), kRows);
    // The newest row is the one in sight.
    const QTreeWidgetItem* last = pages.lstArqs->topLevelItem(kRows);
    EXPECT_TRUE(pages.lstArqs->viewport()->rect().intersects(pages.lstArqs->visualItemRect(last)));
}

} // namespace
