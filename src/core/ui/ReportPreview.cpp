/*
 * Shows laid-out report pages one at a time in a dialog, and prints them or writes them to a PDF.
 * previewReport lays the report out under the wait window and moves the result into the dialog,
 * where paging, printing and saving read that same set of pages. Long work goes through runWork
 * with a callback that carries the progress out and the cancel request back in. Output to a file
 * goes first to a temporary held by FileReplacement, and only a complete one is committed over the
 * target.
 */
#include "core/ui/ReportPreview.h"

#include "core/report/ReportPainter.h"
#include "core/settings/FileWrite.h"
#include "core/text/SystemError.h"
#include "core/ui/QtUserInteraction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace audesp::ui {

namespace {

// How far a layout or a painting got, told to the wait window; false once the user cancelled.
report::LayoutProgress toldTo(WorkProgress& progress) {
    // The callback keeps a reference to `progress`, so it must not be used after the runWork call
    // that supplied it.
    return [&progress](qint64 done, qint64 total) {
        progress.total = total;
        progress.done = done;
        return !progress.cancelRequested;
    };
}

// `why`: the refusal's own text, which names the file, its folder and the cause.
void tellCannotWrite(UserInteraction& ui, const QString& path, const QString& why = {}) {
    ui.warning(
        why.isEmpty()
            ? QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(path))
            : why,
        QStringLiteral("AUDESP"));
}

// Whether `path` holds a PDF written to its end: the printer's PDF writer says nothing of a write
// that failed (a full disk) and would leave the file cut short.
bool isWholePdf(const QString& path) {
    QFile file(path);
    // The size is tested first, so an empty or tiny file is refused before its ends are read.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    // The header is checked at offset 0, then the reading jumps to the last 32 bytes: offset 968
    // in a file of 1000 bytes. A file of 16 to 31 bytes would give a negative offset, which the
    // maximum turns into 0.
    if (!file.read(5).startsWith("%PDF-") || !file.seek(std::max<qint64>(0, file.size() - 32)))
        return false;
    // Trimming drops the line break that may follow the end marker.
    return file.readAll().trimmed().endsWith("%%EOF");
}

// Points a printer that prints into a file at another file for the scope.
class OutputFileFor {
public:
    // The old name is read in the initialiser list, before the body replaces it. The printer is
    // held by reference and must outlive this object.
    OutputFileFor(QPrinter& printer, const QString& path)
        : m_printer(printer), m_was(printer.outputFileName()) {
        m_printer.setOutputFileName(path);
    }
    ~OutputFileFor() { m_printer.setOutputFileName(m_was); }
    OutputFileFor(const OutputFileFor&) = delete;
    OutputFileFor& operator=(const OutputFileFor&) = delete;

private:
    QPrinter& m_printer;
    QString m_was;
};

} // namespace

// One page on a sheet of its paper's size at the screen's resolution.
class PageView : public QWidget {
public:
    explicit PageView(QSizeF paperMm, QWidget* parent = nullptr) : QWidget(parent) {
        // Millimetres become pixels through 25.4 mm to the inch: at 96 dpi an A4 sheet of 210 x
        // 297 mm gives 794 x 1123 pixels.
        setFixedSize(qRound(paperMm.width() * logicalDpiX() / 25.4),
                     qRound(paperMm.height() * logicalDpiY() / 25.4));
    }
    void setPage(report::Page page) {
        m_page = std::move(page);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        report::paintPage(painter, m_page);
    }

private:
    report::Page m_page;
};

