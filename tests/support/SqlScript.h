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

// The folder of the database scripts in the source tree.
QString scriptFolder();

} // namespace audesp::test
