#pragma once

#include <QString>

namespace audesp {

class SqlDataSet;

// The "Movimento Isolado" permission of an entity (TABEMPRESA.GERA_AUDESP): the popup item's
// caption for the current value, the value it switches to, and the write.
QString captionGeraAudesp(const QString& geraAudesp);
QString proximoGeraAudesp(const QString& geraAudesp);
// Writes the value through `qrAtualiza` (its own transaction); throws DbError.
void gravaGeraAudesp(SqlDataSet& qrAtualiza, int empresa, const QString& value);

} // namespace audesp
