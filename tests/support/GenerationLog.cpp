/*
 * Hands out a logging routine bound to this object's own data set and user. It captures `this`, so
 * the object and the attachment must outlive each copy of the routine.
 */
#include "support/GenerationLog.h"

namespace audesp::test {

GenerationLog::GenerationLog(FbAttachment& db, QString usuario)
    : m_connection([&db]() -> FbAttachment& { return db; }),
      m_CdsLogPcasp(QStringLiteral("CdsLogPcasp"), m_connection), m_usuario(std::move(usuario)) {
    m_CdsLogPcasp.setCommandText("SELECT * FROM PCASP_LOG WHERE SEQ = -1");
}

std::function<std::optional<QString>(const QString&, const QString&)> GenerationLog::routine() {
    return [this](const QString& ref, const QString& tipoLanc) {
        return GRAVA_LOG_PCASP(m_CdsLogPcasp, {ref, tipoLanc, 231, QStringLiteral("1.0.0.0"), m_usuario});
    };
}

} // namespace audesp::test
