/*
 * Gives the reports their number formatting by handing it to shownAmount().
 */
#include "core/report/NumberFormat.h"

#include "core/text/Utils.h"

namespace audesp::report {

QString formatNumber(const Decimal& value, const QString& pattern) {
    return shownAmount(value, pattern);
}

} // namespace audesp::report
