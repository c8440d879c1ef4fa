/*
 * These tests check a generated municipality and then use it to compare two computations of the
 * trial balance. The first two establish what the last one relies on: a chart complete in its
 * ancestors, and a journal that is repeatable and numbered from 1 without gaps. The last test
 * writes that data to a temporary database, computes months there and in memory, and compares the
 * rows. It then changes the same entries on both sides and compares again.
 */
#include "Printing.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "scale/LargeMunicipality.h"
#include "scale/WriteLargeMunicipality.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"
#include "trialbalance/CalculaBalancete.h"
#include "trialbalance/TrialBalance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

using namespace audesp;

namespace {

TEST(LargeMunicipality, ChartHasEveryAncestor) {
    const auto rows = bench::chart();
    EXPECT_GT(rows.size(), 5500u);
    EXPECT_LT(rows.size(), 6500u);
    std::set<QString> codes;
    for (const auto& row : rows)
        codes.insert(row.account.balco);
    // A set drops duplicates, so equal sizes mean that no account code occurs twice.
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
    // The three numbers are the year, the count of entries and the seed. The callback also checks
    // that codigo rises by one from 1, which the database test needs to find an entry by its
    // position.
    bench::journal({2016, 20'000, 7}, rows, [&](const bench::JournalRow& r) {
        EXPECT_EQ(r.codigo, lastCodigo + 1);
        lastCodigo = r.codigo;
        journal.push_back({r.ug, r.balco, r.isf, r.datae, r.ie, r.debit, r.credit});
    });
    EXPECT_EQ(journal.size(), 20'000u);
    // Ordinary months, and then 13 and 14 for the partial and final closing.
    for (const int month : {1, 6, 12, 13, 14}) {
        const trialbalance::Scope scope{false, 1, {1}};
        const auto result = trialbalance::computeTrialBalance(month, 2016, chart, scope, journal);
        // Throws if the computation refused the month, so a refusal fails the test instead of
        // passing as an empty balance.
        const auto& balance = std::get<std::vector<trialbalance::TrialBalanceRow>>(result);
        Money opening, debit, credit;
        // Sums first-level accounts only, such as 100000000 but not 110000000. Their rows already
        // include those of their descendants, so adding lower levels would count the same entry
        // several times.
        for (const auto& row : balance)
            if (row.balco.size() == 9 && row.balco.mid(1) == QStringLiteral("00000000")) {
                opening += row.saldoInicial;
                debit += row.debit;
                credit += row.credi;
            }
        EXPECT_EQ(opening, Money()) << month;
        EXPECT_EQ(debit, credit) << month;
        // Without this, a month with no movement would pass the equality above as zero against
        // zero.
        EXPECT_GT(debit, Money()) << month;
    }
    std::vector<trialbalance::JournalEntry> again;
    bench::journal({2016, 20'000, 7}, rows, [&](const bench::JournalRow& r) {
        again.push_back({r.ug, r.balco, r.isf, r.datae, r.ie, r.debit, r.credit});
    });
    ASSERT_EQ(again.size(), journal.size());
    // Samples every 997th entry, 21 of the 20,000, after the size check has made the index valid
    // for both lists.
    for (size_t i = 0; i < again.size(); i += 997)
        EXPECT_TRUE(again[i].balco == journal[i].balco && again[i].debit == journal[i].debit) << i;
}

// Reads the month for every UG and in no particular order, so callers filter and sort. The columns
// are selected in the member order of TrialBalanceRow, which the positional initialization below
// depends on.
std::vector<trialbalance::TrialBalanceRow> storedMonth(FbAttachment& db, int mes) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT MES, UG, BALCO, ISF, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL "
                       "FROM CONPLA_TCE_MES WHERE MES = ?");
    st.set(0, mes);
    FbResultSet rs = st.open();
    std::vector<trialbalance::TrialBalanceRow> rows;
    while (rs.next())
        rows.push_back({rs.asInt(0), rs.asInt(1), rs.asString(2), rs.asString(3), rs.asDecimal(4),
                        rs.asDecimal(5), rs.asDecimal(6), rs.asDecimal(7)});
    return rows;
}

