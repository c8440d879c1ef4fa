#pragma once

#include <QString>

#include <exception>

namespace audesp {

// The text of an error: every exception of this program carries its whole message in what(), as
// UTF-8 (a database error, the engine's full text).
inline QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace audesp
