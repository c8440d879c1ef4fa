/*
 * Builds a bare captioned widget and, for modal use, wraps that same widget in a dialog on the
 * stack.
 */
#include "core/ui/PlaceholderWindow.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace audesp {

QWidget* makePlaceholderWindow(const QString& objectName, const QString& caption) {
    auto* window = new QWidget;
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(caption);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return window;
}

void showPlaceholderDialog(QWidget* parent, const QString& objectName, const QString& caption) {
    QDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    // The layout makes the dialog the parent of the new widget, so it is freed when the dialog
    // leaves scope.
    layout->addWidget(makePlaceholderWindow(objectName, caption));
    dialog.exec();
}

} // namespace audesp
