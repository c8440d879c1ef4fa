#pragma once

#include "core/db/FbValue.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

namespace Firebird {
class IResultSet;
class IMessageMetadata;
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace audesp {

// A forward-only cursor over a select: next() moves to the following row (the first call to
// the first row) and answers false past the last. Fields are reached by index (0-based) or by
// name (the alias, without regard to case); a NULL reads as 0, "" or an invalid date. The
// statement and transaction it came from must outlive it. Errors throw DbError; a name that is
// not a column throws DbError too. Move-only.
class FbResultSet {
public:
    FbResultSet(FbResultSet&& other) noexcept;
    FbResultSet& operator=(FbResultSet&& other) noexcept;
    ~FbResultSet();

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const FbColumn& column(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }
    const std::vector<FbColumn>& columns() const { return m_columns; }
    // The index of the column called `name`, or -1.
    int indexOf(const QString& name) const;

    bool next();
    // Closes the cursor early; next() then answers false.
    void close();

    bool isNull(int index) const;
    bool isNull(const QString& name) const { return isNull(require(name)); }
    std::int32_t asInt(int index) const;
    std::int32_t asInt(const QString& name) const { return asInt(require(name)); }
    std::int64_t asInt64(int index) const;
    std::int64_t asInt64(const QString& name) const { return asInt64(require(name)); }
    Decimal asDecimal(int index) const;
    Decimal asDecimal(const QString& name) const { return asDecimal(require(name)); }
    QString asString(int index) const;
    QString asString(const QString& name) const { return asString(require(name)); }
    QDate asDate(int index) const;
    QDate asDate(const QString& name) const { return asDate(require(name)); }
    QTime asTime(int index) const;
    QTime asTime(const QString& name) const { return asTime(require(name)); }
    QDateTime asDateTime(int index) const;
    QDateTime asDateTime(const QString& name) const { return asDateTime(require(name)); }
    // The field in its natural type (std::monostate when NULL): Integer as int64, Decimal and
    // Float as Decimal, text and memos as QString, Boolean as int32.
    FbValue value(int index) const;
    FbValue value(const QString& name) const { return value(require(name)); }
    // For code that groups many rows by their values without converting each: the field as the
    // engine sent it (a text's characters, a CHAR with its padding; any other type's stored
    // bytes), and a number's unscaled integer (12.34 at two places: 1234). Meaningless when NULL.
    std::string_view rawBytes(int index) const;
    std::int64_t unscaled(int index) const { return scaledInteger(index); }

private:
    friend class FbStatement;
    struct Field {
        unsigned type = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned charSet = 0;
        unsigned charLength = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        int subType = 0;
    };
    // `namesCp1252`: the attachment's text travels as Windows-1252, and so do the column names
    // the engine hands back from the statement's text.
    FbResultSet(Firebird::IResultSet* cursor, Firebird::IMessageMetadata* metadata,
                Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, QString statement,
                bool namesCp1252);
    int require(const QString& name) const;
    const Field& field(int index) const;
    QByteArray readBlob(int index) const;
    std::int64_t scaledInteger(int index) const;
    void release() noexcept;

    Firebird::IResultSet* m_cursor = nullptr;
    Firebird::IMessageMetadata* m_metadata = nullptr;
    Firebird::IAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_transaction = nullptr;
    QString m_statement;
    std::vector<FbColumn> m_columns;
    std::vector<Field> m_fields;
    std::vector<unsigned char> m_buffer;
    bool m_onRow = false;
};

} // namespace audesp
