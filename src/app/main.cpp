#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/ui/AudespApplication.h"

#include <QMainWindow>
#include <QMessageBox>

#include <csignal>

namespace {

void showMessage(const audesp::UserMessage& m) {
    const auto icon = m.icon == audesp::MessageIcon::Error     ? QMessageBox::Critical
                      : m.icon == audesp::MessageIcon::Warning ? QMessageBox::Warning
                                                               : QMessageBox::Information;
    QMessageBox box(icon, m.title, m.text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    audesp::AudespApplication app(argc, argv);
    audesp::TDM dm(showMessage);
    // The year database must open before any window shows; without it the program ends here.
    try {
        dm.Conexao.open();
    } catch (const audesp::TerminationRequested&) {
        return 1;
    } catch (const audesp::DbError& e) {
        showMessage({QStringLiteral("Erro na Base de Dados"), e.message(), audesp::MessageIcon::Error});
        return 1;
    }
    // The client library takes SIGTERM and SIGINT for its own shutdown and then lets the program
    // run on with its connections gone; ending the program is what those signals ask for.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    QApplication::setApplicationName(QStringLiteral("Audesp (Layout 2014)"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("DURV 8.0 - MÓDULO AUDESP()"));
    window.show();
    return QApplication::exec();
}
