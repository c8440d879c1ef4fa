/*
 * Builds namespace URIs on a host taken from the installation's settings, with the built-in host
 * as the fallback.
 */
#include "bindings/CourtNamespace.h"

#include "core/settings/AudespIni.h"
#include "core/settings/IniFile.h"
#include "core/settings/SuiteFolders.h"

namespace audesp::xml {

QString URI_BASE_AUDESP() {
    static const QString base = [] {
        QString host = IniFile::read(audespIniPath(programFolder()), QStringLiteral("PROGRAMA"),
                                     QStringLiteral("HOST_TRIBUNAL"), QLatin1String(kCourtHost))
                           .trimmed();
        while (host.endsWith(QLatin1Char('/')))
            host.chop(1);
        return host + QLatin1String("/audesp/xml/");
    }();
    return base;
}

QString courtNamespace(QStringView area) {
    if (area.contains(QLatin1String("://")))
        return area.toString();
    return URI_BASE_AUDESP() + area.toString();
}

} // namespace audesp::xml
