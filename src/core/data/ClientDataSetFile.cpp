/*
 * Connects ClientDataSet to its XML files, reporting file problems as DataSetFileError.
 */
#include "core/data/ClientDataSet.h"

#include "core/data/DataSetError.h"
#include "core/data/DataSetXml.h"
#include "core/settings/FileWrite.h"

#include <QFile>

namespace audesp {

void ClientDataSet::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataSetFileError(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file.errorString()));
    // The whole file is parsed before loadData() runs, so a refused file leaves the dataset as it
    // was.
    DataSetPacket packet = readDataSetXml(file.readAll(), path);
    loadData(std::move(packet.fields), std::move(packet.rows));
}

void ClientDataSet::saveToFile(const QString& path) const {
    requireActive();
    std::vector<const std::vector<FieldValue>*> rows;
    // Walks m_rows, not m_view, so records hidden by a filter are saved too.
    for (const auto& row : m_rows)
        if (row->state != RowState::Deleted)
            rows.push_back(&row->values);
    try {
        replaceFile(path, writeDataSetXml(m_defs, rows));
    } catch (const FileWriteError& e) {
        throw DataSetFileError(QString::fromStdString(e.what()));
    }
}

} // namespace audesp
