/*
 * Reads the semicolon-separated municipality list built into the program and turns each row into
 * one fixed-width entry, registering the resource first because the list cannot be opened before
 * that.
 */
#include "core/settings/Municipios.h"

#include <QFile>

#include <stdexcept>

// Resources of a static library must be registered from outside any namespace.
static void initCoreResources() {
    Q_INIT_RESOURCE(municipios);
}

namespace audesp {

QStringList listaMunicipiosSiafi() {
    initCoreResources();
    QFile file(QStringLiteral(":/core/municipios-sp-siafi.csv"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("municipality list missing from the program");
    QStringList items;
    file.readLine(); // column titles
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(';');
        if (fields.size() < 2)
            continue;
        // The last argument cuts longer names, so the code starts at position 29 in each entry.
        items << QString::fromLatin1(fields[0]).leftJustified(29, QLatin1Char(' '), true) +
                     QString::fromLatin1(fields[1]);
    }
    return items;
}

} // namespace audesp
