#pragma once

#include "monthly/ContasContabeis.h"
#include "trialbalance/CalculaBalancete.h"

#include <memory>
#include <optional>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::monthly {

// The trial balance document's computation on the year database: CALCULA_BALANCETE in a
// transaction of its own (the run's moment while one is open), its refusal shown in a warning box
// and answered. Both references must outlive it.
class BalanceteComputation : public TrialBalanceComputation {
public:
    BalanceteComputation(FbAttachment& db, UserInteraction& ui) : m_db(db), m_ui(ui) {}
    std::optional<QString> CALCULA_BALANCETE(int mes, int tipo, const QString& entidade) override;
    Stored compareStored(int mes, int tipo, const QString& entidade) override;
    std::optional<QString> writeCompared(int mes, int tipo, const QString& entidade) override;
    std::optional<trialbalance::JournalCodes> journalCodes() const override { return m_codes; }
    void offerPlanned(std::shared_ptr<const trialbalance::PlannedMonth> month,
                      const QString& entidade) override {
        m_offered = std::move(month);
        m_offeredEntidade = entidade;
    }

private:
    FbAttachment& m_db;
    UserInteraction& m_ui;
    // The month the last compareStored() computed, with what it was asked for.
    std::optional<trialbalance::PlannedMonth> m_compared;
    int m_comparedTipo = 0;
    QString m_comparedEntidade;
    std::optional<trialbalance::JournalCodes> m_codes;
    std::shared_ptr<const trialbalance::PlannedMonth> m_offered;
    QString m_offeredEntidade;

    // The offered month when it is the one asked for, taken once.
    std::optional<trialbalance::PlannedMonth> takeOffered(int mes, int tipo, const QString& entidade);
};

} // namespace audesp::monthly
