#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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
// present before a planning run's moment begins (see Moment). Never a code another indicator has:
// such an indicator stays without one, for the documents to name (IndicatorCodes).
void setIndicatorCourtCodes(FbAttachment& db);

// The court codes of the plan's indicators, read once by a document that writes indicators, so that
// an indicator the court cannot tell from the others is named wherever it is written.
class IndicatorCodes {
public:
    explicit IndicatorCodes(FbAttachment& db);

    // Whether a code as written says nothing: none, blank or 0.
    static bool missing(const QString& codtce);
    // The line naming indicator `codmeta` ("nome") of program `programa` written with `codtce`: without
    // a code (saying whose code its own key is, when another's), or with a code other indicators have
    // too (once a document per code). Empty when the code is sound, or already named.
    QString problem(const QString& programa, const QString& codmeta, const QString& nome,
                    const QString& codtce);
    // Only the shared-code line, for a document that words the missing code its own way.
    QString shared(const QString& codtce);

private:
    QHash<QString, QStringList> m_byCode; // CODTCE -> the CODMETA that have it
    QStringList m_named;                  // codes already named as shared
};

// The line naming the goals of indicator `codmeta` that neither it nor a change of it fills (the
// loaders' VAZIOS: among INDICER, INDICEF, ANO1 to ANO4) and that a document writes as 0, among the
// columns `written` it writes; empty when none is.
QString emptyGoalsLine(const QString& programa, const QString& codmeta, const QString& nome,
                       const QString& vazios, const QStringList& written);

// VALIDA_ACAO: the action code unchanged; actions are not checked.
inline QString VALIDA_ACAO(const QString& modulo, const QString& acao) {
    (void)modulo;
    return acao;
}

} // namespace audesp::planning
