#pragma once

class QWidget;

namespace audesp {

// Enter or Down in `field` moves the focus to the next control of its window, Up to the previous
// one, as the suite's data-entry fields do. The filter lives as long as the field.
void navigateWithEnterAndArrows(QWidget* field);

// A button's shortcut clicks it with the focus still in the field the user was typing in, so the
// field's own check on leaving (a code taken, a grid cell written) has not run yet. Every run and
// save action calls this before it reads the choices: the focus leaves that field as a click would
// take it, for `actor` (a button) or, for an actor that takes no focus (a window closing), for no
// widget. False when the field's check sent the user back to it (an unknown code, a lookup
// cancelled): the action stops there, as a click would have.
bool takeTypedValue(QWidget* actor);

} // namespace audesp
