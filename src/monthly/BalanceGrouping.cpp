/*
 * Reads the balance grouping setting from CADCLI, sorts it into grouped, separate or unknown, and
 * words the refusal for an unknown value.
 */
#include "monthly/BalanceGrouping.h"

#include "generation/Queries.h"
#include "trialbalance/Chart.h"

namespace audesp::monthly {

BalanceGrouping readBalanceGrouping(FbAttachment& db) {
    BalanceGrouping out;
    // With nothing to read, the empty text takes its place and counts as known but not grouped.
    out.value = trialbalance::comparedCode(
        generation::query::firstText(db, "SELECT ADP_TIPOBALANC FROM CADCLI").value_or(QString()));
    out.grouped = out.value == u"G";
    out.known = out.value.isEmpty() || out.value == u"I" || out.grouped;
    return out;
}

QString balanceGroupingRefusal(const QString& value) {
    return QStringLiteral("O parâmetro \"Gerar Balancetes da Entidade Principal\" tem o valor \"") + value +
           QStringLiteral("\", que não é \"I\" (Isoladamente) nem \"G\" (Agrupados pelo Código da UG do "
                          "Audesp)! Entre na opção \"Configurações Iniciais\" e escolha uma das opções!");
}

} // namespace audesp::monthly
