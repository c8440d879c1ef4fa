#pragma once

#include "core/db/FbResultSet.h"
#include "core/db/FbValue.h"
#include "core/db/Sql.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
} // namespace Firebird

namespace audesp {

class FbTransaction;

// A prepared statement in one transaction. Values reach the engine only as bound parameters:
// positional "?" (index from 0) or named ":name" (every occurrence of the name takes the same
// value; a name inside quotes or comments is left alone). The values the Sql carries fill its
// "?" in order; named ones are set by name. Bound values stay until changed or clear(), so one
// statement serves every row of a bulk write. The transaction must outlive it. Errors throw
// DbError naming the statement. Not copyable.
class FbStatement {
public:
    FbStatement(FbTransaction& transaction, const Sql& sql);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    int paramCount() const { return static_cast<int>(m_values.size()); }
    // The parameter names in order of their first occurrence.
    QStringList paramNames() const;

    void setValue(int index, FbValue value);
    // Sets every occurrence of `name`; throws DbError when the statement has no such parameter.
    void setValue(const QString& name, const FbValue& value);
    void setNull(int index) { setValue(index, std::monostate{}); }
    void set(int index, std::int32_t value) { setValue(index, value); }
    void set(int index, long value) { setValue(index, static_cast<std::int64_t>(value)); }
    void set(int index, long long value) { setValue(index, static_cast<std::int64_t>(value)); }
    void set(int index, const Decimal& value) { setValue(index, value); }
    void set(int index, const QDate& value) { setValue(index, value); }
    void set(int index, const QTime& value) { setValue(index, value); }
    void set(int index, const QDateTime& value) { setValue(index, value); }
    void set(int index, const QString& value) { setValue(index, value); }
    void set(int index, const char* value) { setValue(index, QString::fromUtf8(value)); }
    void setNull(const QString& name) { setValue(name, std::monostate{}); }
    void set(const QString& name, std::int32_t value) { setValue(name, value); }
    void set(const QString& name, long long value) { setValue(name, static_cast<std::int64_t>(value)); }
    void set(const QString& name, const Decimal& value) { setValue(name, value); }
    void set(const QString& name, const QDate& value) { setValue(name, value); }
    void set(const QString& name, const QTime& value) { setValue(name, value); }
    void set(const QString& name, const QDateTime& value) { setValue(name, value); }
    void set(const QString& name, const QString& value) { setValue(name, value); }
    void set(const QString& name, const char* value) { setValue(name, QString::fromUtf8(value)); }
    // All parameters back to NULL.
    void clear();
    // `values` into the "?" placeholders in order (named ones are left alone); throws DbError
    // when there are more values than placeholders.
    void bindValues(const std::vector<FbValue>& values);

    // Runs a select and returns its rows.
    FbResultSet open();
    // Runs any other statement; returns the number of rows it inserted, changed or deleted.
    std::uint64_t execute();
    // After execute() of a statement that returns one row (INSERT ... RETURNING), its integer
    // column `index`; nothing when it is NULL. Throws DbError when the statement returned no such
    // integer column.
    std::optional<std::int64_t> returnedInteger(int index) const;

    const QString& sql() const { return m_sql; }

private:
    Firebird::IMessageMetadata* inputMetadata(std::vector<unsigned char>& buffer) const;

    FbTransaction& m_transaction;
    QString m_sql;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_described = nullptr; // parameters as the engine described them
    // The input layout last built and what it was built for (see inputMetadata).
    mutable Firebird::IMessageMetadata* m_layout = nullptr;
    mutable std::vector<unsigned> m_layoutSignature;
    Firebird::IMessageMetadata* m_output = nullptr; // what execute() receives, once asked for
    std::vector<unsigned char> m_outputBuffer;
    bool m_hasOutput = false;
    std::vector<FbValue> m_values;
    std::vector<QString> m_names; // per position; empty for "?"
};

// The statement with each ":name" outside quotes and comments turned into "?", the names in
// `names` per position ("" for a plain "?"). EXECUTE BLOCK keeps its text, since its body uses
// ":variable" itself.
QString translateNamedParams(const QString& sql, std::vector<QString>& names);

} // namespace audesp
