/*
 * Maintains a list of recently used files by reloading it from disk, removing earlier rows of the
 * name and appending a new one. XML_RECENTES supplies the path and clock to recordRecentFile.
 */
#include "core/data/RecentFiles.h"

#include "core/data/ClientDataSet.h"
#include "core/settings/SuiteFolders.h"

#include <QFileInfo>

namespace audesp {

void recordRecentFile(ClientDataSet& cdsRecente, const QString& listFile, const QString& arquivo,
                      const QDateTime& now) {
    cdsRecente.close();
    // A new list is saved and then loaded like an existing one, so both cases continue from the
    // same state.
    if (!QFileInfo::exists(listFile)) {
        cdsRecente.setFieldDefs(
            {FieldDef::text(QStringLiteral("ARQUIVO"), 255), FieldDef::dateTime(QStringLiteral("DATAHORA"))});
        cdsRecente.createDataSet();
        cdsRecente.saveToFile(listFile);
    }
    cdsRecente.loadFromFile(listFile);
    const Field name = cdsRecente.fieldByName(QStringLiteral("ARQUIVO"));
    cdsRecente.first();
    while (!cdsRecente.eof()) {
        // The match is exact, including case. next() is skipped after a delete, as the following
        // row then takes the deleted one's place.
        if (name.asString() == arquivo)
            cdsRecente.deleteRecord();
        else
            cdsRecente.next();
    }
    cdsRecente.append();
    name.setValue(arquivo);
    const QTime t = now.time();
    cdsRecente.fieldByName(QStringLiteral("DATAHORA"))
        .setValue(QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second())));
    cdsRecente.post();
    cdsRecente.saveToFile(listFile);
    cdsRecente.mergeChangeLog();
}

void XML_RECENTES(ClientDataSet& cdsRecente, const QString& arquivo) {
    recordRecentFile(cdsRecente,
                     RETORNA_DIRETORIO(QStringLiteral("D")) + QStringLiteral("ARQAUDESPRECENTE.XML"), arquivo,
                     QDateTime::currentDateTime());
}

} // namespace audesp
