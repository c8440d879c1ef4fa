#pragma once

#include "core/data/DataSetXml.h"
#include "core/data/FieldValue.h"
#include "core/data/RowWriter.h"
#include "core/db/FbValue.h"
#include "core/db/Sql.h"

#include <QString>

#include <map>
#include <memory>

namespace audesp {

class ClientDataSet;
class FbAttachment;
class FbResultSet;
class FbStatement;
class FbTransaction;

// The field a dataset filled from a select gives column `column`, and the value it gives `value`.
FieldDef fieldDefOf(const FbColumn& column);
FieldValue fieldValueOf(const FbValue& value);

// The fields and rows of a select, read to the end, as fillFromResultSet() would load them.
DataSetPacket readResultSet(FbResultSet& rows);
// Opens `dataSet` on the rows of a select: one field per column, typed from the column (NOT
// NULL columns required), none of the rows pending. Columns that are expressions of the select
// are never written back; text BLOBs are written but never matched on.
void fillFromResultSet(ClientDataSet& dataSet, FbResultSet& rows);
// The same for a prepared statement whose parameters the caller has bound.
void openQuery(ClientDataSet& dataSet, FbStatement& select);
// The same for `select` with its values bound, run in a read-only transaction of its own (what
// `dataSet` held is replaced): it sees what is committed, not what an open unit of work wrote.
// While a moment is open on `db` (Moment), it reads in the moment instead.
void openQuery(ClientDataSet& dataSet, FbAttachment& db, const Sql& select);

// Writes the pending changes of a dataset to one table of the database, inside the caller's
// transaction (it never commits). Inserts name the fields that have a value; updates set the
// changed fields; updates and deletes find the row by the values it had when read, over the
// fields marked inWhere, and fail when no row or more than one row matched. Table and column
// names come from our own tables and must be plain identifiers; values always travel as bound
// parameters. Statements are prepared once per shape and reused for every row.
class FbRowWriter : public RowWriter {
public:
    // Throws DbError when `table` is no plain identifier.
    FbRowWriter(FbTransaction& transaction, const QString& table);
    ~FbRowWriter() override;
    void write(const RowChange& change) override;

private:
    FbStatement& statement(const Sql& sql);

    FbTransaction& m_transaction;
    Sql m_table;
    std::map<QString, std::unique_ptr<FbStatement>> m_statements;
};

} // namespace audesp
