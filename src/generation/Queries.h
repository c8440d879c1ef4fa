#pragma once

#include "core/db/FbValue.h"
#include "core/db/Sql.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace audesp {
class FbAttachment;
}

// Small read helpers of the runs: each runs one select in a read-only transaction of its own (in
// the run's moment while one is open: see Moment), the values bound as parameters.
namespace audesp::generation::query {

bool hasRow(FbAttachment& db, const Sql& select);
// The same read in the present, whatever the run's moment: what a file's fate is decided on.
bool hasRowInPresent(FbAttachment& db, const Sql& select);
// Whether the database has the table `name` (upper case, as the catalogue keeps it).
bool tableExists(FbAttachment& db, const QString& name);
// Whether the table `table` has the column `column` (both upper case).
bool columnExists(FbAttachment& db, const QString& table, const QString& column);
// The first column of the first row as text; nothing when there is no row.
std::optional<QString> firstText(FbAttachment& db, const Sql& select);
// Runs a statement that changes rows in the present (a mark, a record, the suite's own data
// repaired before a run's moment: see Moment), committed at once; the number of rows it touched.
std::uint64_t executePresent(FbAttachment& db, const Sql& statement);

// What the monthly window shows of the client row: the report header and the exercise.
struct ClientRow {
    QString name;    // CLNT1
    QString cnpj;    // CGC
    QString address; // ENDERE
    QString mexer;   // MEXER
};
ClientRow readClient(FbAttachment& db);

// A text parameter that is NULL when the text is empty, for codes kept in integer columns.
FbValue textOrNull(const QString& text);

} // namespace audesp::generation::query
