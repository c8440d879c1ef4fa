/*
 * Turns database result sets into dataset contents and a dataset's pending changes into SQL. On
 * the way in, fieldDefOf() types the columns, fieldValueOf() converts the values, readResultSet()
 * gathers both into a packet and loadData() puts it into the dataset. On the way out,
 * FbRowWriter::write() builds one statement per change from the inUpdate and inWhere flags of its
 * fields. The two conversions on the way in must agree, so that a value has the type its field
 * definition announces.
 */
#include "core/data/ClientDataSetFb.h"

#include "core/data/ClientDataSet.h"
#include "core/data/DataSetError.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp {

FieldDef fieldDefOf(const FbColumn& column) {
    FieldDef def;
    def.name = column.name;
    switch (column.type) {
    case FbType::Integer:
        // Integer columns become Int64 because fieldValueOf() widens 32-bit values to 64 bits.
        def.type = FieldType::Int64;
        break;
    case FbType::Decimal:
        // fixed() gives a whole new definition, so the name is passed again; a column of scale 2
        // gets fixed(name, 18, 2).
        def = FieldDef::fixed(column.name, 18, column.scale);
        break;
    case FbType::Float:
        def.type = FieldType::Decimal;
        break;
    case FbType::Text:
        def = FieldDef::text(column.name, column.length > 0 ? column.length : FieldDef::DefaultTextSize);
        break;
    case FbType::Memo:
    case FbType::Blob:
        def.type = FieldType::Memo;
        break;
    case FbType::Date:
        def.type = FieldType::Date;
        break;
    case FbType::Time:
        def.type = FieldType::Time;
        break;
    case FbType::Timestamp:
        def.type = FieldType::DateTime;
        break;
    case FbType::Boolean:
        def.type = FieldType::Boolean;
        break;
    }
    // The flags are set after the switch because the Decimal and Text cases replace the whole
    // definition and would overwrite them.
    def.required = !column.nullable;
    // An expression of the select list has no column to go back to.
    def.inUpdate = def.inWhere = !column.relation.isEmpty();
    if (def.type == FieldType::Memo)
        def.inWhere = false;
    return def;
}

FieldValue fieldValueOf(const FbValue& value) {
    return std::visit(
        [](const auto& v) -> FieldValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                return std::int64_t{v};
            else
                return v;
        },
        value);
}

namespace {

FbValue toFb(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> FbValue {
            using T = std::decay_t<decltype(v)>;
            // A boolean is bound as the integer 1 or 0; the other types pass unchanged.
            if constexpr (std::is_same_v<T, bool>)
                return std::int32_t{v ? 1 : 0};
            else
                return v;
        },
        value);
}

} // namespace

DataSetPacket readResultSet(FbResultSet& rows) {
    DataSetPacket packet;
    for (const FbColumn& column : rows.columns())
        packet.fields.push_back(fieldDefOf(column));
    while (rows.next()) {
        std::vector<FieldValue> row;
        row.reserve(packet.fields.size());
        for (int i = 0; i < rows.columnCount(); ++i)
            row.push_back(fieldValueOf(rows.value(i)));
        packet.rows.push_back(std::move(row));
    }
    return packet;
}

void fillFromResultSet(ClientDataSet& dataSet, FbResultSet& rows) {
    // The rows are read to the end before loadData() runs, so an error while fetching never
    // reaches the dataset here.
    DataSetPacket packet = readResultSet(rows);
    dataSet.loadData(std::move(packet.fields), std::move(packet.rows));
}

void openQuery(ClientDataSet& dataSet, FbStatement& select) {
    FbResultSet rows = select.open();
    fillFromResultSet(dataSet, rows);
}

void openQuery(ClientDataSet& dataSet, FbAttachment& db, const Sql& select) {
    FbTransaction transaction = db.beginRead();
    FbStatement statement(transaction, select);
    // Closing waits until the transaction and the statement exist; if either throws, the dataset
    // keeps its old rows.
    dataSet.close();
    openQuery(dataSet, statement);
    // The result set was local to the call above, so it is gone before the transaction ends.
    transaction.commit();
}

FbRowWriter::FbRowWriter(FbTransaction& transaction, const QString& table)
    : m_transaction(transaction), m_table(Sql::identifier(table)) {}

// Defined here because the header only forward-declares FbStatement, and destroying the unique_ptr
// map needs the complete type.
FbRowWriter::~FbRowWriter() = default;

// The SQL text is the key, so changes of the same shape share a statement and only bind new
// values. If the constructor throws, the slot stays empty and the next call tries again.
FbStatement& FbRowWriter::statement(const Sql& sql) {
    auto& slot = m_statements[sql.text()];
    if (!slot)
        slot = std::make_unique<FbStatement>(m_transaction, sql);
    else
        slot->bindValues(sql.values());
    return *slot;
}

void FbRowWriter::write(const RowChange& change) {
    const auto& fields = change.fields;
    const auto join = [](const std::vector<Sql>& pieces, const Sql& separator) {
        Sql joined;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            joined += i == 0 ? pieces[i] : separator + pieces[i];
        return joined;
    };
    Sql sql;

    if (change.kind == UpdateKind::Insert) {
        std::vector<Sql> columns;
        std::vector<Sql> values;
        // NULL values are left out, so the database applies its column defaults: with A=1 and B
        // NULL the text is INSERT INTO T (A) VALUES (?).
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].inUpdate && !isNull(change.values[i])) {
                columns.push_back(Sql::identifier(fields[i].name));
                values.push_back(Sql("?", toFb(change.values[i])));
            }
        sql = columns.empty() ? "INSERT INTO " + m_table + " DEFAULT VALUES"
                              : "INSERT INTO " + m_table + " (" + join(columns, ",") + ") VALUES (" +
                                    join(values, ",") + ")";
    } else {
        std::vector<Sql> assigned;
        if (change.kind == UpdateKind::Modify) {
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i].inUpdate && change.changed(static_cast<int>(i)))
                    assigned.push_back(Sql::identifier(fields[i].name) + Sql("=?", toFb(change.values[i])));
            if (assigned.empty())
                return; // only columns that are never written changed
        }
        std::vector<Sql> where;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!fields[i].inWhere)
                continue;
            // In SQL, "=" never matches a NULL, so an original NULL needs IS NULL. The pattern of
            // NULLs therefore changes the text, and with it the cached statement.
            if (isNull(change.original[i]))
                where.push_back(Sql::identifier(fields[i].name) + " IS NULL");
            else
                where.push_back(Sql::identifier(fields[i].name) + Sql("=?", toFb(change.original[i])));
        }
        if (where.empty())
            throw DataSetError(QStringLiteral("No field identifies the rows of %1").arg(m_table.text()));
        sql = change.kind == UpdateKind::Modify
                  ? "UPDATE " + m_table + " SET " + join(assigned, ",") + " WHERE " + join(where, " AND ")
                  : "DELETE FROM " + m_table + " WHERE " + join(where, " AND ");
    }

    FbStatement& st = statement(sql);
    const std::uint64_t rows = st.execute();
    // Zero rows means the original values no longer match. With several matches the rows are
    // already changed inside the caller's transaction when this throws.
    if (change.kind != UpdateKind::Insert && rows != 1)
        throw DbError(rows == 0 ? QStringLiteral("Registro não encontrado ou alterado por outro usuário")
                                : QStringLiteral("Mais de um registro alterado em %1").arg(m_table.text()),
                      {}, 0, sql.text());
}

} // namespace audesp
