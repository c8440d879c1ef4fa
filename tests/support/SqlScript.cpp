/*
 * Locates the database scripts and loads the demo rows from them.
 */
#include "support/SqlScript.h"

#include <QDir>

namespace audesp::test {

QString scriptFolder() {
    return QStringLiteral(AUDESP_DB_SCRIPTS "/");
}

void loadDemoYear(FbAttachment& db) {
    const QDir demo(scriptFolder() + QStringLiteral("demo"));
    runScript(db, demo.filePath(QStringLiteral("durv_ano.sql")));
    // The pattern needs a second dot, so durv_ano.sql itself is not run twice.
    for (const QString& companion :
         demo.entryList({QStringLiteral("durv_ano.*.sql")}, QDir::Files, QDir::Name))
        runScript(db, demo.filePath(companion));
}

} // namespace audesp::test
