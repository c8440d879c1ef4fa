/*
 * Drives the monthly generation window through its widgets and checks what it shows, locks and
 * records. Choosing a package, a period, an entity and items decides which panels appear; the
 * start button then asks the step object for its documents, and the results it returns lead to the
 * closing message, the log and the DESCRITOR row. The fixture replaces dialogs, printing and the
 * entity lookup with callbacks that store what they were given in its members. Tests that need
 * another user, other steps or the window's own lookup build a second window on the same database
 * and host.
 */
#include "monthly/ui/Tfrmmensais.h"
#include "generation/RunContext.h"
#include "generation/RunServices.h"

#include "core/db/DbError.h"
#include "core/ui/ListLookupDialog.h"
#include "support/RecordingHost.h"

#include "../MonthlyFixture.h"
#include "support/GuiApplication.h"
#include "support/PrintQt.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <thread>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

using Host = audesp::test::RecordingHost;

// Writes nothing; the trial balance adds its section row and, when told, a problem line; the
// button bar is checked while the document is "written".
class Steps : public MonthlyDocumentSteps {
public:
    explicit Steps(Host& host) : m_host(host) {}
    generation::StepResult run(MonthlyStep step, generation::MonthlyEnv& env) override {
        // Other steps answer NotWritten, so the trial balance is the one source of log rows here.
        if (step != MonthlyStep::ContaContabil)
            return generation::StepResult::NotWritten;
        // Read at this point because the host is released again by the time the click returns.
        lockedDuringRun = m_host.isRunActive();
        entity = env.context.choices.entity;
        // An empty std::function throws when called, so a test that sets no hook must skip it.
        if (during)
            during();
        env.log.setCurrentDocument("BALANCETE-ISOLADO-CONTA-CONTABIL");
        env.log.Insere("Contas");
        // With a problem the result is WrittenWithProblems, which makes the window point to the
        // error tab and leave DESCRITOR empty; without one the result is Written and DESCRITOR
        // gets its row.
        if (!problem.isEmpty()) {
            env.log.setCurrentImage(generation::LogImage::Incorrect);
            env.log.addError(problem);
            return generation::StepResult::WrittenWithProblems;
        }
        env.log.setCurrentImage(generation::LogImage::Generated);
        return generation::StepResult::Written;
    }
    generation::JournalPreparation prepareJournal(generation::MonthlyEnv&) override { return {}; }
    QString problem;
    bool lockedDuringRun = false;
    QString entity; // the run's entity, as the step received it
    // Runs inside the step, before click() returns, so a test can look at the widgets while they
    // are locked; it has to be set before the click.
    std::function<void()> during;

private:
    Host& m_host;
};

// Gives each test a shown window whose outside calls end in the members below. A test sets
// openFails, pick, steps.problem or steps.during before the action that uses them, since they are
// read at the moment of the call.
class MonthlyWindow : public MonthlyDb {
protected:
    static void SetUpTestSuite() { audesp::test::ensureGuiApplication(); }
    void SetUp() override {
        MonthlyDb::SetUp();
        // The client's name comes back through the report context, where the printing test expects
        // PREFEITURA MUNICIPAL.
        exec("UPDATE CADCLI SET CLNT1 = 'PREFEITURA MUNICIPAL', ENDERE = 'RUA A, 1'");
        MonthlyWindowServices services{db, kCnpj, ui, host, steps, {}, {}, {}};
        services.openDialog = [this](QWidget* parent, MonthlyDialog dialog, const QString& entity,
                                     const QString& mm) {
            EXPECT_EQ(parent, window.get());
            // Recorded before the throw, so an attempt that fails is counted as well.
            opened.push_back({dialog, entity + "/" + mm});
            if (!openFails.isEmpty())
                throw DbError(openFails);
            return true;
        };
        services.preview = [this](const report::Report& report, const report::ReportContext& context,
                                  QWidget*) {
            printed = report;
            printedFor = context.client;
            printedIn = context.documentsFolder;
        };
        services.pickEntity = [this](QWidget*) {
            ++lookups;
            return pick;
        };
        window = std::make_unique<Tfrmmensais>(std::move(services));
        // isVisible() is false for any child of a hidden window, so the visibility checks need the
        // window shown.
        window->show();
    }
    // Members declared after the window are destroyed before it, and its callbacks write to them;
    // resetting it here ends the window while those members and the base fixture still exist.
    void TearDown() override { window.reset(); }

