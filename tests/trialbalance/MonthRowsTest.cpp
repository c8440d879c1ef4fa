/*
 * The test compares the stored rows of a month with freshly computed ones and checks which
 * deletions, updates and insertions planMonthWrites chooses. Each case starts from the same three
 * computed rows and varies only what is stored, by converting computed rows to their stored form
 * and altering single fields.
 */
#include "Printing.h"

#include "trialbalance/MonthRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::trialbalance;
using ::testing::ElementsAreArray;

namespace {

Money money(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// Debit 2 and credit 1 are fixed, so the closing balance follows from the opening: 10 gives 11,
// and 0 gives 1.
TrialBalanceRow computed(const char* balco, const char* isf, const char* opening = "10") {
    const Money o = money(opening);
    return {12,         1,          QString::fromLatin1(balco), QString::fromLatin1(isf), o,
            money("2"), money("1"), o + money("2") - money("1")};
}

// The stored form of a computed row, as the table gives it back at four places.
StoredRow stored(const TrialBalanceRow& r) {
    // The amounts keep their value but change scale, so the case with the same rows also shows
    // that 10 and 10.0000 count as equal.
    return {r.ug,
            r.balco,
            r.isf,
            r.saldoInicial.withScale(4),
            r.debit.withScale(4),
            r.credi.withScale(4),
            r.saldoFinal.withScale(4)};
}

// A missing isf becomes a null indicator, which is a different key from one with empty text.
RowKey key(int ug, const char* balco, std::optional<const char*> isf) {
    return {ug, QString::fromLatin1(balco), isf ? std::optional(QString::fromLatin1(*isf)) : std::nullopt};
}

TEST(MonthRows, WritesOnlyWhatDiffers) {
    const TrialBalanceRow a = computed("111000000", "F");
    const TrialBalanceRow b = computed("111000000", "P");
    // The opening is zero so that the case with a null amount can tell null from 0.
    const TrialBalanceRow c = computed("100000000", "-", "0");
    // Takes the row by value, so each change applies to a copy.
    const auto with = [](StoredRow s, auto change) {
        change(s);
        return s;
    };
    const struct {
        const char* name;
        std::vector<StoredRow> stored;
        std::vector<RowKey> deletions;
        std::vector<TrialBalanceRow> updates;
        std::vector<TrialBalanceRow> insertions;
    } cases[] = {
        {"empty month: every row is new", {}, {}, {}, {a, b, c}},
        {"the same rows: nothing to write", {stored(c), stored(b), stored(a)}, {}, {}, {}},
        {"a changed amount is updated in place",
         {stored(a), stored(b), with(stored(c), [](StoredRow& s) { s.credi = money("1.01"); })},
         {},
         {c},
         {}},
        {"a null amount is no zero",
         {stored(a), stored(b), with(stored(c), [](StoredRow& s) { s.saldoInicial.reset(); })},
         {},
         {c},
         {}},
        {"trailing blanks: the same key, written again",
         {stored(a), stored(b), with(stored(c), [](StoredRow& s) { s.balco += QStringLiteral("  "); })},
         {},
         {c},
         {}},
        {"a key held twice goes and comes back once",
         {stored(a), stored(a), stored(b), stored(c)},
         {key(1, "111000000", "F")},
         {},
         {a}},
        {"rows no longer computed go, also other entities' and null indicators'",
         {stored(a), stored(b), stored(c), stored(computed("999999999", "X")),
          with(stored(a), [](StoredRow& s) { s.ug = 2; }),
          with(stored(c), [](StoredRow& s) { s.isf.reset(); })},
         {key(1, "100000000", std::nullopt), key(1, "999999999", "X"), key(2, "111000000", "F")},
         {},
         {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Rows are matched by key, not by position: the second case stores them in reverse and
        // expects no writes. A key stored twice is deleted once as a key and inserted once.
        const MonthWrites writes = planMonthWrites(tc.stored, {a, b, c});
        // Deletions are compared in order, here by UG and then account, whereas insertions may
        // come in any order.
        EXPECT_THAT(writes.deletions, ElementsAreArray(tc.deletions));
        EXPECT_THAT(writes.updates, ElementsAreArray(tc.updates));
        EXPECT_THAT(writes.insertions, ::testing::UnorderedElementsAreArray(tc.insertions));
    }
}

} // namespace
