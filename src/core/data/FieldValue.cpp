/*
 * Converts field values from one kind to another and orders them. Each reader visits the variant
 * with a lambda for the kinds it accepts and sends the others to notConvertible, which throws.
 * Number, date and boolean readers turn NULL and blank text into zero, false or an invalid result,
 * so coerce tests for both beforehand and keeps an empty non-text field NULL. compareValues ranks
 * kinds with kindRank and compares by value only within one rank.
 */
#include "core/data/FieldValue.h"

#include "core/text/ConversionError.h"

#include <cmath>
#include <limits>

namespace audesp {
namespace {

// Merges lambdas into one visitor. A lambda naming a type wins over a `const auto&` one, so the
// generic lambda in the readers below catches just the kinds not listed beside it.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Spelt out for compilers without deduction for aggregates (clang before 17, the fuzz build).
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The formats serve both parsing and output, so text from toText can be read back. Fractions of a
// second are lost in text: 10:30:15.250 becomes "10:30:15".
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
const QString TimeFormat = QStringLiteral("hh:mm:ss");
const QString DateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Builds, for example, "'abc' is not a valid number for field 'X'". Value and kind go through a
// single arg() call, so a "%2" inside the value is not taken for a placeholder.
[[noreturn]] void notConvertible(const FieldValue& value, const QString& kind, const QString& what) {
    QString text = QStringLiteral("'%1' is not a valid %2").arg(toText(value), kind);
    if (!what.isEmpty())
        text += QStringLiteral(" for %1").arg(what);
    throw ConversionError(text);
}

// Tries the exact decimal parse first, so that plain numbers do not pass through binary floating
// point. Gives nullopt on failure and leaves the message to toDecimal.
std::optional<Decimal> parseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (auto d = Decimal::parse(trimmed))
        return d;
    // Floating values written with an exponent ("1.5E-5").
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    if (ok && std::isfinite(v))
        return Decimal::fromDouble(v);
    return std::nullopt;
}

QString plainDecimal(const Decimal& d) {
    QString text = d.toString();
    // Zeros are dropped only after a decimal point: "1.50" becomes "1.5" and "2.00" becomes "2",
    // but "100" must stay as it is.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// Reads 05/03/2024 as 5 March, or else the ISO form 2024-03-05. The result is invalid when neither
// matches, and callers must test for that.
QDate parseDate(const QString& text) {
    QDate d = QDate::fromString(text.trimmed(), DateFormat);
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d;
}

QDateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, DateTimeFormat);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    // A date alone stands for midnight of that day.
    if (!dt.isValid()) {
        if (const QDate d = parseDate(t); d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

// Kinds of equal rank can be compared by value. The switch in compareValues depends on these exact
// numbers, so change both together.
int kindRank(const FieldValue& v) {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0; },
                          [](std::int64_t) { return 1; },
                          [](const Decimal&) { return 1; },
                          [](bool) { return 1; },
                          [](const QDate&) { return 2; },
                          [](const QDateTime&) { return 2; },
                          [](const QTime&) { return 3; },
                          [](const QString&) { return 4; },
                      },
                      v);
}

} // namespace

// Decimals are rounded to a whole number, while text must already be one: Decimal 12.5 converts,
// text "12.5" throws. Dates and times throw too.
std::int64_t toInt64(const FieldValue& value, const QString& what) {
    return std::visit(Overloaded{
                          [](std::monostate) -> std::int64_t { return 0; },
                          [](std::int64_t v) { return v; },
                          [](const Decimal& d) { return d.rounded(0).withScale(0).units(); },
                          [](bool b) -> std::int64_t { return b ? 1 : 0; },
                          [&](const QString& s) -> std::int64_t {
                              if (s.trimmed().isEmpty())
                                  return 0;
                              bool ok = false;
                              const qlonglong v = s.trimmed().toLongLong(&ok);
                              // Also false for a whole number beyond the 64-bit range.
                              if (!ok)
                                  notConvertible(value, QStringLiteral("integer value"), what);
                              return v;
                          },
                          [&](const auto&) -> std::int64_t {
                              notConvertible(value, QStringLiteral("integer value"), what);
                          },
                      },
                      value);
}

