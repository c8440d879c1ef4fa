/*
 * Collects rows and writes them as multi-row EXECUTE BLOCK statements, falling back to single
 * inserts when a block fails. Adding a row triggers a write once the queue reaches the block size,
 * and flushing writes the shorter remainder, so callers must flush at the end. Statements are kept
 * between writes and reused while the row count stays the same.
 */
#include "core/db/BlockInsert.h"

#include "core/db/FbStatement.h"
#include "core/db/Sql.h"

#include <algorithm>

namespace audesp {

namespace {

// Well within the 64 KB the engine takes for a statement's text.
constexpr qsizetype kMaxStatementText = 48 * 1024;

Sql columnList(const QStringList& columns) {
    Sql out;
    for (const QString& column : columns)
        out += (out.isEmpty() ? Sql() : Sql(", ")) + Sql::identifier(column);
    return out;
}

Sql singleInsert(const QString& table, const QStringList& columns) {
    Sql placeholders;
    for (qsizetype n = 0; n < columns.size(); ++n)
        placeholders += n == 0 ? Sql("?") : Sql(", ?");
    return "INSERT INTO " + Sql::identifier(table) + " (" + columnList(columns) + ") VALUES (" +
           placeholders + ")";
}

// EXECUTE BLOCK (C0_0 TYPE OF COLUMN T.C0 = ?, ...) AS BEGIN INSERT INTO T (...) VALUES (:C0_0, ...); ... END
Sql insertBlock(const QString& table, const QStringList& columns, std::size_t count) {
    const Sql name = Sql::identifier(table);
    const Sql list = columnList(columns);
    Sql params;
    Sql body;
    for (std::size_t r = 0; r < count; ++r) {
        Sql values;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // Named by row and column, with the underscore keeping pairs apart: row 1, column 11
            // is P1_11 and row 11, column 1 is P11_1. Parameters are declared row after row, the
            // order in which write() binds them.
            const Sql param = Sql::identifier(QStringLiteral("P%1_%2").arg(r).arg(c));
            params += (params.isEmpty() ? Sql() : Sql(", ")) + param + " TYPE OF COLUMN " + name + "." +
                      Sql::identifier(columns[c]) + " = ?";
            values += (c == 0 ? Sql(":") : Sql(", :")) + param;
        }
        body += "INSERT INTO " + name + " (" + list + ") VALUES (" + values + ");\n";
    }
    return "EXECUTE BLOCK (" + params + ") AS BEGIN\n" + body + "END";
}

} // namespace

BlockInsert::BlockInsert(FbTransaction& transaction, const QString& table, const QStringList& columns,
                         Refused refused, int rowsPerBlock)
    : m_transaction(transaction), m_table(table), m_columns(columns), m_refused(std::move(refused)) {
    // A one-row block measures the cost of a row, its fixed frame included. At 6000 characters,
    // 49152 / 6000 gives 8 rows; at 600 it gives 81, cut to rowsPerBlock; above 49152 it gives 0,
    // raised to 1. rowsPerBlock must be at least 1 for the clamp to be valid.
    const qsizetype perRow = insertBlock(table, columns, 1).text().size();
    m_rowsPerBlock = static_cast<int>(std::clamp<qsizetype>(kMaxStatementText / perRow, 1, rowsPerBlock));
}

// Defined here because FbStatement is incomplete in the header. It does not flush: rows still
// queued are dropped.
BlockInsert::~BlockInsert() = default;

void BlockInsert::add(std::vector<FbValue> values) {
    m_queued.push_back(std::move(values));
    if (m_queued.size() >= static_cast<std::size_t>(m_rowsPerBlock))
        write(m_queued.size());
}

void BlockInsert::flush() {
    if (!m_queued.empty())
        write(m_queued.size());
}

FbStatement& BlockInsert::blockStatement(std::size_t count) {
    std::unique_ptr<FbStatement>& statement =
        count == static_cast<std::size_t>(m_rowsPerBlock) ? m_full : m_shorter;
    // The parameter count tells how many rows a kept statement takes: 5 rows of 3 columns need 15,
    // so a remainder of another length is prepared anew.
    if (!statement || statement->paramCount() != static_cast<int>(count * m_columns.size()))
        statement = std::make_unique<FbStatement>(m_transaction, insertBlock(m_table, m_columns, count));
    return *statement;
}

void BlockInsert::write(std::size_t count) {
    std::vector<std::vector<FbValue>> rows;
    // The queue is emptied and the numbering moved on before anything can throw, so a later add()
    // starts clean.
    rows.swap(m_queued);
    const std::size_t first = m_firstQueued;
    m_firstQueued += count;
    try {
        FbStatement& block = blockStatement(count);
        int at = 0;
        // Binding is by running position, so each row must hold exactly one value per column; a
        // short row would shift all that follow.
        for (const auto& row : rows)
            for (const FbValue& value : row)
                block.setValue(at++, value);
        block.execute();
        return;
    } catch (const DbError&) {
        // Told row by row below.
    }
    // Prepared outside the try below: a failure here goes to the caller and is not told as a
    // refused row.
    if (!m_single)
        m_single = std::make_unique<FbStatement>(m_transaction, singleInsert(m_table, m_columns));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        m_single->clear();
        m_single->bindValues(rows[r]);
        try {
            m_single->execute();
        } catch (const DbError& e) {
            // With 16 rows written before, the fourth of this block is told as row 19.
            m_refused(first + r, e);
        }
    }
}

} // namespace audesp
