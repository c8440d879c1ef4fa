/*
 * Supplies the shared button row and vertical arrangement of the marking dialogs. A window calls
 * markingButtons first, connects add and remove itself, then hands the row to layOutMarkingDialog
 * as `buttons`.
 */
#include "generation/ui/MarkingDialog.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace audesp::generation::ui {

MarkingButtons markingButtons(QDialog* dialog) {
    const auto make = [dialog](const QString& text, const char* name) {
        auto* button = new QPushButton(text, dialog);
        button->setObjectName(QString::fromLatin1(name));
        // A push button inside a QDialog is auto-default from the start, so Enter pressed in a
        // list would otherwise click one.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    // The row has no parent until a layout takes it in.
    MarkingButtons b{make(QStringLiteral("Adicionar"), "RzBitBtn3"),
                     make(QStringLiteral("Remover"), "RzBitBtn1"), make(QStringLiteral("Fechar"), "BitBtn2"),
                     new QHBoxLayout};
    b.row->addWidget(b.add);
    b.row->addWidget(b.remove);
    b.row->addStretch();
    b.row->addWidget(b.close);
    QObject::connect(b.close, &QPushButton::clicked, dialog, &QDialog::accept);
    return b;
}

QLabel* layOutMarkingDialog(QDialog* dialog, QWidget* heading, QLayout* choices, QLayout* buttons,
                            QWidget* list) {
    auto* status = new QLabel(dialog);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    // This becomes the dialog's own layout, so the dialog must not have one yet.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Inserir abaixo os Registros que deseja Reenviar"), dialog));
    layout->addWidget(list, 1);
    layout->addWidget(status);
    return status;
}

} // namespace audesp::generation::ui
