/*
 * Decides which files the viewer offers in its list and whether a given name may be opened. Both
 * functions look at the disk at the moment of the call and keep nothing, so a file can still
 * vanish between the answer and its reading.
 */
#include "xmlviewer/ViewerFiles.h"

#include "core/data/ClientDataSet.h"

#include <QFileInfo>

#include <stdexcept>

namespace audesp::xmlviewer {

QStringList recentFiles(ClientDataSet& cdsRecente, const QString& listFile) {
    QStringList files;
    if (!QFileInfo::exists(listFile))
        return files;
    cdsRecente.close();
    try {
        cdsRecente.loadFromFile(listFile);
        cdsRecente.clearIndexDefs();
        // Rows are walked in the order of this index, not in the order stored, so the sort has to
        // be in place before first().
        cdsRecente.addIndex({QStringLiteral("DATAHORA"), {QStringLiteral("DATAHORA")}, true});
        cdsRecente.setIndexName(QStringLiteral("DATAHORA"));
        const Field name = cdsRecente.fieldByName(QStringLiteral("ARQUIVO"));
        // Missing files are passed over without counting: with the two newest gone, the third to
        // eighth are offered.
        for (cdsRecente.first(); !cdsRecente.eof() && files.size() < kRecentShown; cdsRecente.next()) {
            const QString file = name.asString();
            if (QFileInfo::exists(file))
                files.append(file);
        }
    } catch (const std::runtime_error&) {
        // An unreadable list, or one without the list's fields, offers nothing.
        return {};
    }
    return files;
}

std::optional<QString> loadRefusal(const QString& fileName) {
    if (fileName.trimmed().isEmpty())
        return QStringLiteral("Especifique o arquivo a ser aberto!");
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return QStringLiteral(
                   "O Arquivo \"%1\" não é um arquivo comum (é uma pasta, um pipe ou um dispositivo)!")
            .arg(fileName);
    // Existing folders and devices were answered above, so what fails here does not exist.
    if (!info.isFile())
        return QStringLiteral("O Arquivo \"%1\" não existe ou não foi encontrado no caminho especificado!")
            .arg(fileName);
    return std::nullopt;
}

} // namespace audesp::xmlviewer
