/*
 * Drives a real XML viewer window as its user would and checks what that user sees: the text with
 * its caret and status bar, the element tree, the messages and the reports. A test writes its
 * documents into a temporary folder, builds a window from a bundle of services, calls its handlers
 * or clicks its buttons, then reads the widgets and the messages the scripted user collected.
 * Reports go to a recording callback instead of the screen unless a test asks for the viewer's own
 * preview. Later fixtures add a document large enough to act on while a worker is still reading
 * it, and files made to upset a parser. Steps that validate against a schema need the schema
 * package installed beforehand.
 */
#include "xmlviewer/ui/TFormXmlEdit.h"

#include "GoldenDocument.h"
#include "bindings/SchemaPackage.h"
#include "core/data/ClientDataSet.h"
#include "core/report/ReportPainter.h"
#include "core/ui/QtUserInteraction.h"
#include "core/ui/ReportPreview.h"
#include "core/ui/TFrmAguarde.h"
#include "support/CountingEntityLoader.h"
#include "support/GuiApplication.h"
#include "support/PdfText.h"
#include "support/Poll.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"
#include "xmlviewer/ui/XmlTextView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tuple>

using namespace audesp;
using namespace audesp::xmlviewer;
using audesp::test::golden;

namespace {

// The year here is the one services() hands to the window and installCollector() writes into the
// INI key and the schema package, so the three change together.
const NomesXsd kNomes = buildNomesXsd(QStringLiteral("2014"), QStringLiteral("2014"));

// The services given to a window hold a callback that captures this fixture, so a window must not
// outlive it. Windows are therefore locals of the test bodies, destroyed before the fixture is.
class Viewer : public ::testing::Test {
protected:
    // Qt widgets cannot be made without a QApplication, so one is ensured before the suite's first
    // test. A derived fixture that declares its own SetUpTestSuite hides this one and has to call
    // it.
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    // Returns the full path, so that a call can stand directly as the argument of load(). Tests
    // also write the same name a second time to change a file behind the back of the window that
    // shows it.
    QString write(const QString& name, const QByteArray& bytes) {
        dir.write(name, bytes);
        return dir.file(name);
    }
    // The collector's schema package, which AUDESP.INI names for the year.
    void installCollector() {
        xml::writeSchemaPackage(dir.file(QStringLiteral("coletor/cfg/Parametros/xsd")),
                                QStringLiteral("2014"));
        // The INI goes into the folder that services() gives the window. Its value is the
        // collector's root, and the schemas were written below that root, in
        // coletor/cfg/Parametros/xsd. The year is part of the key, so another year needs another
        // line.
        write(QStringLiteral("AUDESP.INI"),
              "[PATH]\r\nFILEPRODUCAO2014=" + dir.file("coletor").toUtf8() + "\r\n");
    }
    // Returns what the load button's handler reports: false for an open that was refused or
    // cancelled. Some tests only set the edit text and skip this call, so that the validation, the
    // report or the tree page has to open the file itself.
    bool load(TFormXmlEdit& window, const QString& path) {
        window.EditXmlFile->setEditText(path);
        return window.btnLoadClick();
    }
    // The interaction is a parameter because several tests bring their own user, one that runs
    // work on a thread or cancels opens, while the validator, folders and report recorder stay the
    // fixture's. A test may also change the returned bundle before it builds the window, as those
    // that replace `preview` do.
    ViewerServices services(UserInteraction& user) {
        return {user,
                validator,
                {dir.path(), QStringLiteral("2014"), kNomes},
                cds,
                dir.file(QStringLiteral("recentes.xml")),
                dir.path(),
                [] {
                    return report::ClientData{QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
                                              QStringLiteral("46.123.456/0001-90"),
                                              QStringLiteral("RUA DAS FLORES, 100")};
                },
                [this](const report::Report& report, const report::ReportContext& context, QWidget*) {
                    // The report and its context are copied, so a test can lay them out and print
                    // them after the handler that made them has returned.
                    previewed.push_back({report, context});
                }};
    }

    // One entry for each report that reached the preview, in order. An empty list is how tests
    // show that a report was refused or given up.
    std::vector<std::pair<report::Report, report::ReportContext>> previewed;

