#pragma once

#include "core/db/SqlScript.h"

#include <QString>

namespace audesp::test {

using audesp::runScript;
using audesp::splitSqlScript;

// The folder of the database scripts in the source tree.
QString scriptFolder();

} // namespace audesp::test
