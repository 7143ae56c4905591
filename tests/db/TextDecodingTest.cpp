/*
 * Checks toUtf8, which turns text in a named SourceCharset into UTF-8, and charsetFromName, which
 * maps a charset name to a SourceCharset.
 */
#include "db/TextDecoding.h"

#include <gtest/gtest.h>

namespace corvexa::db {
namespace {

TEST(TextDecoding, SingleByteCharsetsBecomeUtf8) {
    EXPECT_EQ(toUtf8("P\xC3O FRANC\xCAS", SourceCharset::Win1252), "PÃO FRANCÊS");
    EXPECT_EQ(toUtf8("P\xC3O", SourceCharset::Latin1), "PÃO");
    EXPECT_EQ(toUtf8("\x80 \x93x\x94", SourceCharset::Win1252), "€ “x”");
    // Bytes Windows-1252 leaves unassigned decode as Windows does, never raw.
    EXPECT_EQ(toUtf8("a\x81z", SourceCharset::Win1252), "a\xC2\x81z");
}

TEST(TextDecoding, InvalidUtf8IsReplacedNeverPassedOn) {
    EXPECT_EQ(toUtf8("ok ção", SourceCharset::Utf8), "ok ção");
    EXPECT_EQ(toUtf8("a\xC3", SourceCharset::Utf8), "a\xEF\xBF\xBD");
    // Each rejected byte of these inputs gives its own replacement sequence, so two bad bytes give
    // two replacements and three give three.
    EXPECT_EQ(toUtf8("\xC0\xAF", SourceCharset::Utf8), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8("\xED\xA0\x80", SourceCharset::Utf8), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextDecoding, CharsetNames) {
    EXPECT_EQ(charsetFromName("win1252"), SourceCharset::Win1252);
    EXPECT_EQ(charsetFromName("ISO8859_1"), SourceCharset::Latin1);
    // An empty name falls back to UTF-8, the same result as the name "UTF8".
    EXPECT_EQ(charsetFromName(""), SourceCharset::Utf8);
    EXPECT_EQ(charsetFromName("UTF8"), SourceCharset::Utf8);
}

}  // namespace
}  // namespace corvexa::db
