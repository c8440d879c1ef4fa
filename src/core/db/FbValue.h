#pragma once

#include "core/text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

namespace audesp {

// One value going into or coming out of a statement; std::monostate is SQL NULL. Amounts are
// Decimal (exact), never floating point.
using FbValue =
    std::variant<std::monostate, std::int32_t, std::int64_t, Decimal, QDate, QTime, QDateTime, QString>;

// The kinds of column a result set reports, enough for a generic dataset to type its fields.
enum class FbType {
    Integer, // SMALLINT, INTEGER, BIGINT without scale
    Decimal, // NUMERIC/DECIMAL: exact, `scale` places
    Float,   // FLOAT, DOUBLE PRECISION (read as Decimal through their shortest text)
    Text,    // CHAR, VARCHAR
    Memo,    // text BLOB
    Blob,    // binary BLOB, read as raw bytes in a QString of Latin-1 code points
    Date,
    Time,
    Timestamp,
    Boolean, // read as the integer 0 or 1
};

struct FbColumn {
    QString name;     // the column's alias: what the select list calls it
    QString field;    // the underlying column, empty for expressions
    QString relation; // its table, empty for expressions
    FbType type = FbType::Text;
    int scale = 0;  // places after the point for Decimal
    int length = 0; // characters for Text
    bool nullable = true;
};

} // namespace audesp

#include "core/text/ConversionError.h"

#include <string>

namespace audesp {

// A field read as a type its value does not convert to ("abc" as an integer): a conversion
// error like any other, so the user is told to check the figures.
class FbConversionError : public ConversionError {
public:
    explicit FbConversionError(const std::string& message)
        : ConversionError(QString::fromStdString(message)) {}
};

} // namespace audesp