// Takes both lists by value because it sorts them. Month is left out of the sort key, so both
// lists should hold a single month.
void expectSameRows(std::vector<trialbalance::TrialBalanceRow> actual,
                    std::vector<trialbalance::TrialBalanceRow> expected) {
    const auto order = [](const trialbalance::TrialBalanceRow& a, const trialbalance::TrialBalanceRow& b) {
        return std::tie(a.ug, a.balco, a.isf) < std::tie(b.ug, b.balco, b.isf);
    };
    std::sort(actual.begin(), actual.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    // Must come before the mismatch search, which walks expected for the full length of actual.
    // Only the first differing pair is reported.
    ASSERT_EQ(actual.size(), expected.size());
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (a != actual.end())
        ADD_FAILURE() << "stored " << ::testing::PrintToString(*a) << ", computed in memory "
                      << ::testing::PrintToString(*e);
}

// The database computation and the in-memory one agree on a generated municipality whose months
// hold thousands of rows, also when a changed journal is computed again over the stored rows.
TEST(LargeMunicipality, DatabaseComputationMatchesTheJournalInMemory) {
    // Declared before the attachment, so the attachment is destroyed first and the directory
    // outlives the open database.
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("DURV2016.FDB"));
    test::createDatabaseFromScript(path, QStringLiteral("durv_ano.sql"), {});
    FbAttachment db(test::SuiteFixture::params(path));
    // One scale feeds both the database and the in-memory journal; a different seed or count on
    // either side would make them incomparable.
    const bench::Scale scale{2016, 6'000, 11};
    bench::writeInstallation(db, scale);
    bench::writeChartAndJournal(db, scale);

    const auto rows = bench::chart();
    trialbalance::Chart chart;
    for (const auto& row : rows)
        chart.add(row.account);
    std::vector<trialbalance::JournalEntry> journal;
    bench::journal(scale, rows, [&](const bench::JournalRow& r) {
        journal.push_back({r.ug, r.balco, r.isf, r.datae, r.ie, r.debit, r.credit});
    });
    // These settings have to agree with those the database side works by, since its call receives
    // only the month and the entity.
    const trialbalance::ClientSettings client{QStringLiteral("SP"), QStringLiteral("G"), 1};
    std::vector<trialbalance::EntityCode> entities;
    for (const auto& e : bench::entities())
        entities.push_back({e.empresa, QString::number(e.codaudesp)});

    // Computes one month both ways. The ASSERT leaves only this lambda, so the remaining pairs
    // still run after a failure.
    const auto check = [&](int month, int entity) {
        SCOPED_TRACE(testing::Message() << "month " << month << ", entity " << entity);
        const auto scope = trialbalance::decideScope(client, 0, entity, entities);
        const auto expected = std::get<std::vector<trialbalance::TrialBalanceRow>>(
            trialbalance::computeTrialBalance(month, scale.year, chart, scope, journal));
        // Keeps the comparison from passing on a nearly empty result.
        ASSERT_GT(expected.size(), 100u);
        EXPECT_EQ(trialbalance::CALCULA_BALANCETE(db, month, 0, QString::number(entity)).rows,
                  expected.size());
        auto stored = storedMonth(db, month);
        // The month may also hold rows of another UG, as when entities 1 and 3 are both computed
        // for month 12.
        std::erase_if(stored, [&](const auto& r) { return r.ug != scope.ug; });
        expectSameRows(stored, expected);
    };
    for (const auto& [month, entity] : {std::pair{3, 1}, {3, 3}, {12, 1}, {12, 3}, {14, 1}})
        check(month, entity);

    // Every tenth entry moves to another account; the month is recomputed over its stored rows.
    FbTransaction tr = db.begin();
    FbStatement move(tr, "UPDATE CONDIA_TCE SET BALCO = ? WHERE CODIGO = ?");
    // Entry 0 takes the account of entry 3, entry 10 that of entry 73. With 6,000 entries the
    // source index always ends in 3, so it is never an entry that was itself moved. The change
    // goes to memory and database alike.
    for (std::size_t i = 0; i < journal.size(); i += 10) {
        journal[i].balco = journal[(i * 7 + 3) % journal.size()].balco;
        move.set(0, journal[i].balco);
        // The generator numbers entries from 1, while the vector counts from 0.
        move.set(1, static_cast<int>(i) + 1);
        move.execute();
    }
    // The computation and storedMonth work outside this transaction and would not see the moved
    // entries before the commit.
    tr.commit();
    for (const int entity : {1, 3})
        check(12, entity);
}

} // namespace