// Text may carry an exponent here, which toInt64 refuses.
Decimal toDecimal(const FieldValue& value, const QString& what) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return Decimal(); },
            [](std::int64_t v) { return Decimal(static_cast<long long>(v)); },
            [](const Decimal& d) { return d; },
            [](bool b) { return Decimal(b ? 1 : 0); },
            [&](const QString& s) {
                if (s.trimmed().isEmpty())
                    return Decimal();
                const auto d = parseNumber(s);
                if (!d)
                    notConvertible(value, QStringLiteral("number"), what);
                return *d;
            },
            [&](const auto&) -> Decimal { notConvertible(value, QStringLiteral("number"), what); },
        },
        value);
}

// Has a lambda for each kind and refuses none, so it takes no `what` and notConvertible can call
// it without recursion.
QString toText(const FieldValue& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [](std::int64_t v) { return QString::number(v); },
                          [](const Decimal& d) { return plainDecimal(d); },
                          [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); },
                          [](const QString& s) { return s; },
                          [](const QDate& d) { return d.toString(DateFormat); },
                          [](const QTime& t) { return t.toString(TimeFormat); },
                          [](const QDateTime& dt) { return dt.toString(DateTimeFormat); },
                      },
                      value);
}

// A date-time loses its time of day. Numbers, booleans and lone times throw.
QDate toDate(const FieldValue& value, const QString& what) {
    return std::visit(Overloaded{
                          [](std::monostate) { return QDate(); },
                          [](const QDate& d) { return d; },
                          [](const QDateTime& dt) { return dt.date(); },
                          [&](const QString& s) {
                              if (s.trimmed().isEmpty())
                                  return QDate();
                              const QDate d = parseDate(s);
                              if (!d.isValid())
                                  notConvertible(value, QStringLiteral("date"), what);
                              return d;
                          },
                          [&](const auto&) -> QDate { notConvertible(value, QStringLiteral("date"), what); },
                      },
                      value);
}

// Text must have the full hh:mm:ss form: "10:30" throws, as no second format is tried.
QTime toTime(const FieldValue& value, const QString& what) {
    return std::visit(Overloaded{
                          [](std::monostate) { return QTime(); },
                          [](const QTime& t) { return t; },
                          [](const QDateTime& dt) { return dt.time(); },
                          [&](const QString& s) {
                              if (s.trimmed().isEmpty())
                                  return QTime();
                              const QTime t = QTime::fromString(s.trimmed(), TimeFormat);
                              if (!t.isValid())
                                  notConvertible(value, QStringLiteral("time"), what);
                              return t;
                          },
                          [&](const auto&) -> QTime { notConvertible(value, QStringLiteral("time"), what); },
                      },
                      value);
}

// A plain date becomes its midnight; a lone time throws, having no day.
QDateTime toDateTime(const FieldValue& value, const QString& what) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return QDateTime(); },
            [](const QDateTime& dt) { return dt; },
            [](const QDate& d) { return QDateTime(d, QTime(0, 0)); },
            [&](const QString& s) {
                if (s.trimmed().isEmpty())
                    return QDateTime();
                const QDateTime dt = parseDateTime(s);
                if (!dt.isValid())
                    notConvertible(value, QStringLiteral("date and time"), what);
                return dt;
            },
            [&](const auto&) -> QDateTime { notConvertible(value, QStringLiteral("date and time"), what); },
        },
        value);
}

bool toBoolean(const FieldValue& value, const QString& what) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return false; },
            [](bool b) { return b; },
            [](std::int64_t v) { return v != 0; },
            [&](const QString& s) {
                // Case and surrounding blanks do not matter. Words outside the two lists, such as
                // "Y" or "2", throw rather than count as false.
                const QString t = s.trimmed().toUpper();
                if (t.isEmpty() || t == QLatin1String("FALSE") || t == QLatin1String("F") ||
                    t == QLatin1String("N") || t == QLatin1String("0"))
                    return false;
                if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") ||
                    t == QLatin1String("1"))
                    return true;
                notConvertible(value, QStringLiteral("boolean value"), what);
            },
            [&](const auto&) -> bool { notConvertible(value, QStringLiteral("boolean value"), what); },
        },
        value);
}

