#pragma once

#include "core/app/DataModuleRoutines.h"
#include "core/data/SqlDataSet.h"

#include <QString>

#include <functional>
#include <optional>

namespace audesp::test {

// The program's GRAVA_LOG_PCASP over a test database: rows of PCASP_LOG written through a
// CdsLogPcasp of its own, as user `usuario`.
class GenerationLog {
public:
    GenerationLog(FbAttachment& db, QString usuario);

    // The routine a document is handed.
    std::function<std::optional<QString>(const QString& ref, const QString& tipoLanc)> routine();

private:
    SqlConnection m_connection;
    SqlDataSet m_CdsLogPcasp;
    QString m_usuario;
};

} // namespace audesp::test
