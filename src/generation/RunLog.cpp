/*
 * Holds a run's rows, error, warning and note lines, progress counts and cancel request in memory,
 * and tells listeners of a change by a signal. Each value is stored before the signal that
 * announces it, so a slot reading the log back finds the new state. setSectionTotal has to come
 * before Insere or insertRows, because both copy the current total into the new row's records
 * text. Any count set or stepped after completeRun withdraws the run-complete mark again.
 */
#include "generation/RunLog.h"

#include "core/app/UserInteraction.h"

#include <QRegularExpression>

namespace audesp::generation {

RunLog::RunLog(UserInteraction& ui, QObject* parent) : QObject(parent), m_ui(ui) {}

// The progress counts, the document name, the reference and a pending cancel request survive this;
// they have their own setters.
void RunLog::clear() {
    m_runComplete = false;
    m_rows.clear();
    m_errors.clear();
    m_warnings.clear();
    m_notes.clear();
    m_current = -1;
    emit cleared();
}

void RunLog::setCurrentDocument(const QString& name) {
    m_currentDocument = name;
    emit currentDocumentChanged(name);
}

void RunLog::setSectionTotal(int total) {
    m_runComplete = false;
    m_sectionTotal = total;
    m_sectionDone = 0;
    emit progressChanged();
}

void RunLog::stepSection() {
    m_runComplete = false;
    ++m_sectionDone;
    emit progressChanged();
}

void RunLog::setSectionDone(int done) {
    m_runComplete = false;
    m_sectionDone = done;
    emit progressChanged();
}

void RunLog::setRunTotal(int total) {
    m_runComplete = false;
    m_runTotal = total;
    m_runDone = 0;
    emit progressChanged();
}

// Copies the totals into the done counts, so a run planned with 12 sections that went through 9
// ends at 12 of 12.
void RunLog::completeRun() {
    m_runComplete = true;
    m_runDone = m_runTotal;
    m_sectionDone = m_sectionTotal;
    emit progressChanged();
}

int RunLog::Insere(const QString& descricao) {
    m_rows.push_back({m_currentDocument, QString::number(m_sectionTotal), descricao, m_newRowImage});
    m_runComplete = false;
    m_sectionDone = 0;
    m_current = static_cast<int>(m_rows.size()) - 1;
    // The row is stored and current before the signal, so a slot can look it up by this index.
    emit rowAdded(m_current);
    m_ui.keepResponsive();
    ++m_runDone;
    emit progressChanged();
    return m_current;
}

void RunLog::insertRows(const QStringList& descriptions, LogImage image) {
    // An empty list leaves the current row, the counts and the run-complete mark untouched and
    // emits nothing.
    if (descriptions.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    m_rows.reserve(m_rows.size() + static_cast<std::size_t>(descriptions.size()));
    for (const QString& description : descriptions)
        m_rows.push_back({m_currentDocument, QString::number(m_sectionTotal), description, image});
    m_runComplete = false;
    m_sectionDone = 0;
    m_current = static_cast<int>(m_rows.size()) - 1;
    // With 10 rows present and 3 added, this tells (10, 3), the current row becomes 12 and the run
    // count rises by 3.
    emit rowsAdded(first, static_cast<int>(descriptions.size()));
    m_ui.keepResponsive();
    m_runDone += static_cast<int>(descriptions.size());
    emit progressChanged();
}

void RunLog::setImage(int row, LogImage image) {
    // This range check also covers setCurrentImage, which passes -1 while there is no row.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    m_rows[static_cast<std::size_t>(row)].image = image;
    emit rowChanged(row);
}

void RunLog::setCurrentImage(LogImage image) {
    setImage(m_current, image);
}

namespace {

// A box's text of several lines, broken by carriage returns, is as many lines here; the engine's
// own lines of one error stay that error's.
QStringList logLines(const QString& line) {
    // Matches a carriage return with or without a line feed after it: "a\rb\r\nc\nd" gives "a",
    // "b" and "c\nd", since a lone line feed does not split.
    static const QRegularExpression breaks(QStringLiteral("\r\n?"));
    return line.split(breaks);
}

} // namespace

void RunLog::addError(const QString& line) {
    for (const QString& part : logLines(line)) {
        m_errors << part;
        emit errorAdded(part);
    }
}

void RunLog::addWarning(const QString& line) {
    static const QString mark = QStringLiteral("AVISO: ");
    // A row several documents leave out is told once, under the first document that met it.
    for (const QString& part : logLines(line.startsWith(mark) ? line : mark + line)) {
        // Compared as whole marked lines, against the warnings gathered since the last clear().
        if (m_warnings.contains(part))
            continue;
        m_warnings << part;
        emit warningAdded(part);
    }
}

void RunLog::addNote(const QString& line) {
    for (const QString& part : logLines(line)) {
        m_notes << part;
        emit noteAdded(part);
    }
}

void RunLog::requestCancel() {
    m_cancel = true;
}

bool RunLog::CONTINUA() {
    if (!m_cancel)
        return true;
    // A confirmed cancel leaves the request set, so cancelRequested() and RunEnv::stopIfCancelled
    // go on seeing it afterwards.
    if (m_ui.askYesNo(QStringLiteral("Atenção"), QStringLiteral("Cancelar?"), false))
        return false;
    m_cancel = false;
    return true;
}

QString succeededWithWarnings() {
    return QStringLiteral("Arquivos gerados com sucesso! Há avisos na aba \"Log Erros\".");
}

} // namespace audesp::generation
