/*
 * Reads the rows of an open Firebird cursor and converts their columns to Qt and program types.
 * The constructor turns the metadata into a raw layout in m_fields and a description for callers
 * in m_columns. next() then fetches each row into the one m_buffer, and the getters pick values
 * out of it by offset. They lean on one another: asInt() on asInt64(), numbers from text on
 * asString(), value() on the getter that suits the column. Reading needs a next() that returned
 * true; field() enforces this along with the index range.
 */
#include "core/db/FbResultSet.h"

#include "core/db/DbStatistics.h"
#include "core/db/FbApi.h"
#include "core/text/Cp1252.h"

#include <ibase.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace audesp {
namespace {

constexpr unsigned kCsUnicodeFss = 3;
constexpr unsigned kCsUtf8 = 4;

// Copies instead of casting the pointer, which keeps clear of alignment and aliasing trouble.
// Nothing checks the range: `at` must come from the metadata and T must match the column's stored
// type.
template <typename T> T get(const std::vector<unsigned char>& buffer, unsigned at) {
    T value{};
    std::memcpy(&value, buffer.data() + at, sizeof value);
    return value;
}

FbType typeOf(unsigned type, int scale, int subType) {
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // NUMERIC and DECIMAL columns arrive as integers with a negative scale, so a scale of -2
        // makes a Decimal and 0 an Integer.
        return scale < 0 ? FbType::Decimal : FbType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FbType::Float;
    case SQL_TYPE_DATE:
        return FbType::Date;
    case SQL_TYPE_TIME:
        return FbType::Time;
    case SQL_TIMESTAMP:
        return FbType::Timestamp;
    case SQL_BOOLEAN:
        return FbType::Boolean;
    case SQL_BLOB:
        // Subtype 1 is Firebird's text blob, which is decoded by character set; other subtypes
        // stay bytes.
        return subType == 1 ? FbType::Memo : FbType::Blob;
    default:
        return FbType::Text;
    }
}

// The most bytes a character can take in the set, by which Firebird sizes a text column's space in
// the message.
unsigned bytesPerChar(unsigned charSet) {
    return charSet == kCsUtf8 ? 4 : charSet == kCsUnicodeFss ? 3 : 1;
}

QDate decodeDate(ISC_DATE value) {
    unsigned y = 0, m = 0, d = 0;
    fb::util()->decodeDate(value, &y, &m, &d);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

QTime decodeTime(ISC_TIME value) {
    unsigned h = 0, m = 0, s = 0, frac = 0;
    fb::util()->decodeTime(value, &h, &m, &s, &frac);
    // Firebird counts fractions in ten-thousandths of a second and QTime in milliseconds, so 1234
    // becomes 123.
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(frac / 10));
}

// Being noreturn, it can end a getter's last branch without a return value after it.
[[noreturn]] void cannotConvert(const FbColumn& column, const QString& to) {
    throw FbConversionError(
        QStringLiteral("Field '%1' cannot be read as %2").arg(column.name, to).toStdString());
}

} // namespace

// Takes over `cursor` and `metadata`, which release() gives back. The attachment and transaction
// are borrowed for reading blobs and must stay alive as long as blobs are read.
FbResultSet::FbResultSet(Firebird::IResultSet* cursor, Firebird::IMessageMetadata* metadata,
                         Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                         QString statement, bool namesCp1252)
    : m_cursor(cursor), m_metadata(metadata), m_attachment(attachment), m_transaction(transaction),
      m_statement(std::move(statement)) {
    fb::Status status;
    const unsigned count = metadata->getCount(status.get());
    m_buffer.assign(metadata->getMessageLength(status.get()), 0);
    for (unsigned i = 0; i < count; ++i) {
        Field f;
        // The lowest bit of a type code marks a nullable column. Clearing it lets the code match
        // the SQL_ constants: 497 becomes 496, SQL_LONG.
        f.type = metadata->getType(status.get(), i) & ~1u;
        f.scale = metadata->getScale(status.get(), i);
        f.subType = metadata->getSubType(status.get(), i);
        f.length = metadata->getLength(status.get(), i);
        f.charSet = metadata->getCharSet(status.get(), i);
        // Length in characters: VARCHAR(20) in UTF-8 takes 80 bytes, and 80 / 4 = 20.
        f.charLength = f.length / bytesPerChar(f.charSet);
        f.offset = metadata->getOffset(status.get(), i);
        f.nullOffset = metadata->getNullOffset(status.get(), i);
        m_fields.push_back(f);

        FbColumn c;
        const auto name = [namesCp1252](const char* bytes) {
            return namesCp1252 ? fromCp1252(QByteArray(bytes)) : QString::fromUtf8(bytes);
        };
        // The alias becomes the name that indexOf() searches; the underlying field and table are
        // kept beside it.
        c.name = name(metadata->getAlias(status.get(), i));
        c.field = name(metadata->getField(status.get(), i));
        c.relation = name(metadata->getRelation(status.get(), i));
        c.type = typeOf(f.type, f.scale, f.subType);
        // The sign is turned, so callers see the number of decimal places: -2 becomes 2.
        c.scale = c.type == FbType::Decimal ? -f.scale : 0;
        c.length = c.type == FbType::Text ? static_cast<int>(f.charLength) : 0;
        c.nullable = metadata->isNullable(status.get(), i);
        m_columns.push_back(c);
    }
}

