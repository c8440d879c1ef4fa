/*
 * Switches an entity's GERA_AUDESP flag between "S" and "N"; the caption names the change a click
 * would make, so "S" offers to forbid, and any other value, blank included, offers to permit.
 */
#include "core/app/ConfiguracoesIniciais.h"

#include "core/data/SqlDataSet.h"

namespace audesp {

QString captionGeraAudesp(const QString& geraAudesp) {
    return geraAudesp.trimmed() == QLatin1String("S")
               ? QStringLiteral("Não permitir geração de Movimento Isolado do Audesp")
               : QStringLiteral("Permitir geração de Movimento Isolado do Audesp");
}

QString proximoGeraAudesp(const QString& geraAudesp) {
    return geraAudesp.trimmed() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
}

void gravaGeraAudesp(SqlDataSet& qrAtualiza, int empresa, const QString& value) {
    // The caller's dataset may still hold another statement's result and parameters, so both go
    // first.
    qrAtualiza.close();
    qrAtualiza.clearParams();
    qrAtualiza.setCommandText("UPDATE TABEMPRESA SET GERA_AUDESP = :valor WHERE EMPRESA = :empresa");
    qrAtualiza.setParam(QStringLiteral("valor"), value);
    qrAtualiza.setParam(QStringLiteral("empresa"), std::int32_t{empresa});
    qrAtualiza.execute();
}

} // namespace audesp
