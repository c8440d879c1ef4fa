#pragma once

#include <QHash>
#include <QString>

#include <array>

namespace audesp::trialbalance {

// NIVEIS_CONTA: the dots of the account mask "!9.9.9.99.99.99;0;_" plus one.
inline constexpr int AccountLevels = 6;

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

private:
    QHash<QString, ChartAccount> m_accounts;
    int m_withoutN1 = 0;
};

} // namespace audesp::trialbalance
