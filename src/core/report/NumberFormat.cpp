#include "core/report/NumberFormat.h"

#include "core/text/FormatSettings.h"

namespace audesp::report {

QString formatNumber(const Decimal& value, const QString& pattern, QChar decimalPoint, QChar thousands) {
    FormatSettings settings;
    settings.decimalSeparator = decimalPoint;
    settings.thousandSeparator = thousands;
    return formatFloat(value, pattern, settings);
}

} // namespace audesp::report
