#pragma once

#include <QDateTime>
#include <QString>

namespace audesp {

class ClientDataSet;

// The recent-files list "ARQAUDESPRECENTE.XML": fields ARQUIVO (text 255) and DATAHORA (date
// and time), one row per file name, the newest last.
// Loads `listFile` into `cdsRecente` (creating the file empty when missing), drops the rows of
// `arquivo` and appends it with `now` taken to the second, then saves the list. The dataset is
// left open. Throws DataSetFileError when the list cannot be read or written.
void recordRecentFile(ClientDataSet& cdsRecente, const QString& listFile, const QString& arquivo,
                      const QDateTime& now);

// recordRecentFile() on the list of the data folder (RETORNA_DIRETORIO("D")), at the current
// time.
void XML_RECENTES(ClientDataSet& cdsRecente, const QString& arquivo);

} // namespace audesp