ReportPreviewDialog::ReportPreviewDialog(report::PagedReport pages, const QString& pdfName, QWidget* parent,
                                         UserInteraction* ui)
    : QDialog(parent), m_ui(ui), m_pages(std::move(pages)), m_pdfName(pdfName) {
    // Without an interaction from the caller the dialog owns one whose boxes have the dialog as
    // parent. One from the caller is only pointed at, so it must outlive the dialog.
    if (!m_ui) {
        m_ownUi = std::make_unique<QtUserInteraction>(this);
        m_ui = m_ownUi.get();
    }
    // Most of the screen, for a window manager that does not maximise a dialog (it would keep the
    // size of the tool bar alone).
    if (const QScreen* shown = screen()) {
        // Multiplying before dividing keeps the integer result exact: 1920 x 1040 gives 1728 x
        // 936.
        const QSize area = shown->availableGeometry().size();
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(toolBar);

    QAction* first =
        toolBar->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Primeira"));
    QAction* previous =
        toolBar->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Anterior"));
    m_pageNumber = new QSpinBox(toolBar);
    // The spin box counts from 1 while showPage counts from 0, hence the shifts by one between
    // them.
    m_pageNumber->setRange(1, std::max(1, pageCount()));
    toolBar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(QStringLiteral(" de %1 ").arg(pageCount()), toolBar);
    toolBar->addWidget(m_pageCount);
    QAction* next =
        toolBar->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Próxima"));
    QAction* last =
        toolBar->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Última"));
    previous->setShortcut(QKeySequence::MoveToPreviousPage);
    next->setShortcut(QKeySequence::MoveToNextPage);
    toolBar->addSeparator();
    QAction* print =
        toolBar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Imprimir"));
    print->setObjectName(QStringLiteral("imprimir"));
    QAction* save =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Salvar PDF"));
    save->setObjectName(QStringLiteral("salvarPdf"));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Created without a parent because setWidget hands it to the scroll area, which then deletes
    // it. Its size is fixed here once, from the paper size shared by the pages.
    m_view = new PageView(m_pages.paperSize);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    // The buttons need no range check of their own: showPage brings the index back into range, so
    // "Anterior" on the first page changes nothing.
    connect(first, &QAction::triggered, this, [this] { showPage(0); });
    connect(previous, &QAction::triggered, this, [this] { showPage(m_current - 1); });
    connect(next, &QAction::triggered, this, [this] { showPage(m_current + 1); });
    connect(last, &QAction::triggered, this, [this] { showPage(pageCount() - 1); });
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int number) { showPage(number - 1); });
    connect(print, &QAction::triggered, this, &ReportPreviewDialog::askAndPrint);
    connect(save, &QAction::triggered, this, &ReportPreviewDialog::askAndSavePdf);
    // m_current is still -1 here, so page 0 counts as a change and is drawn.
    showPage(0);
}

void ReportPreviewDialog::showPage(int index) {
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_current || index < 0)
        return;
    // Stored before the spin box is set: setValue emits valueChanged, which calls showPage again
    // with the same index, and that inner call must find it current and return.
    m_current = index;
    m_view->setPage(m_pages.page(index));
    m_pageNumber->setValue(index + 1);
    // Brings the top left corner back into view after the previous page was scrolled down.
    m_scroll->ensureVisible(0, 0);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

UserInteraction& ReportPreviewDialog::ui() {
    return *m_ui;
}

