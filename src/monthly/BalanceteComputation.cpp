/*
 * Computes and stores a month's trial balance, or first compares it with what is stored, without
 * planning the same month twice. compareStored() leaves its plan in m_compared, and
 * writeCompared() uses it up if month, type and entity still match, else it falls back to
 * CALCULA_BALANCETE(). A plan given through offerPlanned() replaces the planning once, in either
 * path. m_codes follows the latest computation and is emptied before a new one.
 */
#include "monthly/BalanceteComputation.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/UnitOfWork.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"
#include "trialbalance/CalculaBalancete.h"
#include "trialbalance/Messages.h"

#include <utility>

namespace audesp::monthly {

std::optional<trialbalance::PlannedMonth> BalanceteComputation::takeOffered(int mes, int tipo,
                                                                            const QString& entidade) {
    // The slot is emptied before the offer is checked, so an offer for month 3 is gone after a
    // request for month 4. An offer carries no type, hence only type 0 can take it.
    const std::shared_ptr<const trialbalance::PlannedMonth> offered = std::exchange(m_offered, nullptr);
    if (!offered || offered->refusal || offered->mes != mes || tipo != 0 || m_offeredEntidade != entidade)
        return std::nullopt;
    return *offered;
}

std::optional<QString> BalanceteComputation::CALCULA_BALANCETE(int mes, int tipo, const QString& entidade) {
    // Planned already in this moment: written as a compared month is.
    if (std::optional<trialbalance::PlannedMonth> offered = takeOffered(mes, tipo, entidade)) {
        // With all three keys set, the check in writeCompared() matches and cannot lead back here.
        m_compared = std::move(*offered);
        m_comparedTipo = tipo;
        m_comparedEntidade = entidade;
        return writeCompared(mes, tipo, entidade);
    }
    trialbalance::Outcome outcome;
    m_codes.reset();
    try {
        // Local to the try block, so it is destroyed before a handler shows its warning.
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

TrialBalanceComputation::Stored BalanceteComputation::compareStored(int mes, int tipo,
                                                                    const QString& entidade) {
    // Dropped first, so that a comparison that fails cannot leave an older plan to be written.
    m_compared.reset();
    m_codes.reset();
    try {
        const auto wait = m_ui.showWait(QString());
        std::optional<trialbalance::PlannedMonth> planned = takeOffered(mes, tipo, entidade);
        if (!planned) {
            FbTransaction read = m_db.beginRead();
            planned = trialbalance::planMonth(read, mes, tipo, entidade);
            read.commit();
        }
        if (planned->refusal)
            return Stored::Unknown;
        const bool differs = planned->differs;
        // The journal's codes of this moment, whatever the user then answers: the document's check
        // of the journal needs no reading of its own.
        m_codes = planned->codes;
        m_compared = std::move(*planned);
        m_comparedTipo = tipo;
        m_comparedEntidade = entidade;
        return differs ? Stored::Outdated : Stored::Current;
    } catch (const DbError&) {
        // What the journal gives cannot be told now: the question is asked as it always was.
        return Stored::Unknown;
    }
}

std::optional<QString> BalanceteComputation::writeCompared(int mes, int tipo, const QString& entidade) {
    if (!m_compared || m_compared->mes != mes || m_comparedTipo != tipo || m_comparedEntidade != entidade)
        return CALCULA_BALANCETE(mes, tipo, entidade);
    // Taken out before writing: after a failed write, the next call computes the month afresh.
    const trialbalance::PlannedMonth planned = std::move(*m_compared);
    m_compared.reset();
    m_codes.reset();
    try {
        const auto wait = m_ui.showWait(QString());
        UnitOfWork unit(m_db);
        const trialbalance::Outcome outcome = trialbalance::writePlannedMonth(unit.transaction(), planned);
        unit.finish();
        m_codes = outcome.codes;
    } catch (const trialbalance::RowRefused& refused) {
        m_ui.warning(trialbalance::refusedRowMessage(engineRefusal(refused.message())));
        throw;
    }
    // Refused plans never reach m_compared, so there is no refusal to return.
    return std::nullopt;
}

} // namespace audesp::monthly