FieldValue coerce(const FieldValue& value, const FieldDef& def) {
    if (isNull(value))
        return {};
    // The readers would turn blank text into 0, false or an invalid date, so the non-text cases
    // return NULL before calling them. Text and Memo keep the blanks.
    const bool blankText =
        std::holds_alternative<QString>(value) && std::get<QString>(value).trimmed().isEmpty();
    const QString what = QStringLiteral("field '%1'").arg(def.name);
    switch (def.type) {
    case FieldType::Integer: {
        if (blankText)
            return {};
        const std::int64_t v = toInt64(value, what);
        // toInt64 checks only the 64-bit range, so 3000000000 gets this far and is refused here.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            notConvertible(value, QStringLiteral("integer value"), what);
        return v;
    }
    case FieldType::Int64:
        if (blankText)
            return {};
        return toInt64(value, what);
    case FieldType::Decimal: {
        if (blankText)
            return {};
        const Decimal d = toDecimal(value, what);
        // With two places, 12.5 is stored as 12.50. Zero places leaves the scale alone, since that
        // also marks a floating column.
        return def.decimals > 0 ? d.withScale(def.decimals) : d;
    }
    case FieldType::Text: {
        QString s = toText(value);
        // A size of 0 means the default of 20, not unlimited. Longer text is cut without an error,
        // counted in UTF-16 units.
        const int size = def.size > 0 ? def.size : FieldDef::DefaultTextSize;
        if (s.size() > size)
            s.truncate(size);
        return s;
    }
    case FieldType::Memo:
        return toText(value);
    case FieldType::Date:
        if (blankText)
            return {};
        return toDate(value, what);
    case FieldType::Time:
        if (blankText)
            return {};
        return toTime(value, what);
    case FieldType::DateTime:
        if (blankText)
            return {};
        return toDateTime(value, what);
    case FieldType::Boolean:
        if (blankText)
            return {};
        return toBoolean(value, what);
    }
    // Reached only when def.type holds none of the enumerators.
    return {};
}

// Callers may rely on the sign only, as the comparison by text need not return exactly -1 or 1.
int compareValues(const FieldValue& a, const FieldValue& b) {
    const int ra = kindRank(a);
    const int rb = kindRank(b);
    if (ra != rb) {
        // NULL is settled here, so the text comparison sees two real values. Number 9 against text
        // "10" goes by text, and 9 comes last.
        if (ra == 0 || rb == 0)
            return ra == 0 ? -1 : 1;
        return QString::compare(toText(a), toText(b));
    }
    switch (ra) {
    case 0:
        return 0;
    case 1: {
        // Two integers need no conversion. Mixed numeric kinds meet as Decimal, so true equals 1.
        if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b)) {
            const auto x = std::get<std::int64_t>(a);
            const auto y = std::get<std::int64_t>(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const Decimal x = toDecimal(a);
        const Decimal y = toDecimal(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2: {
        // A plain date counts as its midnight, so 05/03/2024 comes before 05/03/2024 08:00:00.
        const QDateTime x = toDateTime(a);
        const QDateTime y = toDateTime(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 3: {
        const QTime x = std::get<QTime>(a);
        const QTime y = std::get<QTime>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default: {
        // Trailing blanks do not count, as in the database's comparison of CHAR columns.
        const QString& x = std::get<QString>(a);
        const QString& y = std::get<QString>(b);
        qsizetype nx = x.size();
        qsizetype ny = y.size();
        // Only the lengths shrink; the strings stay untouched. "AB  " equals "AB", while a tab or
        // a leading blank counts. RowChange::changed uses this comparison, so a difference in
        // padding alone does not mark a column as changed.
        while (nx > 0 && x[nx - 1] == QLatin1Char(' '))
            --nx;
        while (ny > 0 && y[ny - 1] == QLatin1Char(' '))
            --ny;
        const int c = QStringView(x).first(nx).compare(QStringView(y).first(ny));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    }
}

} // namespace audesp
