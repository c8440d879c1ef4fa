#pragma once

#include "core/db/SqlScript.h"

#include <QString>

namespace audesp::test {

using audesp::runScript;
using audesp::splitSqlScript;

// The folder of the database scripts in the source tree, ending with '/'.
QString scriptFolder();

// Fills a year database with the demo municipality as the demo installation does: the rows of
// db/demo/durv_ano.sql, then those of its companions durv_ano.*.sql in the order of their names.
void loadDemoYear(FbAttachment& db);

} // namespace audesp::test
