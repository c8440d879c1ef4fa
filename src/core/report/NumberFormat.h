#pragma once

#include "core/Decimal.h"

#include <QString>

namespace audesp::report {

// The amount pattern of the printed reports: positive amounts grouped, negative ones in
// parentheses ("1,234.50", "(0.75)").
inline const QString AmountPattern = QStringLiteral("#,0.00;(#,0.00)");

// Formats `value` with a picture of up to three sections separated by ';' (positive; negative;
// zero), as the suite's reports write them. In a section, '0' is a digit that is always printed,
// '#' one that is printed when significant, ',' among the integer digits asks for thousands
// grouping, '.' places the decimal point; any other character is printed as it stands. With one
// section a negative value gets a leading '-'; with two or more the negative section receives the
// magnitude. The section is chosen after rounding, so a value that rounds to zero never prints as
// a negative zero. The separators are the program's: '.' for decimals and ',' for thousands.
QString formatNumber(const Decimal& value, const QString& pattern, QChar decimalPoint = QLatin1Char('.'),
                     QChar thousands = QLatin1Char(','));

} // namespace audesp::report