    test::TempDir dir;
    test::ScriptedInteraction ui;
    xml::SchemaValidator validator;
    ClientDataSet cds;
};

// Opened from the frame, the viewer covers the area the frame gives it, as the work windows do.
TEST_F(Viewer, OpensOverTheAreaItIsGiven) {
    QWidget area;
    // The position is away from the screen's corner so that a window simply left at the origin
    // would not match. The expected rectangle uses global coordinates because the viewer is a
    // window of its own, not a child laid out inside the area.
    area.setGeometry(40, 30, 700, 520);
    area.show();
    TFormXmlEdit window(services(ui), &area);
    EXPECT_EQ(window.geometry(), QRect(area.mapToGlobal(QPoint(0, 0)), area.size()));
}

TEST_F(Viewer, StatusBarShowsTheParseOfAFileBrokenOnLine12) {
    TFormXmlEdit window(services(ui));
    QByteArray text = "<raiz>\n";
    for (int line = 2; line <= 11; ++line)
        text += "<a>x</a>\n";
    text += "<a>quebrado</b>\n</raiz>\n";
    ASSERT_TRUE(load(window, write(QStringLiteral("broken.xml"), text)));
    // The second panel gives the error as line.column, the third the text of the offending line
    // followed by the cause. The first panel is the caret's position, still 1.1: opening a broken
    // file does not move the caret to the error.
    EXPECT_TRUE(window.xmlBar[1]->text().startsWith(QStringLiteral("Erro em: 12.")));
    EXPECT_TRUE(window.xmlBar[2]->text().startsWith(QStringLiteral("<a>quebrado</b>: ")));
    EXPECT_EQ(window.xmlBar[0]->text(), QStringLiteral("Pos: 1.1"));

    // Loaded into the same window, so this also checks that the earlier error is cleared from both
    // panels.
    ASSERT_TRUE(load(window, write(QStringLiteral("good.xml"), "<raiz>\n<a/>\n</raiz>\n")));
    EXPECT_EQ(window.xmlBar[1]->text(), QStringLiteral("OK"));
    EXPECT_EQ(window.xmlBar[2]->text(), QString());
}

TEST_F(Viewer, SearchFindsOneHitPerLineAfterTheCaretThenStartsOver) {
    // Both line breaks must give the same lines and columns, so a carriage return may not count as
    // a line of its own or shift a position. The trace shows 1 for the short break and 2 for the
    // long one.
    for (const QByteArray& breakText : {QByteArray("\n"), QByteArray("\r\n")}) {
        SCOPED_TRACE(breakText.size());
        test::ScriptedInteraction user;
        TFormXmlEdit window(services(user));
        const QByteArrayList lines = {
            "<doc>", "<a>conta</a>", "<b/>", "<c/>", "<d>x</d><e>Conta</e><f>CONTA</f>", "</doc>"};
        ASSERT_TRUE(load(window, write(QStringLiteral("busca.xml"), lines.join(breakText))));
        // Lines and columns of the view count from 0, so this is the line with two hits. The
        // search looks below the caret's line, finds only the closing tag there, and reports the
        // end; those two hits do not count because they are on the caret's own line.
        window.MemoXml->select(4, 0);
        window.LOCALIZA_PALAVRA(QStringLiteral("conta"));
        EXPECT_EQ(user.texts().value(0), QStringLiteral("Fim da busca!"));
        EXPECT_EQ(window.MemoXml->caretLine(), 1);
        // The next search starts at the third line: the hit on the second is passed over.
        window.LOCALIZA_PALAVRA(QStringLiteral("conta"));
        EXPECT_EQ(window.MemoXml->caretLine(), 4);
        EXPECT_EQ(window.MemoXml->caretColumn(), 11);
        EXPECT_EQ(window.MemoXml->selectionLength(), 1);
        EXPECT_EQ(window.xmlBar[0]->text(), QStringLiteral("Pos: 5.12"));
        // "CONTA" stands later on the same line, but a search moves on to the following lines
        // after a hit, so this one reaches the end and gives the second message.
        window.LOCALIZA_PALAVRA(QStringLiteral("conta"));
        EXPECT_EQ(user.texts().size(), 2);
    }
}

TEST_F(Viewer, ValidationPutsTheCaretOnTheError) {
    installCollector();
    QFile golden(QStringLiteral(AUDESP_GOLDEN_DIR "/monthly/balancete.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray document = golden.readAll();
    // The added element keeps the document well formed, so it is the schema check that fails and
    // not the parse. Every occurrence is changed, and the single message is expected to name the
    // first.
    document.replace("<NatInicial>C</NatInicial>", "<NatInicial>C</NatInicial><Sobra/>");
    // The number of line breaks before the element is its line counted from 0, as the caret
    // counts; the message counts from 1. With 40 breaks before it the caret goes to 40 and the
    // message says 41.
    const int line = int(document.left(document.indexOf("<Sobra/>")).count('\n'));
    TFormXmlEdit window(services(ui));
    // The file is named but not loaded: the validation has to open it before it can place the
    // caret in it.
    window.EditXmlFile->setEditText(write(QStringLiteral("bal.xml"), document));
    window.BitBtn2Click();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith(QStringLiteral("Arquivo inválido! \rLINHA:%1\r").arg(line + 1)));
    EXPECT_EQ(window.MemoXml->caretLine(), line);
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
}

// "Validar" checks the file on disk: one replaced after it was opened is shown again first.
TEST_F(Viewer, ValidationReloadsAFileChangedOnDisk) {
    installCollector();
    const QByteArray valid = golden("monthly/balancete.xml");
    QByteArray invalid = valid;
    invalid.replace("<NatInicial>C</NatInicial>", "<NatInicial>C</NatInicial><Sobra/>");
    TFormXmlEdit window(services(ui));
    const QString path = write(QStringLiteral("t1.xml"), valid);
    ASSERT_TRUE(load(window, path));
    write(QStringLiteral("t1.xml"), invalid);
    window.BitBtn2Click();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith(QStringLiteral("Arquivo inválido!"))) << ui.texts()[0].toStdString();
    // The size shows that the window's own document was replaced by the bytes now on disk, so the
    // line in the message and the text in the view belong to the same file.
    EXPECT_EQ(window.document()->size(), invalid.size());
    EXPECT_TRUE(
        window.xmlBar[2]->text().startsWith(QStringLiteral("Arquivo alterado no disco: recarregado.")));

    // Shortened in place under the open file: no crash, the short file is what is checked.
    QFile::resize(path, 20);
    // Twenty bytes are far too few for the document to be complete, so this time the parse itself
    // fails: the status panel shows an error besides the message.
    window.BitBtn2Click();
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[1].startsWith(QStringLiteral("Arquivo inválido!"))) << ui.texts()[1].toStdString();
    EXPECT_EQ(window.document()->size(), 20);
    EXPECT_EQ(window.xmlBar[1]->text().left(9), QStringLiteral("Erro em: "));
    EXPECT_TRUE(
        window.xmlBar[2]->text().startsWith(QStringLiteral("Arquivo alterado no disco: recarregado.")));
}

// A copy kept by `cp -p`, rsync or an unzip has the old one's size and time: "Validar" still
// checks the bytes on disk, and shows them first; the same bytes rewritten are not read again.
TEST_F(Viewer, ValidationReadsTheBytesOnDiskWhateverTheirSizeAndTime) {
    installCollector();
    const QByteArray valid = golden("monthly/balancete.xml");
    QByteArray invalid = valid;
    // The misspelt name has the same number of letters and is changed in both tags, so the
    // document stays well formed and of equal size but no longer fits its schema. The assertion
    // below guards that equality, on which the test depends.
    invalid.replace("<NatInicial>C</NatInicial>", "<NatInicjal>C</NatInicjal>");
    ASSERT_EQ(invalid.size(), valid.size());
    const QString path = write(QStringLiteral("copia.xml"), valid);
    const QDateTime written = QFileInfo(path).lastModified();
    // Writes the bytes and then puts the first modification time back, in that order because
    // writing sets a new time. ReadWrite opens the file without emptying it. An ASSERT inside the
    // lambda leaves the lambda, not the test.
    const auto replace = [&](const QByteArray& bytes) {
        write(QStringLiteral("copia.xml"), bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    };
    TFormXmlEdit window(services(ui));
    ASSERT_TRUE(load(window, path));
    // Kept to tell by its address whether the document was read again. It is compared and not
    // followed, since after a reload the index it names may be gone.
    const XmlIndex* first = window.document();

    replace(valid);
    window.BitBtn2Click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Arquivo validado!")});
    EXPECT_EQ(window.document(), first);

    replace(invalid);
    window.BitBtn2Click();
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[1].startsWith(QStringLiteral("Arquivo inválido!"))) << ui.texts()[1].toStdString();
    EXPECT_TRUE(ui.texts()[1].contains(QStringLiteral("NatInicjal")));
    EXPECT_NE(window.document(), first);
    EXPECT_TRUE(window.document()->line(window.MemoXml->caretLine()).contains(QStringLiteral("NatInicjal")));
    EXPECT_TRUE(
        window.xmlBar[2]->text().startsWith(QStringLiteral("Arquivo alterado no disco: recarregado.")));
}

