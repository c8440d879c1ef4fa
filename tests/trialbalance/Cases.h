/*
 * These fixtures turn literal tables into the typed inputs and expected results of a trial balance
 * computation. The chart, the entity list and the journal are the same for every case, while a
 * case varies the month, the entity and the setting that selects a group or a single entity. A
 * test builds the settings of a case with client(), runs its engine, and compares the outcome with
 * expectedRows() or with refusedMonth. The expected amounts are worked out by hand from the
 * journal, so a changed entry, account or entity code usually means changing several cases.
 */
#pragma once

// A small chart and journal with the cases every engine of the trial balance must satisfy: the
// in-memory computation and the database one read the same table.

#include "trialbalance/Accumulator.h"
#include "trialbalance/Chart.h"
#include "trialbalance/Scope.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace audesp::trialbalance::cases {

// Plain text form of an account, converted by chart(). The levels run from the first-level
// ancestor down to the account itself, which is the last one filled.
struct ChartLine {
    const char* balco;
    char tipo;
    const char* isfDefault;
    // Entries left out of an initializer are null pointers, which fromLatin1 turns into empty
    // strings: 110000000 fills two levels and leaves the rest empty.
    std::array<const char*, AccountLevels> levels;
};

// A two-branch chart; 113000000 is synthetic yet carries entries of its own.
inline const std::vector<ChartLine>& chartLines() {
    // Built once on first use, so the returned reference stays valid for the whole run.
    static const std::vector<ChartLine> lines{
        {"100000000", 'S', "", {"100000000"}},
        {"110000000", 'S', "", {"100000000", "110000000"}},
        {"111000000", 'A', "F", {"100000000", "110000000", "111000000"}},
        {"112000000", 'A', "P", {"100000000", "110000000", "112000000"}},
        {"113000000", 'S', "", {"100000000", "110000000", "113000000"}},
        {"113100000", 'A', "", {"100000000", "110000000", "113000000", "113100000"}},
        {"200000000", 'S', "", {"200000000"}},
        {"210000000", 'A', "P", {"200000000", "210000000"}},
    };
    return lines;
}

// Builds a new chart on each call, so a test may alter its copy without touching another's.
inline Chart chart() {
    Chart c;
    for (const ChartLine& line : chartLines()) {
        // Only tipo 'S' marks the account as synthetic. The levels start empty here and are filled
        // by the loop below.
        ChartAccount a{
            QString::fromLatin1(line.balco), line.tipo == 'S', {}, QString::fromLatin1(line.isfDefault)};
        for (int i = 0; i < AccountLevels; ++i)
            a.levels[static_cast<size_t>(i)] = QString::fromLatin1(line.levels[static_cast<size_t>(i)]);
        c.add(std::move(a));
    }
    return c;
}