// The owned pointers are nulled in `other`, so its destructor releases nothing. The borrowed ones
// are simply copied.
FbResultSet::FbResultSet(FbResultSet&& other) noexcept
    : m_cursor(std::exchange(other.m_cursor, nullptr)), m_metadata(std::exchange(other.m_metadata, nullptr)),
      m_attachment(other.m_attachment), m_transaction(other.m_transaction),
      m_statement(std::move(other.m_statement)), m_columns(std::move(other.m_columns)),
      m_fields(std::move(other.m_fields)), m_buffer(std::move(other.m_buffer)),
      m_onRow(std::exchange(other.m_onRow, false)) {}

FbResultSet& FbResultSet::operator=(FbResultSet&& other) noexcept {
    if (this != &other) {
        // The own cursor and metadata must go before they are overwritten, or their references
        // would leak. The self-assignment test keeps this from destroying the very object being
        // moved.
        release();
        m_cursor = std::exchange(other.m_cursor, nullptr);
        m_metadata = std::exchange(other.m_metadata, nullptr);
        m_attachment = other.m_attachment;
        m_transaction = other.m_transaction;
        m_statement = std::move(other.m_statement);
        m_columns = std::move(other.m_columns);
        m_fields = std::move(other.m_fields);
        m_buffer = std::move(other.m_buffer);
        m_onRow = std::exchange(other.m_onRow, false);
    }
    return *this;
}

FbResultSet::~FbResultSet() {
    release();
}

// A cursor that closes properly gives up its own reference, so release() is called just when
// closing fails. The metadata goes here and not in close(), so it outlives a closed cursor until
// the object is destroyed or assigned to.
void FbResultSet::release() noexcept {
    if (m_cursor) {
        fb::Status status;
        try {
            m_cursor->close(status.get());
        } catch (const Firebird::FbException&) {
            m_cursor->release();
        }
        m_cursor = nullptr;
    }
    if (m_metadata) {
        m_metadata->release();
        m_metadata = nullptr;
    }
    m_onRow = false;
}

void FbResultSet::close() {
    if (!m_cursor)
        return;
    // Given up before the call, so after a failure neither a second close() nor the destructor
    // touches the cursor again. Unlike release(), this reports the error.
    Firebird::IResultSet* cursor = std::exchange(m_cursor, nullptr);
    m_onRow = false;
    fb::guarded(m_statement, [&] {
        fb::Status status;
        try {
            cursor->close(status.get());
        } catch (...) {
            cursor->release();
            throw;
        }
    });
}

// Overwrites m_buffer, so views from rawBytes() end with the next call. At the end of the data, or
// after close(), it returns false and field() refuses further reads.
bool FbResultSet::next() {
    if (!m_cursor)
        return false;
    m_onRow = fb::guarded(m_statement, [&] {
        fb::Status status;
        return m_cursor->fetchNext(status.get(), m_buffer.data()) == Firebird::IStatus::RESULT_OK;
    });
    if (m_onRow)
        dbcount::fetched();
    return m_onRow;
}

// Ignores case and scans from the left: of two columns with the same name the first is found.
// Returns -1 when there is none, where require() throws.
int FbResultSet::indexOf(const QString& name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int FbResultSet::require(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name), {}, 0, m_statement);
    return i;
}

// The gate to the row. The as... getters and value() reach it first through isNull(), so a missing
// row or a bad index throws before the column is looked at.
const FbResultSet::Field& FbResultSet::field(int index) const {
    if (!m_onRow)
        throw DbError(QStringLiteral("No current row"), {}, 0, m_statement);
    if (index < 0 || index >= columnCount())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(index), {}, 0, m_statement);
    return m_fields[static_cast<std::size_t>(index)];
}

bool FbResultSet::isNull(int index) const {
    // The indicator is a short apart from the value, nonzero for null. The value's own bytes mean
    // nothing then, which is why the getters test this first.
    return get<short>(m_buffer, field(index).nullOffset) != 0;
}

