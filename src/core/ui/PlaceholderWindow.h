#pragma once

#include <QWidget>

namespace audesp {

// Stands for a work window whose subsystem is not part of this build: it shows its caption only.
QWidget* makePlaceholderWindow(const QString& objectName, const QString& caption);

} // namespace audesp
