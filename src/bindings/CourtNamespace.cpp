#include "bindings/CourtNamespace.h"

namespace audesp::xml {

QString URI_BASE_AUDESP() {
    return QLatin1String(kCourtHost) + QLatin1String("/audesp/xml/");
}

QString courtNamespace(QStringView area) {
    if (area.contains(QLatin1String("://")))
        return area.toString();
    return URI_BASE_AUDESP() + area.toString();
}

} // namespace audesp::xml
