/*
 * Tests encodeForm, which joins FormFields into a form-urlencoded body, and checks that
 * standin::decodeForm reads every possible byte back unchanged.
 */
#include "net/FormEncoding.h"

#include <gtest/gtest.h>

#include "tools/api-standin/FormDecoding.h"

namespace corvexa::net {
namespace {

TEST(FormEncoding, EncodesNamesAndValuesAsHtmlFormsDo) {
    struct Case {
        FormFields fields;
        std::string body;
    };
    // Letters, digits and *-._ stay as they are, a space becomes '+', and any other byte, tilde
    // and UTF-8 bytes included, becomes % with two upper-case hex digits; names are encoded like
    // values and pairs are joined by '&'.
    const Case cases[] = {
        {{}, ""},
        {{{"email", "a@b.com"}}, "email=a%40b.com"},
        {{{"k", "AZaz09*-._"}}, "k=AZaz09*-._"},
        {{{"k", "a b  c"}}, "k=a+b++c"},
        {{{"k", "&+=%"}}, "k=%26%2B%3D%25"},
        {{{"k", "~!'()/:?#[]"}}, "k=%7E%21%27%28%29%2F%3A%3F%23%5B%5D"},
        {{{"k", "\r\n\t"}}, "k=%0D%0A%09"},
        {{{"k", std::string("\0\x7F", 2)}}, "k=%00%7F"},
        {{{"k", "é€"}}, "k=%C3%A9%E2%82%AC"},
        {{{"a b", "c&d"}, {"e=f", ""}}, "a+b=c%26d&e%3Df="},
        {{{"email", "x"}, {"json", "{\"a\":1}"}}, "email=x&json=%7B%22a%22%3A1%7D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeForm(c.fields), c.body);
    }
}

TEST(FormEncoding, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const FormFields fields = {{all, all}, {"json", "{\"a\":\"b & c\"}\r\n"}};
    const std::string body = encodeForm(fields);
    // The body may hold only the kept characters plus '+', '%', '=' and '&'; decoding must then
    // give back all 256 byte values in both name and value.
    for (const char c : body) {
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                    std::string_view("*-._+%=&").find(c) != std::string_view::npos)
            << "byte " << int(static_cast<unsigned char>(c)) << " left unencoded";
    }
    const auto decoded = standin::decodeForm(body);
    EXPECT_EQ(decoded, (std::vector<std::pair<std::string, std::string>>(fields)));
}

}  // namespace
}  // namespace corvexa::net
