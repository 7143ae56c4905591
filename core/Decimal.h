#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvexa {

// An exact decimal number: units * 10^-scale. Money never goes through binary
// floating point: NUMERIC columns arrive as scaled integers and stay so.
class Decimal {
public:
    using Units = __int128;
    static constexpr int kMaxScale = 30;

    Decimal() = default;
    Decimal(Units units, int scale);  // scale 0..kMaxScale

    static Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }
    // The value written with 15 significant digits, as "%.15g" would write it.
    static Decimal fromDouble(double value);
    // Plain decimal text: optional sign, digits, optional point and digits,
    // optional exponent (1E15, 5E-5). Nothing else, no blanks.
    static std::optional<Decimal> parse(std::string_view text);

    Units units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator-() const { return Decimal(-m_units, m_scale); }
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    std::strong_ordering operator<=>(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

    // Halves are rounded away from zero.
    Decimal roundedToScale(int scale) const;
    Decimal roundedToSignificant(int digits) const;
    // Toward zero, clamped to the 64-bit range.
    std::int64_t truncatedToInt() const;
    double toDouble() const;
    // Plain text with exactly scale() decimals: "-12.30", "5", "0.0001".
    std::string toString() const;
    // Fewest digits that keep the value: "125.5", "100", "-3.1", "0".
    std::string toShortString() const;

private:
    Units m_units = 0;
    int m_scale = 0;
};

}  // namespace corvexa