TEST_F(Viewer, TreePageNeedsAFile) {
    TFormXmlEdit window(services(ui));
    window.EditXmlFile->setEditText(dir.file(QStringLiteral("falta.xml")));
    // The page change is the request: the viewer tries to open the named file, tells the user
    // there is none, and puts the tab back on the text page.
    window.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Nenhum arquivo para exibir!")});
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);

    window.EditXmlFile->setEditText(write(QStringLiteral("a.xml"), "<a><b>1</b></a>"));
    window.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(window.PageControl1->currentIndex(), 1);
    EXPECT_EQ(window.lblArquivo->text(), dir.file(QStringLiteral("a.xml")));
    // One row for `a` and one for `b`; the text inside `b` gets no row of its own.
    EXPECT_EQ(window.treeModel().rowsMade(), 2);
}

// "Ver XML" and "Atualizar" show the file already read, the caret kept; a file changed on disk is
// read again, the caret still kept.
TEST_F(Viewer, TreePageReusesTheFileShown) {
    TFormXmlEdit window(services(ui));
    const QString path = write(QStringLiteral("a.xml"), "<a>\n<b>1</b>\n<c>2</c>\n</a>\n");
    ASSERT_TRUE(load(window, path));
    const XmlIndex* read = window.document();
    // Neither the start of the text nor of a line, so a caret that was reset instead of kept would
    // show in the checks further down.
    window.MemoXml->select(2, 3);
    window.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(window.document(), read);
    EXPECT_EQ(window.treeModel().rowsMade(), 3);
    EXPECT_EQ(window.BitBtn5->text(), "Atualizar");
    window.BitBtn5->click();
    EXPECT_EQ(window.document(), read);
    window.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(window.MemoXml->caretLine(), 2);
    EXPECT_EQ(window.MemoXml->caretColumn(), 3);

    write(QStringLiteral("a.xml"), "<a>\n<b>1</b>\n<c>2</c>\n<d>3</d>\n</a>\n");
    window.PageControl1->setCurrentIndex(1);
    EXPECT_NE(window.document(), read);
    // Five lines of text, each ended by a break, count as six: the empty line after the last break
    // is a line too. In the same way the tree goes from three rows to four with the new element.
    EXPECT_EQ(window.document()->lineCount(), 6);
    EXPECT_EQ(window.treeModel().rowsMade(), 4);
    EXPECT_EQ(window.MemoXml->caretLine(), 2);
    EXPECT_EQ(window.MemoXml->caretColumn(), 3);
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(Viewer, MissingComparisonTool) {
    // Made before the window, and alive until the end of the test, so the program's folder is the
    // temporary one both when the window is built and when the buttons look for the two tools.
    // Neither tool is there, and each button gives its own message.
    const test::ScopedEnv home("AUDESP_HOME", dir.path());
    TFormXmlEdit window(services(ui));
    window.BtnCompara->click();
    window.RzBitBtn1->click();
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("O arquivo %1vetrisko.exe não foi encontrado!").arg(dir.path()));
    EXPECT_EQ(ui.messages()[1].text,
              QStringLiteral("O arquivo %1VetriskoPar.exe não foi encontrado!").arg(dir.path()));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
}

// A user whose long steps run as the program runs them, on a worker under the wait window, and
// who answers the file dialog with `other`, counting the times it was opened.
class WorkingUser : public test::ScriptedInteraction {
public:
    // Just the long steps go to the real implementation, with its worker thread and wait window.
    // Messages and questions still go to the scripted base, so they are collected and block
    // nothing.
    bool runWork(const QString& message, const std::function<void(WorkProgress&)>& work) override {
        return m_windows.runWork(message, work);
    }
    // With `other` left unset the answer is an empty name, the same as a dialog dismissed by the
    // user.
    QString chooseOpenFile(const QString&, const QString&, const QString&) override {
        ++fileDialogs;
        return other;
    }
    QString other;
    int fileDialogs = 0;

private:
    QtUserInteraction m_windows;
};

TEST_F(Viewer, QueuedCancelDuringAnOpenKeepsTheEarlierFile) {
    WorkingUser qtUi;
    TFormXmlEdit window(services(qtUi));
    const QString first = write(QStringLiteral("first.xml"), "<a/>");
    ASSERT_TRUE(load(window, first));

    QByteArray big = "<raiz>\n";
    const QByteArray item = "  <item><conta>111110100</conta><valor>12.50</valor></item>\n";
    // The open has to last long enough for the wait window to be up when the click comes. The loop
    // stops at the first size of 48 MiB or more: 50,331,648 bytes at 60 bytes an item, about
    // 839,000 lines.
    while (big.size() < (48 << 20))
        big += item;
    big += "</raiz>\n";
    const QString second = write(QStringLiteral("big.xml"), big);
    big.clear();
    // The click waits in the queue until the open lets the window's events run.
    bool clicked = false;
    // A timer of zero fires once, the next time events are processed, and that is inside load().
    // If no wait window with a visible button is up at that moment nothing is clicked, and the
    // check of `clicked` fails rather than letting the test pass without a cancel.
    QTimer::singleShot(0, [&clicked] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* aguarde = qobject_cast<TFrmAguarde*>(top);
                aguarde && aguarde->cancelar()->isVisible()) {
                aguarde->cancelar()->click();
                clicked = true;
            }
    });
    EXPECT_FALSE(load(window, second));
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(window.document());
    // The name of the first file shows that a cancelled open does not touch the document already
    // held.
    EXPECT_EQ(window.document()->path(), first);
    EXPECT_EQ(qtUi.texts(),
              QStringList{QStringLiteral("A abertura do arquivo \"%1\" foi cancelada.").arg(second)});
}