    // The enum's value is the row in the list. Setting the state fires the list's change signal
    // just as a mouse click does, so the window's rules have run when this returns.
    void tick(generation::Item item) {
        window->RzCheckList1->item(static_cast<int>(item))->setCheckState(Qt::Checked);
    }
    bool ticked(generation::Item item) const {
        return window->RzCheckList1->item(static_cast<int>(item))->checkState() == Qt::Checked;
    }

    Host host;
    Steps steps{host};
    std::unique_ptr<Tfrmmensais> window;
    std::vector<std::pair<MonthlyDialog, QString>> opened;
    report::Report printed;
    report::ClientData printedFor;
    QString printedIn; // where "Salvar PDF" proposes the file
    int lookups = 0;
    std::optional<EntityRow> pick;
    QString openFails; // the database error a dialog meets while it opens
};

// "Carrega XML Entidades" is there before anything is chosen and opens the loader.
TEST_F(MonthlyWindow, EntityLoaderButtonOpensTheLoader) {
    EXPECT_TRUE(window->btnCarregaXml->isVisible());
    EXPECT_TRUE(window->btnCarregaXml->isEnabled());
    window->btnCarregaXml->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, MonthlyDialog::EntityLoader);
}

TEST_F(MonthlyWindow, OpensWithNothingChosen) {
    EXPECT_EQ(window->windowTitle(), "Movimentos Contábeis");
    EXPECT_EQ(window->COMBOTIPO->currentIndex(), -1);
    // Index and period differ by one: index 13 is period 14, and index 2 is March, which the
    // dialogs receive as 03.
    EXPECT_EQ(window->RzMes->count(), 14);
    EXPECT_EQ(window->RzMes->itemText(13), "14º Encerramento Final");
    EXPECT_FALSE(window->PnEntidade->isVisible());
    EXPECT_FALSE(window->pnlNENTIDADE->isVisible());
    EXPECT_FALSE(window->pbtnreenvio->isVisible());
    EXPECT_FALSE(window->pbtnConcilia->isVisible());
    EXPECT_FALSE(window->panelParte->isVisible());
    EXPECT_EQ(window->evfim->text(), "00:00:00");
    EXPECT_EQ(window->DIR->text(), " Salvar XML em \"" + outputFolder() + "\"");

    tick(generation::Item::ContaContabil); // before the package
    // The window takes the tick back and tells the user, so the state is read after the attempt.
    EXPECT_FALSE(ticked(generation::Item::ContaContabil));
    EXPECT_EQ(ui.texts(), QStringList{"Informe primeiramente o Tipo de Pacote a ser gerado!!!"});

    window->Criarxmlparcialmente1Click();
    EXPECT_TRUE(window->panelParte->isVisible());
    window->Criarxmlparcialmente1Click();
    EXPECT_FALSE(window->panelParte->isVisible());
}

