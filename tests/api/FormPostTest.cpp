#include "api/FormPost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/StandinTest.h"

namespace corvexa::api::testing {
namespace {

using standin::Reply;
using ::testing::HasSubstr;

class FormPostTest : public net::testing::StandinTest {
protected:
    // The default fields send a minimal email and an empty JSON object to the dashboard endpoint.
    FormPostResult post(const net::FormFields& fields = {{"email", "a@b.com"}, {"json", "{}"}}) {
        return postForm(trustingClient(), url("/dashboard/app.php"), fields);
    }
};

TEST_F(FormPostTest, AcceptedOnlyWhenTheTrimmedReplyIsExactlyOne) {
    struct Case {
        std::string reply;
        bool accepted;
    };
    // Spaces, tabs, CR and LF around the body are trimmed, but \v and the leading non-ASCII byte
    // pair are not, so those two cases stay refused. "\n" trims to nothing and is refused. In
    // every case error stays empty, because only the answer is wrong.
    const Case cases[] = {
        {"1", true},
        {"1\r\n", true},
        {" 1 ", true},
        {"\t\n1\r\n \t", true},
        {"01", false},
        {"1.", false},
        {"ok", false},
        {"", false},
        {"1 1", false},
        {"\n", false},
        {"1\v", false},
        {"\xC2\xA0"
         "1",
         false},
    };
    for (const Case& c : cases) {
        standin().setReply(Reply::fixed(200, c.reply));
        const FormPostResult result = post();
        EXPECT_EQ(result.accepted, c.accepted) << "reply [" << c.reply << "]";
        EXPECT_FALSE(result.error.has_value()) << "reply [" << c.reply << "]";
    }
}

// An error status is reported in error as its status line and is never accepted, even with the
// body 1.
TEST_F(FormPostTest, ErrorStatusIsNotAcceptedWhateverTheBody) {
    standin().setReply(Reply::fixed(500, "1"));
    const FormPostResult serverError = post();
    EXPECT_FALSE(serverError.accepted);
    EXPECT_EQ(serverError.error, "HTTP/1.1 500 Internal Server Error");

    standin().setReply(Reply::fixed(404, "1"));
    EXPECT_EQ(post().error, "HTTP/1.1 404 Not Found");
}

// Three transport failures: a closed port, a certificate that is not trusted, and a server that
// never answers. Each sets error to the transport's text and is not accepted.
TEST_F(FormPostTest, TransportFailuresAreNotAcceptedWithTheirText) {
    const net::testing::RefusingPort closed;
    const FormPostResult refused = postForm(
        trustingClient(), "https://127.0.0.1:" + std::to_string(closed.port()) + "/app.php", {});
    EXPECT_FALSE(refused.accepted);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_THAT(*refused.error, HasSubstr("Failed to connect"));

    const FormPostResult untrusted = postForm(net::HttpsClient(), url("/app.php"), {});
    EXPECT_FALSE(untrusted.accepted);
    ASSERT_TRUE(untrusted.error.has_value());
    EXPECT_THAT(*untrusted.error, HasSubstr("SSL certificate problem"));

    standin().setReply(Reply::hang(std::chrono::seconds(60)));
    net::HttpRequest request = formRequest(url("/app.php"), {});
    request.totalTimeoutSeconds = 2;
    const FormPostResult hung = postForm(trustingClient(), request);
    EXPECT_FALSE(hung.accepted);
    ASSERT_TRUE(hung.error.has_value());
    EXPECT_THAT(*hung.error, HasSubstr("timed out"));
}

TEST_F(FormPostTest, OnlyAWholeSuccessReplyCanBeTheAnswerAndARefusalSaysWhy) {
    const auto accents = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "é";
        }
        return text;
    };
    // oneThenBlanks is exactly kMaxReplyBytes long, so it still fits; one more space puts it over
    // the cap.
    const std::string oneThenBlanks = "1" + std::string(net::kMaxReplyBytes - 1, ' ');
    struct Case {
        const char* what;
        Reply reply;
        std::optional<std::string> refusal;  // none: accepted
    };
    // A body over the cap is refused with a Portuguese prefix and its first 200 characters, the 1
    // and 199 blanks. CR and LF become spaces, so "erro:\r\nsem empresa" gives two spaces. An
    // empty or blank body gives "resposta vazia". Redirects are not followed, and their status
    // line is the refusal. 300 two-byte accents are cut to 200 characters, 400 bytes. 201 with 1
    // is accepted.
    const Case cases[] = {
        {"redirect to http:// whose body is 1",
         Reply::redirect("http://127.0.0.1/app.php", 302, "1"), "HTTP/1.1 302 Found"},
        {"permanent redirect whose body is 1", Reply::redirect(url("/novo/app.php"), 301, "1"),
         "HTTP/1.1 301 Moved Permanently"},
        {"1 then 2 MiB of blanks then 0",
         Reply::fixed(200, "1" + std::string(2 * net::kMaxReplyBytes, ' ') + "0"),
         "resposta maior que 1 MiB: 1" + std::string(199, ' ')},
        {"1 and blanks filling the cap exactly", Reply::fixed(200, oneThenBlanks), std::nullopt},
        {"one byte over the cap", Reply::fixed(200, oneThenBlanks + " "),
         "resposta maior que 1 MiB: 1" + std::string(199, ' ')},
        {"another answer", Reply::fixed(200, "0"), "0"},
        {"lines", Reply::fixed(200, "erro:\r\nsem empresa"), "erro:  sem empresa"},
        {"empty", Reply::fixed(200, ""), "resposta vazia"},
        {"blanks", Reply::fixed(200, " \r\n"), "resposta vazia"},
        {"no content", Reply::fixed(204, ""), "resposta vazia"},
        {"long, in characters not bytes", Reply::fixed(200, accents(300)), accents(200)},
        {"created, 1", Reply::fixed(201, "1"), std::nullopt},
    };
    for (const Case& c : cases) {
        standin().setReply(c.reply);
        const FormPostResult result = post();
        EXPECT_EQ(result.accepted, !c.refusal) << c.what;
        EXPECT_EQ(result.refusal, c.refusal) << c.what;
        EXPECT_FALSE(result.error.has_value()) << c.what;
    }
}

