#pragma once

#include "Accumulator.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

namespace audesp::trialbalance {

// A row of `CONPLA_TCE_MES` as the table holds it: any value may be null.
struct StoredRow {
    int ug = 0;
    QString balco;
    std::optional<QString> isf;
    std::optional<Money> saldoInicial;
    std::optional<Money> debit;
    std::optional<Money> credi;
    std::optional<Money> saldoFinal;
};

// Picks out the stored rows of one key the way the database compares them: texts equal up to
// trailing blanks, a null indicator only matching null.
struct RowKey {
    int ug = 0;
    QString balco;
    std::optional<QString> isf;
    friend bool operator==(const RowKey&, const RowKey&) = default;
    friend size_t qHash(const RowKey& key, size_t seed = 0) noexcept {
        return qHashMulti(seed, key.ug, key.balco, key.isf.has_value(), key.isf.value_or(QString()));
    }
};

// The writes that turn the stored rows of a month into the computed ones: the stored rows of each
// deleted key go, each updated row replaces the one stored row of its key, the inserted rows are
// new. A stored row that already holds its computed values is left alone, so a recomputation
// writes only what changed.
struct MonthWrites {
    std::vector<RowKey> deletions;
    std::vector<TrialBalanceRow> updates;
    std::vector<TrialBalanceRow> insertions;

    bool empty() const { return deletions.empty() && updates.empty() && insertions.empty(); }
};

// `stored`: the month's rows of every entity whose rows the computation replaces; `computed`: the
// rows the month must hold instead, one per key. Deletions come first when applied, so that a key
// held by several stored rows can be deleted and inserted once again.
MonthWrites planMonthWrites(const std::vector<StoredRow>& stored,
                            const std::vector<TrialBalanceRow>& computed);

} // namespace audesp::trialbalance
