#include "core/data/ClientDataSetFb.h"

#include "core/data/ClientDataSet.h"
#include "core/data/DataSetError.h"
#include "core/db/DbError.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"

#include <QRegularExpression>

namespace audesp {
namespace {

FieldDef fieldOf(const FbColumn& column) {
    FieldDef def;
    def.name = column.name;
    switch (column.type) {
    case FbType::Integer:
        def.type = FieldType::Int64;
        break;
    case FbType::Decimal:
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
    def.required = !column.nullable;
    // An expression of the select list has no column to go back to.
    def.inUpdate = def.inWhere = !column.relation.isEmpty();
    if (def.type == FieldType::Memo)
        def.inWhere = false;
    return def;
}

FieldValue fromFb(const FbValue& value) {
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

FbValue toFb(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> FbValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return std::int32_t{v ? 1 : 0};
            else
                return v;
        },
        value);
}

const QString& identifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw DataSetError(QStringLiteral("'%1' is not a plain table or column name").arg(name));
    return name;
}

} // namespace

DataSetPacket readResultSet(FbResultSet& rows) {
    DataSetPacket packet;
    for (const FbColumn& column : rows.columns())
        packet.fields.push_back(fieldOf(column));
    while (rows.next()) {
        std::vector<FieldValue> row;
        row.reserve(packet.fields.size());
        for (int i = 0; i < rows.columnCount(); ++i)
            row.push_back(fromFb(rows.value(i)));
        packet.rows.push_back(std::move(row));
    }
    return packet;
}

void fillFromResultSet(ClientDataSet& dataSet, FbResultSet& rows) {
    DataSetPacket packet = readResultSet(rows);
    dataSet.loadData(std::move(packet.fields), std::move(packet.rows));
}

void openQuery(ClientDataSet& dataSet, FbStatement& select) {
    FbResultSet rows = select.open();
    fillFromResultSet(dataSet, rows);
}

FbRowWriter::FbRowWriter(FbTransaction& transaction, QString table)
    : m_transaction(transaction), m_table(identifier(table)) {}

FbRowWriter::~FbRowWriter() = default;

FbStatement& FbRowWriter::statement(const QString& sql) {
    auto& slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<FbStatement>(m_transaction, sql);
    return *slot;
}

void FbRowWriter::write(const RowChange& change) {
    const auto& fields = change.fields;
    std::vector<FbValue> params;
    QStringList assigned;
    QString sql;

    if (change.kind == UpdateKind::Insert) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].inUpdate && !isNull(change.values[i])) {
                assigned << identifier(fields[i].name);
                params.push_back(toFb(change.values[i]));
            }
        sql = assigned.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(m_table, assigned.join(QLatin1Char(',')),
                             QStringList(assigned.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    } else {
        if (change.kind == UpdateKind::Modify) {
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i].inUpdate && change.changed(static_cast<int>(i))) {
                    assigned << identifier(fields[i].name) + QStringLiteral("=?");
                    params.push_back(toFb(change.values[i]));
                }
            if (assigned.isEmpty())
                return; // only columns that are never written changed
        }
        QStringList where;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!fields[i].inWhere)
                continue;
            if (isNull(change.original[i])) {
                where << identifier(fields[i].name) + QStringLiteral(" IS NULL");
            } else {
                where << identifier(fields[i].name) + QStringLiteral("=?");
                params.push_back(toFb(change.original[i]));
            }
        }
        if (where.isEmpty())
            throw DataSetError(QStringLiteral("No field identifies the rows of %1").arg(m_table));
        sql =
            change.kind == UpdateKind::Modify
                ? QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(m_table, assigned.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")))
                : QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where.join(QStringLiteral(" AND ")));
    }

    FbStatement& st = statement(sql);
    for (std::size_t i = 0; i < params.size(); ++i)
        st.setValue(static_cast<int>(i), params[i]);
    const std::uint64_t rows = st.execute();
    if (change.kind != UpdateKind::Insert && rows != 1)
        throw DbError(rows == 0 ? QStringLiteral("Registro não encontrado ou alterado por outro usuário")
                                : QStringLiteral("Mais de um registro alterado em %1").arg(m_table),
                      {}, 0, sql);
}

} // namespace audesp