// A user who closes the wait window of every open ("Carregando Arquivo...") as it appears, once
// `cancelsOpens` is set.
class CancellingOpens : public test::ScriptedInteraction {
public:
    // Runs the work on the calling thread with the request already set, so the cancel does not
    // depend on timing. The work is still called, because stopping on the request is its own task.
    // Steps with another message, such as a search, run to their end.
    bool runWork(const QString& message, const std::function<void(WorkProgress&)>& work) override {
        WorkProgress progress;
        progress.cancelRequested = cancelsOpens && message == QStringLiteral("Carregando Arquivo...");
        work(progress);
        return !progress.cancelRequested;
    }
    bool cancelsOpens = false;
};

// A cancelled open leaves the name box naming the file still shown, or, with none shown, the view
// empty; the user is told, and "Localizar" then searches the file the name box names.
TEST_F(Viewer, ACancelledOpenNamesTheFileStillShownAndSaysSo) {
    const QString small = write(QStringLiteral("small.xml"), "<raiz>\n<a>pequeno</a>\n</raiz>\n");
    const QString large =
        write(QStringLiteral("large.xml"), "<raiz>\n<b>grande</b>\n<b>grande</b>\n</raiz>\n");
    const QString cancelled = QStringLiteral("A abertura do arquivo \"%1\" foi cancelada.").arg(large);
    {
        CancellingOpens user;
        TFormXmlEdit window(services(user));
        ASSERT_TRUE(load(window, small));
        user.cancelsOpens = true;
        EXPECT_FALSE(load(window, large));
        EXPECT_EQ(window.EditXmlFile->currentText(), small);
        ASSERT_NE(window.document(), nullptr);
        EXPECT_EQ(window.document()->path(), small);
        EXPECT_EQ(user.texts(), QStringList{cancelled});
        ASSERT_EQ(user.messages().size(), 1u);
        EXPECT_EQ(user.messages()[0].icon, MessageIcon::Information);

        window.MemoXml->select(0, 0);
        // Opens are still being cancelled here. Had the name box kept the large file, the search
        // would have had to open it, and that cancel would have added a second message; the count
        // below stays at 1.
        window.LOCALIZA_PALAVRA(QStringLiteral("pequeno"));
        EXPECT_EQ(window.MemoXml->caretLine(), 1);
        EXPECT_EQ(user.texts().size(), 1);
    }
    {
        CancellingOpens user;
        user.cancelsOpens = true;
        TFormXmlEdit window(services(user));
        EXPECT_FALSE(load(window, large));
        EXPECT_EQ(window.document(), nullptr);
        EXPECT_EQ(user.texts(), QStringList{cancelled});
    }
}

// A name refused before anything is read (none such, a folder) gives the name box back to the file
// shown, as a cancelled open does: "Localizar" and "Ver XML" then work on that file, never on an
// earlier one or under the refused name.
TEST_F(Viewer, ARefusedOpenNamesTheFileStillShown) {
    const QString a = write(QStringLiteral("a.xml"), "<primeiro>\n<a>anterior</a>\n</primeiro>\n");
    const QString b = write(QStringLiteral("b.xml"), "<segundo>\n<b>atual</b>\n</segundo>\n");
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("pasta"))));
    for (const QString& refused :
         {dir.file(QStringLiteral("falta.xml")), dir.file(QStringLiteral("pasta"))}) {
        SCOPED_TRACE(refused.toStdString());
        test::ScriptedInteraction user;
        TFormXmlEdit window(services(user));
        ASSERT_TRUE(load(window, a));
        // Going to the tree page and back gives the window a tree of the first file. The check of
        // the root row at the end then shows that this tree was not kept for the second one.
        window.PageControl1->setCurrentIndex(1);
        window.PageControl1->setCurrentIndex(0);
        ASSERT_TRUE(load(window, b));
        window.EditXmlFile->setEditText(refused);
        // Opens through the Return key in the name box, the way a user would, rather than through
        // the load button's handler.
        QTest::keyClick(window.EditXmlFile->lineEdit(), Qt::Key_Return);
        ASSERT_EQ(user.texts().size(), 1);
        EXPECT_TRUE(user.texts()[0].contains(refused)) << user.texts()[0].toStdString();
        EXPECT_EQ(window.EditXmlFile->currentText(), b);

        window.MemoXml->select(0, 0);
        window.Edit1->setText(QStringLiteral("atual"));
        window.BTNCONSULTA->click();
        EXPECT_EQ(window.MemoXml->caretLine(), 1);
        window.PageControl1->setCurrentIndex(1);
        EXPECT_EQ(window.PageControl1->currentIndex(), 1);
        EXPECT_EQ(window.lblArquivo->text(), b);
        EXPECT_EQ(window.treeModel().data(window.treeModel().index(0, 0), Qt::DisplayRole),
                  QStringLiteral("segundo"));
        EXPECT_EQ(user.texts().size(), 1);
    }
}

TEST_F(Viewer, DataReportNeedsAWellFormedFile) {
    TFormXmlEdit window(services(ui));
    // Scripts a dismissed file dialog. With no file named and none chosen, the report ends in a
    // message asking for one.
    ui.choose(QString());
    window.BitBtn3Click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Informe qual xml você deseja visualizar!")});

    window.EditXmlFile->setEditText(
        write(QStringLiteral("quebrado.xml"), "<LOAInicial>\n<a></b>\n</LOAInicial>"));
    window.BitBtn3Click();
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[1].startsWith(QStringLiteral("Arquivo inválido! \rLINHA:2\r")));
    EXPECT_TRUE(previewed.empty());
}

