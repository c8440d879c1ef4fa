#pragma once

#include <QString>

namespace audesp {
class FbAttachment;
}

namespace audesp::generation {
class RunLog;
}

// The routines every planning generator shares.
namespace audesp::planning {

// RETORNA_ENTIDADE: the court code (CODAUDESP) of company `e` among the entities the budget, the
// appropriations, the bank accounts or the plan's actions use; 0 when it has none. Unknown there:
// the line `modulo` + "-> ENTIDADE: " + `e` + " NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS" and 0;
// `e` empty: `modulo` + " SEM ESPECIFICAÇÃO DA ENTIDADE CONTÁBIL" and 0.
int RETORNA_ENTIDADE(FbAttachment& db, generation::RunLog& log, const QString& e, const QString& modulo);

// VALIDA_FUNCAO: the government function `funcao` unchanged, so that the document carries it
// whatever it is. A function that is no whole number from 1 to 28 or 99, or none at all, gives its
// "ERRO: MÓDULO " line and the state "Problemas ao Recuperar os Dados" on the current row.
QString VALIDA_FUNCAO(generation::RunLog& log, const QString& modulo, const QString& funcao);

// Every planning indicator without a court code (PPA_METAS.CODTCE) is given its own code
// (CODMETA), committed at once: the suite's own data the planning register reads, repaired in the
// present before a planning run's moment begins (see Moment).
void setIndicatorCourtCodes(FbAttachment& db);

// VALIDA_ACAO: the action code unchanged; actions are not checked.
inline QString VALIDA_ACAO(const QString& modulo, const QString& acao) {
    (void)modulo;
    return acao;
}

} // namespace audesp::planning
