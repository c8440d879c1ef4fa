#include "core/ui/ReportPreview.h"
#include "core/report/ErrorLogReport.h"
#include "core/report/ReportPainter.h"
#include "core/ui/QtUserInteraction.h"
#include "core/ui/TFrmAguarde.h"
#include "support/FileConditions.h"
#include "support/GuiApplication.h"
#include "support/Poll.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

using namespace audesp;

namespace {

class ReportPreview : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    static report::Report longLog() {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("Erro %1").arg(i);
        return report::errorLogReport(lines, QStringLiteral("OUTUBRO/2014"));
    }
    // Some hundreds of pages: long enough to be cancelled while laid out or painted.
    static report::Report largeLog() {
        QStringList lines;
        for (int i = 1; i <= 20000; ++i)
            lines << QStringLiteral("Erro %1 com um texto comprido que ocupa a linha inteira").arg(i);
        return report::errorLogReport(lines, QStringLiteral("OUTUBRO/2014"));
    }

    report::ReportContext context{{QStringLiteral("PREFEITURA"), QStringLiteral("1"), QStringLiteral("RUA")},
                                  QDateTime(QDate(2014, 11, 3), QTime(9, 0)),
                                  QStringLiteral("AUDESP.xml")};
};

TFrmAguarde* shownWaitWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* aguarde = qobject_cast<TFrmAguarde*>(top); aguarde && aguarde->isVisible())
            return aguarde;
    return nullptr;
}

// Pages of a PDF file written by the program.
int pdfPages(const QByteArray& pdf) {
    return int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page\r")) + int(pdf.count("/Type /Page "));
}

// The preview unpacks only the page it shows, yet prints and saves every page.
TEST_F(ReportPreview, ShowsOnePageAtATimeAndPrintsAndSavesThemAll) {
    const report::LaidOutReport laid = report::layOut(longLog(), context);
    ASSERT_GT(laid.pages.size(), 2u);
    ui::ReportPreviewDialog dialog(report::layOutPaged(longLog(), context), QStringLiteral("erros.pdf"));
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.pageCount(), static_cast<int>(laid.pages.size()));
    EXPECT_EQ(dialog.currentPage(), 0);
    QAction* next = nullptr;
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Próxima"))
            next = action;
    ASSERT_NE(next, nullptr);
    next->trigger();
    EXPECT_EQ(dialog.currentPage(), 1);
    dialog.showPage(dialog.pageCount() + 5);
    EXPECT_EQ(dialog.currentPage(), dialog.pageCount() - 1);
    EXPECT_NE(dialog.findChild<QAction*>(QStringLiteral("salvarPdf")), nullptr);
    EXPECT_NE(dialog.findChild<QAction*>(QStringLiteral("imprimir")), nullptr);

    test::TempDir dir;
    ASSERT_TRUE(dialog.saveAsPdf(dir.file(QStringLiteral("erros.pdf"))));
    const QByteArray saved = dir.read(QStringLiteral("erros.pdf"));
    EXPECT_TRUE(saved.startsWith("%PDF"));
    report::writePdf(laid, dir.file(QStringLiteral("todas.pdf")));
    EXPECT_EQ(pdfPages(saved), pdfPages(dir.read(QStringLiteral("todas.pdf"))));
    EXPECT_EQ(pdfPages(saved), dialog.pageCount());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("impresso.pdf")));
    ASSERT_TRUE(dialog.print(printer));
    EXPECT_EQ(pdfPages(dir.read(QStringLiteral("impresso.pdf"))), dialog.pageCount());
    // The pages the print dialog chose, and only those.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setOutputFileName(dir.file(QStringLiteral("duas.pdf")));
    ASSERT_TRUE(dialog.print(printer));
    EXPECT_EQ(pdfPages(dir.read(QStringLiteral("duas.pdf"))), 2);
    dialog.close();
}

// Where the window manager leaves the dialog as it is, it opens at most of the screen.
TEST_F(ReportPreview, OpensAtAReadableSize) {
    ui::ReportPreviewDialog dialog(report::layOutPaged(longLog(), context), QStringLiteral("erros.pdf"));
    ASSERT_NE(dialog.screen(), nullptr);
    const QSize area = dialog.screen()->availableGeometry().size();
    EXPECT_GE(dialog.width(), area.width() * 85 / 100);
    EXPECT_GE(dialog.height(), area.height() * 85 / 100);
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
}

// The preview is closed once it is the modal window, however long the pages took to lay out under
// the wait window (which is modal first and must be left alone).
TEST_F(ReportPreview, PreviewReportOpensModallyWithTheTitle) {
    QString shownTitle;
    test::pollDuring(
        [&] {
            if (auto* dialog = qobject_cast<ui::ReportPreviewDialog*>(QApplication::activeModalWidget())) {
                shownTitle = dialog->windowTitle();
                dialog->close();
            }
        },
        [&] { ui::previewReport(longLog(), context, nullptr); });
    EXPECT_EQ(shownTitle, QStringLiteral("RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS AUDESP"));
}

