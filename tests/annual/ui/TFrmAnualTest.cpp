#include "annual/ui/TFrmAnual.h"

#include "core/report/ReportPainter.h"
#include "support/GuiApplication.h"
#include "support/PdfText.h"
#include "support/RecordingHost.h"

#include "../AnnualFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace audesp;
using namespace audesp::annual;
using namespace audesp::annual::test;

namespace {

class AnnualWindow : public AnnualDb {
protected:
    static void SetUpTestSuite() { audesp::test::ensureGuiApplication(); }
    void SetUp() override {
        AnnualDb::SetUp();
        exec("UPDATE CADCLI SET CLNT1 = 'PREFEITURA MUNICIPAL', ENDERE = 'RUA A, 1'");
        addEntity(2, "CAMARA", 2, 6, "S");
        entry(1, 4, "2016-03-10", "411120100", "0.00", "1000.00");
        finalClosing();
        AnnualWindowServices services{db, kCnpj, ui, host, writer};
        services.pickEntity = [this](QWidget*) {
            ++lookups;
            return std::optional<monthly::EntityRow>();
        };
        services.preview = [this](const report::Report& report, const report::ReportContext& context,
                                  QWidget*) {
            printed = report;
            printedFor = context;
        };
        window = std::make_unique<TFrmAnual>(std::move(services));
        window->show();
    }
    void TearDown() override { window.reset(); }

    bool ticked(Item item) const {
        return window->CkAnual->item(static_cast<int>(item))->checkState() == Qt::Checked;
    }
    void tick(Item item) { window->CkAnual->item(static_cast<int>(item))->setCheckState(Qt::Checked); }

    audesp::test::RecordingHost host;
    std::unique_ptr<TFrmAnual> window;
    int lookups = 0;
    report::Report printed;
    report::ReportContext printedFor;
};

TEST_F(AnnualWindow, OpensWithNothingChosen) {
    EXPECT_EQ(window->objectName(), "FrmAnual");
    EXPECT_EQ(window->windowTitle(), "Contas Anuais");
    EXPECT_EQ(window->ComboTipo->currentIndex(), -1);
    EXPECT_EQ(window->ComboTipo->itemText(0), "ISOLADO");
    ASSERT_EQ(window->CkAnual->count(), 4);
    EXPECT_EQ(window->CkAnual->item(2)->text(),
              QString::fromUtf8("MAPA DE PRECATÓRIOS (INTERAÇÃO DIRETA NO SITE DO AUDESP)"));
    EXPECT_FALSE(window->PnEntidade->isVisible());
    EXPECT_FALSE(window->pnlNENTIDADE->isVisible());
    EXPECT_FALSE(window->BtnImp->isVisible());
    EXPECT_EQ(window->btngerar->text(), "&Gerar Arquivos");
    EXPECT_EQ(window->RzBitbtn1->text(), "Cancela&r");
}

TEST_F(AnnualWindow, WebSiteDocumentsUntickAndTheBalanceSheetsStay) {
    tick(Item::Balancos);
    tick(Item::Precatorios);
    EXPECT_TRUE(ticked(Item::Balancos));
    EXPECT_FALSE(ticked(Item::Precatorios));
    EXPECT_EQ(ui.texts(), QStringList{"Esta opção deve ser efetuada via Interação Direta efetuando Login no "
                                      "site do Audesp!"});
}

// "CONJUNTO" hides the entity edit and says what the package covers; the entity's name shows once.
TEST_F(AnnualWindow, JointPackageShowsWhatItCovers) {
    window->ComboTipo->setCurrentIndex(0);
    EXPECT_TRUE(window->PnEntidade->isVisible());
    EXPECT_FALSE(window->pnlNENTIDADE->isVisible());
    window->ComboTipo->setCurrentIndex(1);
    EXPECT_FALSE(window->PnEntidade->isVisible());
    EXPECT_TRUE(window->pnlNENTIDADE->isVisible());
    EXPECT_EQ(window->NENTIDADE->text(), QStringLiteral("TODAS AS ENTIDADES DO MUNICÍPIO"));
}

// At a small work area the choices still show their texts whole: the documents' names, and the
// entity's name, wrapped when it is long.
TEST_F(AnnualWindow, ChoicesShowTheirTextsWhole) {
    exec("UPDATE TABEMPRESA SET NOME = 'PREFEITURA MUNICIPAL DE VILA ESPERANCA DO NORTE' WHERE EMPRESA = 1");
    window->resize(1000, 600);
    window->ComboTipo->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const QListWidget* list = window->CkAnual;
    const QAbstractItemView* view = list;
    EXPECT_LE(view->sizeHintForColumn(0), list->viewport()->width());
    for (const QLabel* name : {window->labelempresa, window->NENTIDADE}) {
        if (!name->isVisible())
            continue;
        EXPECT_TRUE(name->text().contains(QStringLiteral("DO NORTE"))) << name->text().toStdString();
        EXPECT_GE(name->width(), name->minimumSizeHint().width());
        EXPECT_GE(name->height(), name->heightForWidth(name->width()));
    }
}

TEST_F(AnnualWindow, AnUnknownCodeClearsTheChoiceAndOpensTheLookup) {
    window->ComboTipo->setCurrentIndex(0);
    EXPECT_TRUE(window->PnEntidade->isVisible());
    EXPECT_EQ(window->editempresa->text(), "1");
    window->editempresa->setText("77");
    window->editempresaExit();
    EXPECT_EQ(lookups, 1);
    EXPECT_FALSE(window->pnlNENTIDADE->isVisible());
    EXPECT_EQ(window->rules().choices().entidade, QString());
}

// The entity edit takes digits only; Enter and Down go on to the lookup button, Up comes back.
TEST_F(AnnualWindow, EntityEditTakesDigitsAndMovesOnWithEnterOrArrows) {
    window->ComboTipo->setCurrentIndex(0);
    window->editempresa->clear();
    window->editempresa->setFocus();
    QTest::keyClicks(window->editempresa, "2a");
    EXPECT_EQ(window->editempresa->text(), "2");
    QTest::keyClick(window->editempresa, Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), window->btnconsultaPre);
    window->editempresa->setFocus();
    QTest::keyClick(window->editempresa, Qt::Key_Down);
    EXPECT_EQ(window->focusWidget(), window->btnconsultaPre);
    window->editempresa->setFocus();
    QTest::keyClick(window->editempresa, Qt::Key_Up);
    EXPECT_EQ(window->focusWidget(), window->ComboTipo);
}

