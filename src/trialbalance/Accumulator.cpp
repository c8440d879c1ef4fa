#include "Accumulator.h"

#include <algorithm>
#include <tuple>

namespace audesp::trialbalance {

PhaseSums& PhaseSums::operator+=(const PhaseSums& other) {
    openingDebit += other.openingDebit;
    openingCredit += other.openingCredit;
    debit += other.debit;
    credit += other.credit;
    return *this;
}

QString rowIndicator(const ChartAccount* rowAccount, const QString& entryIsf,
                     const ChartAccount* entryAccount) {
    static const QString Blank = QStringLiteral("-");
    if (rowAccount && rowAccount->synthetic)
        return Blank;
    // An empty text is as empty as a null: both fall back to the account's default.
    QString isf = entryIsf.trimmed();
    if (isf.isEmpty() && entryAccount)
        isf = entryAccount->defaultIndicator.trimmed();
    return isf.isEmpty() ? Blank : isf;
}

void Accumulator::add(const JournalSums& group) {
    if (group.balco.trimmed().isEmpty())
        return;
    m_groups[Key{group.balco, group.isf}] += group.sums;
}

void Accumulator::add(const JournalEntry& entry, const PeriodBounds& bounds) {
    const bool opening = bounds.inOpening(entry.datae, entry.ie);
    const bool movement = bounds.inMovement(entry.datae, entry.ie);
    if (!opening && !movement)
        return;
    PhaseSums sums;
    if (opening) {
        sums.openingDebit = entry.debit;
        sums.openingCredit = entry.credit;
    }
    if (movement) {
        sums.debit = entry.debit;
        sums.credit = entry.credit;
    }
    add(JournalSums{entry.balco, entry.isf, sums});
}

std::vector<TrialBalanceRow> Accumulator::rows(int mes, int ug) const {
    QHash<Key, PhaseSums> rolled;
    rolled.reserve(m_groups.size() * 2);
    std::vector<QString> codes;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        const ChartAccount* account = m_chart.find(it.key().balco);
        // The account itself and each distinct ancestor, so that an account that is its own
        // ancestor at its level is counted once.
        codes.assign(1, it.key().balco);
        if (account) {
            for (const QString& code : account->levels)
                if (!code.isEmpty() && std::find(codes.begin(), codes.end(), code) == codes.end())
                    codes.push_back(code);
        }
        for (const QString& code : codes) {
            const ChartAccount* rowAccount = code == it.key().balco ? account : m_chart.find(code);
            rolled[Key{code, rowIndicator(rowAccount, it.key().isf, account)}] += it.value();
        }
    }
    std::vector<TrialBalanceRow> result;
    result.reserve(static_cast<size_t>(rolled.size()));
    for (auto it = rolled.cbegin(); it != rolled.cend(); ++it) {
        const PhaseSums& s = it.value();
        const Money opening = s.openingDebit - s.openingCredit;
        result.push_back({mes, ug, it.key().balco, it.key().isf, opening, s.debit, s.credit,
                          opening + s.debit - s.credit});
    }
    std::sort(result.begin(), result.end(), [](const TrialBalanceRow& a, const TrialBalanceRow& b) {
        return std::tie(a.balco, a.isf) < std::tie(b.balco, b.isf);
    });
    return result;
}

} // namespace audesp::trialbalance
