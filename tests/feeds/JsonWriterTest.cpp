/*
 * Checks the JSON output helpers: the number text from formatJsonNumber, the escaping done by
 * appendJsonString, and JsonWriter building one compact document into a caller-owned string. Each
 * table test runs every case in a loop, and a mismatch does not stop the remaining cases. Each
 * escaped string is also parsed back with the test JSON tree, which confirms it is one valid
 * literal holding the same text. The writer test nests begin, key, value and end calls and
 * compares the whole output in one check.
 */
#include "feeds/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/JsonTree.h"

namespace corvexa::feeds {
namespace {

Decimal dec(const char* text) {
    // The result of parse is dereferenced without a check, so every literal passed here must be a
    // valid decimal.
    return *Decimal::parse(text);
}

TEST(JsonNumberTest, GeneralFormatWithFifteenSignificantDigits) {
    const struct {
        Decimal value;
        const char* expected;
    } cases[] = {
        {dec("125.50"), "125.5"},
        {dec("100.00"), "100"},
        {dec("0.25"), "0.25"},
        {dec("-3.10"), "-3.1"},
        {dec("0"), "0"},
        {dec("0.000000"), "0"},
        {dec("51.000000"), "51"},
        {dec("1000000000000000"), "1E15"},
        {dec("999999999999999"), "999999999999999"},
        {dec("-1234567890123456789"), "-1.23456789012346E18"},
        {dec("999999999999999.9"), "1E15"},  // rounding carries into a new digit
        {dec("123456789.123456789"), "123456789.123457"},
        {dec("0.0000025"), "2.5E-6"},
        {dec("0.00005"), "5E-5"},
        {dec("-0.00005"), "-5E-5"},
        {dec("0.0001"), "0.0001"},
        {dec("0.00012345"), "0.00012345"},
        {dec("0.00009999999999999999"), "0.0001"},  // rounds up to the plain range
        {Decimal(1, 30), "1E-30"},
    };
    for (const auto& c : cases) {
        // Streaming the input's toString names the failing case in the message.
        EXPECT_EQ(formatJsonNumber(c.value), c.expected) << c.value.toString();
    }
}

TEST(JsonStringTest, EscapesQuotesSolidusAndEveryControlCharacter) {
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"", R"("")"},
        {R"(a"b)", R"("a\"b")"},
        {R"(c:\x)", R"("c:\\x")"},
        {"a/b", R"("a\/b")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("x\x01y\x1fz", 5), R"("x\u0001y\u001fz")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"\x7f", "\"\x7f\""},
        {"Ação é", "\"Ação é\""},  // UTF-8 bytes pass unchanged
    };
    for (const auto& c : cases) {
        std::string out;
        appendJsonString(out, c.text);
        EXPECT_EQ(out, c.expected);
        // Whatever goes in, the result is a valid JSON string of the same text.
        EXPECT_EQ(testing::parseJson(out).text, c.text);
    }
}

TEST(JsonWriterTest, WritesCompactlyInInsertionOrder) {
    std::string out;
    JsonWriter json(out);
    json.beginObject();
    json.key("itens");
    json.beginArray();
    // Two identical objects with keys z, a, d and h show that keys come out in call order, not
    // sorted.
    for (int i = 0; i < 2; ++i) {
        json.beginObject();
        json.key("z");
        json.string("a");
        json.key("a");
        json.number(Decimal::fromInt(i));
        json.key("d");
        json.dateTime(DateTime{2026, 4, 7, 8, 1, 15, 0});
        json.key("h");
        json.time(DateTime{2026, 4, 7, 14, 5, 9, 0});
        json.endObject();
    }
    json.endArray();
    json.key("vazio");
    json.beginArray();
    json.endArray();
    json.key("nulos");
    json.beginArray();
    // A default DateTime is written as 1899-12-30 00:00:00 and 00:00:00, not as null, as the
    // expected text shows.
    json.dateTime(DateTime{});
    json.time(DateTime{});
    json.endArray();
    json.endObject();

    EXPECT_EQ(out, R"({"itens":[{"z":"a","a":0,"d":"2026-04-07 08:01:15","h":"14:05:09"},)"
                   R"({"z":"a","a":1,"d":"2026-04-07 08:01:15","h":"14:05:09"}],)"
                   R"("vazio":[],"nulos":["1899-12-30 00:00:00","00:00:00"]})");
}

}  // namespace
}  // namespace corvexa::feeds
