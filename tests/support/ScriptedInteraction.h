#pragma once

#include "core/app/UserInteraction.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace audesp::test {

// A user for tests: records every message and question, answers questions and file choices from
// queues set up beforehand, and fails the test on a question or choice nobody scripted, or on
// scripted answers left unused when it is destroyed.
class ScriptedInteraction : public UserInteraction {
public:
    struct Message {
        MessageIcon icon;
        QString title;
        QString text;
    };
    struct Question {
        QString title;
        QString text;
        bool defaultYes;
    };

    ~ScriptedInteraction() override;

    void answer(bool yes) { m_answers.push_back(yes); }
    // The next choice among named buttons presses button `index` (-1: the box is closed).
    void press(int index) { m_presses.push_back(index); }
    // The next file or folder choice returns `path` ("" for a cancelled dialog).
    void choose(const QString& path) { m_choices.push_back(path); }
    // The folders the file dialogs were opened in, in order (a save dialog's: its proposed file's).
    const QStringList& foldersOffered() const { return m_folders; }
    // The files the save dialogs proposed, whole, in order.
    const QStringList& filesProposed() const { return m_proposed; }
    // Called with every message as it is shown (after it is recorded): a test can look at the
    // database while the box is up, or throw to stand for a program killed there.
    void onMessage(std::function<void(const Message&)> hook) { m_onMessage = std::move(hook); }
    // Called with every question while it is open, before its answer is taken: what another
    // workstation does while a box waits for this user.
    void onQuestion(std::function<void(const Question&)> hook) { m_onQuestion = std::move(hook); }

    const std::vector<Message>& messages() const { return m_messages; }
    const std::vector<Question>& questions() const { return m_questions; }
    struct Choice {
        MessageIcon icon;
        QString title;
        QString text;
        QStringList buttons;
    };
    const std::vector<Choice>& choicesAsked() const { return m_choicesAsked; }
    int responsiveCalls() const { return m_responsiveCalls; }
    // The texts of the messages, in order, for compact assertions.
    QStringList texts() const;

    void showMessage(MessageIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, bool defaultYes) override;
    int askChoice(MessageIcon icon, const QString& title, const QString& text,
                  const QStringList& buttons) override;
    QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                           const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    void keepResponsive() override { ++m_responsiveCalls; }
    // Records the wait window's message; it counts as shown until the returned object goes.
    std::unique_ptr<WaitIndicator> showWait(const QString& message) override {
        m_waits.push_back(message);
        return nullptr;
    }
    // The messages of the wait windows shown, in order.
    const QStringList& waits() const { return m_waits; }

private:
    QString nextChoice(const QString& title);

    std::vector<Message> m_messages;
    std::vector<Question> m_questions;
    std::deque<bool> m_answers;
    std::vector<Choice> m_choicesAsked;
    std::deque<int> m_presses;
    std::deque<QString> m_choices;
    QStringList m_folders;
    QStringList m_proposed;
    int m_responsiveCalls = 0;
    QStringList m_waits;
    std::function<void(const Message&)> m_onMessage;
    std::function<void(const Question&)> m_onQuestion;
};

} // namespace audesp::test
