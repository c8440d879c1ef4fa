#pragma once

class QWidget;

namespace audesp {

// A window's own members go before the child widgets Qt deletes after them: a child that signals
// while it goes (a line edit that loses the focus says editingFinished) would reach members
// already gone. Called first in a window's destructor, it silences every child from then on.
void silenceChildren(QWidget* window);

} // namespace audesp
