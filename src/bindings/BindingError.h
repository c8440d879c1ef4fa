#pragma once

#include <QString>

#include <stdexcept>

namespace audesp::xml {

// A misuse of a document tree: a value that does not convert, a child reached as the wrong class,
// an element created out of its table's order (when that check is on), text given to an element
// that holds elements, an undeclared prefix. The message names the element.
class BindingError : public std::runtime_error {
public:
    explicit BindingError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace audesp::xml
