#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>
#include <string>

namespace audesp::test {

// A document the bindings' tests keep as written by the program, by its path under their golden
// folder.
inline QByteArray golden(const char* relativePath) {
    QFile file(QStringLiteral(AUDESP_GOLDEN_DIR "/") + QLatin1String(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing ") + relativePath);
    return file.readAll();
}

} // namespace audesp::test