TEST_F(MonthlyWindow, ChoicesFollowTheRules) {
    window->RzMes->setCurrentIndex(13); // period 14
    window->COMBOTIPO->setCurrentIndex(0);
    EXPECT_TRUE(window->pnlNENTIDADE->isVisible());
    EXPECT_EQ(window->NENTIDADE->text(), "1 PREFEITURA");
    EXPECT_FALSE(window->RzCheckList1->item(0)->flags() & Qt::ItemIsEnabled);
    // Only ContaCorrente is ticked by hand; the window ticks ContaContabil with it.
    tick(generation::Item::ContaCorrente);
    EXPECT_TRUE(ticked(generation::Item::ContaContabil));

    window->RzMes->setCurrentIndex(2);
    tick(generation::Item::Conciliacao);
    EXPECT_TRUE(window->pbtnConcilia->isVisible());
    window->RzBitBtn1->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, MonthlyDialog::Reconciliation);
    EXPECT_EQ(opened[0].second, "1/03");
    openFails = "connection lost";
    window->RzBitBtn1->click(); // shown, not thrown out of the slot
    EXPECT_EQ(ui.texts(), QStringList{"O seguinte erro ocorreu...\rErro:connection lost"});

    window->COMBOTIPO->setCurrentIndex(1);
    EXPECT_TRUE(window->pbtnreenvio->isVisible());
    EXPECT_FALSE(window->RzBitBtn3->isVisible()); // gone since a package was chosen in period 14
}

TEST_F(MonthlyWindow, EntityTypedOrLookedUp) {
    addEntity(2, "CAMARA", 2, 6, "S");
    window->COMBOTIPO->setCurrentIndex(0);
    ASSERT_TRUE(window->PnEntidade->isVisible());
    EXPECT_EQ(window->editempresa->text(), "1");
    // setText() does not emit editingFinished, which a user causes by leaving the field, so the
    // test emits it.
    window->editempresa->setText("2");
    emit window->editempresa->editingFinished();
    EXPECT_EQ(window->editempresa->text(), "2");
    EXPECT_EQ(window->NENTIDADE->text(), "2 CAMARA");
    EXPECT_EQ(lookups, 0);

    // Code 7 matches no entity, so the window falls back to pickEntity; its answer, 1, replaces
    // the typed 7 in the field and is the entity the rules hold.
    pick = EntityRow{"1", "PREFEITURA"};
    window->editempresa->setText("7"); // no generating entity: the lookup opens
    emit window->editempresa->editingFinished();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(window->editempresa->text(), "1");
    EXPECT_EQ(window->rules().entity(), "1");
}

// "Gerar Arquivos" by its shortcut with an entity's code typed and not yet left: the run is the
// typed entity's, as by a click.
TEST_F(MonthlyWindow, TheShortcutTakesTheEntityJustTyped) {
    addEntity(2, "CAMARA", 2, 6, "S");
    window->activateWindow();
    // Shortcuts and keyboard focus need an active window, and activation is asynchronous.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->COMBOTIPO->setCurrentIndex(0);
    window->RzMes->setCurrentIndex(2);
    tick(generation::Item::ContaContabil);
    window->editempresa->setFocus();
    // The field already holds 1; without the selection the typed 2 would be added to it instead of
    // replacing it.
    window->editempresa->selectAll();
    QTest::keyClicks(window->editempresa, "2");
    // The field keeps the focus, so nothing has ended the edit when the shortcut arrives; the run
    // has to take over the typed 2 itself.
    QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.texts().isEmpty(); }));
    EXPECT_EQ(ui.texts().value(0), "Arquivos gerados com sucesso!");
    EXPECT_EQ(steps.entity, "2");
    EXPECT_EQ(window->NENTIDADE->text(), "2 CAMARA");
}

// Enter on the focused "Gerar Arquivos" starts the run, as Space and its shortcut do.
TEST_F(MonthlyWindow, EnterOnTheFocusedButtonStartsTheRun) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->COMBOTIPO->setCurrentIndex(0);
    window->RzMes->setCurrentIndex(2);
    tick(generation::Item::ContaContabil);
    window->btngerar->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->btngerar->hasFocus(); }));
    QTest::keyClick(window->btngerar, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.texts().isEmpty(); }));
    EXPECT_EQ(ui.texts().value(0), "Arquivos gerados com sucesso!");
}

