/*
 * Computes a month's trial balance from a journal held in memory. The period is prepared first,
 * which may end in a refusal; then the entries in scope go one by one into an `Accumulator`, which
 * gives the rows.
 */
#include "TrialBalance.h"

#include "JournalSelection.h"
#include "Messages.h"

#include <algorithm>

namespace audesp::trialbalance {

namespace {
bool inScope(const Scope& scope, int ug) {
    return std::find(scope.members.begin(), scope.members.end(), ug) != scope.members.end();
}
} // namespace

std::variant<PeriodBounds, Refusal> preparePeriod(int month, int year, const Chart& chart,
                                                  std::optional<QDate> closingDate) {
    if (chart.accountsWithoutN1() > 0)
        return Refusal{chartNotUpdatedMessage()};
    // Must come before `periodBounds`, which throws on a missing closing date where the user
    // should get a message.
    if (needsClosingDate(month) && !closingDate)
        return Refusal{noClosingEntryMessage(month)};
    return periodBounds(month, year, closingDate);
}

std::optional<QDate> closingDateOf(const std::vector<JournalEntry>& journal, const Scope& scope) {
    std::optional<QDate> latest;
    for (const JournalEntry& e : journal)
        if (e.ie == 34 && inScope(scope, e.ug) && (!latest || e.datae > *latest))
            latest = e.datae;
    return latest;
}

std::variant<std::vector<TrialBalanceRow>, Refusal>
computeTrialBalance(int month, int year, const Chart& chart, const Scope& scope,
                    const std::vector<JournalEntry>& journal) {
    // Months 1 to 12 pass no date, so the journal is not searched for a closing entry.
    const auto prepared = preparePeriod(
        month, year, chart, needsClosingDate(month) ? closingDateOf(journal, scope) : std::nullopt);
    if (const auto* refusal = std::get_if<Refusal>(&prepared))
        return *refusal;
    const auto& bounds = std::get<PeriodBounds>(prepared);
    Accumulator sums(chart);
    // The opening has no lower date bound: without the exercise test, March would also sum entries
    // of earlier years into its opening balance.
    for (const JournalEntry& e : journal)
        if (inScope(scope, e.ug) && e.datae >= exerciseStart(year))
            sums.add(e, bounds);
    return sums.rows(month, scope.ug);
}

} // namespace audesp::trialbalance
