#pragma once

#include <QString>
#include <QStringList>

namespace audesp {
class FbAttachment;
}

namespace audesp::test {

// The statements of an isql-style script: split at the current terminator (";" until a
// "SET TERM" changes it), terminators inside quotes and comments ignored, comments dropped,
// COMMIT statements dropped (runScript commits each statement).
QStringList splitSqlScript(const QString& script);

// Runs every statement of the UTF-8 file `path`, each in a transaction of its own. Throws DbError
// from the failing statement, std::runtime_error when the file cannot be read.
void runScript(FbAttachment& db, const QString& path);

// The folder of the database scripts in the source tree, ending with '/'.
QString scriptFolder();

// Fills a year database with the demo municipality as the demo installation does: the rows of
// db/demo/durv_ano.sql, then those of its companions durv_ano.*.sql in the order of their names.
void loadDemoYear(FbAttachment& db);

} // namespace audesp::test
