#include "monthly/BalanceteComputation.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "trialbalance/CalculaBalancete.h"
#include "trialbalance/Messages.h"

namespace audesp::monthly {

std::optional<QString> BalanceteComputation::CALCULA_BALANCETE(int mes, int tipo, const QString& entidade) {
    trialbalance::Outcome outcome;
    m_codes.reset();
    try {
        const auto wait = m_ui.showWait(QString());
        outcome = trialbalance::CALCULA_BALANCETE(m_db, mes, tipo, entidade);
    } catch (const trialbalance::RowRefused& refused) {
        // Told here in the computation's own words; the document then reports the failure too.
        m_ui.warning(trialbalance::refusedRowMessage(engineRefusal(refused.message())));
        throw;
    }
    if (outcome.refusal)
        m_ui.warning(*outcome.refusal);
    m_codes = outcome.codes;
    return outcome.refusal;
}

} // namespace audesp::monthly
