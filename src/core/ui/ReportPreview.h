#pragma once

#include "core/app/UserInteraction.h"
#include "core/report/ReportLayout.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace audesp::ui {

class PageView;

// The preview of laid-out report pages, opened maximised at 100 %: one page shown at a time and
// unpacked only when shown, so that a report of thousands of pages is never held drawn. Its tool
// bar moves between pages, prints ("Imprimir") and saves the pages as a PDF file ("Salvar PDF"),
// both painted on a worker under the wait window, with its progress and cancel.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `pdfName` is the file the save dialog proposes, with its folder. `ui` shows the wait window of printing
    // and saving and tells the user when a file cannot be written; none: the dialog's own boxes.
    ReportPreviewDialog(report::PagedReport pages, const QString& pdfName, QWidget* parent = nullptr,
                        UserInteraction* ui = nullptr);
    ~ReportPreviewDialog() override;

    int pageCount() const { return m_pages.pageCount(); }
    // The page shown, from 0.
    int currentPage() const { return m_current; }
    void showPage(int index);
    // Writes the pages to `path`; false, after telling the user, when the file cannot be written,
    // and false, the file as it was, when the user cancelled.
    bool saveAsPdf(const QString& path);
    // Paints the pages the printer's range names (every page when it names none) on `printer`, one
    // page unpacked at a time; false when it cannot print or the user cancelled (the job is
    // aborted). A print into a PDF file replaces the file only once written whole: cancelled or
    // failed, it leaves the file that was there (none when there was none), a failure told.
    bool print(QPrinter& printer);

private:
    void askAndPrint();
    void askAndSavePdf();
    UserInteraction& ui();

    std::unique_ptr<UserInteraction> m_ownUi;
    UserInteraction* m_ui = nullptr;
    report::PagedReport m_pages;
    QString m_pdfName;
    int m_current = -1;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageNumber = nullptr;
    QLabel* m_pageCount = nullptr;
};

// Lays the report out and previews it (modal). What the windows call to print a report. The pages
// are laid out on a worker under the wait window of `ui` (none: the window's own), with progress
// and cancel (a cancel shows nothing). "Salvar PDF" proposes the report's own name (or the name of
// the file it is about) in the context's documents' folder.
void previewReport(const report::Report& report, const report::ReportContext& context, QWidget* parent,
                   UserInteraction* ui = nullptr);

} // namespace audesp::ui
