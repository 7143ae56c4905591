/*
 * Tests for Decimal, a signed fixed-point value whose unscaled units stay within plus or minus
 * 2^127 - 1 and whose scale runs from 0 to kMaxScale, 30 decimals. Parsing keeps the written
 * scale, rounds beyond 30 decimals and refuses out-of-range values; fromDouble writes 15
 * significant digits; arithmetic works at the finer of two scales and throws instead of wrapping;
 * comparison is by value; both rounding methods take halves away from zero; conversions truncate
 * and clamp. Every literal goes through dec, so a typo in a table fails loudly.
 */
#include "core/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace corvexa {

// Readable failure messages instead of gtest's byte dump.
void PrintTo(const Decimal& d, std::ostream* os) {
    *os << d.toString();
}

namespace {

// Both this and its negation parse, so the range is symmetric around zero.
const std::string kMaxText = "170141183460469231731687303715884105727";  // 2^127 - 1

// Throws, so a mistyped table literal fails the test instead of turning into some default value.
Decimal dec(const std::string& text) {
    auto parsed = Decimal::parse(text);
    if (!parsed) {
        throw std::invalid_argument("bad test literal " + text);
    }
    return *parsed;
}

TEST(DecimalParse, AcceptsPlainTextAndKeepsTheWrittenScale) {
    struct Case {
        const char* text;
        const char* expected;  // toString of the result
        int scale;
    };
    // Scale is the decimals written minus the exponent, never below 0: "1.50E1" has 2 decimals and
    // exponent 1, giving scale 1 and "15.0"; "-2.5e-2" gets 1 + 2 = 3; "1E15" gives scale 0;
    // "0E-50" would be 50 and is capped at 30. A sign on zero is dropped.
    const Case cases[] = {
        {"0", "0", 0},
        {"-0", "0", 0},
        {"+5", "5", 0},
        {"007", "7", 0},
        {"-12.30", "-12.30", 2},
        {"0.000", "0.000", 3},
        {"0.0001", "0.0001", 4},
        {"1E15", "1000000000000000", 0},
        {"1e+3", "1000", 0},
        {"5E-5", "0.00005", 5},
        {"1.50E1", "15.0", 1},
        {"-2.5e-2", "-0.025", 3},
        {"0E-50", "0.000000000000000000000000000000", 30},
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = Decimal::parse(c.text);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toString(), c.expected);
        EXPECT_EQ(d->scale(), c.scale);
    }
}

TEST(DecimalParse, RejectsAnythingButPlainDecimalText) {
    // Only ASCII digits with one optional sign, a '.' with digits on both sides and an optional
    // complete exponent pass; spaces, separators, prefixes, words and other scripts are refused.
    const char* cases[] = {"",    "-",     "+",   "1.",    ".5",    "1,5",  " 1",
                           "1 ",  "1e",    "1e+", "abc",   "1.2.3", "0x10", "inf",
                           "nan", "1_000", "--1", "1e5.0", "١"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::parse(text).has_value());
    }
}

TEST(DecimalParse, RejectsValuesOutsideTheRange) {
    EXPECT_EQ(Decimal::parse(kMaxText)->toString(), kMaxText);
    EXPECT_EQ(Decimal::parse("-" + kMaxText)->toString(), "-" + kMaxText);
    // The last case is 2^127 once the exponent moves the point, so the limit applies to the final
    // value, not to how it is written.
    const std::string cases[] = {
        "170141183460469231731687303715884105728",   // 2^127
        "-170141183460469231731687303715884105728",  // the lowest __int128 is left out
        "1E39",
        "1E999999999999",
        "1000000000000000000000000000000000000000",
        "17014118346046923173168730371588410572.8E1",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::parse(text).has_value());
    }
    // A zero stays a zero however large its exponent.
    EXPECT_TRUE(Decimal::parse("0E999999999999").value().isZero());
}

TEST(DecimalParse, RoundsDecimalsBeyondTheMaximumScale) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Digits past the thirtieth decimal round half away from zero: a 5 in the 31st place raises
    // the magnitude for either sign, a 4 lowers it, and the scale is always kMaxScale.
    const Case cases[] = {
        {"1.0000000000000000000000000000005", "1.000000000000000000000000000001"},
        {"1.0000000000000000000000000000004", "1.000000000000000000000000000000"},
        {"-1.0000000000000000000000000000005", "-1.000000000000000000000000000001"},
        {"5e-31", "0.000000000000000000000000000001"},
        {"4e-31", "0.000000000000000000000000000000"},
        {"9e-32", "0.000000000000000000000000000000"},
        {"0.1234567890123456789012345678901234567890123", "0.123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dec(c.text).toString(), c.expected);
        EXPECT_EQ(dec(c.text).scale(), Decimal::kMaxScale);
    }
}

