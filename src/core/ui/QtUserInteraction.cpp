#include "core/ui/QtUserInteraction.h"

#include "core/ui/TFrmAguarde.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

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

namespace {

// Qt's own file dialog opens at about 640 by 410 with columns for some 26 characters of a name
// and an English date, which cut the program's file names before their month: the columns get
// the width of the longest names the program writes and of the texts of this machine, and the
// dialog the room for them, within the screen. A dialog of the desktop's own is left as it is.
void fitFileNames(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    const QFontMetrics metrics = details->fontMetrics();
    const int margins = 3 * details->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, details) + 16;
    const int icon = details->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, details);
    // The longest names: the final closing's current-account detail, and a reconciliation kept
    // beside its replacement under "_SUBSTITUIDO_", the moment and a number.
    const QStringList widest[] = {
        {QStringLiteral("BALANCETE-CONJUNTO_2016_14_14º Encerramento Final_CONTAS-CORRENTES_A.XML"),
         QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_12_ENT_999_SUBSTITUIDO_20161228_235858_99.XML")},
        {QStringLiteral("999,99 KiB")},
        {QStringLiteral("Documento XML")},
        {QLocale().toString(QDateTime(QDate(2016, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)},
    };
    QHeaderView* header = details->header();
    for (int column = 0; column < int(std::size(widest)) && column < header->count(); ++column) {
        int needed = 0;
        for (const QString& text : widest[column])
            needed = std::max(needed, metrics.horizontalAdvance(text) + margins + (column == 0 ? icon : 0));
        header->resizeSection(column, std::max(header->sectionSize(column), needed));
    }
    int besides = 0;
    if (const auto* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
        besides = sidebar->sizeHint().width();
    QSize size(std::max(dialog.sizeHint().width(), besides + header->length() + 80),
               std::max(dialog.sizeHint().height(), 520));
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    dialog.resize(size);
}

// Qt's file dialog writes the dates of its list in the machine's locale ("28 Dec 2016" where none
// is set), not in the program's, and calls a folder "Folder", which Qt's own translations leave in
// English: its list read in the users' language.
class PortugueseFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && index.isValid()) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (index.column() == 2 && files->isDir(source))
                return QStringLiteral("Pasta");
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString chosenFile(QFileDialog& dialog) {
    dialog.setProxyModel(new PortugueseFileList(&dialog));
    // The filter's name says what it shows; its patterns ("*.[Xx][Mm][Ll]") say nothing to a user.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    fitFileNames(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

QString QtUserInteraction::chooseOpenFile(const QString& title, const QString& folder,
                                          const QString& filter) {
    QFileDialog dialog(m_parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

QString QtUserInteraction::chooseSaveFile(const QString& title, const QString& suggestedPath,
                                          const QString& filter) {
    QFileDialog dialog(m_parent, title, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosenFile(dialog);
}

QString QtUserInteraction::chooseFolder(const QString& title, const QString& folder) {
    QFileDialog dialog(m_parent, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosenFile(dialog);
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
