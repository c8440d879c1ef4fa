#pragma once

#include <QString>

#include <stdexcept>

namespace audesp {

// A text that is no valid number or date where one was required. The error translation tells
// the user to check the figures typed; conversion errors of other layers derive from it.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace audesp