// Spaces become '+', and reserved characters, '~' and UTF-8 bytes are percent-encoded, as the
// expected body shows, for example "a+b=c" becomes a%2Bb%3Dc.
TEST_F(FormPostTest, SendsTheFormExactlyEncodedWithTheApisHeaders) {
    const std::string json =
        "{\r\n  \"empresa\": \"Açaí & Cia\",\n  \"conta\": \"a+b=c\",\n  \"obs\": \"50% ~ ok\"\n}";
    const FormPostResult result = post({{"email", "joão@empresa.com.br"}, {"json", json}});
    EXPECT_TRUE(result.accepted);

    const auto received = standin().requests();
    ASSERT_EQ(received.size(), 1u);
    const auto& request = received[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/dashboard/app.php");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("Accept"),
              "text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0");
    EXPECT_EQ(request.body,
              "email=jo%C3%A3o%40empresa.com.br"
              "&json=%7B%0D%0A++%22empresa%22%3A+%22A%C3%A7a%C3%AD+%26+Cia%22%2C%0A"
              "++%22conta%22%3A+%22a%2Bb%3Dc%22%2C%0A++%22obs%22%3A+%2250%25+%7E+ok%22%0A%7D");
    const standin::NameValues expected = {{"email", "joão@empresa.com.br"}, {"json", json}};
    EXPECT_EQ(request.formFields, expected);
}

TEST_F(FormPostTest, LargeDashboardDocumentArrivesWhole) {
    std::string json = "{\"linhas\":[";
    for (int i = 0; i < 20000; ++i) {
        json += "{\"n\":" + std::to_string(i) + ",\"t\":\"ação & cia\"},";
    }
    json += "{}]}";
    EXPECT_TRUE(post({{"email", "a@b.com"}, {"json", json}}).accepted);

    const auto received = standin().requests();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].formFields.size(), 2u);
    EXPECT_EQ(received[0].formFields[1].second, json);
}

// Calls isAcceptedReply directly, without a server: CRLF around 1 is accepted, while only blanks
// or "11" are not.
TEST(FormPostReply, IsAcceptedReply) {
    EXPECT_TRUE(isAcceptedReply("\r\n1\r\n"));
    EXPECT_FALSE(isAcceptedReply(" \t\r\n"));
    EXPECT_FALSE(isAcceptedReply("11"));
}

}  // namespace
}  // namespace corvexa::api::testing
