#pragma once

#include "core/app/UserInteraction.h"

#include <QPointer>
#include <QWidget>

namespace audesp {

// Message boxes and file dialogs of Qt Widgets, owned by `parent` (none: application-modal
// boxes without an owner window).
class QtUserInteraction : public UserInteraction {
public:
    explicit QtUserInteraction(QWidget* parent = nullptr) : m_parent(parent) {}

    void showMessage(MessageIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, bool defaultYes) override;
    int askChoice(MessageIcon icon, const QString& title, const QString& text,
                  const QStringList& buttons) override;
    QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                           const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    void keepResponsive() override;
    std::unique_ptr<WaitIndicator> showWait(const QString& message) override;
    bool runWork(const QString& message, const std::function<void(WorkProgress&)>& work) override;

    // The system's texts break lines with "\r"; Qt's labels want "\n".
    static QString displayText(const QString& text);

private:
    QPointer<QWidget> m_parent;
};

} // namespace audesp
