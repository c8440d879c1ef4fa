#pragma once

#include "core/report/ReportDefinition.h"
#include "generation/RunLog.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTabWidget>

#include <array>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace audesp {
class FbAttachment;
}

namespace audesp::generation::ui {

// The pictures of the file log's four states, by LogImage.
using StateImages = std::array<QIcon, 4>;

// The four state pictures of a log row, by `LogImage`: a warning triangle, a green tick, an
// hourglass and a document with a red cross.
StateImages stateImages();

// The two log pages of a generation window, mirroring its run log: "Log Arquivos", the file log
// lstArqs (one row per section, with its state picture, scrolled to the newest), and "Log Erros",
// the read-only error log Memo1 (its errors and warnings in their order) with the button BitBtn1 "Imprimir
// Erros" (the window connects it). The log asks for a page through tabRequested. Window thread.
class RunLogPages : public QTabWidget {
    Q_OBJECT
public:
    // `descriptionWidth` is the width of the column "Descrição" until rows come; `errorsHeading`,
    // when given, stands beside the print button.
    RunLogPages(RunLog& log, StateImages images, int descriptionWidth, const QString& errorsHeading = {},
                QWidget* parent = nullptr);

    QTreeWidget* lstArqs = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // The lines of the error log as shown, warnings included: what "Imprimir Erros" prints.
    QStringList errorLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Rows `first` to `first + count - 1` of the log, added to the view in one go.
    void addRows(int first, int count);
    void widenToShow(const QList<QTreeWidgetItem*>& items);
    // The columns over the log's width: the description whole (cut in its middle only where the
    // log is narrower than it), the name in the room left.
    void fitColumns();

    RunLog& m_log;
    StateImages m_images;
    int m_startingDescriptionWidth;
    int m_nameWidth = 0;        // the widest name of the rows, with its picture
    int m_nameWordWidth = 0;    // the widest end of a name that says its kind, with its picture
    int m_descriptionWidth = 0; // the widest description of the rows
};

// Mirrors the log's counts on a window's bars from now on (either may be null): `run` the sections
// of the whole run, `section` the rows of the section under way. From the run's end both are full,
// a last section without rows (or none at all) too.
void connectProgress(RunLog& log, QProgressBar* run, QProgressBar* section);

// The heading at the top of a generation window, in large bold letters.
QLabel* makeHeading(const QString& text);

// The legend of the state pictures: each picture beside its caption, one a line, by LogImage.
QWidget* makeStateLegend(const StateImages& images, const std::array<QString, 4>& captions);

// Shows a report in a print preview; the windows' default is Qt's (print or PDF).
using ReportPreview =
    std::function<void(const report::Report& report, const report::ReportContext& context, QWidget* parent)>;

// What a generation window's reports are printed with: the client's row (CADCLI) heading the pages,
// and the client's output folder of the exercise (DIR<year> of the section `cnpj` of AUDESP.INI),
// where "Salvar PDF" proposes the file.
report::ReportContext clientContext(FbAttachment& db, const QString& cnpj);

// "Imprimir Erros": the error log's lines under the client's header and the title of the error
// report; `reference`, when given, names the month the run was for. "Salvar PDF" proposes "Erros",
// the window's `subject` ("Movimentos Contabeis") and the reference as the file's name. `preview`
// empty: Qt's.
void printErrorLog(FbAttachment& db, const QString& cnpj, const QStringList& lines, const QString& reference,
                   const QString& subject, const ReportPreview& preview, QWidget* parent);

// A file name of `words`: blanks and what a folder name would break ('/', '\\', ':') as "_".
QString fileNameOf(const QString& words);

} // namespace audesp::generation::ui
