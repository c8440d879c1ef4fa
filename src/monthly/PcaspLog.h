#pragma once

#include <QString>

namespace audesp {
class FbAttachment;
}

namespace audesp::monthly {

// Who generated a document, for the PCASP_LOG rows: the court's event-table version, the program
// version (VERSAO_EXE) and the user.
struct PcaspLogStamp {
    int eventVersion = 0;
    QString programVersion;
    QString user;
};

// GRAVA_LOG_PCASP: appends one PCASP_LOG row (REF the two-digit month, TIPO_LANC the kind) in a
// transaction of its own. The log is informative: a failure is swallowed and reported as false.
bool GRAVA_LOG_PCASP(FbAttachment& db, const QString& ref, const QString& tipoLanc,
                     const PcaspLogStamp& stamp);

} // namespace audesp::monthly
