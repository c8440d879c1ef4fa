#include "core/ui/AudespApplication.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace audesp {
namespace {

// A session without XDG_RUNTIME_DIR (a virtual display, a plain login on a console) gets a private
// runtime folder of its own, made as Qt would make it, so that Qt does not warn at every start. A
// folder of that name that is not ours alone is left alone: Qt's own warning then says what is
// wrong, as it does for a runtime folder the session names.
void ensureRuntimeFolder() {
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder =
        QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray::number(::geteuid());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat made {};
    if (::lstat(folder.constData(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != ::geteuid() ||
        (made.st_mode & 0777) != 0700)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}

// Runs before Qt's application object is made, which is where Qt looks at the runtime folder.
int& withRuntimeFolder(int& argc) {
    ensureRuntimeFolder();
    return argc;
}

} // namespace

AudespApplication::AudespApplication(int& argc, char** argv) : QApplication(withRuntimeFolder(argc), argv) {
    // The users are Brazilian whatever the machine's locale: the file dialog, the buttons of a
    // question and the calendar read as they expect.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    m_qtTranslated = m_qtTranslator.load(brazil, QStringLiteral("qt"), QStringLiteral("_"), folder) &&
                     installTranslator(&m_qtTranslator);
    if (!m_qtTranslated)
        std::fprintf(stderr,
                     "Qt's pt_BR translations are missing from %s (package qt6-translations-l10n): "
                     "Qt's own dialogs stay in English.\n",
                     qPrintable(folder));
}

bool AudespApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        m_handler->AppException(std::current_exception());
        return false;
    }
}

} // namespace audesp
