#pragma once

#include <QWidget>

namespace audesp {

// Stands for a work window whose subsystem is not part of this build: it shows its caption only.
QWidget* makePlaceholderWindow(const QString& objectName, const QString& caption);

// The same for a dialog a window opens modally: shown until the user closes it.
void showPlaceholderDialog(QWidget* parent, const QString& objectName, const QString& caption);

} // namespace audesp
