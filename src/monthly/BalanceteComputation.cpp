#include "monthly/BalanceteComputation.h"

#include "core/UserInteraction.h"
#include "trialbalance/CalculaBalancete.h"

namespace audesp::monthly {

void BalanceteComputation::CALCULA_BALANCETE(int mes, int tipo, const QString& entidade) {
    trialbalance::Outcome outcome;
    {
        const auto wait = m_ui.showWait(QString());
        outcome = trialbalance::CALCULA_BALANCETE(m_db, mes, tipo, entidade);
    }
    if (outcome.refusal)
        m_ui.warning(*outcome.refusal);
}

} // namespace audesp::monthly
