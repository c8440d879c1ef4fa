#pragma once

#include "core/db/Sql.h"

#include <QHash>
#include <QString>

#include <array>

namespace audesp::trialbalance {

// NIVEIS_CONTA: the dots of the account mask "!9.9.9.99.99.99;0;_" plus one.
inline constexpr int AccountLevels = 6;

// A code as the engine compares it: without its trailing blanks. A leading blank, a tab or another
// case is another code, one the chart does not hold.
QString comparedCode(const QString& code);

// A chart account is synthetic when its `TIPO` is "S" (in either case, blanks aside); any other
// value, or none, is analytic. The computation and the checks of its documents read the type by
// this one rule.
bool isSynthetic(const QString& tipo);
// The same rule over a `TIPO` column: true or false, never NULL.
Sql syntheticAccount(const Sql& tipo);

// One row of the PCASP chart `CONPLA_TCE`, as the trial balance reads it.
struct ChartAccount {
    QString balco;
    bool synthetic = false; // `TIPO` 'S'
    // `N1`..`N6`: the account's ancestor code at each level (the account itself at its own level);
    // empty where the column is null or blank.
    std::array<QString, AccountLevels> levels;
    QString defaultIndicator; // `IDENTIFICADOR_SUP_FINAN`
};

// The chart, looked up by account code.
class Chart {
public:
    void add(ChartAccount account);
    const ChartAccount* find(const QString& balco) const;
    // Rows without `N1`: such a chart is out of date, and no trial balance may be computed on it.
    int accountsWithoutN1() const { return m_withoutN1; }
    qsizetype size() const { return m_accounts.size(); }
    // Whether the account's entries reach every level above it: each level before the account's
    // own (the first that names it; for an account that names itself nowhere, every level it fills)
    // names an account of the chart, and no level after it names another account. Otherwise its
    // ancestors would sum less than the account itself. True for a code the chart lacks.
    bool levelsComplete(const QString& balco) const;
    // Whether the entries of `balco` reach a line of the trial balance and each level above it: an
    // analytic account of the chart with its levels complete.
    bool rollsUp(const QString& balco) const;

private:
    QHash<QString, ChartAccount> m_accounts;
    int m_withoutN1 = 0;
};

} // namespace audesp::trialbalance
