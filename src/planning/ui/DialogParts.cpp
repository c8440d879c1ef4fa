/*
 * Builds the parts the planning dialogs share: a bold heading and a row with the confirm and
 * cancel buttons, already connected to the dialog.
 */
#include "planning/ui/DialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace audesp::planning {

QLabel* headingLabel(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

ConfirmButtons confirmButtons(QDialog* dialog) {
    auto* ok = new QPushButton(QStringLiteral("&Confirmar"), dialog);
    ok->setObjectName(QStringLiteral("btnConfirmar"));
    auto* cancel = new QPushButton(QStringLiteral("Cancela&r"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    // The row belongs to no layout yet; the caller has to add it to its own.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : {ok, cancel}) {
        // Inside a QDialog push buttons are auto-default unless told otherwise, and Enter would
        // press one.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel, row};
}

} // namespace audesp::planning
