#include "generation/ui/RunLogPages.h"

#include "support/GuiApplication.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::generation;

namespace {

// The file log as a window shows it in the width it is given: each row's description (a section's
// kind, a value's amount at its end) whole, the name whole where there is room and otherwise cut,
// nothing out of sight behind a sideways scroll.
TEST(RunLogPages, EachRowsDescriptionIsShownInTheLogsWidth) {
    test::ensureGuiApplication();
    const QString monthly = QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML");
    const QString annual = QStringLiteral("AUDESP_BALANCO_CONJUNTO_2016.XML");
    const QString entity = QStringLiteral("Entidade: INSTITUTO DE PREVIDÊNCIA DE VILA ESPERANÇA");
    const QStringList amounts = {QStringLiteral("BALANÇO FINANCEIRO"),
                                 QStringLiteral("      Total da Receita Orçamentária.....: 1.234.567,89"),
                                 QStringLiteral("      Total da Despesa Extra Orçament: 98.765,43")};
    const struct {
        const char* what;
        int width;               // of the log
        int startingDescription; // the window's width of "Descrição" before rows
        QString name;
        QStringList whole;  // descriptions shown whole
        QStringList others; // the rows' other descriptions
        bool nameWhole;
    } cases[] = {
        {"monthly kinds in 400 px",
         400,
         210,
         monthly,
         {QStringLiteral("Descritor"), QStringLiteral("DisponibilidadeFinanceira"),
          QStringLiteral("CredorFornecedorDevedor")},
         {},
         false},
        {"annual amounts in 445 px", 445, 420, annual, amounts, {}, false},
        {"annual amounts beside a longer entity in 445 px", 445, 420, annual, amounts, {entity}, false},
        {"everything in 1100 px", 1100, 210, monthly, amounts + QStringList{entity}, {}, true},
        {"an entity wider than the whole log", 250, 420, annual, {}, {entity}, false},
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
        for (const QString& description : c.whole + c.others) {
            log.setSectionTotal(12345);
            log.Insere(description);
        }
        QApplication::processEvents();
        const QTreeWidget* files = pages.lstArqs;
        const QHeaderView* titles = files->header();
        const QFontMetrics metrics(files->font());
        EXPECT_LE(titles->length(), files->viewport()->width());
        EXPECT_FALSE(files->horizontalScrollBar()->isVisible());
        for (const QString& description : c.whole)
            EXPECT_GT(titles->sectionSize(2), metrics.horizontalAdvance(description))
                << description.toStdString();
        EXPECT_GT(titles->sectionSize(1), metrics.horizontalAdvance(QStringLiteral("12345")));
        EXPECT_EQ(titles->sectionSize(0) > metrics.horizontalAdvance(c.name) + 16, c.nameWhole);
    }
}

} // namespace