// At the size the program's frame gives it, the choices, their buttons and the log stay where they
// are while the panels show, the log's columns fit, and the chosen entity's name shows once.
TEST_F(MonthlyWindow, NothingMovesAsPanelsShowAndTheLogFits) {
    addEntity(2, "CAMARA MUNICIPAL DE VILA ESPERANCA", 2, 6, "S");
    window->resize(1180, 680);
    // Delivers pending layout requests before measuring; otherwise the positions could be those
    // from before the panel changed. Positions are taken relative to the window, so a move of a
    // parent panel shows too.
    const auto places = [this] {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QStringList out;
        for (QWidget* w :
             std::initializer_list<QWidget*>{window->COMBOTIPO, window->RzMes, window->btnCarregaXml,
                                             window->btngerar, window->BtnCancelar, window->lstArqs}) {
            const QPoint at = w->mapTo(window.get(), QPoint());
            out << QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
        }
        return out;
    };
    const QStringList first = places();
    // The steps add up: none is undone before the next, and each result is compared with the
    // places measured before the first.
    const std::pair<const char*, std::function<void()>> panels[] = {
        {"entity panel", [this] { window->COMBOTIPO->setCurrentIndex(0); }},
        {"entity typed",
         [this] {
             window->editempresa->setText("2");
             emit window->editempresa->editingFinished();
         }},
        {"reconciliation panel",
         [this] {
             window->RzMes->setCurrentIndex(2);
             tick(generation::Item::Conciliacao);
         }},
        {"parts panel", [this] { window->Criarxmlparcialmente1Click(); }},
        {"resend panel", [this] { window->COMBOTIPO->setCurrentIndex(1); }},
    };
    for (const auto& [name, step] : panels) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(places(), first);
    }
    EXPECT_TRUE(window->pbtnreenvio->isVisible());
    EXPECT_TRUE(window->panelParte->isVisible());

    // Back to the first package with entity 2 typed again, so that its long name is on show.
    window->COMBOTIPO->setCurrentIndex(0);
    window->editempresa->setText("2");
    emit window->editempresa->editingFinished();
    // Called for its event processing alone; the result is not used.
    places();
    int shown = 0;
    // Hidden labels may hold the name as well, so visibility is tested along with the text.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(QStringLiteral("VILA ESPERANCA")))
            ++shown;
    EXPECT_EQ(shown, 1);

    const QTreeWidget* files = window->lstArqs;
    int columns = 0;
    for (int n = 0; n < files->columnCount(); ++n)
        columns += files->columnWidth(n);
    EXPECT_LE(columns, files->viewport()->width());
}

TEST_F(MonthlyWindow, EntityLookupListsTheGeneratingEntities) {
    addEntity(2, "CAMARA", 2, 6, "S");
    // The last argument, N, keeps FUNDO out of the lookup, so 2 entities are listed: 1 and 2.
    addEntity(3, "FUNDO", 3, 7, "N");
    // With no pickEntity callback the window opens TFrmPesquisaEmpresa itself.
    Tfrmmensais own({db, kCnpj, ui, host, steps, {}, {}, {}});
    own.COMBOTIPO->setCurrentIndex(0);
    int listed = 0;
    // The lookup is modal, and click() below blocks until it closes. The timer is therefore queued
    // first and fires inside the dialog's event loop, where it picks entity 2 and presses OK.
    QTimer::singleShot(0, &own, [&] {
        auto* lookup = qobject_cast<TFrmPesquisaEmpresa*>(QApplication::activeModalWidget());
        ASSERT_NE(lookup, nullptr);
        listed = lookup->cdsLocEmpresa().recordCount();
        lookup->cdsLocEmpresa().locate("EMPRESA", {FieldValue(std::int64_t{2})});
        lookup->okButton()->click();
    });
    own.btnconsultaPre->click();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(own.rules().entity(), "2");
    EXPECT_EQ(own.editempresa->text(), "2");
    EXPECT_EQ(own.labelempresa->text(), "2 CAMARA");
}

