/*
 * Drives the window that generates the planning documents, with scripted functions in place of the
 * generators and recorders in place of the host frame, the print preview and the re-send window. A
 * test chooses a package and ticks documents, assigns a script to the steps it cares about, and
 * clicks the generate button. The scripts run inside that click, so they can look at the window
 * during the run, write to its log, throw or press cancel. What remains afterwards is checked in
 * the widgets, the messages and the recorded calls.
 */
#include "planning/ui/Tfrminicial.h"

#include "core/report/ReportPainter.h"
#include "support/GuiApplication.h"
#include "support/PdfText.h"
#include "support/RecordingHost.h"

#include "../PlanningFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

class PlanningWindow : public PlanningDb {
protected:
    static void SetUpTestSuite() { audesp::test::ensureGuiApplication(); }
    void SetUp() override {
        PlanningDb::SetUp();
        // Gives the client a known name and address; the print test finds the name in the report's
        // header.
        exec("UPDATE CADCLI SET CLNT1 = 'PREFEITURA MUNICIPAL', ENDERE = 'RUA A, 1'");
        PlanningWindowServices services{db, kCnpj, ui, host, generators, {}, {}};
        // Counts the requests instead of opening a second window.
        services.openResendSelection = [this](QWidget*) { ++resendSelections; };
        // Keeps copies of the report and its context, so that a test can examine them after the
        // click and even lay them out as a PDF.
        services.preview = [this](const report::Report& report, const report::ReportContext& context,
                                  QWidget*) {
            printed = report;
            printedFor = context;
        };
        window = std::make_unique<Tfrminicial>(std::move(services));
        window->show();
    }
    // Destroys the window while the database, ui, host and generators it was given still exist.
    void TearDown() override { window.reset(); }

