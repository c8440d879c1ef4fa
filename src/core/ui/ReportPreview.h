#pragma once

#include "core/app/UserInteraction.h"
#include "core/report/ReportLayout.h"

#include <QPrintPreviewDialog>
#include <QString>

class QPrinter;
class QPrintPreviewWidget;

namespace audesp::ui {

// Qt's print preview over laid-out report pages, opened maximised at 100 %; its tool bar prints
// and, with the added "Salvar PDF" button, saves the pages as a PDF file.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `pdfName` is the file name the save dialog proposes.
    ReportPreviewDialog(report::LaidOutReport pages, const QString& pdfName, QWidget* parent = nullptr);

    QPrintPreviewWidget* previewWidget() const;
    // Writes the pages to `path`; false, after telling the user, when the file cannot be written.
    bool saveAsPdf(const QString& path);

private:
    void paintPages(QPrinter* printer);
    void askAndSavePdf();

    report::LaidOutReport m_pages;
    QString m_pdfName;
};

// Lays the report out and previews it (modal). What the windows call to print a report. With `ui`
// the pages are laid out on a worker under its wait window, with progress and cancel (a cancel
// shows nothing).
void previewReport(const report::Report& report, const report::ReportContext& context, QWidget* parent,
                   UserInteraction* ui = nullptr);

} // namespace audesp::ui
