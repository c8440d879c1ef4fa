#pragma once

class QDialog;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace audesp::generation::ui {

// What the windows that mark registers to be sent again share: "Adicionar" (RzBitBtn3), "Remover"
// (RzBitBtn1) and "Fechar" (BitBtn2, which closes the dialog) in one row, with the hand cursor and
// without taking Enter, which belongs to the lists.
struct MarkingButtons {
    QPushButton* add;
    QPushButton* remove;
    QPushButton* close;
    QHBoxLayout* row;
};
MarkingButtons markingButtons(QDialog* dialog);

// Lays the dialog out: the heading, the choices, the buttons, the caption "Inserir abaixo os
// Registros que deseja Reenviar", the list and, below it, the status bar, which it returns
// (StatusBar1).
QLabel* layOutMarkingDialog(QDialog* dialog, QWidget* heading, QLayout* choices, QLayout* buttons,
                            QWidget* list);

} // namespace audesp::generation::ui