// The stored integer without its scale: 12.34 in a NUMERIC(9,2) gives 1234. It tests neither null
// nor kind, and the default branch reads eight bytes, so callers must have settled that the column
// is integer-based.
std::int64_t FbResultSet::scaledInteger(int index) const {
    const Field& f = field(index);
    switch (f.type) {
    case SQL_SHORT:
        return get<short>(m_buffer, f.offset);
    case SQL_LONG:
        return get<ISC_LONG>(m_buffer, f.offset);
    default:
        return get<ISC_INT64>(m_buffer, f.offset);
    }
}

std::string_view FbResultSet::rawBytes(int index) const {
    const Field& f = field(index);
    const char* at = reinterpret_cast<const char*>(m_buffer.data()) + f.offset;
    // A VARCHAR starts with a two-byte length, followed by that many bytes; a CHAR fills its whole
    // length, padding included. The view points into m_buffer and is not tested for null.
    if (f.type == SQL_VARYING)
        return {at + sizeof(short), static_cast<std::size_t>(get<unsigned short>(m_buffer, f.offset))};
    return {at, f.length};
}

QByteArray FbResultSet::readBlob(int index) const {
    const Field& f = field(index);
    // The row holds just the blob's eight-byte id; the content is fetched by separate calls in the
    // cursor's transaction, which must therefore still be active.
    ISC_QUAD id = get<ISC_QUAD>(m_buffer, f.offset);
    return fb::guarded(m_statement, [&] {
        fb::Status status;
        Firebird::IBlob* blob = m_attachment->openBlob(status.get(), m_transaction, &id, 0, nullptr);
        QByteArray bytes;
        try {
            char chunk[16384];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(status.get(), sizeof chunk, chunk, &got);
                // RESULT_SEGMENT means the segment was longer than the chunk and goes on in the
                // next call. A 40000-byte segment arrives as 16384, 16384 and 7232 bytes. Another
                // result ends the loop, while errors throw through the status wrapper.
                if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT)
                    break;
                bytes.append(chunk, static_cast<qsizetype>(got));
            }
            blob->close(status.get());
        } catch (...) {
            // Also reached when close() itself fails; a successful close has already given up the
            // reference.
            blob->release();
            throw;
        }
        return bytes;
    });
}

// Null reads as 0, so a caller who must tell them apart asks isNull(). Decimal and float columns
// go through asDecimal() and are rounded to whole units, so 12.34 gives 12. Text is trimmed and
// must be a whole number: " 42 " is read, "4.2" throws.
std::int64_t FbResultSet::asInt64(int index) const {
    if (isNull(index))
        return 0;
    const FbColumn& c = column(index);
    switch (c.type) {
    case FbType::Integer:
        return scaledInteger(index);
    case FbType::Boolean:
        return get<unsigned char>(m_buffer, field(index).offset) ? 1 : 0;
    case FbType::Decimal:
    case FbType::Float:
        return asDecimal(index).rounded(0).withScale(0).units();
    case FbType::Text:
    case FbType::Memo: {
        bool ok = false;
        const qint64 v = asString(index).trimmed().toLongLong(&ok);
        if (!ok)
            throw FbConversionError(
                QStringLiteral("'%1' is not a valid integer value").arg(asString(index)).toStdString());
        return v;
    }
    default:
        cannotConvert(c, QStringLiteral("an integer"));
    }
}

std::int32_t FbResultSet::asInt(int index) const {
    const std::int64_t v = asInt64(index);
    // Out of range throws instead of wrapping: 3000000000 fits asInt64() but not here.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw FbConversionError(QStringLiteral("%1 is not a valid integer value").arg(v).toStdString());
    return static_cast<std::int32_t>(v);
}

Decimal FbResultSet::asDecimal(int index) const {
    if (isNull(index))
        return Decimal();
    const Field& f = field(index);
    const FbColumn& c = column(index);
    switch (c.type) {
    case FbType::Integer:
    case FbType::Boolean:
        // asInt64() and asDecimal() call each other without looping, as whole numbers and booleans
        // are handed over in this direction and decimals and floats in the other.
        return Decimal::fromUnits(asInt64(index), 0);
    case FbType::Decimal:
        // Stored units and places make the exact value without passing through a double: 1234 with
        // scale -2 becomes 12.34.
        return Decimal::fromUnits(scaledInteger(index), -f.scale);
    case FbType::Float:
        return Decimal::fromDouble(f.type == SQL_FLOAT ? get<float>(m_buffer, f.offset)
                                                       : get<double>(m_buffer, f.offset));
    case FbType::Text:
    case FbType::Memo: {
        const QString text = asString(index);
        if (const auto d = Decimal::parse(text))
            return *d;
        throw FbConversionError(QStringLiteral("'%1' is not a valid number").arg(text).toStdString());
    }
    default:
        cannotConvert(c, QStringLiteral("a number"));
    }
}

