/*
 * Checks the trial balance from the whole down to its parts. The case table runs the full path:
 * client settings and entities decide a scope, and the scope, chart and journal then give either
 * rows or a refusal. The later tests take single rules of that path: chart levels, code matching,
 * the row indicator, the date and type bounds of a month, and the grouping of entities. Chart,
 * journal and expected rows come from the shared cases namespace, and a test that needs other
 * accounts adds them to its own chart.
 */
#include "Cases.h"
#include "Printing.h"

#include "trialbalance/Messages.h"
#include "trialbalance/TrialBalance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::trialbalance;

namespace {

TEST(TrialBalance, CaseTable) {
    const Chart chart = cases::chart();
    const auto journal = cases::journal();
    for (const cases::Case& c : cases::table()) {
        SCOPED_TRACE(c.name);
        // The settings are used up here: the computation sees only the resulting scope, so a wrong
        // grouping shows up as wrong rows below.
        const Scope scope = decideScope(cases::client(c), 0, c.entity, cases::entities());
        const auto result = computeTrialBalance(c.month, 2016, chart, scope, journal);
        // The result is a variant, and the assertion on the alternative held has to precede
        // std::get, which throws on the other one. The expected message is built from
        // refusedMonth, not from the month asked for.
        if (c.refusedMonth) {
            ASSERT_TRUE(std::holds_alternative<Refusal>(result));
            EXPECT_EQ(std::get<Refusal>(result).message, noClosingEntryMessage(*c.refusedMonth));
        } else {
            ASSERT_TRUE(std::holds_alternative<std::vector<TrialBalanceRow>>(result));
            // ElementsAreArray compares position by position, so the order of the rows is part of
            // what is expected, not only their content.
            EXPECT_THAT(std::get<std::vector<TrialBalanceRow>>(result),
                        ::testing::ElementsAreArray(cases::expectedRows(c)));
        }
    }
}

TEST(TrialBalance, ChartRowWithoutN1RefusesEveryMonth) {
    // A first level made of blanks counts as missing just as an empty one does.
    for (const char* n1 : {"", "  "}) {
        Chart chart = cases::chart();
        chart.add(ChartAccount{QStringLiteral("300000000"), true, {QString::fromLatin1(n1)}, {}});
        for (const int month : {1, 12, 13, 14}) {
            // A closing date is given for every month, so that the lack of one cannot be the cause
            // of a refusal in months 13 and 14, which need it.
            const auto result = preparePeriod(month, 2016, chart, QDate(2016, 12, 31));
            ASSERT_TRUE(std::holds_alternative<Refusal>(result)) << month;
            EXPECT_EQ(std::get<Refusal>(result).message, chartNotUpdatedMessage());
        }
    }
}

// The levels an account's entries roll up to reach each ancestor above its own level, each an
// account of the chart; a gap after its own level, or levels naming itself again, take nothing.
TEST(Chart, LevelsComplete) {
    // A level left out of an initializer is a null pointer. QString::fromLatin1 turns that into a
    // null string, so short lists stand for accounts whose remaining levels are empty.
    const struct {
        const char* name;
        std::array<const char*, AccountLevels> levels;
        bool complete;
    } cases[] = {
        {"every level up to its own", {"100000000", "110000000", "111000000", "111110100"}, true},
        {"its own at two levels, none between",
         {"100000000", "110000000", "111000000", "111110100", "", "111110100"},
         true},
        {"no level naming itself, none missing", {"100000000", "110000000"}, true},
        {"two levels missing above its own", {"100000000", "", "", "111110100"}, false},
        {"a level the chart lacks", {"100000000", "119999999", "111000000", "111110100"}, false},
        {"a level missing, none naming itself", {"100000000", "", "111000000"}, false},
        {"another account after its own",
         {"100000000", "110000000", "111000000", "111110100", "111110200"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chart chart = cases::chart();
        // The levels named in the table must exist in the chart for a case to fail only for its
        // own reason, so these two accounts are put in here. 119999999 is not added, as its case
        // is about a code the chart lacks.
        chart.add(
            ChartAccount{QStringLiteral("111000000"), true, {"100000000", "110000000", "111000000"}, {}});
        chart.add(ChartAccount{
            QStringLiteral("111110200"), false, {"100000000", "110000000", "111000000", "111110200"}, {}});
        ChartAccount account{QStringLiteral("111110100"), false, {}, QStringLiteral("F")};
        for (int i = 0; i < AccountLevels; ++i)
            account.levels[static_cast<size_t>(i)] = QString::fromLatin1(c.levels[static_cast<size_t>(i)]);
        chart.add(std::move(account));
        // The same verdict is checked twice: asked of the chart directly, and through its effect
        // on a single entry of 10 for that account. With complete levels the entry produces rows;
        // with incomplete ones the result is an empty list, not a refusal.
        EXPECT_EQ(chart.levelsComplete(QStringLiteral("111110100")), c.complete);
        // An account whose levels are incomplete is left out of the month whole, so that no ancestor
        // sums less than its descendants.
        const auto rows = computeTrialBalance(
            3, 2016, chart, Scope{false, 1, {1}},
            {JournalEntry{1, QStringLiteral("111110100"), {}, QDate(2016, 3, 5), 4, cases::money("10"), {}}});
        ASSERT_TRUE(std::holds_alternative<std::vector<TrialBalanceRow>>(rows));
        EXPECT_EQ(std::get<std::vector<TrialBalanceRow>>(rows).empty(), !c.complete);
    }
}

// The chart is matched as the engine matches codes: trailing blanks do not count, a leading blank
// does; and an entry dated before the exercise belongs to no month of it.
TEST(TrialBalance, CodesAsTheEngineComparesThemAndTheExercisesEntriesOnly) {
    const Chart chart = cases::chart();
    // Only the code and the date vary. Type and amount are the same for each entry, so a row's
    // debit tells how many entries reached it: 10.00 for one, 20.00 for two.
    const auto e = [](const char* balco, const char* date) {
        return JournalEntry{1,
                            QString::fromLatin1(balco),
                            QStringLiteral("F"),
                            QDate::fromString(QString::fromLatin1(date), Qt::ISODate),
                            4,
                            cases::money("10"),
                            {}};
    };
    // Both March entries are movement of month 3. The one of 2015-12-31 precedes the month and
    // would show up as an opening balance if it were taken.
    const auto result = computeTrialBalance(
        3, 2016, chart, Scope{false, 1, {1}},
        {e("111000000  ", "2016-03-05"), e(" 111000000", "2016-03-06"), e("111000000", "2015-12-31")});
    ASSERT_TRUE(std::holds_alternative<std::vector<TrialBalanceRow>>(result));
    QStringList rows;
    for (const TrialBalanceRow& row : std::get<std::vector<TrialBalanceRow>>(result))
        rows << row.balco + QLatin1Char(' ') + row.saldoInicial.toString(2) + QLatin1Char(' ') +
                    row.debit.toString(2);
    // The code with trailing blanks finds 111000000 and rolls up to 110000000 and 100000000. The
    // one with a leading blank matches no account, so it keeps a row of its own under the code as
    // written and adds nothing to the others, which stay at 10.00. The opening balances of 0.00
    // show that the 2015 entry was dropped.
    EXPECT_EQ(rows, (QStringList{" 111000000 0.00 10.00", "100000000 0.00 10.00", "110000000 0.00 10.00",
                                 "111000000 0.00 10.00"}));
}

TEST(TrialBalance, RowIndicator) {
    const ChartAccount synthetic{QStringLiteral("1"), true, {}, QStringLiteral("F")};
    const ChartAccount analyticF{QStringLiteral("2"), false, {}, QStringLiteral("F")};
    const ChartAccount analyticBlank{QStringLiteral("3"), false, {}, QStringLiteral(" ")};
    // A synthetic row shows a dash whatever the entry says. Otherwise the entry's own indicator
    // wins, then the account's when the entry's is blank, and a dash when both are blank. A null
    // row stands for a code without an account, where only the entry's indicator can count.
    const struct {
        const ChartAccount* row;
        const char* entryIsf;
        const ChartAccount* entryAccount;
        const char* expected;
    } cases[] = {
        {&synthetic, "P", &analyticF, "-"},
        {&analyticF, "P", &analyticF, "P"},
        {&analyticF, "", &analyticF, "F"},
        {&analyticF, "  ", &analyticF, "F"},
        {&analyticBlank, "", &analyticBlank, "-"},
        {nullptr, "X", nullptr, "X"},
        {nullptr, "", nullptr, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowIndicator(c.row, QString::fromLatin1(c.entryIsf), c.entryAccount),
                  QString::fromLatin1(c.expected))
            << c.entryIsf << " -> " << c.expected;
}

TEST(PeriodBounds, ByMonth) {
    const QDate d(2016, 12, 31);
    // The lower end is open because unknown types are kept out by a separate test of the type, not
    // by this range.
    const TypeRange ordinary{INT_MIN, 31};
    // The first date is exclusive for the opening: in month 1 the movement starts on 2 January, so
    // entries of 1 January are opening balance. Months 13 and 14 have their movement on the
    // closing date alone and are told apart by type: 32 and 33 move in month 13, then belong to
    // the opening of month 14, whose movement is type 34.
    const struct {
        int month;
        PeriodBounds expected;
    } cases[] = {
        {1, {QDate(2016, 1, 2), 31, QDate(2016, 1, 2), QDate(2016, 1, 31), ordinary}},
        {2, {QDate(2016, 2, 1), 31, QDate(2016, 2, 1), QDate(2016, 2, 29), ordinary}},
        {12, {QDate(2016, 12, 1), 31, QDate(2016, 12, 1), QDate(2016, 12, 31), ordinary}},
        {13, {QDate(2017, 1, 1), 31, d, d, TypeRange{32, 33}}},
        {14, {QDate(2017, 1, 1), 33, d, d, TypeRange{34, 34}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(periodBounds(c.month, 2016, d), c.expected) << c.month;
    // An ordinary month needs no closing date, while month 13 without one throws, as do the months
    // just outside 1 to 14.
    EXPECT_EQ(periodBounds(12, 2016).lastDate(), QDate(2016, 12, 31));
    EXPECT_EQ(periodBounds(14, 2016, d).lastDate(), d);
    for (const int month : {0, 15})
        EXPECT_THROW(periodBounds(month, 2016, d), std::invalid_argument) << month;
    EXPECT_THROW(periodBounds(13, 2016), std::invalid_argument);
}

// The database scans the journal once with `selected` (a type bound alone when the movement's types
// are the opening's) and splits the phases with the one test of `openingAmongSelected`; all must
// agree with the phases' own bounds on every date and type.
TEST(PeriodBounds, SingleScanShapeMatchesThePhases) {
    // The closing date is set one day before the year's end, so that it does not coincide with the
    // last day before the opening's limit of 1 January.
    const QDate d(2016, 12, 30);
    for (const int month : {1, 2, 6, 12, 13, 14}) {
        const PeriodBounds b = periodBounds(month, 2016, d);
        EXPECT_EQ(b.movementTypesInOpening(), month <= 12) << month;
        for (QDate date(2015, 12, 31); date <= QDate(2017, 1, 2); date = date.addDays(1))
            for (const int ie : {-1, 0, 1, 2, 3, 4, 5, 10, 17, 31, 32, 33, 34, 35}) {
                const bool opening = b.inOpening(date, ie);
                const bool movement = b.inMovement(date, ie);
                // An entry in both phases would be counted twice, once in the opening balance and
                // once in the movement.
                ASSERT_FALSE(opening && movement) << month << " " << ie;
                // A type the journal does not know is no ordinary entry: in no phase.
                if (!journal::isEntryType(ie)) {
                    ASSERT_FALSE(opening || movement || b.selected(date, ie)) << month << " " << ie;
                }
                // The scan has to take exactly the union of the phases: a narrower one would lose
                // entries, a wider one would bring in entries that belong to neither.
                ASSERT_EQ(b.selected(date, ie), opening || movement)
                    << month << " " << date.toString(Qt::ISODate).toStdString() << " " << ie;
                if (b.movementTypesInOpening()) {
                    // The bounds have no earliest date: a known ordinary type dated 2015-12-31
                    // still falls in the opening here. Keeping out entries from before the
                    // exercise is therefore not their task.
                    ASSERT_EQ(journal::isEntryType(ie) && date <= b.lastDate() && ie <= b.openingLastType,
                              opening || movement)
                        << month << " " << date.toString(Qt::ISODate).toStdString() << " " << ie;
                }
                // The splitting test is only asked about entries that were selected; for others
                // its answer has no meaning and is not checked.
                if (opening || movement) {
                    ASSERT_EQ(b.openingAmongSelected(date, ie), opening)
                        << month << " " << date.toString(Qt::ISODate).toStdString() << " " << ie;
                }
            }
    }
}

TEST(Scope, GroupDecision) {
    // Codes 0100 and 100 are one number, the null code reads as 0 like the code of entity 5, and
    // abc is no number at all.
    const std::vector<EntityCode> entities{{1, QStringLiteral("0100")}, {2, QStringLiteral("100")},
                                           {3, QStringLiteral("200")},  {4, QString()},
                                           {5, QStringLiteral("0")},    {6, QStringLiteral("abc")}};
    const struct {
        const char* name;
        const char* est;
        const char* tipoBalanc;
        int tipo;
        int mainEntity;
        int entity;
        // Order is group, ug, members. A group takes the main entity as its ug and includes the
        // entities whose code equals the main one's: asked for entity 2 with main entity 1, it
        // gives ug 1 and members 1 and 2. Without a group the entity stands alone. State, balance
        // setting and kind are each changed once, to show that each alone prevents grouping.
        Scope expected;
    } cases[] = {
        {"codes equal as integers", "SP", "G", 0, 1, 2, {true, 1, {1, 2}}},
        {"main entity alone is a group", "SP", "G", 0, 3, 3, {true, 3, {3}}},
        {"different codes", "SP", "G", 0, 1, 3, {false, 3, {3}}},
        {"entities not grouped", "SP", "I", 0, 1, 2, {false, 2, {2}}},
        {"other state", "MG", "G", 0, 1, 2, {false, 2, {2}}},
        {"other scope kind", "SP", "G", 1, 1, 2, {false, 2, {2}}},
        {"empty code counts as 0", "SP", "G", 0, 5, 4, {true, 5, {4, 5}}},
        {"code that is no number matches nothing", "SP", "G", 0, 6, 6, {false, 6, {6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClientSettings client{QString::fromLatin1(c.est), QString::fromLatin1(c.tipoBalanc),
                                    c.mainEntity};
        const Scope s = decideScope(client, c.tipo, c.entity, entities);
        EXPECT_EQ(s.group, c.expected.group);
        EXPECT_EQ(s.ug, c.expected.ug);
        // The order of the members carries no meaning, so they are compared as a set of values.
        EXPECT_THAT(s.members, ::testing::UnorderedElementsAreArray(c.expected.members));
    }
}

} // namespace
