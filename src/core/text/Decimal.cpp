/*
 * Does exact decimal arithmetic on a 64-bit count of units and a scale, so 12.34 is 1234 units at
 * scale 2. Sums and comparisons first bring both operands to the larger scale; intermediate
 * results are held in 128 bits, and narrow throws when one no longer fits 64. Where digits are
 * dropped, halves go away from zero. Text and doubles both enter through parse, which reports
 * malformed text as nullopt, and strings leave through format.
 */
#include "core/text/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace audesp {
namespace {

__extension__ typedef __int128 Wide;

// Ten to the 18th is the last power a signed 64-bit integer holds, hence 19 entries; an index
// taken from a scale must stay below that.
constexpr std::array<std::int64_t, 19> kPow10 = [] {
    std::array<std::int64_t, 19> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

std::int64_t narrow(Wide v) {
    if (v > INT64_MAX || v < INT64_MIN)
        throw std::overflow_error("decimal overflow");
    return static_cast<std::int64_t>(v);
}

// v / 10^digits, halves away from zero.
Wide divRound(Wide v, int digits) {
    if (digits <= 0)
        return v;
    const Wide d = kPow10[static_cast<size_t>(digits)];
    Wide q = v / d;
    const Wide r = v % d;
    // The step takes its sign from v, not from q, which may be zero: -7 reduced by one digit has q
    // 0 and r -7, and gives -1.
    if (2 * (r < 0 ? -r : r) >= d)
        q += v < 0 ? -1 : 1;
    return q;
}

Wide scaleUp(Wide v, int digits) {
    for (int i = 0; i < digits; ++i)
        v *= 10;
    return v;
}

void checkScale(int scale) {
    if (scale < 0 || scale > Decimal::MaxScale)
        throw std::invalid_argument("decimal scale out of range");
}

} // namespace

Decimal Decimal::fromUnits(std::int64_t units, int scale) {
    checkScale(scale);
    Decimal d;
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text, char decimalPoint) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Wide units = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (const char c : text) {
        if (c == decimalPoint && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        seenDigit = true;
        if (seenPoint) {
            if (scale == MaxScale) {
                // Digits past the precision only decide the rounding of the last one kept.
                continue;
            }
            ++scale;
        }
        units = units * 10 + (c - '0');
        if (units > INT64_MAX)
            return std::nullopt;
    }
    if (!seenDigit)
        return std::nullopt;
    // Round on the first dropped digit, if any.
    if (seenPoint) {
        // Blanks and sign are already gone from text, so these positions match the digits read. If
        // MaxScale were 4, 0.12345 would have its point at 1 and dropped at 6, where the 5 lifts
        // 1234 to 1235.
        const auto point = text.find(decimalPoint);
        const auto dropped = point + 1 + static_cast<size_t>(MaxScale);
        if (scale == MaxScale && dropped < text.size() && text[dropped] >= '5')
            units += 1;
    }
    Decimal d;
    d.m_units = narrow(negative ? -units : units);
    d.m_scale = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(const QString& text, char decimalPoint) {
    const QByteArray bytes = text.toLatin1();
    return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), decimalPoint);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        throw std::invalid_argument("decimal from a non-finite number");
    char buffer[64];
    // to_chars gives the shortest digits that read back as the same double, so 0.1 enters as 0.1
    // and not as its long binary expansion.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        throw std::overflow_error("decimal overflow");
    const auto parsed = parse(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    if (!parsed)
        throw std::overflow_error("decimal overflow");
    return *parsed;
}

Decimal Decimal::withScale(int scale) const {
    checkScale(scale);
    Decimal d;
    d.m_scale = scale;
    // 1.25 taken to 1 decimal turns 125 units into 13; taken to 3 it becomes 1250, and narrow
    // throws if the added zeros no longer fit.
    d.m_units = scale >= m_scale ? narrow(scaleUp(m_units, scale - m_scale))
                                 : narrow(divRound(m_units, m_scale - scale));
    return d;
}

Decimal Decimal::rounded(int decimals) const {
    return decimals >= m_scale ? *this : withScale(decimals < 0 ? 0 : decimals);
}

Decimal Decimal::abs() const {
    return m_units < 0 ? -*this : *this;
}

double Decimal::toDouble() const {
    return static_cast<double>(m_units) / static_cast<double>(kPow10[static_cast<size_t>(m_scale)]);
}

QString Decimal::toString(int decimals) const {
    return format(decimals, QLatin1Char('.'), QChar());
}

QString Decimal::toString() const {
    return toString(m_scale);
}

QString Decimal::toShortestString(int decimals) const {
    QString out = toString(std::min(decimals, m_scale));
    // The test for a point protects whole numbers: 2.50 becomes 2.5 and 2.00 becomes 2, while 100
    // at scale 0 keeps its zeros.
    if (out.contains(QLatin1Char('.'))) {
        while (out.endsWith(QLatin1Char('0')))
            out.chop(1);
        if (out.endsWith(QLatin1Char('.')))
            out.chop(1);
    }
    return out == u"-0" ? QStringLiteral("0") : out;
}

QString Decimal::format(int decimals, QChar decimalPoint, QChar thousands) const {
    const Decimal v = withScale(decimals);
    const Wide units = v.m_units;
    const Wide magnitude = units < 0 ? -units : units;
    // Padding to one more than the decimals leaves at least one whole digit: 5 units at 2 decimals
    // become 005, then 0.05.
    const QString digits = QString::number(static_cast<unsigned long long>(magnitude))
                               .rightJustified(decimals + 1, QLatin1Char('0'));
    const QString whole = digits.left(digits.size() - decimals);
    QString out;
    // The sign is taken after rounding, so -0.004 at 2 decimals prints as 0.00 without a minus.
    if (units < 0)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && !thousands.isNull() && (whole.size() - i) % 3 == 0)
            out += thousands;
        out += whole[i];
    }
    if (decimals > 0)
        out += decimalPoint + digits.right(decimals);
    return out;
}

