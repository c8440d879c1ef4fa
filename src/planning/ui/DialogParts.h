#pragma once

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace audesp::planning {

// The bold heading over the re-send dialogs' contents.
QLabel* headingLabel(const QString& text, QWidget* parent);

// "&Confirmar" (OK) and "Cancela&r" at the right of their row; neither takes Enter, which belongs
// to the grid.
struct ConfirmButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;
};
ConfirmButtons confirmButtons(QDialog* dialog);

} // namespace audesp::planning
