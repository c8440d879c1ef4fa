/*
 * Moves the keyboard focus for data-entry fields. An event filter turns Enter and the vertical
 * arrows into steps along the focus chain, and a separate function takes the focus out of the
 * field being typed in before an action reads its value. The filter is a child of its field, which
 * frees it.
 */
#include "core/ui/FieldNavigation.h"

#include <QKeyEvent>
#include <QWidget>

namespace audesp {

namespace {

class EnterAndArrows : public QObject {
public:
    explicit EnterAndArrows(QWidget* field) : QObject(field), m_field(field) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_field || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusFrom(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusFrom(false);
            return true;
        }
        return false;
    }

private:
    // The next or previous widget of the focus chain that takes the focus from the keyboard.
    void focusFrom(bool forward) {
        QWidget* w = m_field;
        // The chain is a ring, so the walk ends at the field itself when no other widget
        // qualifies; hidden, disabled and click-only widgets are passed over.
        do
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        while (w != m_field && !(w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)));
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    QWidget* m_field;
};

} // namespace

void navigateWithEnterAndArrows(QWidget* field) {
    field->installEventFilter(new EnterAndArrows(field));
}

bool takeTypedValue(QWidget* actor) {
    QWidget* window = actor->window();
    QWidget* typing = window->focusWidget();
    if (!typing || typing == actor)
        return true;
    if (actor->focusPolicy() & Qt::ClickFocus)
        actor->setFocus(Qt::MouseFocusReason);
    else if (actor->isAncestorOf(typing))
        typing->clearFocus();
    else
        return true;
    // A check that ran on leaving may have put the focus back, which shows here as the same widget
    // focused again.
    return window->focusWidget() != typing;
}

} // namespace audesp