QString FbResultSet::asString(int index) const {
    if (isNull(index))
        return {};
    const Field& f = field(index);
    const FbColumn& c = column(index);
    switch (c.type) {
    case FbType::Text:
        if (f.type == SQL_VARYING) {
            const auto length = get<unsigned short>(m_buffer, f.offset);
            // The 2 skips the length prefix, so just the bytes in use are decoded and not the
            // unused rest of the column.
            return fb::decodeText(
                QByteArray(reinterpret_cast<const char*>(m_buffer.data() + f.offset + 2), length), f.charSet);
        } else {
            // CHAR keeps its padding; only UTF-8 pads beyond the declared number of characters.
            QString text =
                fb::decodeText(QByteArray(reinterpret_cast<const char*>(m_buffer.data() + f.offset),
                                          static_cast<qsizetype>(f.length)),
                               f.charSet);
            if (bytesPerChar(f.charSet) > 1)
                text.truncate(static_cast<qsizetype>(f.charLength));
            return text;
        }
    case FbType::Memo:
        return fb::decodeText(readBlob(index), f.charSet);
    case FbType::Blob:
        // Latin-1 maps each byte to one character, so toLatin1() on the result gives the bytes
        // back.
        return QString::fromLatin1(readBlob(index));
    case FbType::Integer:
        return QString::number(asInt64(index));
    case FbType::Decimal:
        return asDecimal(index).toString();
    case FbType::Float:
        // Fifteen significant digits hide a double's binary noise: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        return QString::number(
            f.type == SQL_FLOAT ? get<float>(m_buffer, f.offset) : get<double>(m_buffer, f.offset), 'g', 15);
    case FbType::Boolean:
        return asInt64(index) ? QStringLiteral("True") : QStringLiteral("False");
    case FbType::Date:
        return asDate(index).toString(Qt::ISODate);
    case FbType::Time:
        // Milliseconds are dropped here and in the timestamp below; asTime() and asDateTime() keep
        // them.
        return asTime(index).toString(QStringLiteral("HH:mm:ss"));
    case FbType::Timestamp:
        return asDateTime(index).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

QDate FbResultSet::asDate(int index) const {
    if (isNull(index))
        return {};
    const Field& f = field(index);
    const FbColumn& c = column(index);
    if (c.type == FbType::Date || c.type == FbType::Timestamp)
        return decodeDate(get<ISC_DATE>(m_buffer, f.offset));
    cannotConvert(c, QStringLiteral("a date"));
}

QTime FbResultSet::asTime(int index) const {
    if (isNull(index))
        return {};
    const Field& f = field(index);
    const FbColumn& c = column(index);
    if (c.type == FbType::Time)
        return decodeTime(get<ISC_TIME>(m_buffer, f.offset));
    // The time follows the timestamp's four-byte date, hence the 4.
    if (c.type == FbType::Timestamp)
        return decodeTime(get<ISC_TIME>(m_buffer, f.offset + 4));
    cannotConvert(c, QStringLiteral("a time"));
}

QDateTime FbResultSet::asDateTime(int index) const {
    if (isNull(index))
        return {};
    const Field& f = field(index);
    const FbColumn& c = column(index);
    if (c.type == FbType::Timestamp)
        return QDateTime(decodeDate(get<ISC_DATE>(m_buffer, f.offset)),
                         decodeTime(get<ISC_TIME>(m_buffer, f.offset + 4)));
    if (c.type == FbType::Date)
        return QDateTime(asDate(index), QTime(0, 0));
    cannotConvert(c, QStringLiteral("a date and time"));
}

// Gives the value in a type that follows the column's. Null becomes monostate, which keeps it
// apart from 0 and the empty string that the other getters return for it. Booleans come out as the
// integers 0 and 1, floats as Decimal, and binary blobs as strings with one character per byte.
FbValue FbResultSet::value(int index) const {
    if (isNull(index))
        return std::monostate{};
    switch (column(index).type) {
    case FbType::Integer:
        return asInt64(index);
    case FbType::Boolean:
        return asInt(index);
    case FbType::Decimal:
    case FbType::Float:
        return asDecimal(index);
    case FbType::Date:
        return asDate(index);
    case FbType::Time:
        return asTime(index);
    case FbType::Timestamp:
        return asDateTime(index);
    case FbType::Text:
    case FbType::Memo:
    case FbType::Blob:
        return asString(index);
    }
    return std::monostate{};
}

} // namespace audesp