bool ReportPreviewDialog::print(QPrinter& printer) {
    // The layout already holds the margins: the printer paints on the whole sheet.
    printer.setFullPage(true);
    // Applied when printing starts, after the print dialog has closed, so A4, the report's
    // orientation and zero margins replace the layout chosen there.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      m_pages.orientation == report::Orientation::Landscape
                                          ? QPageLayout::Landscape
                                          : QPageLayout::Portrait,
                                      QMarginsF()));
    int first = 0;
    int last = pageCount() - 1;
    // The printer counts pages from 1 and the indexes here from 0. With 10 pages, a range of 3 to
    // 5 gives 2 to 4, and 3 to 20 gives 2 to 9. An end of 0 means the last page, and an end before
    // the start leaves just the first page of the range.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    // A print into a file is written beside it and put in place whole, as "Salvar PDF" writes:
    // a cancel or a failure leaves the file that was there.
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    std::optional<FileReplacement> replacement;
    std::optional<OutputFileFor> redirected;
    // With an empty target both optionals stay empty and the pages go straight to the printer.
    if (!target.isEmpty()) {
        try {
            replacement.emplace(target);
            // Runs before create, while this print has no temporary of its own in the folder. The
            // folder is that of the replacement's target, which need not be the one in `target`.
            removeLeftoverTemporaries(QFileInfo(replacement->target()).absolutePath());
            // create returns 0 on success and otherwise a system error number, thrown here so that
            // one handler tells the user of either kind of failure.
            if (const int failed = replacement->create())
                throw FileWriteError(replacement->shownName(), systemErrorText(failed), failed);
        } catch (const FileWriteError& e) {
            tellCannotWrite(ui(), target, QString::fromUtf8(e.what()));
            return false;
        }
        redirected.emplace(printer, replacement->temporaryPath());
    }
    // Both are set inside the work and read after runWork returns: `whole` when the pages were all
    // painted, `ended` when the painter closed without an error. If the painter cannot begin, both
    // stay false.
    bool whole = false;
    bool ended = false;
    const bool finished = ui().runWork(QStringLiteral("Imprimindo..."), [&](WorkProgress& progress) {
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        whole = report::paintPages(painter, printer, m_pages, first, last, toldTo(progress));
        // The abort must come before end, which would otherwise complete the job with the pages
        // painted so far.
        if (!whole)
            printer.abort();
        ended = painter.end();
    });
    if (!replacement)
        return whole && ended;
    // The printer gets its own file name back before the temporary is checked and put in place.
    redirected.reset();
    // A cancelled print leaves here without a message, and the uncommitted replacement leaves the
    // target alone.
    if (!whole || !finished)
        return false;
    // A successful end is not proof enough for a file, so the temporary is read back before it may
    // replace the target.
    if (!ended || !isWholePdf(replacement->temporaryPath())) {
        tellCannotWrite(ui(), target);
        return false;
    }
    try {
        replacement->commit();
    } catch (const FileWriteError& e) {
        tellCannotWrite(ui(), target, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool ReportPreviewDialog::saveAsPdf(const QString& path) {
    // Read before the work starts, because the worker must not touch the widget.
    const QString title = windowTitle();
    try {
        // Through a file put in place whole, as every file of the program: the old one stays until
        // the new one is whole, and a replaced file keeps its group and permissions, a link its target.
        FileReplacement replacement(path);
        removeLeftoverTemporaries(QFileInfo(replacement.target()).absolutePath());
        if (const int failed = replacement.create())
            throw FileWriteError(replacement.shownName(), systemErrorText(failed), failed);
        QFile file;
        // The descriptor belongs to the replacement. DontCloseHandle keeps it open when `file` is
        // closed, before the commit.
        if (!file.open(replacement.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            throw FileWriteError(path, file.errorString());
        bool whole = false;
        ui().runWork(QStringLiteral("Salvando Arquivo..."), [&](WorkProgress& progress) {
            whole = report::writePdf(m_pages, file, path, title, toldTo(progress));
        });
        // Covers a cancel, so nothing is told, and returning without a commit keeps the old file.
        if (!whole)
            return false;
        // Bytes still buffered may fail to be written only at this point, for example on a full
        // disk, so the check has to precede the commit.
        if (!file.flush() || file.error() != QFileDevice::NoError)
            throw FileWriteError(path, file.errorString());
        file.close();
        replacement.commit();
        return true;
    } catch (const FileWriteError& e) {
        tellCannotWrite(ui(), path, QString::fromUtf8(e.what()));
        return false;
    } catch (const std::runtime_error&) {
        // Other runtime errors are told with the general sentence instead of their own text.
        tellCannotWrite(ui(), path);
        return false;
    }
}

void ReportPreviewDialog::askAndPrint() {
    // A new printer for each request, so choices made in the dialog do not carry over to the next
    // print.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        print(printer);
}

void ReportPreviewDialog::askAndSavePdf() {
    const QString path =
        ui().chooseSaveFile(QStringLiteral("Salvar PDF"), m_pdfName, QStringLiteral("PDF (*.pdf)"));
    // An empty path means the user left the file dialog without choosing.
    if (!path.isEmpty())
        saveAsPdf(path);
}

void previewReport(const report::Report& report, const report::ReportContext& context, QWidget* parent,
                   UserInteraction* ui) {
    QtUserInteraction windows(parent);
    UserInteraction& user = ui ? *ui : windows;
    std::optional<report::PagedReport> pages;
    try {
        user.runWork(QStringLiteral("Montando páginas..."), [&](WorkProgress& progress) {
            // The result is stored in an optional outside the work, as the pages exist only once
            // the layout has ended.
            pages = report::layOutPaged(report, context, toldTo(progress));
        });
    } catch (const report::LayoutCancelled&) {
        return;
    }
    // The report's own name comes first, then the file's name without its last suffix
    // ("conta.01.txt" gives "conta.01"), then "relatorio".
    const QString base = report.definition.pdfName.isEmpty() ? QFileInfo(context.fileName).completeBaseName()
                                                             : report.definition.pdfName;
    const QString pdfName = (base.isEmpty() ? QStringLiteral("relatorio") : base) + QStringLiteral(".pdf");
    // The dialog receives `ui` and not `user`: when there is none it makes its own, so its boxes
    // belong to the preview and not to the window behind it.
    ReportPreviewDialog dialog(
        std::move(*pages),
        context.documentsFolder.isEmpty() ? pdfName : QDir(context.documentsFolder).filePath(pdfName), parent,
        ui);
    // saveAsPdf passes this window title to the PDF writer too.
    dialog.setWindowTitle(report.definition.title);
    dialog.exec();
}

} // namespace audesp::ui
