#pragma once

#include "Chart.h"
#include "PeriodBounds.h"
#include "Scope.h"
#include "TrialBalance.h"

#include "core/db/Sql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace audesp {
class FbTransaction;
}

namespace audesp::trialbalance {

// The first day of the exercise: an entry dated before it belongs to no month of the year.
inline QDate exerciseStart(int year) {
    return QDate(year, 1, 1);
}

// How a month's computation takes the journal: whose entries it sums, the bounds of its phases and
// the chart it rolls them up by. A check of the month's documents reads the journal by the same
// pieces as the computation.
struct MonthSelection {
    Scope scope;
    PeriodBounds bounds;
    int year = 0;
    Chart chart;
};

// The month `MES` as CALCULA_BALANCETE with `TIPO` 0 computes it for entity `ENTIDADE`, or the
// refusal it would give (a chart without N1, a closing period without its closing date). Reads only.
std::variant<MonthSelection, Refusal> monthSelection(FbTransaction& transaction, int MES,
                                                     const QString& ENTIDADE);

// The pieces the computation reads the journal by, over the journal's alias (B by default).
// The entries of the entities `members`.
Sql scopeEntries(const std::vector<int>& members, const QString& alias = QStringLiteral("B"));
// The entries a month could take: dated in the exercise up to the period's last date.
Sql windowEntries(const PeriodBounds& bounds, int year, const QString& alias = QStringLiteral("B"));
// The entries either phase takes: those of the window of the phases' dates and types.
Sql selectedEntries(const PeriodBounds& bounds, int year, const QString& alias = QStringLiteral("B"));
// The same among the window's entries, for a statement that reads only the window: the test of the
// phases' dates and types without the window's own.
Sql selectedInWindow(const PeriodBounds& bounds, const QString& alias = QStringLiteral("B"));
// The phases' dates and types alone among the window's entries, the sign of the amounts untested.
Sql phasesInWindow(const PeriodBounds& bounds, const QString& alias = QStringLiteral("B"));
// The entries with a negative debit or credit. No document writes a signed amount: no phase takes
// them, and each document that reads the journal names them.
Sql signedEntries(const QString& alias = QStringLiteral("B"));
// Among the selected entries, those of the opening.
Sql openingEntries(const PeriodBounds& bounds, const QString& alias = QStringLiteral("B"));
// The window's entries a later period closes with, which the month leaves to it: the closing types
// on the closing date (31 December in months 1 to 12, the final closing's in period 13).
Sql otherPeriodsClosing(const PeriodBounds& bounds, int year, const QString& alias = QStringLiteral("B"));

// The account codes of the window's entries of `members` but those a later period closes with
// (every document leaves them to it), as the engine groups them (one text for the codes equal but
// for trailing blanks), and among them those with entries neither phase takes. What a check of the
// month's documents looks at row by row.
struct JournalCodes {
    QStringList codes;
    QStringList uncounted;
    // What a computation read them by (its scope, bounds and chart); none when read on their own.
    std::shared_ptr<const MonthSelection> selection;
};
// Read on its own; the computation reads them with its sums (Outcome::codes).
JournalCodes readJournalCodes(FbTransaction& transaction, const std::vector<int>& members,
                              const PeriodBounds& bounds, int year);

} // namespace audesp::trialbalance
