#pragma once

#include <QApplication>

namespace audesp::test {

// The one application object of a widget test binary, made on first use (offscreen under
// ctest). Fixtures call it from SetUpTestSuite; only binaries that link Qt Widgets include this.
inline void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "audesp_widget_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace audesp::test