// A run: the frame is locked meanwhile, the print button comes after the save, and the printed
// log lists the values under their entity line, without the header row.
TEST_F(AnnualWindow, RunSavesAndPrintsTheLogByEntity) {
    window->ComboTipo->setCurrentIndex(0);
    tick(Item::Balancos);
    window->btngerarClick();
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
    EXPECT_EQ(ui.messages().front().icon, MessageIcon::Information);
    EXPECT_EQ(host.changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(window->btngerar->isVisible());
    EXPECT_TRUE(window->BtnImp->isVisible());
    EXPECT_GT(window->RzPageControl1->lstArqs->topLevelItemCount(), 20);

    window->BtnImpClick();
    EXPECT_EQ(printed.definition.title, "Dados de Balanço");
    EXPECT_EQ(printed.definition.pdfName, "Dados_de_Balanco");
    EXPECT_EQ(printedFor.client.name, "PREFEITURA MUNICIPAL");
    const QString pdf = suite.dataFolder() + "balancos.pdf";
    report::writePdf(report::layOut(printed, printedFor), pdf, printed.definition.title);
    const QString text = audesp::test::pdfText(pdf);
    const qsizetype entity = text.indexOf("Entidade: PREFEITURA");
    ASSERT_GE(entity, 0) << text.toStdString();
    EXPECT_GT(text.indexOf("Resultado Econômico"), entity);
    EXPECT_GT(text.indexOf("BALANÇO ORÇAMENTÁRIO"), entity);
    EXPECT_FALSE(text.contains("Descritor"));
}

// "Gerar Arquivos" by its shortcut with an entity's code typed and not yet left: the run takes the
// typed entity, as a click does; an unknown code opens the lookup and runs nothing.
TEST_F(AnnualWindow, TheShortcutTakesTheEntityJustTyped) {
    entry(2, 4, "2016-03-10", "411120100", "0.00", "500.00");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ComboTipo->setCurrentIndex(0);
    tick(Item::Balancos);
    const auto typeAndPressAltG = [this](const char* code) {
        window->editempresa->setFocus();
        window->editempresa->selectAll();
        QTest::keyClicks(window->editempresa, code);
        QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
    };

    typeAndPressAltG("77");
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookups == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(fileBytes("AUDESP_BALANCO_ISOLADO_2016.XML").isEmpty());

    typeAndPressAltG("2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.texts().isEmpty(); }));
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
    const QByteArray written = fileBytes("AUDESP_BALANCO_ISOLADO_2016.XML");
    EXPECT_TRUE(written.contains("<gen:Entidade>6<")) << written.left(600).toStdString();
}

// The window deleted while an entity's code is typed in it and not yet left: the edit's last word
// as it goes reaches nothing of the window's (no lookup, no box, nothing read after it is gone).
TEST_F(AnnualWindow, DeletedWithACodeTypedItAsksAndTellsNothing) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ComboTipo->setCurrentIndex(0);
    window->editempresa->setFocus();
    QTest::keyClicks(window->editempresa, "77");
    ASSERT_TRUE(window->editempresa->hasFocus());
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(ui.texts(), QStringList());
}

// Both bars end full after the success box, and the section's bar goes through its values as they
// are logged rather than starting again at each.
TEST_F(AnnualWindow, BothBarsEndFullAndTheSectionBarCountsItsValues) {
    window->ComboTipo->setCurrentIndex(0);
    tick(Item::Balancos);
    int sectionHighest = 0;
    QObject::connect(window->Progresso, &QProgressBar::valueChanged,
                     [&](int value) { sectionHighest = std::max(sectionHighest, value); });
    window->btngerarClick();
    ASSERT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
    for (const QProgressBar* bar : {window->Progresso, window->Progtotal}) {
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum());
    }
    EXPECT_GE(sectionHighest, 4); // the four values of "BALANÇO PATRIMONIAL"
}

} // namespace
