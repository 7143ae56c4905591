#include "core/JsonEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace corvexa {
namespace {

// The two forms differ in the solidus alone; every other character is
// written the same way by both.
TEST(JsonEscape, TheSolidusIsTheOnlyDifferenceBetweenTheForms) {
    const struct {
        std::string text;
        const char* escaped;
        const char* unchanged;
    } cases[] = {
        {"", "", ""},
        {"a/b//", R"(a\/b\/\/)", "a/b//"},
        {R"(15" "x" c:\d)", R"(15\" \"x\" c:\\d)", R"(15\" \"x\" c:\\d)"},
        {"\b\t\n\f\r", R"(\b\t\n\f\r)", R"(\b\t\n\f\r)"},
        {std::string("x\x01y\x1f\0", 5), R"(x\u0001y\u001f\u0000)", R"(x\u0001y\u001f\u0000)"},
        {"P\xC3\x83O \x7f", "P\xC3\x83O \x7f", "P\xC3\x83O \x7f"},  // UTF-8 and DEL as they are
    };
    for (const auto& c : cases) {
        std::string escaped = "prefix:";
        appendJsonEscaped(escaped, c.text, Solidus::Escaped);
        EXPECT_EQ(escaped, std::string("prefix:") + c.escaped);
        std::string unchanged;
        appendJsonEscaped(unchanged, c.text, Solidus::Unchanged);
        EXPECT_EQ(unchanged, c.unchanged);
    }
}

}  // namespace
}  // namespace corvexa
