#include "core/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace corvexa {

namespace {

using Units = Decimal::Units;
using Magnitude = unsigned __int128;

// The lowest value is left out of the range so that negation never wraps.
constexpr Units kMaxUnits = static_cast<Units>(~Magnitude{0} >> 1);

[[noreturn]] void throwOverflow() {
    throw std::overflow_error("decimal value out of range");
}

Units checkedAdd(Units a, Units b) {
    Units sum = 0;
    // The builtin catches wrapping; the second test rejects the one value it lets through that
    // lies outside the range, the lowest Units.
    if (__builtin_add_overflow(a, b, &sum) || sum < -kMaxUnits) {
        throwOverflow();
    }
    return sum;
}

Units checkedMul(Units a, Units b) {
    Units product = 0;
    if (__builtin_mul_overflow(a, b, &product) || product < -kMaxUnits) {
        throwOverflow();
    }
    return product;
}

// 10^n for 0 <= n <= 38; larger powers do not fit.
Units pow10(int n) {
    // 10^38 is the largest power of ten below 2^127, which is about 1.7 * 10^38.
    if (n < 0 || n > 38) {
        throwOverflow();
    }
    Units p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

Units rescaledUp(Units units, int by) {
    // Zero stays zero at any shift, so a zero with a large shift never throws.
    if (units == 0 || by == 0) {
        return units;
    }
    return checkedMul(units, pow10(by));
}

// units / divisor rounded half away from zero.
Units dividedRounded(Units units, Units divisor) {
    Units quotient = units / divisor;
    Units remainder = units % divisor;
    // In unsigned arithmetic: twice a remainder of 10^38 - 1 exceeds the signed range.
    const Magnitude twice = static_cast<Magnitude>(remainder < 0 ? -remainder : remainder) * 2;
    // Example: units -25 and divisor 10 give quotient -2 and remainder -5; twice is 10 >= 10, so
    // the quotient becomes -3, and -2.5 rounds to -3.
    if (twice >= static_cast<Magnitude>(divisor)) {
        quotient += units < 0 ? -1 : 1;
    }
    return quotient;
}

int digitCount(Magnitude m) {
    // Zero counts as one digit.
    int n = 1;
    while (m >= 10) {
        m /= 10;
        ++n;
    }
    return n;
}

Magnitude magnitudeOf(Units units) {
    return units < 0 ? static_cast<Magnitude>(-units) : static_cast<Magnitude>(units);
}

std::string digitsOf(Magnitude m) {
    std::string digits;
    // do/while, so a zero magnitude still gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return digits;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the plain decimal text; more than kMaxScale decimals are rounded
// off (half away from zero) since no column or reading carries that many.
// Throws std::overflow_error when the value does not fit.
std::optional<Decimal> parseText(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // Significant digits, without leading zeros; value = digits * 10^exponent.
    std::string digits;
    long long exponent = 0;
    const std::size_t intStart = pos;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        // Leading zeros are skipped, so "000123" keeps only three digits, and zeros never fill the
        // units.
        if (!digits.empty() || text[pos] != '0') {
            digits.push_back(text[pos]);
        }
    }
    // At least one whole digit is needed: ".5", "-" and "" are rejected.
    if (pos == intStart) {
        return std::nullopt;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t fracStart = pos;
        for (; pos < text.size() && isDigit(text[pos]); ++pos) {
            // Fraction zeros before the first significant digit are dropped but still count in the
            // exponent: "0.05" gives digits "5" and exponent -2.
            if (!digits.empty() || text[pos] != '0') {
                digits.push_back(text[pos]);
            }
            --exponent;
        }
        // A dot needs digits after it, so "1." is rejected.
        if (pos == fracStart) {
            return std::nullopt;
        }
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExp = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExp = text[pos] == '-';
            ++pos;
        }
        const std::size_t expStart = pos;
        long long written = 0;
        for (; pos < text.size() && isDigit(text[pos]); ++pos) {
            // Past a million the outcome (overflow or zero) no longer changes.
            if (written < 1'000'000) {
                written = written * 10 + (text[pos] - '0');
            }
        }
        if (pos == expStart) {
            return std::nullopt;
        }
        // Example: "1.5e3" gives digits "15" and exponent -1 + 3 = 2.
        exponent += negativeExp ? -written : written;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }

    bool roundUp = false;
    if (exponent < -Decimal::kMaxScale) {
        // drop is how many trailing digits lie beyond kMaxScale decimals; the first dropped digit
        // decides whether to round up.
        const long long drop = -Decimal::kMaxScale - exponent;
        const long long keep = static_cast<long long>(digits.size()) - drop;
        if (keep >= 0 && keep < static_cast<long long>(digits.size())) {
            roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        }
        // When keep is negative, every digit lies below half a unit at kMaxScale, so the value
        // becomes zero with no rounding.
        digits.resize(keep > 0 ? static_cast<std::size_t>(keep) : 0);
        exponent = -Decimal::kMaxScale;
    }

    Units units = 0;
    for (char c : digits) {
        units = checkedAdd(checkedMul(units, 10), c - '0');
    }
    if (roundUp) {
        // A carry such as ...9 + 1 needs no special case, because units is a plain integer.
        units = checkedAdd(units, 1);
    }
    int scale = 0;
    if (exponent > 0) {
        // A zero with a large exponent stays zero instead of overflowing; capping at 39 makes
        // pow10 throw for any larger exponent.
        if (units != 0) {
            units = checkedMul(units, pow10(static_cast<int>(std::min(exponent, 39LL))));
        }
    } else {
        // The exponent is between -kMaxScale and 0 here, so the scale is always in range.
        scale = static_cast<int>(-exponent);
    }
    // Negating zero gives zero, so "-0" parses to the same value as "0".
    return Decimal(negative ? -units : units, scale);
}

}  // namespace

