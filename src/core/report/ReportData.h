#pragma once

#include "core/text/Decimal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>
#include <vector>

namespace audesp::report {

// A field value of a report row: empty (null), text, whole number or exact amount.
using Value = std::variant<std::monostate, QString, std::int64_t, Decimal>;

// The rows a report prints: a table of named fields, each row one value per field, in the order
// the caller sorted them.
// Group breaks follow that order; the report never sorts.
struct DataSet {
    QStringList fields;
    std::vector<std::vector<Value>> rows;

    // Index of `field` in every row; throws std::invalid_argument when the set has no such field,
    // which is a fault of the report's description, not of the data.
    int indexOf(const QString& field) const;
};

} // namespace audesp::report