// Each layout from a small document, saved as PDF and read back as the user would read it.
TEST_F(Viewer, DataReportOfEachKindPrints) {
    // A current-account document with one debit item of 150.00 and one credit item.
    QByteArray correntes = golden("contascorrentes_14.xml");
    // A round amount that is easy to find in the print: as a debit balance it must come out as
    // (150,00), in parentheses and with a decimal comma.
    correntes.replace("<SaldoInicial>1234.50</SaldoInicial>", "<SaldoInicial>150.00</SaldoInicial>");
    const struct {
        const char* file;
        QByteArray document;
        int press; // the grouping button of a current-account document
        const char* title;
        QStringList expected;
    } cases[] = {
        {"cadastros.xml",
         golden("monthly/cadastros_2014.xml"),
         -1,
         "CADASTROS CONTÁBEIS",
         {"CodigoAplicacao"}},
        {"cc_conta.xml",
         correntes,
         0,
         "CONTAS CORRENTES",
         {"Obs: Estão nesse XML", "cada conta corrente com saldo inicial", "TOTAL DO MOVIMENTO DO PERIODO",
          "(150,00)", "TOTAL DA CONTA CONTÁBIL"}},
        {"cc_tag.xml",
         correntes,
         1,
         "CONTAS CORRENTES",
         {"Obs: Estão nesse XML", "CredorFornecedor_14", "(150,00)", "(*)"}},
        {"balancete.xml",
         golden("monthly/balancete.xml"),
         -1,
         "CONTAS CONTÁBEIS",
         {"111110100", "521110000", "(50.000,00)", "22,50"}},
        {"AUDESP_PPA_INICIAL_2014.xml",
         golden("planning/ppa_inicial.xml"),
         -1,
         "PLANEJAMENTO PPA INICIAL",
         {"Descritor"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TFormXmlEdit window(services(ui));
        const QString path = write(QString::fromLatin1(c.file), c.document);
        window.EditXmlFile->setEditText(path);
        if (c.press >= 0)
            ui.press(c.press);
        // The list of previews grows from one case to the next, so a case checks that exactly one
        // was added and not that there is one.
        const size_t before = previewed.size();
        window.BitBtn3Click();
        ASSERT_EQ(previewed.size(), before + 1) << ui.texts().join(QLatin1Char('|')).toStdString();
        const auto& [shown, context] = previewed.back();
        EXPECT_EQ(context.fileName, path);
        const QString pdf = dir.file(QString::fromLatin1(c.file) + QStringLiteral(".pdf"));
        report::writePdf(report::layOut(shown, context), pdf, shown.definition.title);
        // The report is checked through the finished PDF, after layout and writing, so text that
        // was computed but not printed would be missed here. The client's three lines and the
        // file's path must be in every kind.
        const QString text = test::pdfText(pdf);
        for (const QString& want : QStringList{QString::fromUtf8(c.title), "PREFEITURA MUNICIPAL DE TESTE",
                                               "46.123.456/0001-90", "RUA DAS FLORES, 100", path} +
                                       c.expected)
            EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n--- in ---\n" << text.toStdString();
    }
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

// The totals of a fields block in RELATORIO_TAG: the sums of the block's rows.
// "Salvar PDF" of the data report proposes the file in the documents' folder, where the viewer's
// file dialog opens too, never in the program's working folder.
TEST_F(Viewer, DataReportSavesItsPdfInTheDocumentsFolder) {
    ViewerServices own = services(ui);
    // Without a callback the window shows its own preview dialog, which is what this test has to
    // operate.
    own.preview = {};
    TFormXmlEdit window(std::move(own));
    ASSERT_TRUE(load(window, write(QStringLiteral("balancete.xml"), golden("monthly/balancete.xml"))));
    // Answers the save dialog that "Salvar PDF" is going to open: no name chosen, so no file is
    // written.
    ui.choose(QString());
    bool saveOffered = false;
    // Once the preview is up: "Salvar PDF", cancelled, then the preview closed.
    test::pollDuring(
        [&saveOffered] {
            // The report handler does not return while its modal preview is open, so this runs
            // from polls in the meantime. Polls before the dialog exists do nothing. The flag is
            // set before the action is triggered so that later polls do not act again, and
            // reject() ends the dialog and lets the handler return.
            auto* preview = qobject_cast<ui::ReportPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview || saveOffered)
                return;
            auto* save = preview->findChild<QAction*>(QStringLiteral("salvarPdf"));
            ASSERT_NE(save, nullptr);
            saveOffered = true;
            save->trigger();
            preview->reject();
        },
        [&window] { window.BitBtn3Click(); });
    EXPECT_TRUE(saveOffered);
    EXPECT_EQ(ui.foldersOffered(), QStringList{QDir(dir.path()).absolutePath()});
}

TEST_F(Viewer, DataReportByTagSumsEachFieldsBlock) {
    const QByteArray item =
        "<Fonte%1><Fonte>%1</Fonte><ContaContabil>1</ContaContabil><MovimentoContabil>"
        "<SaldoInicial>%2</SaldoInicial><NatInicial>%3</NatInicial>"
        "<MovimentoCredito>1.00</MovimentoCredito><MovimentoDebito>2.00</MovimentoDebito>"
        "<SaldoFinal>0.25</SaldoFinal><NatFinal>C</NatFinal></MovimentoContabil></Fonte%1>\n";
    // The schema file named here is what marks the document as one of current accounts, the kind
    // that asks how to group its rows.
    QByteArray document = "<DetalheMovimentoMensal xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:schemaLocation=\"urn:x ../dadoscontabeis/AUDESP_CONTASCORRENTES_2014_A.XSD\">"
                          "<ContasCorrentes>\n";
    for (const auto& [tag, saldo, nature] :
         {std::tuple{"A", "150.00", "D"}, std::tuple{"A", "30.00", "C"}, std::tuple{"B", "7.00", "C"}})
        document += QString::fromLatin1(item)
                        .arg(QLatin1String(tag), QLatin1String(saldo), QLatin1String(nature))
                        .toLatin1();
    document += "</ContasCorrentes></DetalheMovimentoMensal>\n";
    TFormXmlEdit window(services(ui));
    window.EditXmlFile->setEditText(write(QStringLiteral("cc.xml"), document));
    // The second button groups by tag; the first, as in the test of all layouts, groups by
    // account.
    ui.press(1);
    window.BitBtn3Click();
    ASSERT_EQ(previewed.size(), 1u);
    const QString pdf = dir.file(QStringLiteral("cc.pdf"));
    report::writePdf(report::layOut(previewed[0].first, previewed[0].second), pdf);
    const QString text = test::pdfText(pdf);
    // Block A: opening balances −150 + 30, debits 4,00, credits 2,00, final 0,50; block B alone.
    for (const char* want : {"(120,00)", "4,00", "2,00", "0,50", "7,00"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << "\n--- in ---\n" << text.toStdString();
}

// Null when no wait window is on the screen. Visibility is checked because a hidden one may still
// be among the application's top-level widgets.
TFrmAguarde* shownWaitWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* aguarde = qobject_cast<TFrmAguarde*>(top); aguarde && aguarde->isVisible())
            return aguarde;
    return nullptr;
}

// The user's click at `widget`'s centre, delivered to the window as the platform delivers it.
void userClick(QWidget* widget, QPoint at = {}) {
    // The event is given to the native window, so Qt applies modality to it; sent straight to the
    // widget, it would get past the wait window that is meant to block it. The widget's window
    // must have been shown, or it has no handle. A null point means the centre, and since (0, 0)
    // is null, that corner cannot be asked for.
    QWidget* top = widget->window();
    const QPoint local = at.isNull() ? widget->rect().center() : at;
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, local));
}