// "Salvar PDF" proposes, in the documents' folder, the report's own name, or for a report of a file
// the file's name; never a name every report would share.
TEST_F(ReportPreview, SavePdfProposesANameByTheReport) {
    test::TempDir dir;
    report::Report named = longLog();
    named.definition.pdfName = QStringLiteral("Erros_Movimentos_Contabeis_Março_2016");
    report::ReportContext about = context;
    about.documentsFolder = dir.path();
    const report::ReportContext noFile{about.client, about.printedAt, QStringLiteral("XML"), dir.path()};
    const struct {
        const char* name;
        report::Report report;
        report::ReportContext context;
        QString proposed;
    } cases[] = {
        {"a report with its own name", named, noFile,
         dir.file(QStringLiteral("Erros_Movimentos_Contabeis_Março_2016.pdf"))},
        {"a report of a file", longLog(), about, dir.file(QStringLiteral("AUDESP.pdf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedInteraction user;
        user.choose(QString());
        bool saveOffered = false;
        test::pollDuring(
            [&] {
                auto* dialog = qobject_cast<ui::ReportPreviewDialog*>(QApplication::activeModalWidget());
                if (!dialog || saveOffered)
                    return;
                saveOffered = true;
                dialog->findChild<QAction*>(QStringLiteral("salvarPdf"))->trigger();
                dialog->close();
            },
            [&] { ui::previewReport(c.report, c.context, nullptr, &user); });
        EXPECT_EQ(user.filesProposed(), QStringList{c.proposed});
    }
}

// With the user's interaction the pages are laid out under the wait window, whose cancel ends the
// layout and shows nothing; left alone, the preview opens.
TEST_F(ReportPreview, PagesAreLaidOutUnderTheWaitWindowWhichCancels) {
    const report::Report large = largeLog();
    QtUserInteraction user;
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        bool waited = false;
        QString shown;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (TFrmAguarde* aguarde = shownWaitWindow()) {
                waited = true;
                if (cancel && aguarde->cancelar()->isEnabled())
                    aguarde->cancelar()->click();
            }
            if (auto* dialog = qobject_cast<ui::ReportPreviewDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                dialog->close();
            }
        });
        poll.start();
        ui::previewReport(large, context, nullptr, &user);
        poll.stop();
        EXPECT_TRUE(waited);
        EXPECT_EQ(shown.isEmpty(), cancel) << shown.toStdString();
    }
}

// Printing and "Salvar PDF" paint the pages under the wait window, with its progress and its
// cancel: a cancelled save leaves the file that was there, a cancelled print leaves no output;
// left alone, every page comes out.
TEST_F(ReportPreview, PrintAndPdfPaintUnderTheWaitWindowWhichCancels) {
    const report::Report large = largeLog();
    QtUserInteraction user;
    ui::ReportPreviewDialog dialog(report::layOutPaged(large, context), QStringLiteral("erros.pdf"), nullptr,
                                   &user);
    ASSERT_GT(dialog.pageCount(), 100);
    test::TempDir dir;
    dir.write(QStringLiteral("salvo.pdf"), "%PDF-anterior");
    const QString printed = dir.file(QStringLiteral("impresso.pdf"));
    const std::function<bool()> outputs[] = {
        [&] { return dialog.saveAsPdf(dir.file(QStringLiteral("salvo.pdf"))); },
        [&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return dialog.print(printer);
        },
    };
    for (const bool cancel : {true, false}) {
        for (const auto& output : outputs) {
            SCOPED_TRACE(cancel);
            int progressSeen = 0;
            bool waited = false;
            QTimer poll;
            poll.setInterval(1);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (TFrmAguarde* aguarde = shownWaitWindow()) {
                    waited = true;
                    progressSeen = std::max(progressSeen, aguarde->progresso()->value());
                    if (cancel && aguarde->cancelar()->isEnabled() && progressSeen > 0)
                        aguarde->cancelar()->click();
                }
            });
            poll.start();
            const bool done = output();
            poll.stop();
            EXPECT_TRUE(waited);
            EXPECT_GT(progressSeen, 0);
            EXPECT_EQ(done, !cancel);
        }
        if (cancel) {
            EXPECT_EQ(dir.read(QStringLiteral("salvo.pdf")), "%PDF-anterior");
            EXPECT_FALSE(QFileInfo::exists(printed));
        } else {
            EXPECT_EQ(pdfPages(dir.read(QStringLiteral("salvo.pdf"))), dialog.pageCount());
            EXPECT_EQ(pdfPages(dir.read(QStringLiteral("impresso.pdf"))), dialog.pageCount());
        }
    }
}

