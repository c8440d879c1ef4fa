#pragma once

#include "core/text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

// The values and field definitions of the in-memory datasets.
namespace audesp {

enum class FieldType { Integer, Int64, Decimal, Text, Memo, Date, Time, DateTime, Boolean };

// One column of a dataset. The three flags tell a writer of pending changes how to use the
// column: written on insert and update (inUpdate), matched on update and delete (inWhere),
// part of the table's key (inKey). A column that is neither written nor matched (a computed
// column of the select) sets both of the first two off.
struct FieldDef {
    static constexpr int DefaultTextSize = 20;

    QString name;
    FieldType type = FieldType::Text;
    // Text: the most characters kept. Decimal: total digits, 0 for a floating column.
    int size = 0;
    // Decimal: fixed places; a floating column keeps the scale of each value.
    int decimals = 0;
    bool required = false;
    bool inUpdate = true;
    bool inWhere = true;
    bool inKey = false;

    static FieldDef integer(QString name) { return {std::move(name), FieldType::Integer}; }
    static FieldDef int64(QString name) { return {std::move(name), FieldType::Int64}; }
    static FieldDef text(QString name, int size = DefaultTextSize) {
        return {std::move(name), FieldType::Text, size};
    }
    static FieldDef memo(QString name) { return {std::move(name), FieldType::Memo}; }
    static FieldDef floating(QString name) { return {std::move(name), FieldType::Decimal}; }
    static FieldDef fixed(QString name, int digits, int decimals) {
        return {std::move(name), FieldType::Decimal, digits, decimals};
    }
    static FieldDef date(QString name) { return {std::move(name), FieldType::Date}; }
    static FieldDef time(QString name) { return {std::move(name), FieldType::Time}; }
    static FieldDef dateTime(QString name) { return {std::move(name), FieldType::DateTime}; }
    static FieldDef boolean(QString name) { return {std::move(name), FieldType::Boolean}; }
    FieldDef& asRequired() {
        required = true;
        return *this;
    }
};

// A field's value; std::monostate is NULL.
using FieldValue =
    std::variant<std::monostate, std::int64_t, Decimal, QString, QDate, QTime, QDateTime, bool>;

inline bool isNull(const FieldValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

// Readers of any value: NULL reads as 0, "", false or an invalid date. A value that does not
// convert (text that is not a number) throws ConversionError naming `what`.
std::int64_t toInt64(const FieldValue& value, const QString& what = {});
Decimal toDecimal(const FieldValue& value, const QString& what = {});
// Numbers as plain text with '.', decimals without trailing zeros; dates "dd/MM/yyyy",
// times "hh:mm:ss", booleans "True"/"False".
QString toText(const FieldValue& value);
QDate toDate(const FieldValue& value, const QString& what = {});
QTime toTime(const FieldValue& value, const QString& what = {});
QDateTime toDateTime(const FieldValue& value, const QString& what = {});
bool toBoolean(const FieldValue& value, const QString& what = {});

// The value converted to the column's type (text cut to the column's size, fixed decimals
// rounded to the column's places); NULL and empty text for a non-text column stay NULL.
// Throws ConversionError when the value does not convert.
FieldValue coerce(const FieldValue& value, const FieldDef& def);

// Order used by indexes and look-ups: NULL first, numbers by value, text by code point
// without its trailing blanks (CHAR columns come padded),
// dates and times in time order. Values of unrelated kinds compare by their text.
int compareValues(const FieldValue& a, const FieldValue& b);

} // namespace audesp
