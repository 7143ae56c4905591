#include <gtest/gtest.h>

#include "tests/support/JsonTree.h"

namespace corvexa::testing {
namespace {

// The checker must refuse what a real JSON reader refuses, or the document
// tests would pass on broken text.
TEST(JsonTree, RefusesWhatJsonDoesNotAllow) {
    const char* broken[] = {
        "{\"a\": 1,}",        // trailing comma
        "{\"a\": }",          // empty slot
        "{\"a\": \"x\ty\"}",  // raw tab inside a string
        "{\"a\": \"x\"y\"}",  // unescaped quotation mark
        "{\"a\": 1.}",        // point without digits
        "{\"a\": 01}",        // leading zero
        "[1 2]",              // missing comma
        "{\"a\": 1} }",       // text after the value
        "{\"a\": 1",          // unclosed
    };
    for (const char* text : broken) {
        EXPECT_THROW(parseJson(text), JsonError) << text;
    }
}

TEST(JsonTree, KeepsMemberOrderAndDecodesStrings) {
    const JsonValue v =
        parseJson("   {  \t\"b\": [ ], \"a\": {\"x\": -250.00, \"y\": \"TV 42\\\" \\u0041\"} } ");
    EXPECT_EQ(shapeOf(v), "{b:[],a:{x:n,y:s}}");
    EXPECT_EQ(v["a"]["x"].text, "-250.00");
    EXPECT_EQ(v["a"]["y"].text, "TV 42\" A");
    EXPECT_EQ(parseJson("\"TV 42\\\" \\\\ P\xC3\xA3o\"").text, "TV 42\" \\ P\xC3\xA3o");
}

}  // namespace
}  // namespace corvexa::testing