Decimal Decimal::operator-() const {
    // The lowest 64-bit value has no positive counterpart, and negating it would be undefined
    // behaviour; abs and operator-= pass this throw on.
    if (m_units == INT64_MIN)
        throw std::overflow_error("decimal overflow");
    Decimal d = *this;
    d.m_units = -m_units;
    return d;
}

Decimal& Decimal::operator+=(const Decimal& other) {
    const int scale = std::max(m_scale, other.m_scale);
    // narrow throws before either field is assigned, so an overflow leaves this operand as it was.
    m_units = narrow(scaleUp(m_units, scale - m_scale) + scaleUp(other.m_units, scale - other.m_scale));
    m_scale = scale;
    return *this;
}

Decimal& Decimal::operator-=(const Decimal& other) {
    return *this += -other;
}

Decimal& Decimal::operator*=(const Decimal& other) {
    // Scales add up in a product: 1.5 times 0.25 is 15 * 25 = 375 at scale 3. Rounding happens
    // only when the sum passes MaxScale.
    Wide product = static_cast<Wide>(m_units) * other.m_units;
    int scale = m_scale + other.m_scale;
    if (scale > MaxScale) {
        product = divRound(product, scale - MaxScale);
        scale = MaxScale;
    }
    m_units = narrow(product);
    m_scale = scale;
    return *this;
}

Decimal Decimal::dividedBy(const Decimal& divisor, int decimals) const {
    checkScale(decimals);
    if (divisor.m_units == 0)
        throw std::domain_error("decimal division by zero");
    // (a/10^sa) / (b/10^sb) at 10^-decimals: a * 10^(decimals + sb - sa) / b, with one extra digit to round.
    const int shift = decimals + divisor.m_scale - m_scale + 1;
    Wide num = m_units;
    Wide den = divisor.m_units;
    // A negative shift means the dividend has more decimals than needed; scaling the divisor
    // instead loses none of them before the division.
    if (shift >= 0)
        num = scaleUp(num, shift);
    else
        den = scaleUp(den, -shift);
    // Truncating here is enough, since the extra digit alone decides the rounding: 2 / 3 at 2
    // decimals has shift 3, 2000 / 3 gives 666, and that rounds to 67, or 0.67.
    const Wide q = num / den;
    Decimal d;
    d.m_units = narrow(divRound(q, 1));
    d.m_scale = decimals;
    return d;
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    // Trailing zeros do not count: 1.5 and 1.50 both become 150 units and compare equal.
    const int scale = std::max(a.m_scale, b.m_scale);
    const Wide x = scaleUp(a.m_units, scale - a.m_scale);
    const Wide y = scaleUp(b.m_units, scale - b.m_scale);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace audesp