// A trial balance of about 40 MB, valid against its schema, with a comment near its end that
// the search looks for.
class ViewerWhileWorking : public Viewer {
protected:
    static void SetUpTestSuite() {
        Viewer::SetUpTestSuite();
        const QByteArray text = golden("monthly/balancete.xml");
        // The records between the root's opening part and its closing tag are repeated until the
        // text passes 40 MiB. The reserve of 41 MiB leaves room for the last repetition and the
        // ending, so the text need not be moved while it grows. It is built once for the suite and
        // written to disk for each test.
        const qsizetype first = text.indexOf("  <MovimentoMensal>");
        const qsizetype end = text.lastIndexOf("</BalanceteContabilGeral>");
        const QByteArray records = text.mid(first, end - first);
        large = new QByteArray(text.left(first));
        large->reserve(41 << 20);
        while (large->size() < (40 << 20))
            *large += records;
        *large += "<!-- marca-final -->\n</BalanceteContabilGeral>\n";
    }
    static void TearDownTestSuite() {
        delete large;
        large = nullptr;
    }

    void SetUp() override {
        installCollector();
        big = write(QStringLiteral("grande.xml"), *large);
        // The file the user would get by reaching the "..." button. If a click came through the
        // wait window, the dialog count and the document's path would both show it.
        user.other = write(QStringLiteral("outro.xml"), "<outro><marca-final/></outro>");
    }

    // While `step` runs, the user clicks the "Ver XML" tab and opens another file through "...",
    // after closing the wait window (Alt+F4) when `closeFirst`; true when the wait window was
    // still up at that moment.
    bool actDuring(TFormXmlEdit& window, const std::function<void()>& step, bool closeFirst = false) {
        window.show();
        // A window that is not yet exposed may not take the clicks, so the step starts once it is.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        bool acted = false;
        QTimer poll;
        poll.setInterval(1);
        // The timer belongs to this thread, so it fires while the step lets events run and the
        // worker is busy. `acted` is set before the clicks because they may process events
        // themselves and bring the timer back in.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (acted || !shownWaitWindow())
                return;
            acted = true;
            if (closeFirst)
                shownWaitWindow()->windowHandle()->close();
            QTabBar* tabs = window.PageControl1->tabBar();
            userClick(tabs, tabs->tabRect(1).center());
            userClick(window.BitBtn1);
            // Still running: the actions came while the step's worker read the file.
            EXPECT_TRUE(shownWaitWindow());
        });
        poll.start();
        step();
        poll.stop();
        return acted;
    }

    static QByteArray* large;
    QString big;
    WorkingUser user;
};

QByteArray* ViewerWhileWorking::large = nullptr;

TEST_F(ViewerWhileWorking, ValidationKeepsItsFileAndTheUserWaits) {
    TFormXmlEdit window(services(user));
    ASSERT_TRUE(load(window, big));
    // The file was loaded before, outside actDuring(), so the clicks fall on the validation. A
    // false result means that no wait window was seen, which would leave the rest of the test
    // proving nothing.
    EXPECT_TRUE(actDuring(window, [&] { window.BitBtn2Click(); }));
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Arquivo validado!")});
    EXPECT_EQ(user.fileDialogs, 0);
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_EQ(window.document()->path().toStdString(), big.toStdString());
}

// Alt+F4 on the wait window is its "Cancelar": the validation stops and is not called valid, and
// the viewer takes no input until it has stopped.
TEST_F(ViewerWhileWorking, ClosingTheWaitWindowCancelsTheValidation) {
    TFormXmlEdit window(services(user));
    ASSERT_TRUE(load(window, big));
    EXPECT_TRUE(actDuring(
        window, [&] { window.BitBtn2Click(); }, true));
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(user.fileDialogs, 0);
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_EQ(window.document()->path().toStdString(), big.toStdString());
    EXPECT_EQ(shownWaitWindow(), nullptr);
}

TEST_F(ViewerWhileWorking, DataReportKeepsItsFileAndTheUserWaits) {
    TFormXmlEdit window(services(user));
    // Just named, not loaded, so the opening of the file is part of the step during which the user
    // clicks.
    window.EditXmlFile->setEditText(big);
    EXPECT_TRUE(actDuring(window, [&] { window.BitBtn3Click(); }));
    ASSERT_EQ(previewed.size(), 1u) << user.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(previewed[0].second.fileName.toStdString(), big.toStdString());
    EXPECT_EQ(user.fileDialogs, 0);
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_EQ(window.document()->path().toStdString(), big.toStdString());
}

// A large document is not held while its report is shown (the document, the rows and the pages
// together would take several times the file): it is read again afterwards, the caret kept.
TEST_F(ViewerWhileWorking, ALargeDocumentIsLetGoWhileItsReportIsShownAndReadAgain) {
    ViewerServices letting = services(user);
    TFormXmlEdit* viewer = nullptr;
    bool heldDuringPreview = true;
    // The window does not exist yet when its callback is made, so the callback reaches it through
    // `viewer`, set right after construction. `heldDuringPreview` starts as true so that the test
    // fails if the preview is never called.
    letting.preview = [&](const report::Report& report, const report::ReportContext&, QWidget*) {
        heldDuringPreview = viewer->document() != nullptr;
        EXPECT_FALSE(report.data.rows.empty());
    };
    TFormXmlEdit window(letting);
    viewer = &window;
    ASSERT_TRUE(load(window, big));
    const int line = window.document()->lineCount() / 2;
    // Find takes the line counted from 0 and the column counted from 1, so column 3 is read back
    // from the caret as 2.
    window.Find(line, 3);
    window.BitBtn3Click();
    EXPECT_FALSE(heldDuringPreview);
    ASSERT_NE(window.document(), nullptr);
    EXPECT_EQ(window.document()->path().toStdString(), big.toStdString());
    EXPECT_EQ(window.MemoXml->caretLine(), line);
    EXPECT_EQ(window.MemoXml->caretColumn(), 2);
    EXPECT_EQ(window.xmlBar[1]->text(), QStringLiteral("OK"));
}

