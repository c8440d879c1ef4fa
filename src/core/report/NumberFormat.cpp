#include "core/report/NumberFormat.h"

#include <QStringList>

namespace audesp::report {

namespace {

bool isPictureChar(QChar c) {
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// One section of a picture: literal text around one run of digit placeholders.
struct Section {
    QString prefix;
    QString suffix;
    bool grouped = false;
    int fixedDecimals = 0;    // '0' after the point
    int optionalDecimals = 0; // '#' after the point
    bool hasPicture = false;

    static Section parse(const QString& text) {
        Section s;
        qsizetype i = 0;
        while (i < text.size() && !isPictureChar(text[i]))
            s.prefix += text[i++];
        bool afterPoint = false;
        for (; i < text.size() && isPictureChar(text[i]); ++i) {
            const QChar c = text[i];
            s.hasPicture = true;
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(',') && !afterPoint)
                s.grouped = true;
            else if (afterPoint && c == QLatin1Char('0'))
                ++s.fixedDecimals;
            else if (afterPoint && c == QLatin1Char('#'))
                ++s.optionalDecimals;
        }
        s.suffix = text.mid(i);
        return s;
    }

    int decimals() const { return fixedDecimals + optionalDecimals; }

    // `magnitude` is already rounded to decimals() and not negative.
    QString apply(const Decimal& magnitude, QChar decimalPoint, QChar thousands) const {
        if (!hasPicture)
            return prefix + suffix;
        QString digits = magnitude.format(decimals(), decimalPoint, grouped ? thousands : QChar());
        for (int dropped = 0; dropped < optionalDecimals && digits.endsWith(QLatin1Char('0')); ++dropped)
            digits.chop(1);
        if (digits.endsWith(decimalPoint))
            digits.chop(1);
        return prefix + digits + suffix;
    }
};

} // namespace

QString formatNumber(const Decimal& value, const QString& pattern, QChar decimalPoint, QChar thousands) {
    const QStringList parts = pattern.split(QLatin1Char(';'));
    const Section positive = Section::parse(parts.value(0));
    const Decimal rounded = value.rounded(positive.decimals());
    if (rounded.isZero() && parts.size() >= 3)
        return Section::parse(parts[2]).apply(Decimal(), decimalPoint, thousands);
    if (!rounded.isNegative())
        return positive.apply(rounded, decimalPoint, thousands);
    if (parts.size() < 2)
        return QLatin1Char('-') + positive.apply(rounded.abs(), decimalPoint, thousands);
    const Section negative = Section::parse(parts[1]);
    const Decimal magnitude = value.abs().rounded(negative.decimals());
    if (magnitude.isZero())
        return positive.apply(Decimal(), decimalPoint, thousands);
    return negative.apply(magnitude, decimalPoint, thousands);
}

} // namespace audesp::report
