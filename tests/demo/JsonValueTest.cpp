/*
 * Checks parseJson from the ApiStandin's JSON reader: which texts it accepts and which it rejects
 * with JsonError. It also checks what a parsed JsonValue keeps, the lenient option that reads
 * empty slots as null, and the offset an error reports.
 */
#include "tools/api-standin/JsonValue.h"

#include <gtest/gtest.h>

#include <string>

namespace corvexa::standin {
namespace {

TEST(JsonValueTest, AcceptsJsonAndRejectsWhatIsNot) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"   {     \t\"a\": {    \t\t\"b\": 1.50, \t\"c\": \"x\" }  }  ", true},
        {"[]", true},
        {"[ ]", true},
        {"-0.5e+3", true},
        {"\"\\u00e7\\ud83d\\ude00\"", true},
        {"[true, false, null]", true},
        {"", false},
        {"{\"a\": 1,}", false},  // trailing comma
        {"[1, 2,]", false},      // trailing comma
        {"{\"a\": }", false},    // empty value slot
        {"{\"a\" 1}", false},    // no colon
        {"{'a': 1}", false},     // single quotes
        {"01", false},           // leading zero
        {"1.", false},           // no fraction digits
        {".5", false},           // no integer part
        {"\"a\tb\"", false},     // raw control character in a string
        {"\"\\x41\"", false},    // unknown escape
        {"\"\\ud83d\"", false},  // lone high surrogate
        {"\"\\ude00\"", false},  // lone low surrogate
        {"\"abc", false},        // unterminated
        {"{} {}", false},        // two values
        {"tru", false},          // truncated literal
        {std::string(100, '[') + std::string(100, ']'), false},  // nested too deeply
    };
    // A case passes when JsonError is thrown exactly for the texts marked invalid. Any other
    // exception escapes the loop and fails the test.
    for (const Case& c : cases) {
        bool parsed = true;
        try {
            parseJson(c.text);
        } catch (const JsonError&) {
            parsed = false;
        }
        EXPECT_EQ(parsed, c.valid) << "[" << c.text << "]";
    }
}

TEST(JsonValueTest, KeepsNumberTextOrderAndDecodedStrings) {
    const JsonValue doc = parseJson(
        "{\"z\": 10.50, \"a\": \"7320.15\", \"s\": \"TV 42\\\" \\u00c7\\ud83d\\ude00\", "
        "\"n\": \"abc\", \"list\": [1, {\"k\": null}]}");
    ASSERT_EQ(doc.members.size(), 5u);
    EXPECT_EQ(doc.members[0].first, "z");  // order as written
    // The number's text keeps its trailing zero, while number() gives its value.
    EXPECT_EQ(doc["z"].text, "10.50");
    EXPECT_DOUBLE_EQ(doc["z"].number(), 10.5);
    EXPECT_TRUE(doc["a"].hasNumber());  // a quoted number still reads as one
    EXPECT_DOUBLE_EQ(doc["a"].number(), 7320.15);
    EXPECT_EQ(doc["s"].text, "TV 42\" \xC3\x87\xF0\x9F\x98\x80");
    EXPECT_FALSE(doc["n"].hasNumber());
    // Text that is not a number reads as 0 from number(), so only hasNumber tells it apart from a
    // real zero.
    EXPECT_EQ(doc["n"].number(), 0);
    EXPECT_TRUE(doc["list"].items[1]["k"].isNull());
    // Indexing a missing member gives null, and indexing that null again still gives null rather
    // than throwing.
    EXPECT_TRUE(doc["missing"]["deeper"].isNull());
}

TEST(JsonValueTest, EmptySlotsReadAsNullOnlyWhenAllowed) {
    const std::string text = "{\"a\": , \"b\": [1, ], \"c\": {\"d\": }, \"e\": [ ]}";
    EXPECT_THROW(parseJson(text), JsonError);
    // With JsonOptions{true}, an empty slot before a comma or a closing bracket becomes null. So
    // [1, ] has two items, while [ ] still has none.
    const JsonValue doc = parseJson(text, JsonOptions{true});
    EXPECT_TRUE(doc["a"].isNull());
    ASSERT_EQ(doc["b"].items.size(), 2u);
    EXPECT_TRUE(doc["b"].items[1].isNull());
    EXPECT_TRUE(doc["c"]["d"].isNull());
    EXPECT_TRUE(doc["e"].items.empty());
}

TEST(JsonValueTest, ErrorNamesTheOffset) {
    try {
        // Worked offset: {"a": 1 and a space fill bytes 0 to 7, so a comma or closing brace is
        // expected at byte 8 and a quote is found there instead.
        parseJson("{\"a\": 1 \"b\": 2}");
        FAIL() << "no error";
    } catch (const JsonError& error) {
        EXPECT_EQ(error.offset(), 8u);
    }
}

}  // namespace
}  // namespace corvexa::standin
