#include "core/ui/AudespApplication.h"

#include <QLibraryInfo>
#include <QLocale>

#include <cstdio>

namespace audesp {

AudespApplication::AudespApplication(int& argc, char** argv) : QApplication(argc, argv) {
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
