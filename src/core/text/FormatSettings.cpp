/*
 * Turns decimals and dates into text, and text back into dates, taking the separators and the date
 * format from the settings it is given. formatFloat() splits the pattern at ';', parses the
 * sections it needs and lets Section::number() write the digits. Those digits carry no sign: it
 * comes from formatFloat() or from the literal text of a negative section. No state is kept
 * between calls.
 */
#include "core/text/FormatSettings.h"

#include <QList>

namespace audesp {
namespace {

bool isNumberChar(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// One section of a pattern split into its literal text and its number part.
struct Section {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;

    static Section parse(QStringView text) {
        Section s;
        qsizetype start = 0;
        while (start < text.size() && !isNumberChar(text[start]))
            ++start;
        qsizetype end = start;
        // Only the first run of pattern characters is the number part; a '0' further on stays
        // literal text in the suffix.
        while (end < text.size() && isNumberChar(text[end]))
            ++end;
        s.prefix = text.left(start).toString();
        s.suffix = text.mid(end).toString();
        bool afterPoint = false;
        for (const QChar c : text.mid(start, end - start)) {
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(','))
                s.grouped = s.grouped || !afterPoint;
            else if (afterPoint) {
                // A '0' makes its own place and the ones before it compulsory: "0.0#" gives
                // minDecimals 1 and maxDecimals 2, "0.#0" gives 2 and 2.
                ++s.maxDecimals;
                if (c == QLatin1Char('0'))
                    s.minDecimals = s.maxDecimals;
            } else if (c == QLatin1Char('0'))
                ++s.minIntegerDigits;
        }
        return s;
    }

    // The magnitude of `value` (already rounded to maxDecimals) by this section.
    QString number(const Decimal& value, const FormatSettings& settings) const {
        QString plain = value.abs().toString(maxDecimals);
        qsizetype point = plain.indexOf(QLatin1Char('.'));
        if (point >= 0) {
            qsizetype keep = plain.size();
            // Zeros go from the right down to minDecimals: 12.50 under "0.0#" ends as "12.5",
            // while 12.00 under "0.##" loses both zeros and then its bare point.
            while (keep - point - 1 > minDecimals && plain[keep - 1] == QLatin1Char('0'))
                --keep;
            plain.truncate(keep);
            if (plain.size() == point + 1)
                plain.truncate(point);
        }
        // Searched again because the trimming may have removed the point.
        point = plain.indexOf(QLatin1Char('.'));
        QString whole = point >= 0 ? plain.left(point) : plain;
        const QString decimals = point >= 0 ? plain.mid(point + 1) : QString();
        // Without a '0' before the point the leading zero is dropped: 0.5 under "#.##" reads ".5".
        if (whole == QLatin1String("0") && minIntegerDigits == 0)
            whole.clear();
        whole = whole.rightJustified(minIntegerDigits, QLatin1Char('0'));
        QString out;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            // A separator goes in where a multiple of three digits is left: in 1234567 at i = 1
            // (six left) and i = 4 (three left).
            if (grouped && i > 0 && (whole.size() - i) % 3 == 0)
                out += settings.thousandSeparator;
            out += whole[i];
        }
        if (!decimals.isEmpty())
            out += settings.decimalSeparator + decimals;
        return out;
    }
};

} // namespace

QString formatFloat(const Decimal& value, QStringView pattern, const FormatSettings& settings) {
    const QList<QStringView> sections = pattern.split(QLatin1Char(';'));
    const Section positive = Section::parse(sections[0]);
    // Rounding comes before the sign test: -0.004 under "0.00" is zero here and takes the positive
    // path.
    const Decimal rounded = value.withScale(positive.maxDecimals);
    if (rounded.isZero() && sections.size() > 2)
        return Section::parse(sections[2]).prefix;
    if (!rounded.isNegative())
        return positive.prefix + positive.number(rounded, settings) + positive.suffix;
    if (sections.size() > 1) {
        const Section negative = Section::parse(sections[1]);
        // Rounded from the original value, as the sections may differ in decimals: with "0.0;-0",
        // -1.45 gives 1 here, but going through -1.5 would give 2.
        const Decimal own = value.withScale(negative.maxDecimals);
        return negative.prefix + negative.number(own, settings) + negative.suffix;
    }
    return QLatin1Char('-') + positive.prefix + positive.number(rounded, settings) + positive.suffix;
}

QString currencyToText(const Decimal& value, const FormatSettings& settings) {
    // The nine '#' match Decimal::MaxScale, so no decimal is cut off.
    return formatFloat(value, u"0.#########", settings);
}

QString dateToText(const QDate& date, const FormatSettings& settings) {
    return date.toString(settings.shortDateFormat);
}

std::optional<QDate> textToDate(const QString& text, const FormatSettings& settings) {
    const QDate date = QDate::fromString(text.trimmed(), settings.shortDateFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace audesp
