#pragma once

#include "Chart.h"
#include "PeriodBounds.h"
#include "core/text/Decimal.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace audesp::trialbalance {

// Debits and credits of the opening (entries before the period) and of the period's movement.
struct PhaseSums {
    Money openingDebit;
    Money openingCredit;
    Money debit;
    Money credit;
    PhaseSums& operator+=(const PhaseSums& other);
};

// The journal `CONDIA_TCE` of one account and entry indicator, summed per phase. The database
// hands the journal over in this form, one row per group.
struct JournalSums {
    QString balco;
    QString isf; // `CONDIA_TCE.ISF` as stored: may be empty
    PhaseSums sums;
};

// One journal entry, for callers that hold the journal in memory.
struct JournalEntry {
    int ug = 0;
    QString balco;
    QString isf;
    QDate datae;
    int ie = 0;
    Money debit;
    Money credit;
};

// One row of `CONPLA_TCE_MES`.
struct TrialBalanceRow {
    int mes = 0;
    int ug = 0;
    QString balco;
    QString isf;
    Money saldoInicial; // debits minus credits before the period
    Money debit;
    Money credi;
    Money saldoFinal; // saldoInicial + debit - credi
    friend bool operator==(const TrialBalanceRow&, const TrialBalanceRow&) = default;
};

// Indicator of a row: "-" for a synthetic account; otherwise the entry's indicator or, when that
// is blank, the default of the entry's account; blank after that becomes "-".
QString rowIndicator(const ChartAccount* rowAccount, const QString& entryIsf,
                     const ChartAccount* entryAccount);

// Collects the scope's journal per account and entry indicator and rolls it up to the ancestors
// `N1`..`N6` as it comes. Memory grows with the number of codes and indicators with rows, never
// with the number of entries. The chart must outlive the accumulator.
class Accumulator {
public:
    explicit Accumulator(const Chart& chart);
    ~Accumulator();
    Accumulator(const Accumulator&) = delete;
    Accumulator& operator=(const Accumulator&) = delete;

    // Groups without an account code are ignored.
    void add(const JournalSums& group);
    // Sums the entry into the phases whose bounds select it; an entry selected by none is ignored.
    void add(const JournalEntry& entry, const PeriodBounds& bounds);

    // Every account with selected entries gets a row per indicator, and each of its ancestors one
    // row that sums its descendants' entries and its own exactly once; the entries of an account
    // whose levels are not complete (Chart::levelsComplete) are left out, for its ancestors would
    // not sum them. Sorted by account code and indicator.
    std::vector<TrialBalanceRow> rows(int mes, int ug) const;

private:
    class Rollup;
    std::unique_ptr<Rollup> m_rollup;
};

} // namespace audesp::trialbalance
