#pragma once

#include "Accumulator.h"
#include "Chart.h"
#include "PeriodBounds.h"
#include "Scope.h"

#include <QDate>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace audesp::trialbalance {

// The computation declined; nothing was changed. `message` is for the caller to show.
struct Refusal {
    QString message;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// The checks made before anything changes: a chart row without `N1` refuses every month; months 13
// and 14 need the scope's closing date. Otherwise the month's bounds.
std::variant<PeriodBounds, Refusal> preparePeriod(int month, int year, const Chart& chart,
                                                  std::optional<QDate> closingDate);

// The closing date of the given entries: the date of their final-closing entry (type 34). The
// journal holds them on one date; should there be several, the latest closes the year.
std::optional<QDate> closingDateOf(const std::vector<JournalEntry>& journal, const Scope& scope);

// The month's rows of `CONPLA_TCE_MES` for the scope, from a journal held in memory: the same
// rules the database computation applies (an entry dated before the exercise counts in no month).
std::variant<std::vector<TrialBalanceRow>, Refusal>
computeTrialBalance(int month, int year, const Chart& chart, const Scope& scope,
                    const std::vector<JournalEntry>& journal);

} // namespace audesp::trialbalance
