#include "scale/LargeMunicipality.h"
#include "trialbalance/TrialBalance.h"

#include <gtest/gtest.h>

#include <set>

using namespace audesp;

namespace {

TEST(LargeMunicipality, ChartHasEveryAncestor) {
    const auto rows = bench::chart();
    EXPECT_GT(rows.size(), 5500u);
    EXPECT_LT(rows.size(), 6500u);
    std::set<QString> codes;
    for (const auto& row : rows)
        codes.insert(row.account.balco);
    EXPECT_EQ(codes.size(), rows.size());
    for (const auto& row : rows)
        for (const QString& level : row.account.levels)
            EXPECT_TRUE(level.isEmpty() || codes.count(level)) << row.account.balco.toStdString();
}

// The journal comes in balanced pairs of one entity, date and type, so every month's first-level
// rows of an entity balance to zero; the rows come out the same for the same seed.
TEST(LargeMunicipality, JournalBalancesPerEntityAndPhase) {
    const auto rows = bench::chart();
    trialbalance::Chart chart;
    for (const auto& row : rows)
        chart.add(row.account);
    std::vector<trialbalance::JournalEntry> journal;
    int lastCodigo = 0;
    bench::journal({2016, 20'000, 7}, rows, [&](const bench::JournalRow& r) {
        EXPECT_EQ(r.codigo, lastCodigo + 1);
        lastCodigo = r.codigo;
        journal.push_back({r.ug, r.balco, r.isf, r.datae, r.ie, r.debit, r.credit});
    });
    EXPECT_EQ(journal.size(), 20'000u);
    for (const int month : {1, 6, 12, 13, 14}) {
        const trialbalance::Scope scope{false, 1, {1}};
        const auto result = trialbalance::computeTrialBalance(month, 2016, chart, scope, journal);
        const auto& balance = std::get<std::vector<trialbalance::TrialBalanceRow>>(result);
        Money opening, debit, credit;
        for (const auto& row : balance)
            if (row.balco.size() == 9 && row.balco.mid(1) == QStringLiteral("00000000")) {
                opening += row.saldoInicial;
                debit += row.debit;
                credit += row.credi;
            }
        EXPECT_EQ(opening, Money()) << month;
        EXPECT_EQ(debit, credit) << month;
        EXPECT_GT(debit, Money()) << month;
    }
    std::vector<trialbalance::JournalEntry> again;
    bench::journal({2016, 20'000, 7}, rows, [&](const bench::JournalRow& r) {
        again.push_back({r.ug, r.balco, r.isf, r.datae, r.ie, r.debit, r.credit});
    });
    ASSERT_EQ(again.size(), journal.size());
    for (size_t i = 0; i < again.size(); i += 997)
        EXPECT_TRUE(again[i].balco == journal[i].balco && again[i].debit == journal[i].debit) << i;
}

} // namespace