// "Salvar PDF" over a file others share keeps what they share it by, as a print into a file does:
// its group and permissions, and a link to it stays a link, the file it names taking the pages.
TEST_F(ReportPreview, SavedAndPrintedPdfsKeepTheReplacedFilesGroupPermissionsAndLink) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give a file another group";
    test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("compartilhada")));
    const QString shared = dir.file(QStringLiteral("compartilhada/erros.pdf"));
    const QString link = dir.file(QStringLiteral("erros.pdf"));
    ASSERT_TRUE(QFile::link(shared, link));
    test::ScriptedInteraction user;
    ui::ReportPreviewDialog dialog(report::layOutPaged(longLog(), context), QStringLiteral("erros.pdf"),
                                   nullptr, &user);
    const std::pair<const char*, std::function<bool(const QString&)>> outputs[] = {
        {"Salvar PDF", [&](const QString& path) { return dialog.saveAsPdf(path); }},
        {"Imprimir para arquivo", [&](const QString& path) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(path);
             return dialog.print(printer);
         }}};
    for (const auto& [what, output] : outputs) {
        SCOPED_TRACE(what);
        QFile::remove(shared);
        dir.write(QStringLiteral("compartilhada/erros.pdf"), "%PDF-anterior");
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, 51000), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0664), 0);
        ASSERT_TRUE(output(link));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(pdfPages(dir.read(QStringLiteral("compartilhada/erros.pdf"))), dialog.pageCount());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &status), 0);
        EXPECT_EQ(status.st_gid, 51000u);
        EXPECT_EQ(status.st_mode & 07777, 0664u);
    }
    EXPECT_TRUE(user.messages().empty());
}

// A user who presses "Cancelar" on the wait window of the step `cancels` as it begins: the step
// sees the cancel after its first page.
class CancellingUser : public test::ScriptedInteraction {
public:
    bool runWork(const QString& message, const std::function<void(WorkProgress&)>& work) override {
        WorkProgress progress;
        progress.cancelRequested = message == cancels;
        work(progress);
        return !progress.cancelRequested;
    }
    QString cancels;
};

// Printing onto a PDF file that is there ("Imprimir para arquivo (PDF)", "Sim" to overwrite) keeps
// it, byte for byte, until the whole print is written beside it: a cancel, a folder that refuses
// new files or a disk that fills up leave it as it was (the last two told to the user); a print
// that ends replaces it.
TEST_F(ReportPreview, PrintOntoAnExistingPdfFileKeepsItUntilThePrintIsWhole) {
    enum class Condition { None, Cancel, FolderRefuses, DiskFull };
    const struct {
        Condition condition;
        bool printed;
    } cases[] = {
        {Condition::FolderRefuses, false},
        {Condition::DiskFull, false},
        {Condition::None, true},
        {Condition::Cancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.condition));
        test::TempDir dir;
        const QByteArray earlier = "%PDF-1.4 anterior";
        dir.write(QStringLiteral("printed.pdf"), earlier);
        const QString target = dir.file(QStringLiteral("printed.pdf"));
        CancellingUser user;
        if (c.condition == Condition::Cancel)
            user.cancels = QStringLiteral("Imprimindo...");
        ui::ReportPreviewDialog dialog(report::layOutPaged(longLog(), context), QStringLiteral("erros.pdf"),
                                       nullptr, &user);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        const QByteArray folder = QFile::encodeName(dir.path());
        if (c.condition == Condition::FolderRefuses) {
            ASSERT_EQ(chmod(folder.constData(), 0555), 0);
        }
        bool printed = false;
        {
            std::optional<test::PermissionBitsHold> bits;
            std::optional<test::FileSizeLimit> limit;
            if (c.condition == Condition::FolderRefuses)
                bits.emplace();
            if (c.condition == Condition::DiskFull)
                limit.emplace(2048);
            printed = dialog.print(printer);
        }
        chmod(folder.constData(), 0755);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(printer.outputFileName(), target);
        const QString told = user.texts().join(QLatin1Char('|'));
        // A folder that refuses the file is named with the cause.
        if (c.condition == Condition::FolderRefuses)
            EXPECT_EQ(told,
                      QStringLiteral("Não foi possível gravar o arquivo %1: Permissão negada").arg(target));
        else if (c.condition == Condition::DiskFull)
            EXPECT_EQ(told, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(target));
        else
            EXPECT_EQ(told, QString());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"printed.pdf"});
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the file is gone";
        const QByteArray now = file.readAll();
        if (c.printed) {
            EXPECT_TRUE(now.startsWith("%PDF"));
            EXPECT_EQ(pdfPages(now), dialog.pageCount());
        } else {
            EXPECT_EQ(now, earlier);
        }
    }
}

} // namespace
