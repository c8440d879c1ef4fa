#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace audesp {

// An exact decimal number: a 64-bit integer of units of 10^-scale. Amounts flow through the
// program in this type from the database to the documents, so no sum or rounding ever passes
// through binary floating point. Arithmetic keeps the larger scale of its operands (products add
// them); a result that does not fit throws std::overflow_error.
class Decimal {
public:
    static constexpr int MaxScale = 9;

    constexpr Decimal() = default;
    // Whole units.
    constexpr Decimal(int value) : m_units(value) {}
    constexpr Decimal(long long value) : m_units(value) {}
    // `units` of 10^-scale: Decimal::fromUnits(-5, 2) is -0.05.
    static Decimal fromUnits(std::int64_t units, int scale);
    static Decimal fromCents(std::int64_t cents) { return fromUnits(cents, 2); }
    // Parses "-1234.5", "+0,25" (with `decimalPoint` ','), " 12 "; no grouping, no exponent.
    static std::optional<Decimal> parse(std::string_view text, char decimalPoint = '.');
    static std::optional<Decimal> parse(const QString& text, char decimalPoint = '.');
    // Converts a double as its shortest round-trip text, for the few inputs the suite hands over
    // as floating point; rounded to MaxScale.
    static Decimal fromDouble(double value);

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    int sign() const { return m_units < 0 ? -1 : m_units > 0 ? 1 : 0; }

    // Rounded to `decimals` places, halves away from zero; never raises the scale.
    Decimal rounded(int decimals) const;
    // The same value at exactly `scale` places (rounding halves away from zero when lowering).
    Decimal withScale(int scale) const;
    // Units at scale 2 after rounding: the cents of an amount.
    std::int64_t cents() const { return withScale(2).m_units; }
    Decimal abs() const;
    double toDouble() const;

    // Plain text with '.' and exactly `decimals` places (rounded): "-5.00", "1234567.89".
    QString toString(int decimals) const;
    // Plain text with the value's own scale, trailing zeros kept.
    QString toString() const;
    // Plain text rounded to at most `decimals` places, without trailing zeros or a bare point, as a
    // number column shows its value: "100", "12.5", "0" (never "-0").
    QString toShortestString(int decimals = MaxScale) const;
    // Grouped text: `decimals` places, `thousands` between groups of three (none when null).
    QString format(int decimals, QChar decimalPoint, QChar thousands) const;

    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other);
    Decimal& operator-=(const Decimal& other);
    Decimal& operator*=(const Decimal& other);
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
    // Quotient rounded to `decimals` places, halves away from zero; throws on division by zero.
    Decimal dividedBy(const Decimal& divisor, int decimals) const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return compare(a, b) <=> 0;
    }

private:
    static int compare(const Decimal& a, const Decimal& b);
    std::int64_t m_units = 0;
    int m_scale = 0;
};

// Amounts of money are decimals; the alias says which role a value plays.
using Money = Decimal;

} // namespace audesp
