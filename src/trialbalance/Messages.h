#pragma once

#include <QString>

namespace audesp::trialbalance {

// The texts the caller shows when the computation refuses or a row is refused; the computation
// never shows them itself.

inline QString chartNotUpdatedMessage() {
    return QStringLiteral("É necessário atualizar o plano de contas! Entre no módulo de prestação de contas "
                          "Audesp, no menu plano de contas, opção atualizar plano, e efetue a atualização! ");
}

// Month 13 has no closing entry, month 14 no final-closing entry.
inline QString noClosingEntryMessage(int month) {
    return month == 14 ? QStringLiteral("Não foi encontrado nenhum lançamento de finalização! Portanto não "
                                        "será possível calcular o balancete!")
                       : QStringLiteral("Não foi encontrado nenhum lançamento de encerramento! Portanto não "
                                        "será possível calcular o balancete!");
}

// The month's rows of entity `entity` were loaded from its own document, which a recomputation
// from the journal would replace; the user learns how to send it, change it or give it up.
inline QString loadedRowsMessage(int entity) {
    return QStringLiteral(
               "O balancete do mês da Entidade %1 foi carregado do arquivo XML da entidade e não será "
               "recalculado pelo diário! Gere o arquivo sem recalcular o balancete; para alterá-lo, "
               "carregue novamente o arquivo XML da entidade em \"Carrega XML Entidades\", ou exclua "
               "ali o mês carregado para que o balancete seja calculado pelo diário.")
        .arg(entity);
}

// A row the database refused, with the database's own message.
inline QString refusedRowMessage(const QString& databaseMessage) {
    return QStringLiteral("Atenção: O seguinte erro ocorreu: \n\n") + databaseMessage +
           QStringLiteral("\n\nOperação Cancelada !!!");
}

} // namespace audesp::trialbalance