Decimal::Decimal(Units units, int scale) : m_units(units), m_scale(scale) {
    if (scale < 0 || scale > kMaxScale) {
        throw std::out_of_range("decimal scale out of range");
    }
    // Only the lowest Units is below the range; no Units value is above it.
    if (units < -kMaxUnits) {
        throwOverflow();
    }
}

Decimal Decimal::fromDouble(double value) {
    if (std::isnan(value)) {
        throw std::invalid_argument("NaN has no decimal value");
    }
    if (std::isinf(value)) {
        throwOverflow();
    }
    char buffer[64];
    // 15 significant digits: 0.1 becomes "0.1" rather than the double's longer binary expansion,
    // and large values come as "1e+20", which parseText reads.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (written.ec != std::errc{}) {
        throwOverflow();
    }
    auto parsed = parseText(std::string_view(buffer, written.ptr - buffer));
    if (!parsed) {
        throwOverflow();  // the text is well formed: only its size can fail
    }
    return *parsed;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    try {
        // parse returns nothing both for malformed text and for a value out of range.
        return parseText(text);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

Decimal Decimal::operator+(const Decimal& other) const {
    // Example: 1.5 (15, scale 1) plus 0.25 (25, scale 2) gives 150 + 25 = 175 at scale 2, that is
    // 1.75.
    const int scale = std::max(m_scale, other.m_scale);
    return Decimal(checkedAdd(rescaledUp(m_units, scale - m_scale),
                              rescaledUp(other.m_units, scale - other.m_scale)),
                   scale);
}

Decimal Decimal::operator-(const Decimal& other) const {
    return *this + (-other);
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    // Whole parts first, then the fractions brought to the finest scale: this
    // never needs a multiplication that could overflow.
    const Units divisor = pow10(m_scale);
    const Units otherDivisor = pow10(other.m_scale);
    // Both divisions truncate toward zero, so the whole part and the remainder keep the value's
    // sign: for -1.5 against -1.2 the whole parts are both -1, and the fractions -5 and -2 decide.
    const Units whole = m_units / divisor;
    const Units otherWhole = other.m_units / otherDivisor;
    if (whole != otherWhole) {
        return whole <=> otherWhole;
    }
    // A remainder has at most m_scale digits, so this shift keeps it below 10^kMaxScale.
    const Units fraction = (m_units % divisor) * pow10(kMaxScale - m_scale);
    const Units otherFraction = (other.m_units % otherDivisor) * pow10(kMaxScale - other.m_scale);
    return fraction <=> otherFraction;
}

Decimal Decimal::roundedToScale(int scale) const {
    if (scale < 0 || scale > kMaxScale) {
        throw std::out_of_range("decimal scale out of range");
    }
    if (scale >= m_scale) {
        // Widening the scale is exact, but it can throw overflow.
        return Decimal(rescaledUp(m_units, scale - m_scale), scale);
    }
    return Decimal(dividedRounded(m_units, pow10(m_scale - scale)), scale);
}

Decimal Decimal::roundedToSignificant(int digits) const {
    if (digits < 1) {
        throw std::out_of_range("significant digits must be at least one");
    }
    if (m_units == 0) {
        return *this;
    }
    // Example: 1.23456 (units 123456, scale 5) to 3 digits gives excess 3, which is within the
    // scale, so it is rounded to scale 2: 1.23.
    const int excess = digitCount(magnitudeOf(m_units)) - digits;
    if (excess <= 0) {
        return *this;
    }
    if (excess <= m_scale) {
        return roundedToScale(m_scale - excess);
    }
    // The rounding falls among the whole digits: 123456 -> 123000.
    const Units kept = dividedRounded(m_units, pow10(excess));
    // Example: 12345.6 (units 123456, scale 1) to 3 digits gives kept 123, multiplied by 10^2 to
    // 12300 at scale 0.
    return Decimal(rescaledUp(kept, excess - m_scale), 0);
}

std::int64_t Decimal::truncatedToInt() const {
    // Truncates toward zero (-2.7 gives -2); wholes outside int64 are clamped to its ends.
    const Units whole = m_units / pow10(m_scale);
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    if (whole < lo) {
        return lo;
    }
    if (whole > hi) {
        return hi;
    }
    return static_cast<std::int64_t>(whole);
}

double Decimal::toDouble() const {
    // Through the text so that the nearest double is found, not an
    // approximation from dividing two rounded doubles.
    const std::string text = toString();
    double value = 0.0;
    // toString never writes an exponent, so from_chars reads the plain decimal form.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Decimal::toString() const {
    std::string digits = digitsOf(magnitudeOf(m_units));
    if (static_cast<int>(digits.size()) <= m_scale) {
        // Example: units 5 at scale 3 gives "5", padded to "0005", then "0.005".
        digits.insert(0, static_cast<std::size_t>(m_scale) + 1 - digits.size(), '0');
    }
    if (m_scale > 0) {
        digits.insert(digits.size() - static_cast<std::size_t>(m_scale), 1, '.');
    }
    if (m_units < 0) {
        digits.insert(0, 1, '-');
    }
    return digits;
}

std::string Decimal::toShortString() const {
    std::string text = toString();
    if (m_scale > 0) {
        const std::size_t last = text.find_last_not_of('0');
        // Trailing zeros are removed, and the dot too when nothing follows it: "1.500" becomes
        // "1.5" and "2.000" becomes "2". Scale 0 is skipped, so "100" keeps its zeros.
        text.erase(text[last] == '.' ? last : last + 1);
    }
    return text;
}

}  // namespace corvexa