TEST_F(MonthlyWindow, RunLocksTheFrameFillsTheLogAndReportsSuccess) {
    window->COMBOTIPO->setCurrentIndex(0);
    window->RzMes->setCurrentIndex(2);
    tick(generation::Item::ContaContabil);
    // Both flags start at the value that fails the test, so a hook that is never called is
    // noticed.
    bool choicesOpen = true;
    bool startHidden = false;
    steps.during = [&] {
        choicesOpen = window->COMBOTIPO->isEnabled() || window->RzCheckList1->isEnabled() ||
                      window->btnCarregaXml->isEnabled();
        startHidden = window->btngerar->isHidden();
    };
    window->btngerar->click();
    EXPECT_TRUE(steps.lockedDuringRun);
    EXPECT_FALSE(choicesOpen);
    EXPECT_TRUE(startHidden);
    EXPECT_EQ(host.changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(window->btngerar->isVisible());
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_TRUE(window->COMBOTIPO->isEnabled());
    ASSERT_EQ(window->lstArqs->topLevelItemCount(), 1);
    EXPECT_EQ(window->lstArqs->topLevelItem(0)->text(0), "BALANCETE-ISOLADO-CONTA-CONTABIL");
    EXPECT_EQ(window->lstArqs->topLevelItem(0)->text(2), "Contas");
    EXPECT_EQ(window->lblarqatu->text(), "BALANCETE-ISOLADO-CONTA-CONTABIL");
    EXPECT_EQ(ui.texts().value(0), "Arquivos gerados com sucesso!");
    EXPECT_EQ(column("SELECT TIPO FROM DESCRITOR"), QStringList{"CONTABIL"});
}

TEST_F(MonthlyWindow, ProblemsGoToTheErrorLogThatPrints) {
    steps.problem = "CONTA 111 SEM SALDO";
    window->COMBOTIPO->setCurrentIndex(0);
    window->RzMes->setCurrentIndex(2);
    tick(generation::Item::ContaContabil);
    window->btngerar->click();
    EXPECT_EQ(ui.texts(),
              QStringList{"Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"});
    EXPECT_EQ(window->RzPageControl1->currentIndex(), 1);
    EXPECT_EQ(window->Memo1->toPlainText(), "CONTA 111 SEM SALDO");
    // The run is over: both bars full, the section's too, though it counted no rows.
    EXPECT_EQ(window->Progtotal->value(), window->Progtotal->maximum());
    EXPECT_EQ(window->Progresso->value(), window->Progresso->maximum());
    // The report is built from the error log: one logged line gives one row, and index 2 gives
    // Março in the subtitle and the file name.
    window->BitBtn1->click();
    EXPECT_EQ(printed.definition.title.toStdString(),
              "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS AUDESP");
    EXPECT_EQ(printed.definition.subtitle, "MÊS DE REFERÊNCIA: Março/2016");
    EXPECT_EQ(printed.definition.pdfName, "Erros_Movimentos_Contabeis_Março_2016");
    ASSERT_EQ(printed.data.rows.size(), 1u);
    EXPECT_EQ(std::get<QString>(printed.data.rows[0][0]), "CONTA 111 SEM SALDO");
    EXPECT_EQ(printedFor.name, "PREFEITURA MUNICIPAL");
    EXPECT_EQ(printedIn, outputFolder());
    // A run with problems leaves no record.
    EXPECT_TRUE(column("SELECT TIPO FROM DESCRITOR").isEmpty());
}

TEST_F(MonthlyWindow, RunWithoutChoicesStopsAtTheEntity) {
    window->RzMes->setCurrentIndex(2);
    window->btngerar->click();
    EXPECT_EQ(ui.texts(), QStringList{"Selecione a Entidade para Gerar o Movimento Isolado!!!"});
    // No change means the run ended before the host was locked, so there is nothing to release.
    EXPECT_TRUE(host.changes.empty());
}

// A user whose window stays responsive through the run as the program's does.
class RespondingUser : public audesp::test::ScriptedInteraction {
public:
    // Processing events here is what delivers a click that waited in the queue during a step. The
    // base call comes first, so it has finished before a window event handler runs.
    void keepResponsive() override {
        ScriptedInteraction::keepResponsive();
        QCoreApplication::processEvents();
    }
};

// The trial balance and the current-account detail, each written; in `slow` the user clicks
// "Cancelar" while the step works without letting the window's events run: the click waits in the
// queue as the platform's would.
class SlowSteps : public MonthlyDocumentSteps {
public:
    generation::StepResult run(MonthlyStep step, generation::MonthlyEnv& env) override {
        // Noted before the filter, so steps answered with NotWritten appear in ran too, such as
        // SaldoEncerramento13.
        ran.push_back(step);
        if (step != MonthlyStep::ContaContabil && step != MonthlyStep::ContaCorrente)
            return generation::StepResult::NotWritten;
        env.log.Insere(step == MonthlyStep::ContaContabil ? "Contas" : "Correntes");
        env.log.setCurrentImage(generation::LogImage::Generated);
        // The document is saved: a while without the window's events.
        if (step == slow) {
            const QPoint at = cancel->rect().center();
            // A button clicks on a press followed by a release inside it, so both are posted.
            // Posted events wait until the event loop runs, and Qt takes ownership of them, hence
            // new without delete.
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(cancel, new QMouseEvent(type, at, cancel->mapToGlobal(at),
                                                                    Qt::LeftButton, Qt::LeftButton, {}));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return generation::StepResult::Written;
    }
    generation::JournalPreparation prepareJournal(generation::MonthlyEnv&) override { return {}; }
    MonthlyStep slow = MonthlyStep::ContaContabil;
    // Belongs to the window under test and must be set before the run, since the slow step uses it
    // without a check.
    QWidget* cancel = nullptr;
    std::vector<MonthlyStep> ran;
};

// A Cancel pressed while a step works, before the run ends, stops the run at its next step and
// records and locks nothing: whether more steps follow or it was the last.
TEST_F(MonthlyWindow, CancelPressedDuringASlowStepStopsTheRunAndRecordsNothing) {
    // Pressed during ContaContabil, Cancel keeps ContaCorrente from being asked; pressed during
    // ContaCorrente, both documents have been asked. SaldoEncerramento13 is still asked in either
    // case.
    const struct {
        MonthlyStep slow;
        std::vector<MonthlyStep> ran;
    } cases[] = {
        {MonthlyStep::ContaContabil, {MonthlyStep::ContaContabil, MonthlyStep::SaldoEncerramento13}},
        {MonthlyStep::ContaCorrente,
         {MonthlyStep::ContaContabil, MonthlyStep::ContaCorrente, MonthlyStep::SaldoEncerramento13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slow));
        // User, steps and window are new in each round, and the window is declared last so that it
        // is destroyed before the objects it refers to.
        RespondingUser user;
        SlowSteps slow;
        MonthlyWindowServices services{db, kCnpj, user, host, slow, {}, {}, {}};
        Tfrmmensais own(std::move(services));
        own.show();
        slow.slow = c.slow;
        slow.cancel = own.BtnCancelar;
        own.COMBOTIPO->setCurrentIndex(0);
        own.RzMes->setCurrentIndex(2);
        for (const generation::Item item : {generation::Item::ContaContabil, generation::Item::ContaCorrente})
            own.RzCheckList1->item(static_cast<int>(item))->setCheckState(Qt::Checked);
        own.btngerar->click();
        EXPECT_EQ(slow.ran, c.ran);
        EXPECT_EQ(user.texts(), QStringList{"Operação cancelada pelo usuário!"});
        EXPECT_TRUE(column("SELECT TIPO FROM DESCRITOR").isEmpty());
        EXPECT_EQ(entityLock(1), "<null>");
        // Delivers whatever is left in the queue, so that a click arriving after the run would
        // show as a cancel flag still set.
        QCoreApplication::processEvents();
        EXPECT_FALSE(own.runLog().cancelRequested());
    }
}

} // namespace
