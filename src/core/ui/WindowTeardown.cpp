/*
 * Blocks signals on every QObject below a window.
 */
#include "core/ui/WindowTeardown.h"

#include <QWidget>

namespace audesp {

void silenceChildren(QWidget* window) {
    // The search is recursive; the window itself still signals.
    for (QObject* child : window->findChildren<QObject*>())
        child->blockSignals(true);
}

} // namespace audesp
