/*
 * Plays the user's part in a test: what the program shows or asks is recorded, and replies come
 * from the front of three queues filled beforehand, for yes/no answers, button presses and paths.
 * The three file dialogs share the path queue, so paths must be queued in the order the dialogs
 * open. A request that finds its queue empty fails the test but still gets a reply, so the code
 * under test runs on.
 */
#include "support/ScriptedInteraction.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace audesp::test {

// ADD_FAILURE is non-fatal, so each leftover queue gets its own report.
ScriptedInteraction::~ScriptedInteraction() {
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted answer(s) never asked for";
    if (!m_choices.empty())
        ADD_FAILURE() << m_choices.size() << " scripted file choice(s) never asked for";
    if (!m_presses.empty())
        ADD_FAILURE() << m_presses.size() << " scripted button press(es) never asked for";
}

QStringList ScriptedInteraction::texts() const {
    QStringList out;
    for (const Message& m : m_messages)
        out << m.text;
    return out;
}

void ScriptedInteraction::showMessage(MessageIcon icon, const QString& title, const QString& text) {
    m_messages.push_back({icon, title, text});
    if (m_onMessage)
        m_onMessage(m_messages.back());
}

bool ScriptedInteraction::askYesNo(const QString& title, const QString& text, bool defaultYes) {
    m_questions.push_back({title, text, defaultYes});
    // Runs before the queue is looked at, so the hook can still script the answer to this very
    // question.
    if (m_onQuestion)
        m_onQuestion(m_questions.back());
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return defaultYes;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

int ScriptedInteraction::askChoice(MessageIcon icon, const QString& title, const QString& text,
                                   const QStringList& buttons) {
    m_choicesAsked.push_back({icon, title, text, buttons});
    if (m_presses.empty()) {
        ADD_FAILURE() << "unexpected choice: " << text.toStdString();
        return -1;
    }
    const int index = m_presses.front();
    m_presses.pop_front();
    // The cast keeps the comparison signed, so -1 for a closed box passes; with three buttons, 3
    // is reported yet still returned.
    if (index >= int(buttons.size()))
        ADD_FAILURE() << "no button " << index << " in: " << buttons.join(QLatin1Char('|')).toStdString();
    return index;
}

QString ScriptedInteraction::nextChoice(const QString& title) {
    if (m_choices.empty()) {
        ADD_FAILURE() << "unexpected file or folder choice: " << title.toStdString();
        return {};
    }
    QString path = m_choices.front();
    m_choices.pop_front();
    return path;
}

QString ScriptedInteraction::chooseOpenFile(const QString& title, const QString& folder, const QString&) {
    m_folders << folder;
    return nextChoice(title);
}

QString ScriptedInteraction::chooseSaveFile(const QString& title, const QString& suggestedPath,
                                            const QString&) {
    // A proposed "/tmp/out/a.xml" is recorded as the folder "/tmp/out".
    m_folders << QFileInfo(suggestedPath).path();
    m_proposed << suggestedPath;
    return nextChoice(title);
}

QString ScriptedInteraction::chooseFolder(const QString& title, const QString& folder) {
    m_folders << folder;
    return nextChoice(title);
}

} // namespace audesp::test
