/*
 * Checks how metrics/Conventions turns values into text. FormataValor first cuts a Decimal to 15
 * significant digits, then rounds it to two places, half away from zero, with a point. ValorTexto
 * writes an exact zero as 0, and naoVazio, ReplaceVirgulaPonto and SqlLiteral are plain text
 * helpers. The exact cases feed both FormataValor and ValorTexto, while the double cases go
 * through Decimal::fromDouble first.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>

#include "metrics/Conventions.h"

namespace corvexa::metrics {
namespace {

// Parses a test literal and throws if it does not parse, so a mistyped case fails loudly.
Decimal dec(const std::string& text) {
    auto parsed = Decimal::parse(text);
    if (!parsed) {
        throw std::invalid_argument("bad test literal " + text);
    }
    return *parsed;
}

struct TextCase {
    const char* input;
    const char* expected;
};

// Exact inputs, as NUMERIC columns deliver them.
const TextCase kExactCases[] = {
    {"1234.5", "1234.50"},
    {"-12.3", "-12.30"},
    {"0.125", "0.13"},
    {"-0.125", "-0.13"},
    {"0.004", "0.00"},
    {"-0.004", "0.00"},
    {"-0.005", "-0.01"},
    {"987.654", "987.65"},
    {"0.00", "0.00"},
    {"5", "5.00"},
    {"1000000", "1000000.00"},
    {"9.995", "10.00"},
    // Rounded to 15 significant digits first: .345678 -> .346 -> .35.
    {"123456789012.345678", "123456789012.35"},
    // The double rounding matters here: 0.125000000000000 -> 0.13, not 0.12.
    {"0.1249999999999999", "0.13"},
    {"-0.1249999999999999", "-0.13"},
    // More than 15 whole digits lose the rest to zeros.
    {"1234567890123456.78", "1234567890123460.00"},
};

TEST(FormataValor, TwoDecimalsWithAPoint) {
    for (const auto& c : kExactCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(FormataValor(dec(c.input)), c.expected);
    }
}

TEST(FormataValor, ValuesReadAsDoubles) {
    struct Case {
        double value;
        const char* expected;
    };
    // None of these doubles is exact in binary: 0.1 + 0.2 reads 0.30000000000000004 and 2.675 sits
    // just below itself. Yet both round as their 15-digit decimals, giving 0.30 and 2.68. -0.0,
    // 1e-9 and -1e-9 all give 0.00 with no minus sign.
    const Case cases[] = {
        {0.1 + 0.2, "0.30"},
        {1234.5, "1234.50"},
        {-12.3, "-12.30"},
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {987.654, "987.65"},
        {1.005, "1.01"},  // 1.00499999999999989... as a double, 1.005 at 15 digits
        {2.675, "2.68"},
        {-0.0, "0.00"},
        {1e-9, "0.00"},
        {-1e-9, "0.00"},
        {123456789012.345678, "123456789012.35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormataValor(Decimal::fromDouble(c.value)), c.expected);
    }
}

TEST(ValorTexto, ExactZeroIsZeroAndEverythingElseTwoDecimals) {
    // Default, scaled, negative and double zeros all count as exact zero.
    EXPECT_EQ(ValorTexto(Decimal()), "0");
    EXPECT_EQ(ValorTexto(dec("0.0000")), "0");
    EXPECT_EQ(ValorTexto(dec("-0")), "0");
    EXPECT_EQ(ValorTexto(Decimal::fromDouble(0.0)), "0");
    // Not exactly zero: the two-decimal text even when it rounds to zero.
    EXPECT_EQ(ValorTexto(dec("0.004")), "0.00");
    EXPECT_EQ(ValorTexto(dec("-0.004")), "0.00");
    for (const auto& c : kExactCases) {
        // The "0.00" case is exactly zero and reads "0" here, so it is left out of this loop.
        if (!dec(c.input).isZero()) {
            SCOPED_TRACE(c.input);
            EXPECT_EQ(ValorTexto(dec(c.input)), c.expected);
        }
    }
}

// The ERP's machines use a comma for decimals; the text must not follow it.
TEST(FormataValor, IgnoresACommaLocale) {
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* names[] = {
        "pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "de_DE.utf8", "Portuguese_Brazil.1252",
        "pt_BR",       "de_DE"};
    const char* chosen = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    // A failed setlocale leaves the locale as it was, so skipping needs no restore.
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    SCOPED_TRACE(chosen);
    EXPECT_EQ(FormataValor(Decimal::fromDouble(1234.5)), "1234.50");
    EXPECT_EQ(FormataValor(Decimal::fromDouble(-0.125)), "-0.13");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toDouble(), 0.3);
    // Restored so other tests keep the process's locale; a failed EXPECT above does not skip this
    // line.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NaoVazio, OnlyAnEmptyTextBecomesZero) {
    // Only the empty text becomes 0; blanks are returned as given.
    const TextCase cases[] = {
        {"", "0"}, {"0", "0"}, {" ", " "}, {"   ", "   "}, {"12.50", "12.50"}, {"abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.input + "]");
        EXPECT_EQ(naoVazio(c.input), c.expected);
    }
}

TEST(ReplaceVirgulaPonto, ReplacesEveryComma) {
    // Every comma becomes a point, thousands separators included, so 1,234,5 turns into 1.234.5.
    const TextCase cases[] = {
        {"1,234,5", "1.234.5"}, {"12,50", "12.50"}, {"12.50", "12.50"},
        {",,", ".."},           {"", ""},           {"a, b ,c", "a. b .c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ReplaceVirgulaPonto(c.input), c.expected);
    }
}

TEST(SqlLiteral, QuotesAndDoublesInnerQuotes) {
    // The text is wrapped in single quotes and each inner single quote is doubled, so the DELETE
    // case stays one literal; double quotes pass unchanged.
    const TextCase cases[] = {
        {"F", "'F'"},
        {"", "''"},
        {"O'Brien", "'O''Brien'"},
        {"'", "''''"},
        {"''", "''''''"},
        {"x'; DELETE FROM VENDAS; --", "'x''; DELETE FROM VENDAS; --'"},
        {"\"dq\"", "'\"dq\"'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(SqlLiteral(c.input), c.expected);
    }
}

}  // namespace
}  // namespace corvexa::metrics
