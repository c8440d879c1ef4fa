/*
 * Turns a month code into the dates and entry types of its opening and its movement, with ordinary
 * months split by date and the two closing periods split by type.
 */
#include "PeriodBounds.h"

#include <stdexcept>

namespace audesp::trialbalance {

namespace {
// The closing entries are of types 32 to 34; within each range only the journal's own types count.
constexpr int LastOrdinaryType = 31;
constexpr TypeRange Ordinary{INT_MIN, LastOrdinaryType};
constexpr TypeRange PartialClosing{32, 33};
constexpr TypeRange FinalClosing{34, 34};
} // namespace

PeriodBounds periodBounds(int month, int year, std::optional<QDate> closingDate) {
    if (month < 1 || month > 14)
        throw std::invalid_argument("month code out of range 1..14");
    if (month <= 12) {
        // `first` serves both phases, so 1 January moves from the movement to the opening. The
        // month's end is counted from day 1 instead: from 2 January it would come out as 1
        // February.
        const QDate first(year, month, month == 1 ? 2 : 1);
        const QDate monthStart(year, month, 1);
        return {first, LastOrdinaryType, first, monthStart.addMonths(1).addDays(-1), Ordinary};
    }
    if (!closingDate || !closingDate->isValid())
        throw std::invalid_argument("closing months need the closing date");
    const QDate d = *closingDate;
    if (month == 13)
        return {d.addDays(1), LastOrdinaryType, d, d, PartialClosing};
    // The opening's last type is 33 here, so the partial closing that is month 13's movement is
    // already in month 14's opening.
    return {d.addDays(1), PartialClosing.last, d, d, FinalClosing};
}

} // namespace audesp::trialbalance
