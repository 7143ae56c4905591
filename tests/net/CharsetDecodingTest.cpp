/*
 * Tests charsetOf, which reads the charset parameter out of a Content-Type header, and toUtf8,
 * which turns bytes in a named charset into UTF-8 and puts kReplacement where bytes cannot be
 * decoded.
 */
#include "net/CharsetDecoding.h"

#include <gtest/gtest.h>

namespace corvexa::net {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(CharsetDecoding, CharsetOfContentType) {
    // The parameter name matches regardless of case and of spaces around '='; the value comes back
    // lower-cased without quotes or trailing space, and is empty when the parameter is absent or
    // blank.
    const std::pair<std::string, std::string> cases[] = {
        {"text/html; charset=ISO-8859-1", "iso-8859-1"},
        {"text/html;charset=\"UTF-8\"", "utf-8"},
        {"text/plain; format=flowed; Charset = windows-1252 ", "windows-1252"},
        {"text/html", ""},
        {"", ""},
        {"text/html; charset=", ""},
    };
    for (const auto& [contentType, charset] : cases) {
        EXPECT_EQ(charsetOf(contentType), charset) << contentType;
    }
}

TEST(CharsetDecoding, SingleByteCharsets) {
    EXPECT_EQ(toUtf8("Sincroniza\xE7\xE3o", "iso-8859-1"), "Sincronização");
    EXPECT_EQ(toUtf8("\xFF", "latin1"), "ÿ");
    // iso-8859-1 keeps 0x80..0x9F as C1 controls; windows-1252 maps them.
    EXPECT_EQ(toUtf8("\x80", "iso-8859-1"), "\xC2\x80");
    EXPECT_EQ(toUtf8("\x80\x8A\x93\x94\x9F", "windows-1252"), "€Š“”Ÿ");
    // The five bytes windows-1252 leaves undefined fall back to the iso-8859-1 mapping as C1
    // controls.
    EXPECT_EQ(toUtf8("\x81\x8D\x8F\x90\x9D", "cp1252"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(toUtf8("\xE9", "Windows-1252"), "é");
}

TEST(CharsetDecoding, Utf8AndUnknownCharsetsKeepValidTextAndReplaceTheRest) {
    // UTF-8, an empty name and a charset not handled (koi8-r) all decode the same way: a cut or
    // broken sequence gives one mark, while an overlong form, a surrogate or a code above the
    // range gives one mark per byte.
    const std::pair<std::string, std::string> cases[] = {
        {"ação 😀 €", "ação 😀 €"},
        {"a\xFF"
         "b",
         "a" + kReplacement + "b"},
        {"a\xC3", "a" + kReplacement},              // cut sequence at the end
        {"\xE2\x82x", kReplacement + "x"},          // one mark per broken sequence
        {"\xC0\xAF", kReplacement + kReplacement},  // overlong
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // surrogate
        {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"\x80", kReplacement},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(toUtf8(bytes, "utf-8"), text);
        EXPECT_EQ(toUtf8(bytes, ""), text);
        EXPECT_EQ(toUtf8(bytes, "koi8-r"), text);
    }
}

}  // namespace
}  // namespace corvexa::net
