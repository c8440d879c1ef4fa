#include "PeriodBounds.h"

#include <stdexcept>

namespace audesp::trialbalance {

namespace {
constexpr TypeRange BelowClosing{INT_MIN, 31}; // ordinary entries: every type below 32
constexpr TypeRange PartialClosing{32, 33};
constexpr TypeRange UpToPartialClosing{INT_MIN, 33};
constexpr TypeRange FinalClosing{34, 34};
} // namespace

PeriodBounds periodBounds(int month, int year, std::optional<QDate> closingDate) {
    if (month < 1 || month > 14)
        throw std::invalid_argument("month code out of range 1..14");
    if (month <= 12) {
        const QDate first(year, month, month == 1 ? 2 : 1);
        const QDate monthStart(year, month, 1);
        return {first, BelowClosing, first, monthStart.addMonths(1).addDays(-1), BelowClosing};
    }
    if (!closingDate || !closingDate->isValid())
        throw std::invalid_argument("closing months need the closing date");
    const QDate d = *closingDate;
    if (month == 13)
        return {d.addDays(1), BelowClosing, d, d, PartialClosing};
    return {d.addDays(1), UpToPartialClosing, d, d, FinalClosing};
}

} // namespace audesp::trialbalance
