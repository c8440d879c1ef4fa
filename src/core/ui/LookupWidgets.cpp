/*
 * Supplies pieces that lookup windows share: a row of four buttons that move a grid's current
 * record, and two tests on events. The buttons come from a table in which each entry names the
 * grid method its click calls. Both tests cast the event without looking at its type, so the
 * caller must have checked it first.
 */
#include "core/ui/LookupWidgets.h"

#include "core/ui/LookupGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace audesp {

QHBoxLayout* navigationButtons(LookupGrid* grid, QWidget* parent) {
    auto* row = new QHBoxLayout;
    struct Button {
        QStyle::StandardPixmap icon;
        const char* name;
        const char* tip;
        void (LookupGrid::*move)();
    };
    const Button buttons[] = {
        {QStyle::SP_MediaSkipBackward, "btnPrimeiro", "Primeiro", &LookupGrid::moveFirst},
        {QStyle::SP_MediaSeekBackward, "btnAnterior", "Anterior", &LookupGrid::movePrior},
        {QStyle::SP_MediaSeekForward, "btnProximo", "Próximo", &LookupGrid::moveNext},
        {QStyle::SP_MediaSkipForward, "btnUltimo", "Último", &LookupGrid::moveLast},
    };
    for (const Button& b : buttons) {
        auto* button = new QToolButton(parent);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(parent->style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.tip));
        // With the grid as receiver the connection ends when the grid goes, and a button that
        // outlives it then does nothing.
        QObject::connect(button, &QToolButton::clicked, grid, b.move);
        row->addWidget(button);
    }
    return row;
}

bool isEnterKey(const QEvent* event) {
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool focusLeftByUser(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace audesp