TEST(DecimalFromDouble, WritesFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    // Fifteen significant digits hide binary error: 0.1 + 0.2 is 0.30000000000000004 as a double
    // and comes out "0.3". Trailing zeros are dropped, large values are filled with zeros
    // ("1234567890123460000"), and 1e-40 rounds to zero at scale 30.
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {1234.5, "1234.5"},
        {-12.3, "-12.3"},
        {123456789012.345678, "123456789012.346"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.0 / 3.0, "-0.666666666666667"},
        {0.0, "0"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {1e-5, "0.00001"},
        {1234567890123456789.0, "1234567890123460000"},
        {1e-40, "0.000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Decimal::fromDouble(c.value).toString(), c.expected);
    }
}

TEST(DecimalFromDouble, RefusesWhatHasNoDecimalValue) {
    // Infinities and 1e300, beyond the unit range, overflow; NaN has no value at all and throws a
    // different exception.
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(-std::numeric_limits<double>::infinity()),
                 std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(1e300), std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), std::invalid_argument);
}

TEST(DecimalConstruct, RefusesScaleOutOfRangeAndTheUnnegatableLowest) {
    EXPECT_THROW(Decimal(1, -1), std::out_of_range);
    EXPECT_THROW(Decimal(1, Decimal::kMaxScale + 1), std::out_of_range);
    EXPECT_NO_THROW(Decimal(1, Decimal::kMaxScale));
    // The lowest Units value is refused because its negation would not fit.
    EXPECT_THROW(Decimal(std::numeric_limits<Decimal::Units>::min(), 0), std::overflow_error);
}

TEST(DecimalArithmetic, AddsAndSubtractsExactlyAtTheFinerScale) {
    struct Case {
        const char* a;
        const char* b;
        const char* sum;
        const char* difference;
    };
    // Results take the larger scale of the two: "-0.1" + "0.1" is "0.0", not "0".
    const Case cases[] = {
        {"1.5", "2.25", "3.75", "-0.75"},
        {"0.1", "0.2", "0.3", "-0.1"},
        {"-0.1", "0.1", "0.0", "-0.2"},
        {"100", "0.001", "100.001", "99.999"},
        {"-5", "-7.50", "-12.50", "2.50"},
        {"0.000000000000000000000000000001", "1", "1.000000000000000000000000000001",
         "-0.999999999999999999999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " , " + c.b);
        EXPECT_EQ((dec(c.a) + dec(c.b)).toString(), c.sum);
        EXPECT_EQ((dec(c.a) - dec(c.b)).toString(), c.difference);
    }
    // Starting from a default Decimal, ten additions of 0.1 are exact; total ends at scale 1 yet
    // equals dec("1") at scale 0, since equality is by value.
    Decimal total;
    for (int i = 0; i < 10; ++i) {
        total += dec("0.1");
    }
    EXPECT_EQ(total, dec("1"));
}

TEST(DecimalArithmetic, ThrowsInsteadOfWrapping) {
    const Decimal max = dec(kMaxText);
    // Any sum or difference beyond 2^127 - 1 in magnitude throws; -max - 1 would reach the
    // excluded lowest value and throws too.
    EXPECT_THROW(max + dec("1"), std::overflow_error);
    EXPECT_THROW(-max - dec("1"), std::overflow_error);
    EXPECT_THROW(-max - max, std::overflow_error);
    // Bringing the large value to the finer scale is what overflows here.
    EXPECT_THROW(max + dec("0.1"), std::overflow_error);
    EXPECT_EQ((max - max).toString(), "0");
}

TEST(DecimalCompare, ComparesValuesNotRepresentations) {
    struct Case {
        std::string a;
        std::string b;
        int expected;  // sign of a - b
    };
    // Equal values at different scales compare equal, and -0 equals 0.
    const Case cases[] = {
        {"1.50", "1.5", 0},
        {"0", "0.000", 0},
        {"-0", "0", 0},
        {"-0.5", "0.5", -1},
        {"-1.5", "-1.4", -1},
        {"-1.5", "-0.5", -1},
        {"-0.000000000000000000000000000001", "0", -1},
        {"0.999999999999999999999999999999", "1", -1},
        {"2", "1.999999999999999999999999999999", 1},
        {"-1", "-1.000000000000000000000000000001", 1},
        {kMaxText, "0.000000000000000000000000000001", 1},
        {"-" + kMaxText, "-0.000000000000000000000000000001", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " <=> " + c.b);
        const Decimal a = dec(c.a);
        const Decimal b = dec(c.b);
        const auto order = a <=> b;
        EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.expected);
        EXPECT_EQ(a == b, c.expected == 0);
        // Reads as EXPECT_EQ(b < a, c.expected > 0); only the spacing is odd.
        EXPECT_EQ(b<a, c.expected> 0);
    }
}

