#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace audesp {
class UserInteraction;
}

namespace audesp::generation {

// The state images of the file log, by their index in the legend (each window words its own
// legend: the monthly window's first reads "Dados incorretos no arquivo XML", the planning
// window's "Problemas ao Criar o Arquivo XML").
enum class LogImage {
    Incorrect = 0,        // a problem in the section
    Generated = 1,        // "Arquivo Gerado com Sucesso"
    Filling = 2,          // "Arquivo sendo Preenchido"
    RetrievalProblem = 3, // "Problemas ao Recuperar os Dados"
};

// The two tabs of the window's log pages.
enum class LogTab { Files = 0, Errors = 1 };

// One row of the file log: one section of a document.
struct FileLogRow {
    QString name;        // "Nome": the document being written when the row was added
    QString records;     // "Regs.": the section's record count
    QString description; // "Descrição"
    LogImage image = LogImage::Filling;
};

// What a generation run shows while it runs: the file log (one row per section, with its state
// image), the error log, the two progress counts, the name of the document being written and the
// cancel request. The window mirrors it through the signals; tests read it directly. Window thread
// only. The error log decides the run's end: any error in it and nothing is recorded. Warnings
// (a row with nothing at stake) stand in the same log, in their order, but are kept apart and
// decide nothing: the user sees them, the printed log keeps them, and the run records.
class RunLog : public QObject {
    Q_OBJECT
public:
    explicit RunLog(UserInteraction& ui, QObject* parent = nullptr);

    // Both logs emptied, as a run does before its first document.
    void clear();

    // lblarqatu: the document being written; every new row takes it as its name.
    void setCurrentDocument(const QString& name);
    const QString& currentDocument() const { return m_currentDocument; }

    // Progresso: rows of the current section.
    void setSectionTotal(int total);
    void stepSection();
    // The section's count set as it is: a value row of a section (Insere starts the count again)
    // goes on from where the section was.
    void setSectionDone(int done);
    int sectionTotal() const { return m_sectionTotal; }
    int sectionDone() const { return m_sectionDone; }
    // Progtotal: sections of the whole run.
    void setRunTotal(int total);
    int runTotal() const { return m_runTotal; }
    int runDone() const { return m_runDone; }
    // The run is over: both bars full, whatever share of the planned sections and of the last
    // section's rows it went through, a last section without rows (or none at all) too.
    void completeRun();
    // completeRun() was the last count.
    bool runComplete() const { return m_runComplete; }

    // Insere: a new row for a section (the current document, the section's record count, the
    // description) in the window's first state (see setNewRowImage); it becomes the current row.
    // Returns its index.
    int Insere(const QString& descricao);
    // Many rows at once, each `descriptions`' line under the current document in `image`, told to the
    // window in one go (rowsAdded): a repair of tens of thousands of journal rows lists each one.
    // The last becomes the current row.
    void insertRows(const QStringList& descriptions, LogImage image);
    // The state a new row starts in: "being filled" unless the window says otherwise.
    void setNewRowImage(LogImage image) { m_newRowImage = image; }
    // The current row (`i`); -1 before the first row.
    int current() const { return m_current; }
    void setImage(int row, LogImage image);
    // The image of the current row; nothing when there is none.
    void setCurrentImage(LogImage image);
    const std::vector<FileLogRow>& rows() const { return m_rows; }

    // Memo1: one problem a line; a text broken by carriage returns (a box's) adds one line per line.
    void addError(const QString& line);
    const QStringList& errors() const { return m_errors; }
    bool hasErrors() const { return !m_errors.isEmpty(); }
    // A warning: a line of the log, marked "AVISO: " (added when it lacks it), that hasErrors()
    // ignores. Broken into lines as addError's.
    void addWarning(const QString& line);
    const QStringList& warnings() const { return m_warnings; }
    bool hasWarnings() const { return !m_warnings.isEmpty(); }

    // A note: a line of the log telling what the run did (the journal rows it filled or rewrote,
    // counted), standing among the errors and warnings in its order and printed with them; it is
    // neither, and decides nothing.
    void addNote(const QString& line);
    const QStringList& notes() const { return m_notes; }

    // The Cancel button's request (btngerar.Tag = 1).
    void requestCancel();
    void clearCancel() { m_cancel = false; }
    bool cancelRequested() const { return m_cancel; }
    // CONTINUA: false when the user confirms a pending cancel at "Cancelar?"; answering No
    // withdraws the request. Without a request, true at once.
    bool CONTINUA();

    // LBLREF: the month text and exercise the run is for, printed with the error log.
    void setReference(const QString& reference) { m_reference = reference; }
    const QString& reference() const { return m_reference; }

    // Asks the window to bring a log page to the front.
    void showTab(LogTab tab) { emit tabRequested(static_cast<int>(tab)); }

    UserInteraction& ui() const { return m_ui; }

signals:
    void cleared();
    void rowAdded(int row);
    void rowsAdded(int first, int count);
    void rowChanged(int row);
    void errorAdded(const QString& line);
    void warningAdded(const QString& line);
    void noteAdded(const QString& line);
    void progressChanged();
    void currentDocumentChanged(const QString& name);
    void tabRequested(int tab);

private:
    UserInteraction& m_ui;
    std::vector<FileLogRow> m_rows;
    QStringList m_errors;
    QStringList m_warnings;
    QStringList m_notes;
    QString m_currentDocument;
    QString m_reference;
    int m_current = -1;
    LogImage m_newRowImage = LogImage::Filling;
    int m_sectionTotal = 0;
    int m_sectionDone = 0;
    int m_runTotal = 0;
    int m_runDone = 0;
    bool m_cancel = false;
    bool m_runComplete = false;
};

// How a run that recorded with warnings in its log ends: a success that points at them.
QString succeededWithWarnings();

} // namespace audesp::generation
