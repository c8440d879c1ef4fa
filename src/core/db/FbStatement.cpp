/*
 * Prepares one SQL statement in a transaction, binds its parameters and runs it as a write or as a
 * cursor. The constructor rewrites named parameters to "?", has the engine describe them and fills
 * in the values the Sql carries; from then on m_names and m_values run in parallel by position.
 * Both execute() and open() turn the current values into a message through inputMetadata(), which
 * keeps the last layout for the next run. execute() leaves a returned row in m_outputBuffer for
 * returnedInteger(), while open() hands its cursor to an FbResultSet.
 */
#include "core/db/FbStatement.h"

#include "core/db/DbStatistics.h"
#include "core/db/FbApi.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"

#include <ibase.h>

#include <QRegularExpression>

#include <cstring>
#include <utility>

namespace audesp {
namespace {

using Firebird::IMessageMetadata;
using Firebird::IMetadataBuilder;

constexpr unsigned kCsNone = 0;
constexpr unsigned kCsWin1252 = 53;
constexpr unsigned kCsUtf8 = 4;
// In bytes, without the two-byte length that precedes a varying text in the message.
constexpr unsigned kMaxVarying = 32765;

// A digit cannot start a name, so a colon before one, as in 10:30, stays plain text.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Writes `value` at `at` in its machine representation.
template <typename T> void put(std::vector<unsigned char>& buffer, unsigned at, T value) {
    // A byte copy needs no alignment of `at`; the caller must leave room for the whole value
    // behind it.
    std::memcpy(buffer.data() + at, &value, sizeof value);
}

// The engine counts ten-thousandths of a second and QTime thousandths, hence the factor: 250 ms
// becomes 2500.
ISC_TIME encodeTime(const QTime& t) {
    return fb::util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                  static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
}

ISC_DATE encodeDate(const QDate& d) {
    return fb::util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                  static_cast<unsigned>(d.day()));
}

} // namespace

