#pragma once

#include "core/app/UserMessage.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace audesp {

// The one way logic talks to the user: message boxes, yes/no questions, file and folder choice
// and a chance for the window to stay responsive during long runs. Windows hand an
// implementation to the services they call; services never open a widget themselves.
// Messages may use "\r" for line breaks, as the system's texts do.
// The wait window of a long step: shown while the object lives.
class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;
    // Replaces the message line while the step goes on.
    virtual void setMessage(const QString& text) { (void)text; }
};

// What work running apart from the window thread shares with its wait window: how far it got and
// whether the user asked it to stop.
struct WorkProgress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelRequested{false};
};

class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // Shows a box and returns when the user has closed it.
    virtual void showMessage(MessageIcon icon, const QString& title, const QString& text) = 0;
    // A yes/no question; `defaultYes` tells which button Enter presses. True for yes.
    virtual bool askYesNo(const QString& title, const QString& text, bool defaultYes) = 0;
    // A question answered by one of `buttons`, captions as shown ("&" before the access key).
    // The index of the button pressed; -1 when the box was closed without one.
    virtual int askChoice(MessageIcon icon, const QString& title, const QString& text,
                          const QStringList& buttons) = 0;
    // File and folder choice; an empty text when the user cancels. `filter` as "XML (*.xml)".
    virtual QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                                   const QString& filter) = 0;
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
    // Lets pending window events run (repaints, a click on a cancel button) during long work.
    virtual void keepResponsive() = 0;
    // Shows the wait window with `message` (empty: its own "Calculando...") until the returned
    // object is destroyed, also when the step throws. Without windows there is nothing to show.
    virtual std::unique_ptr<WaitIndicator> showWait(const QString& message) {
        (void)message;
        return nullptr;
    }
    // Runs `work` under the wait window `message`, with its progress and a cancel button. `work`
    // touches no database and no widget, so windows run it on a worker thread and stay responsive
    // meanwhile; it polls `cancelRequested` and returns early when it is set. What `work` throws
    // reaches the caller. Without windows it runs here. False when the user asked the step to stop,
    // even after `work` had already finished: the step the user cancelled goes no further.
    virtual bool runWork(const QString& message, const std::function<void(WorkProgress&)>& work) {
        const auto wait = showWait(message);
        WorkProgress progress;
        work(progress);
        return !progress.cancelRequested;
    }

    // The system's usual boxes, titled "Atenção" unless told otherwise.
    void information(const QString& text, const QString& title = QStringLiteral("Atenção")) {
        showMessage(MessageIcon::Information, title, text);
    }
    void warning(const QString& text, const QString& title = QStringLiteral("Atenção")) {
        showMessage(MessageIcon::Warning, title, text);
    }
    void error(const QString& text, const QString& title = QStringLiteral("Atenção")) {
        showMessage(MessageIcon::Error, title, text);
    }
    void show(const UserMessage& message) { showMessage(message.icon, message.title, message.text); }
    // Yes/no questions before a deletion default to No.
    bool confirm(const QString& text, const QString& title = QStringLiteral("Atenção")) {
        return askYesNo(title, text, false);
    }
};

// Nobody at the screen (the data module's own reports, benchmarks): messages go where a subclass
// sends them, every question is answered no or with no button, nothing is chosen.
class AbsentUser : public UserInteraction {
public:
    void showMessage(MessageIcon, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&, bool) override { return false; }
    int askChoice(MessageIcon, const QString&, const QString&, const QStringList&) override { return -1; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void keepResponsive() override {}
};

// A sink for services that only report messages; `ui` must outlive it.
inline MessageSink messageSink(UserInteraction& ui) {
    return [&ui](const UserMessage& message) { ui.show(message); };
}

} // namespace audesp