// Whether there is a report to make is known before a large document is let go: a document of a
// kind without one, or a grouping question cancelled, keeps the document shown, never read again.
TEST_F(ViewerWhileWorking, ALargeDocumentWithoutAReportToMakeIsKept) {
    const struct {
        const char* schema;
        int press;
        QString said;
    } cases[] = {
        {"AUDESP_BALANCOS_2015_A.XSD", -2, QStringLiteral(" não é do tipo esperado!")},
        {"AUDESP_CONTASCORRENTES_2014_A.XSD", 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        QByteArray text = *large;
        // Only the name of the schema changes, and with it the kind of document: one without a
        // report, or one of current accounts, which asks for the grouping. The records are the
        // same and the size is about the same, so the document is still a large one.
        text.replace("AUDESP_CONTASCONTABEIS_2014_A.XSD", c.schema);
        const QString path = write(QStringLiteral("sem-relatorio.xml"), text);
        text.clear();
        WorkingUser asked;
        TFormXmlEdit window(services(asked));
        ASSERT_TRUE(load(window, path));
        int letGo = 0;
        // Dropping the document resets the tree's model. Connected after the load, so the reset
        // that the load may cause is not counted.
        QObject::connect(&window.treeModel(), &QAbstractItemModel::modelReset, [&letGo] { ++letGo; });
        // A value below 0 means that no question is expected. Button 2 comes after the two
        // groupings and cancels the question.
        if (c.press >= 0)
            asked.press(c.press);
        window.BitBtn3Click();
        EXPECT_EQ(letGo, 0);
        EXPECT_TRUE(previewed.empty());
        EXPECT_EQ(asked.texts().join(QLatin1Char('|')).endsWith(c.said), true)
            << asked.texts().join(QLatin1Char('|')).toStdString();
        // A message is expected exactly in the case that has a text for it; cancelling the
        // question says nothing.
        EXPECT_EQ(asked.texts().isEmpty(), c.said.isEmpty());
    }
}

TEST_F(ViewerWhileWorking, SearchKeepsItsFileAndTheUserWaits) {
    TFormXmlEdit window(services(user));
    ASSERT_TRUE(load(window, big));
    EXPECT_TRUE(actDuring(window, [&] { window.LOCALIZA_PALAVRA(QStringLiteral("marca-final")); }));
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(user.fileDialogs, 0);
    EXPECT_EQ(window.document()->path().toStdString(), big.toStdString());
    // The last line is the empty one after the final break, the one before it the closing root
    // tag, and the comment stands above that: lineCount() - 1, - 2 and - 3. The other file also
    // contains the word, so the path is checked as well.
    EXPECT_EQ(window.MemoXml->caretLine(), window.document()->lineCount() - 3);
}

// Files a user may be handed, each opened, shown, validated and reported as the user would, the
// steps on workers: nothing expands or fetches an entity, crashes or hangs; each file gets its
// view and a clear message.
class HostileFiles : public Viewer {
protected:
    void SetUp() override { installCollector(); }
};

// Carries the namespace and the schema's name, so that a document made by hand is taken for a
// trial balance and goes as far as its own defect.
const QByteArray kTrialBalanceRoot =
    "<BalanceteContabilGeral xmlns=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis "
    "../dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD\">";

QByteArray entityBomb() {
    QByteArray text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE BalanceteContabilGeral [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    // Each entity is ten times the one before: `a` is 10 characters, `b` is "&a;" ten times and so
    // 100, and `j`, the tenth, would be 10 to the power of 10. A text of a few hundred bytes would
    // become some 10 GB if it were expanded.
    for (char entity = 'b'; entity <= 'j'; ++entity)
        text += "<!ENTITY " + QByteArray(1, entity) + " \"" +
                QByteArray("&" + QByteArray(1, char(entity - 1)) + ";").repeated(10) + "\">\n";
    return text + "]>\n" + kTrialBalanceRoot + "&j;</BalanceteContabilGeral>\n";
}

// The month's trial balance, its records repeated on one line up to `bytes`.
QByteArray oneLineTrialBalance(qsizetype bytes) {
    // Line breaks become spaces, so the content stays valid and the whole document, but for the
    // final break, is a single line. The text may pass `bytes` by up to one set of records, which
    // the reserve allows for, with 64 more for the closing tag.
    const QByteArray text = golden("monthly/balancete.xml");
    const qsizetype first = text.indexOf("  <MovimentoMensal>");
    const qsizetype end = text.lastIndexOf("</BalanceteContabilGeral>");
    QByteArray records = text.mid(first, end - first);
    records.replace('\n', ' ');
    QByteArray line = text.left(first);
    line.replace('\n', ' ');
    line.reserve(bytes + records.size() + 64);
    while (line.size() < bytes)
        line += records;
    return line + "</BalanceteContabilGeral>\n";
}

TEST_F(HostileFiles, EachIsShownValidatedAndReported) {
    // Ten thousand elements, one inside the other, with a single value at the bottom. Code that
    // called itself for each level would go as deep, while parsing, making the tree, validating or
    // reporting.
    QByteArray nested = kTrialBalanceRoot;
    for (int i = 0; i < 10000; ++i)
        nested += "<MovimentoMensal><ContaContabil>1</ContaContabil>";
    nested += "<x>1</x>";
    for (int i = 0; i < 10000; ++i)
        nested += "</MovimentoMensal>";
    nested += "</BalanceteContabilGeral>\n";
    // The declaration is changed along with the mark, because a UTF-8 byte order mark would
    // contradict a declared ISO-8859-1.
    QByteArray bom = "\xEF\xBB\xBF" + golden("monthly/balancete.xml");
    bom.replace("encoding=\"ISO-8859-1\"", "encoding=\"UTF-8\"");
    QByteArray latin = golden("monthly/balancete.xml");
    // C7 and C3 are Ç and Ã in ISO-8859-1, the encoding the document declares. The view must show
    // them as those letters, and the comment they are in does not affect validity.
    latin.replace("<!--*     QUARVELO", "<!--*     QUARVELO INFORMA\xC7\xC3O");
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kTrialBalanceRoot + "\n";
    const struct {
        const char* file;
        QByteArray bytes;
        const char* shown;      // found in the view
        const char* status;     // the parse status
        const char* validation; // the message's start, and its cause
        const char* cause;
        bool reported; // the report previewed, else refused with the validation's message
    } cases[] = {
        {"bomba.xml", entityBomb(), "&j;", "Erro em: 2.1", "Arquivo inválido!", "DOCTYPE", false},
        {"externa.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">"
         "<!ENTITY n SYSTEM \"http://127.0.0.1:9/x\">]>\n" +
             kTrialBalanceRoot + "&e;&n;</BalanceteContabilGeral>\n",
         "&e;&n;", "Erro em: 2.1", "Arquivo inválido!", "DOCTYPE", false},
        {"aninhado.xml", nested, "<x>1</x>", "OK", "Arquivo inválido!", "MovimentoMensal", true},
        {"texto-20mb.xml",
         kTrialBalanceRoot + "<Descritor>" + QByteArray(20 << 20, 'x') +
             "</Descritor></BalanceteContabilGeral>\n",
         "xxxxxxxxxx", "OK", "Arquivo inválido!", "Descritor", true},
        {"bom.xml", bom, "BalanceteContabilGeral", "OK", "Arquivo validado!", "", true},
        {"latin1.xml", latin, "INFORMAÇÃO", "OK", "Arquivo validado!", "", true},
        {"bytes-invalidos.xml", utf8 + "<x>\xFF\xFE</x></BalanceteContabilGeral>\n", "<x>", "Erro em: 3.4",
         "Arquivo inválido!", "UTF-8", false},
        {"controle.xml", utf8 + "<x>\x01</x></BalanceteContabilGeral>\n", "<x>", "Erro em: 3.4",
         "Arquivo inválido!", "Char value 1", false},
        {"uma-linha.xml", oneLineTrialBalance(60 << 20), "</BalanceteContabilGeral>", "OK",
         "Arquivo validado!", "", true},
    };
    // Counts the requests for entities during the whole loop, so it has to be made before the
    // first file is opened. The count must still be 0 at the end.
    const test::CountingEntityLoader loader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WorkingUser user;
        TFormXmlEdit window(services(user));
        window.show();
        ASSERT_TRUE(load(window, write(QString::fromLatin1(c.file), c.bytes)));
        // The search runs on the text as shown. Finding "&j;" or "&e;&n;" there means that the
        // references were left as written and not replaced by their content.
        EXPECT_TRUE(findWord(*window.document(), QString::fromUtf8(c.shown), 0));
        EXPECT_TRUE(window.xmlBar[1]->text().startsWith(QLatin1String(c.status)))
            << window.xmlBar[1]->text().toStdString();
        window.PageControl1->setCurrentIndex(1);
        window.XmlTree->expandAll();
        EXPECT_GT(window.treeModel().rowsMade(), 0);
        window.PageControl1->setCurrentIndex(0);

        window.BitBtn2Click();
        ASSERT_EQ(user.texts().size(), 1);
        EXPECT_TRUE(user.texts()[0].startsWith(QString::fromUtf8(c.validation)))
            << user.texts()[0].toStdString();
        EXPECT_TRUE(user.texts()[0].contains(QLatin1String(c.cause))) << user.texts()[0].toStdString();

        window.BitBtn3Click();
        EXPECT_EQ(previewed.size(), c.reported ? 1u : 0u);
        // A refused report repeats the validation's message as a second one; a report that is
        // shown adds none.
        EXPECT_EQ(user.texts().size(), c.reported ? 1 : 2);
        if (!c.reported) {
            EXPECT_EQ(user.texts().value(1), user.texts()[0]);
        }
        // The window and user are new for each file but this list is the fixture's, so it is
        // emptied for the count of the next case. It also frees the reports made from the large
        // files.
        previewed.clear();
    }
    EXPECT_EQ(loader.requests(), 0);
}

// What is no file at all, or is one no more when "Validar" runs, is said so; the file shown stays.
TEST_F(HostileFiles, FoldersPipesAndFilesGoneOrCutShort) {
    const QString folder = dir.file(QStringLiteral("pasta.xml"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.file(QStringLiteral("pipe.xml"));
    // Opening a pipe to read waits for a writer, and here none will come. The viewer therefore has
    // to look at what the path is before opening it, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {folder, pipe}) {
        test::ScriptedInteraction user;
        TFormXmlEdit window(services(user));
        EXPECT_FALSE(load(window, path));
        // The refused name is not kept and no file is shown, so the validation has to ask for one.
        // The dismissed dialog gives the second of the two expected messages.
        user.choose(QString());
        window.BitBtn2Click();
        EXPECT_EQ(user.texts().join(QLatin1Char('|')).toStdString(),
                  QStringLiteral("O Arquivo \"%1\" não é um arquivo comum (é uma pasta, um pipe ou um "
                                 "dispositivo)!|Informe qual xml você deseja validar!")
                      .arg(path)
                      .toStdString());
        EXPECT_EQ(window.document(), nullptr);
    }

    const QByteArray valid = golden("monthly/balancete.xml");
    const QString path = dir.file(QStringLiteral("balancete.xml"));
    // The first two changes leave a regular file, which is read again and found broken. The last
    // two leave nothing that can be read, so the viewer asks for another file. The line of the cut
    // document depends on where its half falls, so the expected text stops before the number.
    const struct {
        const char* change;
        std::function<void()> apply;
        QString said;
    } changes[] = {
        {"emptied", [&] { QFile::resize(path, 0); }, QStringLiteral("Arquivo inválido! \rLINHA:1\r")},
        {"cut in two", [&] { QFile::resize(path, valid.size() / 2); },
         QStringLiteral("Arquivo inválido! \rLINHA:")},
        {"deleted", [&] { QFile::remove(path); }, QStringLiteral("Informe qual xml você deseja validar!")},
        {"a pipe now",
         [&] {
             QFile::remove(path);
             ::mkfifo(QFile::encodeName(path).constData(), 0600);
         },
         QStringLiteral("Informe qual xml você deseja validar!")},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // The case before may have left a pipe under this name, or nothing at all. Writing into a
        // pipe would wait for a reader, so the name is cleared first.
        QFile::remove(path);
        write(QStringLiteral("balancete.xml"), valid);
        WorkingUser user;
        TFormXmlEdit window(services(user));
        ASSERT_TRUE(load(window, path));
        c.apply();
        window.BitBtn2Click();
        ASSERT_EQ(user.texts().size(), 1);
        EXPECT_TRUE(user.texts()[0].startsWith(c.said)) << user.texts()[0].toStdString();
        ASSERT_NE(window.document(), nullptr);
        // With the file gone the dialog opens once and is answered with an empty name, and the
        // window keeps the whole document it had read. With the file merely shortened, the window
        // shows the new content and its parse error.
        if (c.said.startsWith(QStringLiteral("Informe"))) {
            EXPECT_EQ(user.fileDialogs, 1);
            EXPECT_EQ(window.document()->size(), valid.size());
        } else {
            EXPECT_EQ(window.xmlBar[1]->text().left(9), QStringLiteral("Erro em: "));
        }
    }
}

} // namespace
