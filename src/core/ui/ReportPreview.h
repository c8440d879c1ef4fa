#pragma once

#include "core/app/UserInteraction.h"
#include "core/report/ReportLayout.h"

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace audesp::ui {

class PageView;

// The preview of laid-out report pages, opened maximised at 100 %: one page shown at a time and
// unpacked only when shown, so that a report of thousands of pages is never held drawn. Its tool
// bar moves between pages, prints ("Imprimir") and saves the pages as a PDF file ("Salvar PDF").
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `pdfName` is the file name the save dialog proposes.
    ReportPreviewDialog(report::PagedReport pages, const QString& pdfName, QWidget* parent = nullptr);

    int pageCount() const { return m_pages.pageCount(); }
    // The page shown, from 0.
    int currentPage() const { return m_current; }
    void showPage(int index);
    // Writes the pages to `path`; false, after telling the user, when the file cannot be written.
    bool saveAsPdf(const QString& path);
    // Paints every page on `printer`, one page unpacked at a time; false when it cannot print.
    bool print(QPrinter& printer);

private:
    void askAndPrint();
    void askAndSavePdf();

    report::PagedReport m_pages;
    QString m_pdfName;
    int m_current = -1;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageNumber = nullptr;
    QLabel* m_pageCount = nullptr;
};

// Lays the report out and previews it (modal). What the windows call to print a report. With `ui`
// the pages are laid out on a worker under its wait window, with progress and cancel (a cancel
// shows nothing).
void previewReport(const report::Report& report, const report::ReportContext& context, QWidget* parent,
                   UserInteraction* ui = nullptr);

} // namespace audesp::ui