    // The numeric value of an Item is its row in the list, so the two orders have to stay the
    // same.
    void tick(Item item, bool on = true) {
        window->RzCheckList1->item(static_cast<int>(item))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    bool ticked(Item item) const {
        return window->RzCheckList1->item(static_cast<int>(item))->checkState() == Qt::Checked;
    }

    audesp::test::RecordingHost host;
    RecordingGenerators generators;
    std::unique_ptr<Tfrminicial> window;
    int resendSelections = 0;
    report::Report printed;
    report::ReportContext printedFor;
};

TEST_F(PlanningWindow, OpensWithNothingChosen) {
    EXPECT_EQ(window->objectName(), "frminicial");
    EXPECT_EQ(window->windowTitle(), "Peças do Planejamento");
    EXPECT_EQ(window->COMBOTIPO->currentIndex(), -1);
    EXPECT_EQ(window->COMBOTIPO->itemText(1), "ATUALIZADO");
    EXPECT_FALSE(window->panel_mes->isVisible());
    EXPECT_EQ(window->RzMes->itemText(2), "03 - QUADRIMESTRE");
    ASSERT_EQ(window->RzCheckList1->count(), 5);
    EXPECT_EQ(window->RzCheckList1->item(4)->text(), "CADASTROS (REENVIO)");
    for (int n = 0; n < 5; ++n)
        EXPECT_FALSE(ticked(static_cast<Item>(n)));
    EXPECT_FALSE(window->PREENVIO->isVisible());
    // The generate and cancel buttons take turns: one is shown when idle, the other during a run.
    EXPECT_TRUE(window->btngerar->isVisible());
    EXPECT_FALSE(window->BtnCancelar->isVisible());
    EXPECT_EQ(window->lblarqatu->text(), "Status");
    EXPECT_EQ(window->RzPageControl1->tabText(0), "Log Arquivos");
    EXPECT_EQ(window->RzPageControl1->tabText(1), "Log Erros");
    EXPECT_EQ(window->RzPageControl1->BitBtn1->text(), "Imprimir Erros");
}

TEST_F(PlanningWindow, ChoicesFollowThePackage) {
    tick(Item::CadastrosReenvio); // before the package: the item stays, the user is told
    EXPECT_TRUE(ticked(Item::CadastrosReenvio));
    EXPECT_EQ(ui.texts(), QStringList{"Especifique primeiramente o tipo de pacote!"});
    EXPECT_TRUE(window->PREENVIO->isVisible());
    // The button belongs to the panel that appears when the re-send item is ticked, and it works
    // before a package is chosen.
    window->RzBitBtn3->click();
    EXPECT_EQ(resendSelections, 1);

    window->COMBOTIPO->setCurrentIndex(1);
    EXPECT_FALSE(ticked(Item::CadastrosReenvio)); // a package type unticks every document
    EXPECT_FALSE(window->PREENVIO->isVisible());
    EXPECT_TRUE(window->panel_mes->isVisible());
    window->RzMes->setCurrentIndex(1);
    tick(Item::Ppa);
    tick(Item::CadastrosReenvio);
    EXPECT_TRUE(window->PREENVIO->isVisible());
    tick(Item::CadastrosReenvio, false);
    EXPECT_FALSE(window->PREENVIO->isVisible());
    // Still the one message from the start: with a package chosen, ticking the re-send item gives
    // no warning.
    EXPECT_EQ(ui.texts().size(), 1);
    const Choices c = window->choices();
    EXPECT_EQ(c.package, Package::Atualizado);
    // The combo box counts from 0 and the choice from 1: index 1 is quadrimester 2.
    EXPECT_EQ(c.quadrimester, 2);
    EXPECT_TRUE(c.ticked(Item::Ppa));

    window->COMBOTIPO->setCurrentIndex(0);
    EXPECT_FALSE(window->panel_mes->isVisible());
    EXPECT_FALSE(ticked(Item::Ppa));
    EXPECT_EQ(window->RzMes->currentIndex(), 1); // the quadrimester stays as it was
}

TEST_F(PlanningWindow, RunLocksTheFrameAndTheChoicesAndGivesThemBack) {
    window->COMBOTIPO->setCurrentIndex(0);
    tick(Item::Cadastros);
    tick(Item::Loa);
    // Each flag starts at the opposite of what is expected, so the test also fails if the script
    // never runs.
    bool locked = false;
    bool choicesOpen = true;
    bool cancelShown = false;
    generators.script[PlanningStep::Cadastro] = [&](PlanningEnv& env) {
        locked = host.isRunActive();
        // With "or", the value becomes false only when both the combo box and the list are
        // disabled. It has to be read inside the step, since the window is unlocked again by the
        // time the click returns.
        choicesOpen = window->COMBOTIPO->isEnabled() || window->RzCheckList1->isEnabled();
        cancelShown = window->BtnCancelar->isVisible() && !window->btngerar->isVisible();
        env.log.setCurrentDocument("AUDESP_CADASTRO_PLANEJAMENTO_INICIAL.XML");
        env.log.Insere("Descritor");
        return generation::StepResult::Written;
    };
    // The return type is written out because the body only throws; it would otherwise be deduced
    // as void and not fit the script.
    generators.script[PlanningStep::LoaInicial] = [](PlanningEnv&) -> generation::StepResult {
        throw std::runtime_error("falha inesperada");
    };
    window->btngerar->click();
    EXPECT_TRUE(locked);
    EXPECT_FALSE(choicesOpen);
    EXPECT_TRUE(cancelShown);
    // An error that left the run still gives the frame and the buttons back.
    EXPECT_EQ(host.changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(window->btngerar->isVisible());
    EXPECT_FALSE(window->BtnCancelar->isVisible());
    EXPECT_TRUE(window->COMBOTIPO->isEnabled());
    // The exception ends in one message to the user and does not leave the click.
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().value(0).contains("falha inesperada")) << ui.texts().join('\n').toStdString();
    // One row, from the first step. The second threw before it named a document, so the label
    // below still shows the first one.
    ASSERT_EQ(window->RzPageControl1->lstArqs->topLevelItemCount(), 1);
    EXPECT_EQ(window->RzPageControl1->lstArqs->topLevelItem(0)->text(0),
              "AUDESP_CADASTRO_PLANEJAMENTO_INICIAL.XML");
    EXPECT_EQ(window->RzPageControl1->lstArqs->topLevelItem(0)->text(2), "Descritor");
    EXPECT_EQ(window->lblarqatu->text(), "AUDESP_CADASTRO_PLANEJAMENTO_INICIAL.XML");
}

// "Gerar Arquivos" by its shortcut with the focus in the documents' list: the run takes the
// choices as a click does (the window has no field whose value waits for the focus to leave it).
TEST_F(PlanningWindow, TheShortcutRunsTheChosenDocuments) {
    // A shortcut is delivered to the active window, so the test waits until this one is active
    // before it sends the key.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->COMBOTIPO->setCurrentIndex(0);
    tick(Item::Cadastros);
    generators.script[PlanningStep::Cadastro] = [](PlanningEnv& env) {
        env.log.setCurrentDocument("AUDESP_CADASTRO_PLANEJAMENTO_INICIAL.XML");
        return generation::StepResult::Written;
    };
    window->RzCheckList1->setFocus();
    QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
    // Waits for a message instead of relying on the key press to return after the run. The texts
    // are empty until then, as nothing before it speaks to the user.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.texts().isEmpty(); }));
    ASSERT_EQ(generators.calls.size(), 1u);
    EXPECT_EQ(window->lblarqatu->text(), "AUDESP_CADASTRO_PLANEJAMENTO_INICIAL.XML");
}

TEST_F(PlanningWindow, CancelButtonOnlyAsksToCancel) {
    window->COMBOTIPO->setCurrentIndex(0);
    tick(Item::Cadastros);
    tick(Item::Ppa);
    generators.script[PlanningStep::Cadastro] = [this](PlanningEnv&) {
        // Pressed from within the first step, which still finishes and returns Written. The
        // request is honoured between steps: the PPA is never started, so one call is recorded.
        window->BtnCancelar->click();
        return generation::StepResult::Written;
    };
    window->btngerar->click();
    EXPECT_EQ(generators.calls.size(), 1u);
    EXPECT_EQ(ui.texts(), QStringList{"Operação Cancelada pelo Usuário!"});
    // The request does not outlive its run; otherwise the next one would begin already cancelled.
    EXPECT_FALSE(window->runLog().cancelRequested());
}

TEST_F(PlanningWindow, TheErrorLogPrintsWithTheClientsHeader) {
    window->COMBOTIPO->setCurrentIndex(0);
    tick(Item::Ppa);
    generators.script[PlanningStep::PpaInicial] = [](PlanningEnv& env) {
        // A section left after the first of its three rows.
        env.log.setSectionTotal(3);
        env.log.Insere("ProgramaPPA");
        env.log.stepSection();
        env.log.addError("MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0001");
        env.log.addError("ERRO: Lei da LOA não cadastrada!");
        return generation::StepResult::WrittenWithProblems;
    };
    window->btngerar->click();
    // The errors bring their own tab to the front; index 0 is the file log.
    EXPECT_EQ(window->RzPageControl1->currentIndex(), 1);
    // The run is over: the bar is full, though its last section went through one row of three.
    EXPECT_EQ(window->progresso->value(), window->progresso->maximum());
    window->RzPageControl1->BitBtn1->click();
    EXPECT_EQ(printed.definition.title.toStdString(),
              "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS AUDESP");
    EXPECT_TRUE(printed.definition.subtitle.isEmpty());
    EXPECT_EQ(printed.definition.pdfName, "Erros_Planejamento");
    EXPECT_EQ(printedFor.client.name, "PREFEITURA MUNICIPAL");

    const QString pdf = suite.dataFolder() + "erros.pdf";
    // Writes the captured report to a PDF and reads its text back, so the header and both errors
    // are checked as printed and not just in the report's data.
    report::writePdf(report::layOut(printed, printedFor), pdf, printed.definition.title);
    // Runs of spaces and line breaks become one space, so a long message that wraps in the PDF can
    // still be found as one string.
    const QString text = audesp::test::pdfText(pdf).simplified();
    for (const char* part :
         {"RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS AUDESP", "PREFEITURA MUNICIPAL",
          "MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0001",
          "ERRO: Lei da LOA não cadastrada!"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

} // namespace
