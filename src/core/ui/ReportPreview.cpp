#include "core/ui/ReportPreview.h"

#include "core/report/ReportPainter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <optional>
#include <stdexcept>

namespace audesp::ui {

ReportPreviewDialog::ReportPreviewDialog(report::LaidOutReport pages, const QString& pdfName, QWidget* parent)
    : QPrintPreviewDialog(parent), m_pages(std::move(pages)), m_pdfName(pdfName) {
    // Most of the screen, for a window manager that does not maximise a dialog (it would keep the
    // size of the tool bar alone).
    if (const QScreen* shown = screen()) {
        const QSize area = shown->availableGeometry().size();
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // The layout already holds the margins: the printer paints on the whole sheet.
    QPrinter* sheet = printer();
    sheet->setFullPage(true);
    sheet->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     m_pages.orientation == report::Orientation::Landscape
                                         ? QPageLayout::Landscape
                                         : QPageLayout::Portrait,
                                     QMarginsF()));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintPages);
    if (QPrintPreviewWidget* preview = previewWidget()) {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(1.0);
    }
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        QAction* save = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                           QStringLiteral("Salvar PDF"));
        save->setObjectName(QStringLiteral("salvarPdf"));
        connect(save, &QAction::triggered, this, &ReportPreviewDialog::askAndSavePdf);
    }
}

QPrintPreviewWidget* ReportPreviewDialog::previewWidget() const {
    return findChild<QPrintPreviewWidget*>();
}

void ReportPreviewDialog::paintPages(QPrinter* target) {
    QPainter painter(target);
    for (std::size_t i = 0; i < m_pages.pages.size(); ++i) {
        if (i > 0)
            target->newPage();
        report::paintPage(painter, m_pages.pages[i]);
    }
}

bool ReportPreviewDialog::saveAsPdf(const QString& path) {
    try {
        report::writePdf(m_pages, path, windowTitle());
        return true;
    } catch (const std::runtime_error&) {
        QMessageBox::warning(
            this, QStringLiteral("AUDESP"),
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
}

void ReportPreviewDialog::askAndSavePdf() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), m_pdfName,
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        saveAsPdf(path);
}

void previewReport(const report::Report& report, const report::ReportContext& context, QWidget* parent,
                   UserInteraction* ui) {
    std::optional<report::LaidOutReport> pages;
    if (ui) {
        try {
            ui->runWork(QStringLiteral("Montando páginas..."), [&](WorkProgress& progress) {
                pages = report::layOut(report, context, [&progress](qint64 done, qint64 total) {
                    progress.total = total;
                    progress.done = done;
                    return !progress.cancelRequested;
                });
            });
        } catch (const report::LayoutCancelled&) {
            return;
        }
    } else {
        pages = report::layOut(report, context);
    }
    const QString base = QFileInfo(context.fileName).completeBaseName();
    ReportPreviewDialog dialog(std::move(*pages),
                               (base.isEmpty() ? QStringLiteral("relatorio") : base) + QStringLiteral(".pdf"),
                               parent);
    dialog.setWindowTitle(report.definition.title);
    dialog.exec();
}

} // namespace audesp::ui
