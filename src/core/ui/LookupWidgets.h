#pragma once

#include <QHBoxLayout>

class QEvent;

namespace audesp {

class LookupGrid;

// The four picture buttons of the lookup grids: first, prior, next and last record.
QHBoxLayout* navigationButtons(LookupGrid* grid, QWidget* parent);

// Whether a key event is Enter (either key).
bool isEnterKey(const QEvent* event);

// Whether a focus-out event is the user leaving the edit, not the focus lost to a message box or
// another window (which must not run the edit's leaving checks again).
bool focusLeftByUser(const QEvent* event);

} // namespace audesp
