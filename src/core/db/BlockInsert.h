#pragma once

#include "core/db/DbError.h"
#include "core/db/FbValue.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace audesp {

class FbStatement;
class FbTransaction;

// Rows into one table, several per statement: an EXECUTE BLOCK inserts up to rowsPerBlock() rows
// in one call into the engine, its parameters typed as the columns themselves, so values convert
// as in a plain insert and triggers fire per row in the order the rows were added. A block the
// database refuses has left nothing behind (a statement is undone as a whole); its rows are then
// written again one plain insert each, so every refused row is told on its own, with the error
// its own insert met, and the others are written. The transaction must outlive it. Not copyable.
//
//     BlockInsert insert(tr, "T", {"ID", "NOME"}, [&](std::size_t row, const DbError& e) { ... });
//     for (...) insert.add({id, name});
//     insert.flush();
class BlockInsert {
public:
    // Called with the row's number (0 for the first added) and the error of its insert.
    using Refused = std::function<void(std::size_t row, const DbError& error)>;

    // `table` and `columns` are plain names; throws DbError otherwise. The block is shortened
    // so its statement stays well within the engine's limit on a statement's text.
    BlockInsert(FbTransaction& transaction, const QString& table, const QStringList& columns, Refused refused,
                int rowsPerBlock = 16);
    ~BlockInsert();
    BlockInsert(const BlockInsert&) = delete;
    BlockInsert& operator=(const BlockInsert&) = delete;

    // Queues a row, its values in the order of the columns; writes a block once one is full.
    void add(std::vector<FbValue> values);
    // Writes the rows still queued. Errors other than a refused row throw DbError.
    void flush();

    int rowsPerBlock() const { return m_rowsPerBlock; }

private:
    void write(std::size_t count);
    FbStatement& blockStatement(std::size_t count);

    FbTransaction& m_transaction;
    QString m_table;
    QStringList m_columns;
    Refused m_refused;
    int m_rowsPerBlock = 1;
    std::vector<std::vector<FbValue>> m_queued;
    std::size_t m_firstQueued = 0;          // the number of the first queued row
    std::unique_ptr<FbStatement> m_full;    // a full block, prepared once
    std::unique_ptr<FbStatement> m_shorter; // the last, shorter block
    std::unique_ptr<FbStatement> m_single;  // one row: the way back for a refused block
};

} // namespace audesp
