#pragma once

#include "core/db/JournalTypes.h"

#include <QDate>

#include <algorithm>
#include <climits>
#include <optional>

namespace audesp::trialbalance {

// Entry types `CONDIA_TCE.IE` from `first` to `last`, both inclusive.
struct TypeRange {
    int first = INT_MIN;
    int last = INT_MAX;
    bool contains(int ie) const { return ie >= first && ie <= last; }
    friend bool operator==(const TypeRange&, const TypeRange&) = default;
};

// Which journal entries make a month's opening balance and which its movement. The two sets never
// overlap: they differ either in dates (months 1 to 12) or in entry types (13 and 14). Either takes
// only the journal's own types (journal::isEntryType) within its range.
struct PeriodBounds {
    QDate openingBefore;     // opening: entries dated before this day...
    int openingLastType = 0; // ...of this type or below
    QDate movementFirst;     // movement: entries dated from here...
    QDate movementLast;      // ...to here, both inclusive...
    TypeRange movementTypes; // ...of these types

    bool inOpening(QDate date, int ie) const {
        return journal::isEntryType(ie) && date < openingBefore && ie <= openingLastType;
    }
    bool inMovement(QDate date, int ie) const {
        return journal::isEntryType(ie) && date >= movementFirst && date <= movementLast &&
               movementTypes.contains(ie);
    }
    // No entry dated after this day counts in either phase.
    QDate lastDate() const { return std::max(openingBefore.addDays(-1), movementLast); }
    // The same entries as inOpening || inMovement, in the shape one scan of the journal tests
    // cheaply: everything up to the last date of a low enough type, and the movement's own types.
    bool selected(QDate date, int ie) const {
        return journal::isEntryType(ie) && date <= lastDate() &&
               (ie <= openingLastType || (date >= movementFirst && movementTypes.contains(ie)));
    }
    // Whether every movement type is an opening type too (months 1 to 12): the selected entries are
    // then those up to the last date of a type no higher than the opening's.
    bool movementTypesInOpening() const { return movementTypes.last <= openingLastType; }
    // Among the selected entries one test tells the opening from the movement: the date when both
    // phases take the same types (months 1 to 12), otherwise the type.
    bool splitsByType() const { return movementTypes.first > openingLastType; }
    bool openingAmongSelected(QDate date, int ie) const {
        return splitsByType() ? ie <= openingLastType : date < openingBefore;
    }
    friend bool operator==(const PeriodBounds&, const PeriodBounds&) = default;
};

// Months 13 (partial closing) and 14 (final closing) are bounded by the closing date, the date of
// the scope's final-closing entry (type 34).
inline bool needsClosingDate(int month) {
    return month == 13 || month == 14;
}

// The bounds of month code 1 to 14 of exercise `year`. January's opening takes the entries dated
// 1 January, so that the opening balances of the year form it. Throws std::invalid_argument for
// another month code, and for 13 or 14 without a closing date.
PeriodBounds periodBounds(int month, int year, std::optional<QDate> closingDate = std::nullopt);

} // namespace audesp::trialbalance