// One pass over the text that adds one entry to `names` for each "?" it counts as a placeholder.
// "A = :x AND B = ? AND C = :x" becomes "A = ? AND B = ? AND C = ?" with the names x, "" and x.
QString translateNamedParams(const QString& sql, std::vector<QString>& names) {
    names.clear();
    static const QRegularExpression executeBlock(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // `names` stays empty here; the constructor then sizes it to the engine's count, which makes
    // every parameter positional.
    if (executeBlock.match(sql).hasMatch())
        return sql;
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipQuotedOrComment(sql, i);
        // Quoted text and comments are copied whole, so a "?" or ":" inside them never becomes a
        // parameter.
        if (skipped != i) {
            out += sql.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == QLatin1Char('?')) {
            // The "?" itself is copied by the common path below.
            names.emplace_back();
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isIdentStart(sql.at(i + 1))) {
            // `end` stops at the first character that cannot belong to the name: with the colon of
            // ":ID_A)" at 4 it reaches 9, and the name is the 9 - 4 - 1 = 4 characters between.
            qsizetype end = i + 1;
            while (end < sql.size() && isIdentChar(sql.at(end)))
                ++end;
            names.push_back(sql.mid(i + 1, end - i - 1));
            out += QLatin1Char('?');
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

FbStatement::FbStatement(FbTransaction& transaction, const Sql& statement)
    : m_transaction(transaction), m_sql(statement.text()) {
    const QString& sql = m_sql;
    // Checked first because everything below goes through the attachment and the transaction's
    // handle.
    if (!transaction.isActive() || !transaction.attachment() || !transaction.attachment()->isOpen())
        throw DbError(QStringLiteral("No active transaction for the statement"), {}, 0, sql);
    const QString text = translateNamedParams(sql, m_names);
    const QByteArray bytes = transaction.attachment()->encodeSql(text);
    dbcount::prepared();
    fb::guarded(sql, [&] {
        fb::Status status;
        // The length 0 makes the engine read up to the terminating zero, and 3 is the SQL dialect.
        // The prefetch flag brings the parameter and column descriptions along with the prepare.
        m_statement = transaction.attachment()->handle()->prepare(
            status.get(), transaction.handle(), 0, bytes.constData(), 3,
            Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        m_described = m_statement->getInputMetadata(status.get());
        // The engine's count decides how many parameters there are, and each is NULL until set.
        m_values.assign(m_described->getCount(status.get()), FbValue{});
    });
    // Keeps names and values the same length, which setValue() and bindValues() rely on when they
    // index one by the other. For an EXECUTE BLOCK it adds an empty name per parameter.
    m_names.resize(m_values.size());
    bindValues(statement.values());
}

FbStatement::~FbStatement() {
    if (m_output)
        m_output->release();
    if (m_layout)
        m_layout->release();
    if (m_described)
        m_described->release();
    if (m_statement) {
        fb::Status status;
        try {
            m_statement->free(status.get());
        } catch (const Firebird::FbException&) {
            // A successful free() also gives up the interface; after a failed one the reference is
            // still held and must be released. The exception stops here because a destructor must
            // not throw.
            m_statement->release();
        }
    }
}

QStringList FbStatement::paramNames() const {
    QStringList out;
    // Names differing only in case count as one, and the first spelling wins: ":Ano" followed by
    // ":ANO" yields just "Ano".
    for (const QString& n : m_names)
        if (!n.isEmpty() && !out.contains(n, Qt::CaseInsensitive))
            out << n;
    return out;
}

void FbStatement::setValue(int index, FbValue value) {
    if (index < 0 || index >= paramCount())
        throw DbError(QStringLiteral("Parameter index %1 out of range").arg(index), {}, 0, m_sql);
    m_values[static_cast<std::size_t>(index)] = std::move(value);
}

void FbStatement::setValue(const QString& name, const FbValue& value) {
    bool found = false;
    // Does not stop at the first match, since a name used twice is two separate parameters to the
    // engine.
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_values[i] = value;
            found = true;
        }
    }
    if (!found)
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(name), {}, 0, m_sql);
}

// The prepared statement, the names and the kept layout all remain, so the statement can be filled
// again at once.
void FbStatement::clear() {
    for (FbValue& v : m_values)
        v = std::monostate{};
}

void FbStatement::bindValues(const std::vector<FbValue>& values) {
    // `value` moves on only at an unnamed position: with the names "", "x", "" the values 7 and 9
    // go to positions 0 and 2. With too few values, the remaining placeholders keep what they had.
    auto value = values.begin();
    for (std::size_t i = 0; i < m_names.size() && value != values.end(); ++i)
        if (m_names[i].isEmpty())
            m_values[i] = *value++;
    // Tested after the loop, so the placeholders have already taken their values when this throws.
    if (value != values.end())
        throw DbError(QStringLiteral("%1 values for fewer placeholders").arg(values.size()), {}, 0, m_sql);
}

// The message that carries the bound values: each parameter typed after its value (the engine
// converts to the column's type), NULLs typed as described.
IMessageMetadata* FbStatement::inputMetadata(std::vector<unsigned char>& buffer) const {
    const bool cp1252 = m_transaction.attachment()->textIsCp1252();
    const bool noneCharset = m_transaction.attachment()->params().charset.trimmed().isEmpty() ||
                             m_transaction.attachment()->params().charset.trimmed().compare(
                                 QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
    // The label has to agree with the bytes produced below, or the engine would misread accented
    // letters. A connection with a blank or NONE character set sends its Windows-1252 bytes
    // labelled NONE.
    const unsigned textCharSet = !cp1252 ? kCsUtf8 : noneCharset ? kCsNone : kCsWin1252;
    // Each text is encoded once: its byte length shapes the layout, and the same bytes are later
    // copied into the message.
    std::vector<QByteArray> texts(m_values.size());

    // The message layout of these values: type, length and scale of each parameter. Text
    // lengths are rounded up, so a bulk write whose values keep their kinds reuses one layout
    // instead of building it again for every row.
    struct Slot {
        unsigned type;
        unsigned length;
        int scale;
    };
    std::vector<Slot> shapes(m_values.size());
    fb::Status status;
    for (unsigned i = 0; i < m_values.size(); ++i) {
        const FbValue& v = m_values[i];
        Slot& slot = shapes[i];
        if (std::holds_alternative<std::monostate>(v)) {
            // Length 0 occurs for no other kind, so a layout built for a NULL is never reused for
            // a value in that position.
            slot = {m_described->getType(status.get(), i), 0, 0};
        } else if (std::holds_alternative<std::int32_t>(v)) {
            slot = {SQL_LONG, 4, 0};
        } else if (std::holds_alternative<std::int64_t>(v)) {
            slot = {SQL_INT64, 8, 0};
        } else if (const auto* d = std::get_if<Decimal>(&v)) {
            // The engine writes decimal places as a negative scale: 12.34 travels as the integer
            // 1234 with scale -2.
            slot = {SQL_INT64, 8, -d->scale()};
        } else if (std::holds_alternative<QDate>(v)) {
            slot = {SQL_TYPE_DATE, 4, 0};
        } else if (std::holds_alternative<QTime>(v)) {
            slot = {SQL_TYPE_TIME, 4, 0};
        } else if (std::holds_alternative<QDateTime>(v)) {
            slot = {SQL_TIMESTAMP, 8, 0};
        } else if (const auto* s = std::get_if<QString>(&v)) {
            texts[i] = cp1252 ? fb::TextCodec{}.encode(*s) : s->toUtf8();
            // The limit applies to encoded bytes, not characters; in UTF-8 an accented letter
            // takes two.
            if (static_cast<unsigned>(texts[i].size()) > kMaxVarying)
                throw DbError(
                    QStringLiteral("Text parameter %1 is longer than %2 bytes").arg(i).arg(kMaxVarying), {},
                    0, m_sql);
            // Rounds up to a multiple of 64: 10 bytes give 64 and 65 give 128. Counting an empty
            // text as 1 gives it 64 as well, and the cap keeps 32765 from becoming 32768.
            const unsigned length = std::max(1u, static_cast<unsigned>(texts[i].size()));
            slot = {SQL_VARYING, std::min(kMaxVarying, (length + 63u) / 64u * 64u), 0};
        }
    }
    std::vector<unsigned> signature;
    signature.reserve(shapes.size() * 3);
    for (const Slot& slot : shapes) {
        signature.push_back(slot.type);
        signature.push_back(slot.length);
        signature.push_back(static_cast<unsigned>(slot.scale));
    }

    IMessageMetadata* meta = nullptr;
    if (m_layout && signature == m_layoutSignature) {
        meta = m_layout;
        // The caller releases what it receives, so the kept layout needs a reference of its own.
        meta->addRef();
    } else {
        // The builder starts from the engine's description, so whatever is not set below stays as
        // described.
        IMetadataBuilder* b = m_described->getBuilder(status.get());
        try {
            for (unsigned i = 0; i < shapes.size(); ++i) {
                const Slot& slot = shapes[i];
                if (std::holds_alternative<std::monostate>(m_values[i])) {
                    // The low bit of a type marks it nullable, which lets the null indicator take
                    // effect.
                    b->setType(status.get(), i, slot.type | 1);
                    continue;
                }
                b->setType(status.get(), i, slot.type | 1);
                b->setSubType(status.get(), i, 0);
                b->setLength(status.get(), i, slot.length);
                b->setScale(status.get(), i, slot.scale);
                if (slot.type == SQL_VARYING)
                    b->setCharSet(status.get(), i, textCharSet);
            }
            meta = b->getMetadata(status.get());
        } catch (...) {
            b->release();
            throw;
        }
        b->release();
        // The old layout goes only once the new one exists; a failed build leaves the old layout
        // and its signature as a matching pair.
        if (m_layout)
            m_layout->release();
        m_layout = meta;
        m_layout->addRef();
        m_layoutSignature = std::move(signature);
    }

    // Zero-filled, so a NULL's data and the unused tail of a text hold no stray bytes.
    buffer.assign(meta->getMessageLength(status.get()), 0);
    for (unsigned i = 0; i < m_values.size(); ++i) {
        const FbValue& v = m_values[i];
        const unsigned at = meta->getOffset(status.get(), i);
        // The indicator is a two-byte integer: -1 for NULL, 0 for a value.
        put<short>(buffer, meta->getNullOffset(status.get(), i),
                   std::holds_alternative<std::monostate>(v) ? -1 : 0);
        if (const auto* n = std::get_if<std::int32_t>(&v)) {
            put(buffer, at, static_cast<ISC_LONG>(*n));
        } else if (const auto* n64 = std::get_if<std::int64_t>(&v)) {
            put(buffer, at, static_cast<ISC_INT64>(*n64));
        } else if (const auto* d = std::get_if<Decimal>(&v)) {
            put(buffer, at, static_cast<ISC_INT64>(d->units()));
        } else if (const auto* date = std::get_if<QDate>(&v)) {
            put(buffer, at, encodeDate(*date));
        } else if (const auto* time = std::get_if<QTime>(&v)) {
            put(buffer, at, encodeTime(*time));
        } else if (const auto* ts = std::get_if<QDateTime>(&v)) {
            // A timestamp is a four-byte date followed by a four-byte time.
            put(buffer, at, encodeDate(ts->date()));
            put(buffer, at + 4, encodeTime(ts->time()));
        } else if (std::holds_alternative<QString>(v)) {
            // A varying text starts with its actual byte count, so the rounded-up length in the
            // layout adds nothing to the value.
            put(buffer, at, static_cast<unsigned short>(texts[i].size()));
            std::memcpy(buffer.data() + at + 2, texts[i].constData(),
                        static_cast<std::size_t>(texts[i].size()));
        }
    }
    return meta;
}

std::uint64_t FbStatement::execute() {
    dbcount::executed();
    // Noted before the run, so a statement that fails still counts as a write.
    m_transaction.noteWrite();
    return fb::guarded(m_sql, [&] {
        std::vector<unsigned char> in;
        IMessageMetadata* inMeta = inputMetadata(in);
        fb::Status status;
        try {
            // The output layout never changes: asked for once, kept for every row of a bulk write.
            if (!m_output) {
                m_output = m_statement->getOutputMetadata(status.get());
                m_outputBuffer.assign(m_output->getMessageLength(status.get()), 0);
                m_hasOutput = m_output->getCount(status.get()) > 0;
            }
            // Without returned columns the engine gets no output layout. Otherwise the row lands
            // in m_outputBuffer, where the next execute() overwrites it.
            m_statement->execute(status.get(), m_transaction.handle(), inMeta, in.data(),
                                 m_hasOutput ? m_output : nullptr, m_outputBuffer.data());
        } catch (...) {
            inMeta->release();
            throw;
        }
        inMeta->release();
        return static_cast<std::uint64_t>(m_statement->getAffectedRecords(status.get()));
    });
}

std::optional<std::int64_t> FbStatement::returnedInteger(int index) const {
    return fb::guarded(m_sql, [&]() -> std::optional<std::int64_t> {
        fb::Status status;
        // m_hasOutput comes first because m_output is null until execute() has asked for it.
        if (!m_hasOutput || index < 0 || static_cast<unsigned>(index) >= m_output->getCount(status.get()))
            throw DbError(QStringLiteral("the statement returned no column %1").arg(index), {}, 0, m_sql);
        const auto i = static_cast<unsigned>(index);
        // Drops the nullable bit so the type compares equal to the plain constants.
        const unsigned type = m_output->getType(status.get(), i) & ~1u;
        if (type != SQL_SHORT && type != SQL_LONG && type != SQL_INT64)
            throw DbError(QStringLiteral("the statement's column %1 is no integer").arg(index), {}, 0, m_sql);
        std::int16_t null = 0;
        std::memcpy(&null, m_outputBuffer.data() + m_output->getNullOffset(status.get(), i), sizeof null);
        if (null)
            return std::nullopt;
        const unsigned char* at = m_outputBuffer.data() + m_output->getOffset(status.get(), i);
        // The stored width follows the type, so each is read at its own size and then widened.
        if (type == SQL_SHORT) {
            std::int16_t v = 0;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        if (type == SQL_LONG) {
            std::int32_t v = 0;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        std::int64_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    });
}

FbResultSet FbStatement::open() {
    m_transaction.attachment()->beforeOpen();
    dbcount::executed();
    return fb::guarded(m_sql, [&] {
        std::vector<unsigned char> in;
        IMessageMetadata* inMeta = inputMetadata(in);
        fb::Status status;
        IMessageMetadata* outMeta = nullptr;
        Firebird::IResultSet* cursor = nullptr;
        try {
            outMeta = m_statement->getOutputMetadata(status.get());
            // Text in character sets other than the suite's comes back as UTF-8.
            IMetadataBuilder* b = nullptr;
            const unsigned count = outMeta->getCount(status.get());
            for (unsigned i = 0; i < count; ++i) {
                const unsigned type = outMeta->getType(status.get(), i) & ~1u;
                const unsigned cs = outMeta->getCharSet(status.get(), i);
                if ((type == SQL_TEXT || type == SQL_VARYING) && cs != kCsNone && cs != 1 && cs != 3 &&
                    cs != kCsUtf8 && cs != kCsWin1252) {
                    // Made only when a column needs converting; otherwise the engine's own layout
                    // is used unchanged.
                    if (!b)
                        b = outMeta->getBuilder(status.get());
                    b->setCharSet(status.get(), i, kCsUtf8);
                    // A character can take four bytes in UTF-8, so 20 bytes become 80; 10000 would
                    // become 40000 and is held at kMaxVarying.
                    b->setLength(status.get(), i,
                                 std::min(outMeta->getLength(status.get(), i) * 4, kMaxVarying));
                }
            }
            if (b) {
                IMessageMetadata* coerced = nullptr;
                try {
                    coerced = b->getMetadata(status.get());
                } catch (...) {
                    // Only the builder is released here; outMeta still holds the first layout,
                    // which the outer handler releases.
                    b->release();
                    throw;
                }
                b->release();
                outMeta->release();
                outMeta = coerced;
            }
            cursor =
                m_statement->openCursor(status.get(), m_transaction.handle(), inMeta, in.data(), outMeta, 0);
        } catch (...) {
            inMeta->release();
            if (outMeta)
                outMeta->release();
            throw;
        }
        inMeta->release();
        // The cursor and outMeta are not released here, as both pass to the result set.
        return FbResultSet(cursor, outMeta, m_transaction.attachment()->handle(), m_transaction.handle(),
                           m_sql, m_transaction.attachment()->textIsCp1252());
    });
}

} // namespace audesp
