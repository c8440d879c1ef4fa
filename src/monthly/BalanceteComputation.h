#pragma once

#include "monthly/ContasContabeis.h"
#include "trialbalance/CalculaBalancete.h"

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

private:
    FbAttachment& m_db;
    UserInteraction& m_ui;
    // The month the last compareStored() computed, with what it was asked for.
    std::optional<trialbalance::PlannedMonth> m_compared;
    int m_comparedTipo = 0;
    QString m_comparedEntidade;
    std::optional<trialbalance::JournalCodes> m_codes;
};

} // namespace audesp::monthly
