/*
 * Runs the program's window layer on a live Qt application: errors that escape event handlers,
 * wait windows, work done on a worker thread, and the message and file dialogs. Modal dialogs
 * block the caller, so a test first arranges code that runs inside the dialog's own event loop, by
 * a zero timer or a polling callback, and only then makes the blocking call. That code looks up
 * the active modal widget, reads it and closes it, and the test goes on with what the call gave
 * back.
 */
#include "core/data/DataSetError.h"
#include "core/db/DbError.h"
#include "core/ui/AudespApplication.h"
#include "core/ui/QtUserInteraction.h"
#include "core/ui/TFrmAguarde.h"

#include "support/Poll.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace audesp;

namespace {

// Shares one application object among the tests, since Qt allows a single one per process. It is
// made on first need and left alive to the end, so a test that changes it must put it back.
class CoreUi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QApplication keeps a reference to argc and the argv pointers for as long
        // as it lives, which is beyond this call.
        static int argc = 1;
        static char name[] = "core_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new AudespApplication(argc, argv);
    }
};

// Throws from its event handler, as a window's handler may.
class Throwing : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw FieldNotFound(QStringLiteral("CODTCE"), QStringLiteral("QrGeral"));
        return QObject::event(e);
    }
};

TEST_F(CoreUi, ApplicationShowsErrorsEscapingAnEventHandler) {
    auto* app = qobject_cast<AudespApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    test::ScriptedInteraction ui;
    TfrmAppException handler(ui);
    // The handler lives in this test only while the application outlives it, so the pointer is
    // cleared below before the first assertion on the messages could leave early.
    app->setErrorHandler(&handler);
    Throwing target;
    QEvent event(QEvent::User);
    // Both ways an event can arrive are covered: sendEvent calls the handler directly, postEvent
    // queues the event until processEvents. A posted event belongs to Qt's queue, so it is made
    // with new, while the sent one may sit on the stack.
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &event));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    app->setErrorHandler(nullptr);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].title, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(ui.messages()[1].text.contains("CODTCE"));
}

// Throws a lost connection from its event handler.
class LosingTheConnection : public QObject {
protected:
    // The error carries only its text here, so the wording is all that tells a lost connection
    // from other database errors.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw DbError(QStringLiteral("Unable to complete network request to host \"srv\"."));
        return QObject::event(e);
    }
};

// Counts the two calls a recovery makes and does nothing else, so the test needs no server.
class CountingConnection : public YearConnection {
public:
    void dropTransactions() override { ++dropped; }
    void reconnect() override { ++reconnected; }
    int dropped = 0;
    int reconnected = 0;
};

