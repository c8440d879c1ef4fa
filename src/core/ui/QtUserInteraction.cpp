#include "core/ui/QtUserInteraction.h"

#include "core/ui/TFrmAguarde.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

namespace audesp {

QString QtUserInteraction::displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    return icon == MessageIcon::Error     ? QMessageBox::Critical
           : icon == MessageIcon::Warning ? QMessageBox::Warning
                                          : QMessageBox::Information;
}

} // namespace

void QtUserInteraction::showMessage(MessageIcon icon, const QString& title, const QString& text) {
    QMessageBox box(boxIcon(icon), title, displayText(text), QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtUserInteraction::askYesNo(const QString& title, const QString& text, bool defaultYes) {
    QMessageBox box(QMessageBox::Question, title, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int QtUserInteraction::askChoice(MessageIcon icon, const QString& title, const QString& text,
                                 const QStringList& buttons) {
    QMessageBox box(boxIcon(icon), title, displayText(text), QMessageBox::NoButton, m_parent);
    box.setTextFormat(Qt::PlainText);
    std::vector<QAbstractButton*> pressable;
    for (const QString& caption : buttons) {
        QPushButton* button = box.addButton(caption, QMessageBox::ActionRole);
        button->setCursor(Qt::PointingHandCursor);
        pressable.push_back(button);
    }
    box.exec();
    const auto pressed = std::find(pressable.begin(), pressable.end(), box.clickedButton());
    return pressed == pressable.end() ? -1 : int(pressed - pressable.begin());
}

QString QtUserInteraction::chooseOpenFile(const QString& title, const QString& folder,
                                          const QString& filter) {
    return QFileDialog::getOpenFileName(m_parent, title, folder, filter);
}

QString QtUserInteraction::chooseSaveFile(const QString& title, const QString& suggestedPath,
                                          const QString& filter) {
    return QFileDialog::getSaveFileName(m_parent, title, suggestedPath, filter);
}

QString QtUserInteraction::chooseFolder(const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(m_parent, title, folder);
}

void QtUserInteraction::keepResponsive() {
    QCoreApplication::processEvents();
}

std::unique_ptr<WaitIndicator> QtUserInteraction::showWait(const QString& message) {
    struct Shown : WaitIndicator {
        Shown(QWidget* owner, const QString& text) : aguarde(owner, text) {}
        void setMessage(const QString& text) override { aguarde.setMessage(text); }
        ScopedAguarde aguarde;
    };
    return std::make_unique<Shown>(m_parent, message);
}

bool QtUserInteraction::runWork(const QString& message, const std::function<void(WorkProgress&)>& work) {
    // The events that run below while the worker works are the wait window's only.
    ScopedAguarde aguarde(m_parent, message, ScopedAguarde::Input::OnlyWaitWindow);
    WorkProgress progress;
    if (aguarde.window())
        aguarde.window()->showProgress([&progress] { progress.cancelRequested = true; });
    std::future<void> done = std::async(std::launch::async, [&] { work(progress); });
    using namespace std::chrono_literals;
    while (done.wait_for(20ms) != std::future_status::ready) {
        const qint64 total = progress.total;
        if (aguarde.window() && total > 0)
            aguarde.window()->progresso()->setValue(int(progress.done * 100 / total));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    done.get();
    return !progress.cancelRequested;
}

} // namespace audesp
