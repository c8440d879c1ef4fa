#pragma once

#include "core/text/Decimal.h"

#include <QString>

namespace audesp::report {

// The amount pattern of the printed reports: positive amounts grouped, negative ones in
// parentheses (printed "1.234,50", "(0,75)").
inline const QString AmountPattern = QStringLiteral("#,0.00;(#,0.00)");

// Formats `value` with a picture of up to three sections (positive; negative; zero), as
// formatFloat does, and prints it as the user reads money: "," for decimals, "." for thousands.
QString formatNumber(const Decimal& value, const QString& pattern);

} // namespace audesp::report