TEST_F(CoreUi, TheApplicationsOwnHandlerReopensTheConnectionItWasGiven) {
    auto* app = qobject_cast<AudespApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    CountingConnection connection;
    app->errorHandler().setConnection(&connection); // as the program does with its data module
    QString shown;
    // Queued before the event is sent: the handler's box blocks sendEvent, and the timer fires in
    // the box's own loop. Without it nobody would press the button and the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    LosingTheConnection target;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &event));
    // Cleared before the local connection goes out of scope, because the handler belongs to the
    // application and stays in use by later tests.
    app->errorHandler().setConnection(nullptr);
    EXPECT_TRUE(shown.startsWith(u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!"_qs)) << shown.toStdString();
    EXPECT_EQ(connection.dropped, 1);
    EXPECT_EQ(connection.reconnected, 1);
}

TEST_F(CoreUi, WaitWindowShowsItsMessageLine) {
    TFrmAguarde wait;
    EXPECT_EQ(wait.size(), QSize(238, 51));
    EXPECT_TRUE(wait.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(wait.Label1()->text(), "Calculando...");
    EXPECT_EQ(wait.Label2()->text(), "Aguarde...");
    EXPECT_TRUE(wait.label_detalhe()->text().isEmpty());
    wait.show();
    wait.setMessage(QStringLiteral("Salvando Arquivo..."));
    EXPECT_EQ(wait.Label1()->text(), "Salvando Arquivo...");
    EXPECT_TRUE(wait.Label1()->isVisible());
    EXPECT_FALSE(wait.progresso()->isVisible());
    EXPECT_GE(wait.LARQ()->y(), wait.height()); // kept below the visible area
}

TEST_F(CoreUi, ScopedWaitWindowIsGoneAfterTheStepEvenWhenItFails) {
    QWidget owner;
    const auto waitWindows = [&] { return owner.findChildren<TFrmAguarde*>().size(); };
    {
        ScopedAguarde wait(&owner, QStringLiteral("Salvando Arquivo..."));
        ASSERT_NE(wait.window(), nullptr);
        EXPECT_TRUE(wait.window()->isVisible());
        EXPECT_FALSE(wait.window()->isModal());
        EXPECT_EQ(wait.window()->Label1()->text(), "Salvando Arquivo...");
        EXPECT_EQ(waitWindows(), 1);
    }
    EXPECT_EQ(waitWindows(), 0);
    try {
        // The exception below leaves while this object exists, so stack unwinding alone must
        // remove the window. With no text given, the caption is the default one.
        ScopedAguarde wait(&owner);
        EXPECT_EQ(wait.window()->Label1()->text(), "Calculando...");
        throw std::runtime_error("disco cheio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(waitWindows(), 0);
}

TEST_F(CoreUi, InteractionShowsTheWaitWindowForTheLifeOfItsIndicator) {
    QWidget owner;
    QtUserInteraction ui(&owner);
    {
        // The returned indicator must be kept in a variable: the window lasts as long as it does,
        // so dropping the result would take the window away at once.
        const auto wait = ui.showWait(QStringLiteral("Salvando Arquivo..."));
        const auto shown = owner.findChildren<TFrmAguarde*>();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.front()->Label1()->text(), "Salvando Arquivo...");
    }
    EXPECT_TRUE(owner.findChildren<TFrmAguarde*>().isEmpty());
}

// The worker's side of a cancel test: it waits for the window thread's cancel. The minute is only a
// guard against a cancel that never comes, far beyond what a busy machine delays a poll.
void waitForCancel(const WorkProgress& progress) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Returns in both cases, cancelled or timed out, so callers read cancelRequested afterwards to
    // tell which it was.
    while (!progress.cancelRequested && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(CoreUi, WorkOnAWorkerShowsItsProgressAndStopsOnCancel) {
    QWidget owner;
    QtUserInteraction ui(&owner);
    int progressSeen = -1;
    bool stopped = false;
    // The window thread keeps running while the worker waits: it sees the progress and cancels.
    test::pollDuring(
        [&] {
            const auto shown = owner.findChildren<TFrmAguarde*>();
            // Skips polls until the window is there and its bar has moved off zero. Once
            // progressSeen has left its starting -1, nothing more is done, so cancel is clicked
            // once.
            if (progressSeen >= 0 || shown.size() != 1 || shown.front()->progresso()->value() <= 0)
                return;
            EXPECT_EQ(shown.front()->Label1()->text(), "Validando...");
            // Every other window waits: nothing the worker reads is replaced under it.
            EXPECT_EQ(QApplication::activeModalWidget(), shown.front());
            progressSeen = shown.front()->progresso()->value();
            shown.front()->cancelar()->click();
        },
        [&] {
            ui.runWork(QStringLiteral("Validando..."), [&](WorkProgress& progress) {
                // One step of four is done: 1 / 4 = 25 percent, the value the bar must show to the
                // window thread.
                progress.total = 4;
                progress.done = 1;
                waitForCancel(progress);
                stopped = progress.cancelRequested;
            });
        });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(progressSeen, 25);
    EXPECT_TRUE(owner.findChildren<TFrmAguarde*>().isEmpty());

    // An exception thrown by the work must come out of runWork to its caller, with its type kept.
    EXPECT_THROW(ui.runWork(QStringLiteral("Validando..."),
                            [](WorkProgress&) { throw std::runtime_error("arquivo ilegível"); }),
                 std::runtime_error);
}

// Alt+F4 or the window manager's close button on the wait window is its "Cancelar": the work is
// asked to stop, and the wait window stays up, alone taking input, until the work has ended.
TEST_F(CoreUi, ClosingTheWaitWindowCancelsTheWorkAndKeepsItUpUntilTheWorkEnds) {
    QWidget owner;
    owner.show();
    QtUserInteraction ui(&owner);
    // These two are set by the work on its worker thread, hence atomic; the plain flags below are
    // set by the polling callback.
    std::atomic<bool> stopAsked = false;
    std::atomic<bool> ended = false;
    bool closed = false;
    bool upAfterClose = false;
    bool modalAfterClose = false;
    test::pollDuring(
        [&] {
            const auto shown = owner.findChildren<TFrmAguarde*>();
            if (closed || shown.size() != 1 || !shown.front()->isVisible())
                return;
            closed = true;
            // As the window manager asks: through the platform, not by a call on the widget.
            shown.front()->windowHandle()->close();
            // Read right after the close request, while the work is still winding down, so a
            // window that obeyed the close would show up as hidden here.
            upAfterClose = shown.front()->isVisible();
            modalAfterClose = QApplication::activeModalWidget() == shown.front();
        },
        [&] {
            ui.runWork(QStringLiteral("Validando..."), [&](WorkProgress& progress) {
                progress.total = 4;
                waitForCancel(progress);
                stopAsked = progress.cancelRequested.load();
                // Winding down takes a while: the wait window holds on until the work returns.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ended = true;
            });
        });
    EXPECT_TRUE(stopAsked);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(upAfterClose);
    EXPECT_TRUE(modalAfterClose);
    EXPECT_TRUE(owner.findChildren<TFrmAguarde*>().isEmpty());
}

// A wait window without a cancel (a step on the window thread) cannot be closed under its step.
TEST_F(CoreUi, AWaitWindowWithoutCancelRefusesToClose) {
    QWidget owner;
    ScopedAguarde wait(&owner, QStringLiteral("Salvando Arquivo..."));
    ASSERT_NE(wait.window(), nullptr);
    // The request goes to the platform window, the path a title bar or Alt+F4 would take, and ends
    // in a close event the widget can ignore.
    wait.window()->windowHandle()->close();
    EXPECT_TRUE(wait.window()->isVisible());
}

// Qt's own dialogs speak the users' language: the buttons of a question and the file dialog.
TEST_F(CoreUi, QtsOwnDialogsSpeakBrazilianPortuguese) {
    auto* app = qobject_cast<AudespApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->qtTranslated());
    QMessageBox question(QMessageBox::Question, QStringLiteral("Atenção"), QStringLiteral("Deseja criar?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), "&Sim");
    EXPECT_EQ(question.button(QMessageBox::No)->text(), u"&Não"_qs);
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), "Cancelar");

    QFileDialog files(nullptr, QStringLiteral("Abrir"), QDir::tempPath(), QStringLiteral("XML (*.xml)"));
    // The system's native dialog would hide its labels and buttons from findChildren, so Qt's own
    // one is used.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    QStringList labels;
    for (const QLabel* label : files.findChildren<QLabel*>())
        labels << label->text();
    QStringList buttons;
    for (const QPushButton* button : files.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_TRUE(labels.contains(u"&Nome do arquivo:"_qs)) << labels.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("&Abrir")) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Cancelar")) << buttons.join('|').toStdString();
    // Dates and numbers of Qt's own widgets in the Brazilian way.
    EXPECT_EQ(QLocale().name(), "pt_BR");
}

// The file dialogs show whole the longest names the program writes: the final closing's
// current-account detail, and a reconciliation kept beside its replacement under "_SUBSTITUIDO_".
TEST_F(CoreUi, FileDialogsShowTheProgramsLongestNamesWhole) {
    // Qt's dialog starts from the column widths it kept in the user's settings: none here.
    QTemporaryDir settings;
    const QString userSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The path is process-wide and affects settings objects created from now on, so it is set
    // before the dialog exists, and the guard puts the old one back on every way out of the test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const auto restore =
        qScopeGuard([&] { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings); });
    QTemporaryDir folder;
    const QString names[] = {
        QStringLiteral("BALANCETE-CONJUNTO_2016_14_14º Encerramento Final_CONTAS-CORRENTES_A.XML"),
        QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_20161216_120000_2.XML")};
    for (const QString& name : names) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtUserInteraction ui;
    int shown = 0;
    // Once the dialog has listed the folder: each name's row needs no more than its column.
    test::pollDuring(
        [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            const auto* details =
                dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            // The file model fills in the background, so the check waits until both names are
            // listed. Before the dialog appears, the casts give null and the poll simply returns.
            if (!details || details->model()->rowCount(details->rootIndex()) < int(std::size(names)))
                return;
            for (int row = 0; row < int(std::size(names)); ++row) {
                const QModelIndex index = details->model()->index(row, 0, details->rootIndex());
                // The size hint is the width the cell needs for its content, so a column at least
                // as wide cuts nothing off.
                EXPECT_GE(details->header()->sectionSize(0), details->sizeHintForIndex(index).width())
                    << index.data().toString().toStdString();
                ++shown;
            }
            dialog->reject();
        },
        [&] {
            EXPECT_EQ(
                ui.chooseOpenFile(QStringLiteral("Abrir"), folder.path(), QStringLiteral("XML (*.XML)")),
                QString());
        });
    EXPECT_EQ(shown, int(std::size(names)));
}

// The file dialogs' list in Portuguese whatever the machine's locale: a folder's type, the dates
// of the files, the filter by its name alone.
TEST_F(CoreUi, FileDialogsListFoldersAndDatesInPortuguese) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("entidades")));
    QFile file(QDir(folder.path()).filePath(QStringLiteral("BALANCETE.XML")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime written(QDate(2016, 12, 28), QTime(23, 58));
    // Needs the file open, hence the close afterwards. A fixed time makes the shown text
    // predictable: 28 December 2016 at 23:58 becomes 28/12/2016 23:58.
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    QtUserInteraction ui;
    QString folderType;
    QString fileDate;
    QString filter;
    test::pollDuring(
        [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            const auto* details =
                dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (!details || details->model()->rowCount(details->rootIndex()) < 2)
                return;
            for (int row = 0; row < 2; ++row) {
                const QModelIndex name = details->model()->index(row, 0, details->rootIndex());
                // Told apart by name, so the order of the rows doesn't matter. Column 2 holds the
                // type and column 3 the date of change.
                if (name.data().toString() == QStringLiteral("entidades"))
                    folderType = name.siblingAtColumn(2).data().toString();
                else
                    fileDate = name.siblingAtColumn(3).data().toString();
            }
            if (const auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                filter = filters->currentText();
            dialog->reject();
        },
        [&] {
            // The pattern in brackets accepts both cases of each letter; the list must show the
            // text before it and leave the pattern out.
            EXPECT_EQ(ui.chooseOpenFile(QStringLiteral("Abrir"), folder.path(),
                                        QStringLiteral("Arquivos XML (*.[Xx][Mm][Ll])")),
                      QString());
        });
    EXPECT_EQ(folderType, "Pasta");
    EXPECT_EQ(fileDate, "28/12/2016 23:58");
    EXPECT_EQ(filter, "Arquivos XML");
}

// Presses the button of the modal box once it is up, after reading its default button.
void pressWhenShown(QMessageBox::StandardButton press, QMessageBox::StandardButton* seenDefault,
                    QString* seenText) {
    // Must be set up before the question it answers, as that call blocks. The lambda copies its
    // captures because this function has returned by the time it runs, so the two pointers must
    // stay valid until the box closes.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenDefault = box->standardButton(box->defaultButton());
        *seenText = box->text();
        box->button(press)->click();
    });
}

TEST_F(CoreUi, QuestionsKeepTheirDefaultAndLineBreaks) {
    QtUserInteraction ui;
    QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
    QString seenText;
    pressWhenShown(QMessageBox::Yes, &seenDefault, &seenText);
    // Each carriage return becomes a line feed, two for two, and the default button, the one Enter
    // would press, is No.
    EXPECT_TRUE(ui.confirm(QStringLiteral("Excluir?\r\rConfirme")));
    EXPECT_EQ(seenDefault, QMessageBox::No);
    EXPECT_EQ(seenText, "Excluir?\n\nConfirme");

    pressWhenShown(QMessageBox::No, &seenDefault, &seenText);
    // The last argument makes Yes the default, whereas the button pressed is No, so the result
    // shows that the press decides and not the default.
    EXPECT_FALSE(ui.askYesNo(QStringLiteral("Atenção"), QStringLiteral("Gerar?"), true));
    EXPECT_EQ(seenDefault, QMessageBox::Yes);
}

TEST_F(CoreUi, AChoiceGivesTheButtonPressedInOrder) {
    QtUserInteraction ui;
    QStringList seen;
    QString seenTitle;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            seen << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QLatin1String("&TAG"))
                b->click();
    });
    // The result is the position in the list passed in, counted from zero: CONTA is 0, TAG 1 and
    // Cancelar 2.
    EXPECT_EQ(ui.askChoice(MessageIcon::Information, QStringLiteral("AUDESP"), QStringLiteral("Agrupar?"),
                           {QStringLiteral("&CONTA"), QStringLiteral("&TAG"), QStringLiteral("&Cancelar")}),
              1);
    EXPECT_EQ(seenTitle, QStringLiteral("AUDESP"));
    // The box orders its buttons by the platform's layout, so the list is sorted before comparing.
    // Capital O comes before small a, which puts CONTA ahead of Cancelar.
    seen.sort();
    EXPECT_EQ(seen, QStringList({"&CONTA", "&Cancelar", "&TAG"}));
}

} // namespace
