#include "core/ui/PlaceholderWindow.h"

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

} // namespace audesp
