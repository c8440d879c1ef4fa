#pragma once

#include <QString>
#include <QStringList>

namespace audesp {

class FbAttachment;

// The statements of an isql-style script: split at the current terminator (";" until a
// "SET TERM" changes it), terminators inside quotes and comments ignored, comments dropped,
// COMMIT statements dropped (runScript commits each statement).
QStringList splitSqlScript(const QString& script);

// Runs every statement of the program's own UTF-8 script file `path` (the DDL in db/), each in a
// transaction of its own. Throws DbError from the failing statement, std::runtime_error when the
// file cannot be read.
void runScript(FbAttachment& db, const QString& path);

} // namespace audesp
