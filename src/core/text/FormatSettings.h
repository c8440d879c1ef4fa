#pragma once

#include "core/text/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace audesp {

// The program's number and date settings, as one explicit value handed to whoever turns numbers
// or dates into text and back. The defaults are the ones the data module sets for the whole
// program; the machine's locale never takes part.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    // A QDate format: "dd/MM/yyyy" normally, "dd.MM.yyyy" while the planning run writes its
    // updated documents (see ShortDateWithPoints).
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
};

// Formats `value` by a number pattern of up to three sections "positive;negative;zero", each made
// of optional literal text around a number part of '0' (digit always shown), '#' (digit shown
// when significant), ',' (group thousands) and '.' (decimal point): "0.00", "#,0.00;-#,0.00",
// "00". Without a negative section a '-' is put in front. The value is rounded (halves away from
// zero) before its section is chosen, so nothing prints as "-0.00".
QString formatFloat(const Decimal& value, QStringView pattern, const FormatSettings& settings);

// A currency value as plain text: the decimal separator and only the decimals it needs
// ("1234.5", "-3", "0.25").
QString currencyToText(const Decimal& value, const FormatSettings& settings);

// A date written and read with the short date format.
QString dateToText(const QDate& date, const FormatSettings& settings);
std::optional<QDate> textToDate(const QString& text, const FormatSettings& settings);

// Switches the short date format to "dd.MM.yyyy" for the life of the object and restores the
// previous one afterwards, also when the work in between throws.
class ShortDateWithPoints {
public:
    explicit ShortDateWithPoints(FormatSettings& settings)
        : m_settings(settings), m_previous(settings.shortDateFormat) {
        settings.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    }
    ~ShortDateWithPoints() { m_settings.shortDateFormat = m_previous; }
    ShortDateWithPoints(const ShortDateWithPoints&) = delete;
    ShortDateWithPoints& operator=(const ShortDateWithPoints&) = delete;

private:
    FormatSettings& m_settings;
    QString m_previous;
};

} // namespace audesp
