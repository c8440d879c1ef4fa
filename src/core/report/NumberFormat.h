#pragma once

#include "core/text/Decimal.h"

#include <QString>

namespace audesp::report {

// The amount pattern of the printed reports: positive amounts grouped, negative ones in
// parentheses ("1,234.50", "(0.75)").
inline const QString AmountPattern = QStringLiteral("#,0.00;(#,0.00)");

// Formats `value` with a picture of up to three sections (positive; negative; zero), as
// formatFloat does, with the given separators: the program's '.' for decimals and ',' for
// thousands unless told otherwise.
QString formatNumber(const Decimal& value, const QString& pattern, QChar decimalPoint = QLatin1Char('.'),
                     QChar thousands = QLatin1Char(','));

} // namespace audesp::report