TEST(DecimalRound, ToScaleRoundsHalvesAwayFromZero) {
    struct Case {
        const char* value;
        int scale;
        const char* expected;
    };
    // There is no negative zero: "-0.004" gives "0.00". A carry can add a digit ("9.995" to
    // "10.00"), and a larger scale pads with zeros.
    const Case cases[] = {
        {"0.125", 2, "0.13"},    {"-0.125", 2, "-0.13"}, {"0.124", 2, "0.12"},
        {"-0.1249", 2, "-0.12"}, {"2.5", 0, "3"},        {"-2.5", 0, "-3"},
        {"0.004", 2, "0.00"},    {"-0.004", 2, "0.00"},  {"-0.005", 2, "-0.01"},
        {"9.995", 2, "10.00"},   {"1.5", 3, "1.500"},    {"7", 2, "7.00"},
        {"1.25", 2, "1.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Decimal r = dec(c.value).roundedToScale(c.scale);
        EXPECT_EQ(r.toString(), c.expected);
        EXPECT_EQ(r.scale(), c.scale);
    }
    EXPECT_THROW(dec("1").roundedToScale(-1), std::out_of_range);
    // Scale 1 would need kMaxText times 10, which is out of range.
    EXPECT_THROW(dec(kMaxText).roundedToScale(1), std::overflow_error);
}

TEST(DecimalRound, ToSignificantRoundsHalvesAwayFromZero) {
    struct Case {
        const char* value;
        int digits;
        const char* expected;
    };
    // Digits are counted from the first non-zero one and the scale follows them:
    // "0.1249999999999999" to 15 digits is "0.125000000000000" at scale 15, "999.5" to 3 carries
    // to "1000" with no decimals, "123456" to 2 is "120000". Zero keeps its scale.
    const Case cases[] = {
        {"123456789012.345678", 15, "123456789012.346"},
        {"0.1249999999999999", 15, "0.125000000000000"},
        {"123456", 2, "120000"},
        {"-123456", 2, "-120000"},
        {"999.5", 3, "1000"},
        {"999500", 3, "1000000"},
        {"-0.00012355", 3, "-0.000124"},
        {"0.00012345", 2, "0.00012"},
        {"12.5", 5, "12.5"},
        {"0.000", 3, "0.000"},
        {"15", 1, "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dec(c.value).roundedToSignificant(c.digits).toString(), c.expected);
    }
    // Rounding the largest value up to one digit would need 2 * 10^38.
    EXPECT_THROW(dec(kMaxText).roundedToSignificant(1), std::overflow_error);
    EXPECT_EQ(dec(kMaxText).roundedToSignificant(2).toString(),
              "170000000000000000000000000000000000000");
    // At least one significant digit is required.
    EXPECT_THROW(dec("1").roundedToSignificant(0), std::out_of_range);
}

TEST(DecimalConvert, TruncatesTowardZeroAndClamps) {
    // The fraction is cut toward zero; values beyond int64 clamp to its limits instead of
    // throwing.
    EXPECT_EQ(dec("12.9").truncatedToInt(), 12);
    EXPECT_EQ(dec("-12.9").truncatedToInt(), -12);
    EXPECT_EQ(dec("0.999").truncatedToInt(), 0);
    EXPECT_EQ(dec("1E30").truncatedToInt(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(dec("-1E30").truncatedToInt(), std::numeric_limits<std::int64_t>::min());
}

TEST(DecimalConvert, ToDoubleGivesTheNearestDouble) {
    // Exact equality: the result must be the double nearest the decimal value, down to scale 30.
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_EQ(dec("-12.30").toDouble(), -12.3);
    EXPECT_EQ(dec("123456789012.346").toDouble(), 123456789012.346);
    EXPECT_EQ(dec("0.000000000000000000000000000001").toDouble(), 1e-30);
    EXPECT_EQ(dec("0").toDouble(), 0.0);
}

TEST(DecimalText, ToStringAndShortString) {
    struct Case {
        Decimal value;
        const char* full;
        const char* shortest;
    };
    // toShortString strips trailing decimal zeros and the point once no decimals remain: "0.000"
    // becomes "0", "-0.0010" becomes "-0.001", while the integer zeros of "100" stay.
    const Case cases[] = {
        {Decimal(5, 0), "5", "5"},
        {Decimal(1, 4), "0.0001", "0.0001"},
        {Decimal(-5, 3), "-0.005", "-0.005"},
        {Decimal(12550, 2), "125.50", "125.5"},
        {Decimal(100, 0), "100", "100"},
        {Decimal(10000, 2), "100.00", "100"},
        {Decimal(-310, 2), "-3.10", "-3.1"},
        {Decimal(0, 3), "0.000", "0"},
        {Decimal(-10, 4), "-0.0010", "-0.001"},
        {Decimal(-1, Decimal::kMaxScale), "-0.000000000000000000000000000001",
         "-0.000000000000000000000000000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(c.value.toString(), c.full);
        EXPECT_EQ(c.value.toShortString(), c.shortest);
    }
    // Negating the largest value gives the lowest allowed one, which still prints in full.
    EXPECT_EQ((-dec(kMaxText)).toString(), "-" + kMaxText);
}

}  // namespace
}  // namespace corvexa
