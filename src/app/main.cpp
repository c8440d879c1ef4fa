#include "core/ui/AudespApplication.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
    audesp::AudespApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Audesp (Layout 2014)"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("DURV 8.0 - MÓDULO AUDESP()"));
    window.show();
    return QApplication::exec();
}
