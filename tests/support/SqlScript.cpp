#include "support/SqlScript.h"

namespace audesp::test {

QString scriptFolder() {
    return QStringLiteral(AUDESP_DB_SCRIPTS "/");
}

} // namespace audesp::test
