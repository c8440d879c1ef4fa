#pragma once

class QWidget;

namespace audesp {

// Enter or Down in `field` moves the focus to the next control of its window, Up to the previous
// one, as the suite's data-entry fields do. The filter lives as long as the field.
void navigateWithEnterAndArrows(QWidget* field);

} // namespace audesp
