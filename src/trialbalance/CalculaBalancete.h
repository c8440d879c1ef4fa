#pragma once

#include "TrialBalance.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace audesp {
class FbAttachment;
}

namespace audesp::trialbalance {

// What a computation did: the rows it wrote, or a refusal whose message the caller shows (then
// nothing in the database changed).
struct Outcome {
    std::optional<QString> refusal;
    std::size_t rows = 0;
};

// CALCULA_BALANCETE: computes month `MES` (1 to 14) of the trial balance of entity `ENTIDADE`
// (`TABEMPRESA.EMPRESA` as text) into `CONPLA_TCE_MES` of the year database `conexao`. `TIPO` 0
// is the entity's own trial balance, or its group's when the installation balances entities by
// court code. The month's rows of the scope are replaced in one transaction: on any error the
// previous rows stay exactly as they were and the DbError reaches the caller. Rows of other month
// codes are never touched. Reads the journal in one pass and holds per-account sums only.
Outcome CALCULA_BALANCETE(FbAttachment& conexao, int MES, int TIPO, const QString& ENTIDADE);

} // namespace audesp::trialbalance
