#pragma once

#include "core/text/Decimal.h"

#include <QString>

#include <set>

namespace audesp::generation {
struct RunContext;
} // namespace audesp::generation

namespace audesp {
class FbAttachment;
}

namespace audesp::monthly {

// The final closing (period 14) leaves out of the trial balance the rows whose values are all
// zero, but keeps the accounts that must still be reported: every account with current-account
// detail staged for period 14, with all its levels, and every synthetic account with zero values
// under which the journal still holds a balance (CdsFiltro).
class ContasMantidas14 {
public:
    // Reads the set for the run's scope: the 34 staging tables, the zero synthetic rows of period
    // 14 and the journal under each. Errors throw DbError.
    static ContasMantidas14 build(FbAttachment& db, const generation::RunContext& context);

    bool contains(const QString& balco) const { return m_accounts.count(balco) > 0; }
    const std::set<QString>& accounts() const { return m_accounts; }

    // The row condition of period 14: one of the four values, at two decimals, is not zero, or
    // the account is kept.
    bool keeps(const QString& balco, const Decimal& saldoInicial, const Decimal& credi, const Decimal& debit,
               const Decimal& saldoFinal) const;

private:
    std::set<QString> m_accounts;
};

} // namespace audesp::monthly