// The text must be a valid decimal, since the parse result is dereferenced without a check.
inline Money money(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// Entities 1 (main) and 2 share a court code written differently; 3 has its own.
inline std::vector<EntityCode> entities() {
    return {{1, QStringLiteral("100")}, {2, QStringLiteral("0100")}, {3, QStringLiteral("200")}};
}

// Entries of all three entities in one list, so an engine has to select by entity, date and type
// itself. In January entity 1 has debits of 300 + 50 + 70 = 420 and credits of 200 beside its
// opening 1000, which gives the 1220 expected at 100000000.
inline std::vector<JournalEntry> journal() {
    // The arguments follow the reading order of the table below, not the member order of
    // JournalEntry; the lambda puts them in place.
    const auto e = [](int ug, const char* date, int ie, const char* balco, const char* isf, const char* debit,
                      const char* credit) {
        return JournalEntry{ug,
                            QString::fromLatin1(balco),
                            QString::fromLatin1(isf),
                            QDate::fromString(QString::fromLatin1(date), Qt::ISODate),
                            ie,
                            money(debit),
                            money(credit)};
    };
    return {
        e(1, "2016-01-01", 1, "111000000", "F", "1000.00", "0"), // opening balances of the year
        e(1, "2016-01-15", 4, "111000000", "P", "0", "200.00"),  // a second indicator
        e(1, "2016-01-20", 4, "112000000", "", "300.00", "0"),   // empty text: the account's default
        e(1, "2016-01-20", 4, "113000000", "F", "50.00", "0"),   // on a synthetic account
        e(1, "2016-01-25", 4, "113100000", " ", "70.00", "0"),   // blank, and no default either
        e(1, "2016-02-10", 4, "999999999", "X", "0", "40.00"),   // account missing from the chart
        e(1, "2016-12-15", 4, "210000000", "", "0", "0"),        // sums of zero
        e(1, "2016-06-30", 32, "210000000", "", "3.00", "0"),    // closing type off the closing date
        e(1, "2016-12-31", 32, "210000000", "", "10.00", "0"),
        e(1, "2016-12-31", 33, "210000000", "", "0", "5.00"),
        e(1, "2016-12-31", 34, "210000000", "", "7.00", "0"),
        e(2, "2016-01-10", 4, "111000000", "F", "500.00", "0"),
        e(3, "2016-01-10", 4, "111000000", "F", "999.00", "0"),
        e(3, "2016-12-30", 34, "210000000", "", "11.00", "0"), // another entity's closing date
    };
}

// Amounts as text, where saldoFinal is saldoInicial + debit - credi and a credit balance is
// negative: 1000 + 420 - 200 = 1220, and 0 + 0 - 200 = -200. The isf is "-" on synthetic accounts,
// even if the entry carried an indicator, and on accounts that have neither an indicator nor a
// default.
struct ExpectedRow {
    const char* balco;
    const char* isf;
    const char* saldoInicial;
    const char* debit;
    const char* credi;
    const char* saldoFinal;
};

// One run and its outcome: either rows, or a refusal with rows left empty. The ug can differ from
// entity, as when entity 2 is computed in the group and its rows belong to UG 1.
struct Case {
    const char* name;
    int month;
    int entity;
    const char* adpTipoBalanc;
    int ug; // of the rows written
    std::vector<ExpectedRow> rows;
    std::optional<int> refusedMonth; // the closing message of that month instead of rows
};

// Rows every month from February to December shares: January's entries as opening balances.
inline std::vector<ExpectedRow> januaryAsOpening(std::vector<ExpectedRow> tail) {
    std::vector<ExpectedRow> rows{
        {"100000000", "-", "1220", "0", "0", "1220"}, {"110000000", "-", "1220", "0", "0", "1220"},
        {"111000000", "F", "1000", "0", "0", "1000"}, {"111000000", "P", "-200", "0", "0", "-200"},
        {"112000000", "P", "300", "0", "0", "300"},   {"113000000", "-", "120", "0", "0", "120"},
        {"113100000", "-", "70", "0", "0", "70"},
    };
    // The codes in tail must be above 113100000 for the combined list to stay in ascending order
    // of account.
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

// clang-format off
inline std::vector<Case> table() {
    // Shared by two cases, because starting from entity 1 or from entity 2 must give the same
    // group. Entity 2 adds its 500.00 to the debits of entity 1, 420 + 500 = 920, and the balance
    // becomes 1000 + 920 - 200 = 1720.
    const std::vector<ExpectedRow> januaryOfTheGroup{
        {"100000000", "-", "1000", "920", "200", "1720"}, {"110000000", "-", "1000", "920", "200", "1720"},
        {"111000000", "F", "1000", "500", "0", "1500"},   {"111000000", "P", "0", "0", "200", "-200"},
        {"112000000", "P", "0", "300", "0", "300"},       {"113000000", "-", "0", "120", "0", "120"},
        {"113100000", "-", "0", "70", "0", "70"}};
    // In month 13 account 210000000 moves by 10 and 5 only, without the 3.00 of June. Month 14
    // opens with 3 + 10 - 5 = 8 and adds 7 to reach 15. Entity 2 has no entry of types 32 to 34,
    // so its two closing cases expect a refusal.
    return {
        // name, month, entity, ADP_TIPOBALANC, UG of the rows, rows (or the month of the refusal)
        {"JanuaryOpeningTakesFirstOfJanuary", 1, 1, "I", 1,
         {{"100000000", "-", "1000", "420", "200", "1220"}, {"110000000", "-", "1000", "420", "200", "1220"},
          {"111000000", "F", "1000", "0", "0", "1000"},     {"111000000", "P", "0", "0", "200", "-200"},
          {"112000000", "P", "0", "300", "0", "300"},       {"113000000", "-", "0", "120", "0", "120"},
          {"113100000", "-", "0", "70", "0", "70"}}, {}},
        {"FebruaryAccountMissingFromChart", 2, 1, "I", 1,
         januaryAsOpening({{"999999999", "X", "0", "0", "40", "-40"}}), {}},
        {"DecemberIgnoresClosingTypes", 12, 1, "I", 1,
         januaryAsOpening({{"200000000", "-", "0", "0", "0", "0"}, {"210000000", "P", "0", "0", "0", "0"},
                           {"999999999", "X", "-40", "0", "0", "-40"}}), {}},
        {"PartialClosingOnOwnClosingDate", 13, 1, "I", 1,
         januaryAsOpening({{"200000000", "-", "0", "10", "5", "5"}, {"210000000", "P", "0", "10", "5", "5"},
                           {"999999999", "X", "-40", "0", "0", "-40"}}), {}},
        {"FinalClosing", 14, 1, "I", 1,
         januaryAsOpening({{"200000000", "-", "8", "7", "0", "15"}, {"210000000", "P", "8", "7", "0", "15"},
                           {"999999999", "X", "-40", "0", "0", "-40"}}), {}},
        {"OtherEntityAlone", 1, 2, "I", 2,
         {{"100000000", "-", "0", "500", "0", "500"}, {"110000000", "-", "0", "500", "0", "500"},
          {"111000000", "F", "0", "500", "0", "500"}}, {}},
        {"GroupOfMainEntity", 1, 1, "G", 1, januaryOfTheGroup, {}},
        {"GroupMemberStoresUnderMainEntity", 1, 2, "G", 1, januaryOfTheGroup, {}},
        {"OtherCourtCodeOutsideGroup", 1, 3, "G", 3,
         {{"100000000", "-", "0", "999", "0", "999"}, {"110000000", "-", "0", "999", "0", "999"},
          {"111000000", "F", "0", "999", "0", "999"}}, {}},
        {"PartialClosingWithoutOwnClosingEntry", 13, 2, "I", 2, {}, 13},
        {"FinalClosingWithoutOwnClosingEntry", 14, 2, "I", 2, {}, 14},
    };
}
// clang-format on

inline ClientSettings client(const Case& c) {
    // Only the group setting comes from the case; the other two values are the same for all.
    return {QStringLiteral("SP"), QString::fromLatin1(c.adpTipoBalanc), 1};
}

// Month and UG come from the case and are repeated on each row. A refused case gives an empty
// list, so callers have to look at refusedMonth to tell it from a month without rows.
inline std::vector<TrialBalanceRow> expectedRows(const Case& c) {
    std::vector<TrialBalanceRow> rows;
    for (const ExpectedRow& r : c.rows)
        rows.push_back({c.month, c.ug, QString::fromLatin1(r.balco), QString::fromLatin1(r.isf),
                        money(r.saldoInicial), money(r.debit), money(r.credi), money(r.saldoFinal)});
    return rows;
}

} // namespace audesp::trialbalance::cases
