/*
 * Tests ReportingApi's form and feed posts against the local server that standin() controls, with
 * each reply set by setReply before a post. A post ends in one of three outcomes: Accepted,
 * Refused (a whole reply that is not the answer, with why holding the reply's text), or Failed (an
 * error status or a transport failure, with why holding the status line or the transport's text).
 * The helpers build an ApiTrusting client from caFile() so TLS verifies, and they post to the
 * dashboard path. The later tests read standin().requests() to check the exact bytes that were
 * sent.
 */
#include "api/ReportingApi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/StandinTest.h"

namespace corvexa::api::testing {
namespace {

using standin::Reply;
using ::testing::HasSubstr;
using Outcome = PostResult::Outcome;

class ReportingApiTest : public net::testing::StandinTest {
protected:
    ReportingApi trusting(Timeouts timeouts = {}) const { return ReportingApi(caFile(), timeouts); }

    PostResult post(const std::string& email = "a@b.com", const std::string& json = "{}") {
        return trusting().postDashboard(email, json, url("/dashboard/app.php"));
    }

    // The why of a refusal; nothing when the reply was not refused.
    static std::optional<std::string> refusal(const PostResult& result) {
        // Accepted and Failed results both give nullopt here, so a case's expected optional tells
        // a refusal apart from every other outcome.
        if (result.outcome != Outcome::Refused) {
            return std::nullopt;
        }
        return result.why;
    }
};

// Only space, tab, CR and LF are trimmed: "1\v" keeps its vertical tab and is refused, and "\n"
// trims to nothing and is refused as empty.
TEST_F(ReportingApiTest, AcceptedOnlyWhenTheTrimmedReplyIsExactlyOne) {
    struct Case {
        std::string reply;
        bool accepted;
    };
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
        const PostResult result = post();
        EXPECT_EQ(result.accepted(), c.accepted) << "reply [" << c.reply << "]";
        // A 200 reply is always judged on its text, so a wrong text is Refused and never Failed.
        EXPECT_NE(result.outcome, Outcome::Failed) << "reply [" << c.reply << "]";
    }
}

// The status wins over the body: a 500 or 404 whose body is "1" is Failed, and why is the full
// status line.
TEST_F(ReportingApiTest, ErrorStatusIsNotAcceptedWhateverTheBody) {
    standin().setReply(Reply::fixed(500, "1"));
    const PostResult serverError = post();
    EXPECT_FALSE(serverError.accepted());
    EXPECT_EQ(serverError.outcome, Outcome::Failed);
    EXPECT_TRUE(serverError.errorStatus());
    EXPECT_EQ(serverError.why, "HTTP/1.1 500 Internal Server Error");

    standin().setReply(Reply::fixed(404, "1"));
    EXPECT_EQ(post().why, "HTTP/1.1 404 Not Found");
}

TEST_F(ReportingApiTest, TransportFailuresAreNotAcceptedWithTheirText) {
    // The post goes to a port that refuses connections, so libcurl's text reaches why and the kind
    // is Unreachable.
    const net::testing::RefusingPort closed;
    const PostResult refused = trusting().postDashboard(
        "", "", "https://127.0.0.1:" + std::to_string(closed.port()) + "/app.php");
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.failure, net::HttpError::Kind::Unreachable);
    EXPECT_THAT(refused.why, HasSubstr("Failed to connect"));

    const PostResult untrusted = ReportingApi().postDashboard("", "", url("/app.php"));
    EXPECT_EQ(untrusted.outcome, Outcome::Failed);
    EXPECT_THAT(untrusted.why, HasSubstr("SSL certificate problem"));

    // The server holds the reply for 60 s, but the form timeout of 2 s ends the post first with
    // TimedOut.
    standin().setReply(Reply::hang(std::chrono::seconds(60)));
    const PostResult hung = trusting(Timeouts{.form = 2}).postDashboard("", "", url("/app.php"));
    EXPECT_EQ(hung.outcome, Outcome::Failed);
    EXPECT_EQ(hung.failure, net::HttpError::Kind::TimedOut);
    EXPECT_THAT(hung.why, HasSubstr("timed out"));

    // Nothing throws, not even a body file that is not there.
    const PostResult noBody =
        trusting().postFeed(url("/feeds"), "1", "api_vendas.php",
                            std::filesystem::path(caFile() + ".nenhum"), FeedProfile::Standard);
    // The body path does not exist (caFile() plus ".nenhum"), and the post still returns Failed
    // with a non-empty why instead of throwing.
    EXPECT_EQ(noBody.outcome, Outcome::Failed);
    EXPECT_FALSE(noBody.why.empty());
}

TEST_F(ReportingApiTest, OnlyAWholeSuccessReplyCanBeTheAnswerAndARefusalSaysWhy) {
    const auto accents = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "é";
        }
        return text;
    };
    // This body is exactly kMaxReplyBytes long ("1" plus kMaxReplyBytes - 1 blanks), so it is
    // accepted; one more blank crosses the cap and the post is refused.
    const std::string oneThenBlanks = "1" + std::string(net::kMaxReplyBytes - 1, ' ');
    struct Case {
        const char* what;
        Reply reply;
        std::optional<std::string> refusal;  // none: accepted
    };
    // For a reply over the cap, why is "resposta maior que 1 MiB: " plus the first 200 characters:
    // here "1" and 199 blanks. CR and LF each become a space, so "erro:\r\nsem empresa" gives
    // "erro:  sem empresa". The 300 "é" are cut to 200 characters, which is 400 bytes. A redirect
    // is not followed, and its status line is the refusal.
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
        const PostResult result = post();
        EXPECT_EQ(result.accepted(), !c.refusal) << c.what;
        EXPECT_EQ(refusal(result), c.refusal) << c.what;
        // A redirect, an oversized reply and an empty reply are all Refused, never Failed.
        EXPECT_NE(result.outcome, Outcome::Failed) << c.what;
    }
}

// The feeds take any whole 2xx reply as sent, and follow a redirect that
// repeats the POST as it was; everything else is judged as for the form
// posts.
TEST_F(ReportingApiTest, AFeedPostIsJudgedByTheSameRulesSaveForTheOne) {
    // postFeed builds this path from the base url("/feeds"), the "12345678000190" segment and
    // "api_vendas.php"; the same reply is set for it and for the dashboard path.
    const std::string feedPath = "/feeds/12345678000190/api_vendas.php";
    struct Case {
        const char* what;
        Reply reply;
        Outcome dashboard;
        Outcome feed;
        const char* feedSaid;  // the feed's reply text when sent, else its why
    };
    // For a feed, "gravado" is Accepted where the dashboard refuses it. A 302 Fails with
    // "redirecionamento 302". A 307 to the same server is followed, and its target's reply
    // containing "OK" is accepted.
    const Case cases[] = {
        {"1", Reply::fixed(200, "1"), Outcome::Accepted, Outcome::Accepted, "1"},
        {"any other text", Reply::fixed(200, "gravado"), Outcome::Refused, Outcome::Accepted,
         "gravado"},
        {"error status", Reply::fixed(500, "1"), Outcome::Failed, Outcome::Failed,
         "HTTP/1.1 500 Internal Server Error"},
        {"cut at the cap", Reply::fixed(200, std::string(net::kMaxReplyBytes + 10, '1')),
         Outcome::Refused, Outcome::Refused, "resposta maior que 1 MiB: 111"},
        {"302", Reply::redirect(url("/outro.php"), 302, "1"), Outcome::Refused, Outcome::Failed,
         "redirecionamento 302"},
        {"307 on the same server", Reply::redirect(url("/final"), 307), Outcome::Refused,
         Outcome::Accepted, "OK"},
    };
    for (const Case& c : cases) {
        standin().setReply("/dashboard/app.php", c.reply);
        standin().setReply(feedPath, c.reply);
        EXPECT_EQ(post().outcome, c.dashboard) << c.what;

        const PostResult feed =
            trusting().postFeed(url("/feeds"), "12345678000190", "api_vendas.php",
                                std::string("{}"), FeedProfile::Standard);
        EXPECT_EQ(feed.outcome, c.feed) << c.what;
        // An accepted feed result carries the reply, so its body is compared; any other feed
        // result is compared by why.
        const std::string said = feed.accepted() ? feed.reply->body : feed.why;
        EXPECT_THAT(said, HasSubstr(c.feedSaid)) << c.what;
    }
}

TEST_F(ReportingApiTest, SendsTheFormExactlyEncodedWithTheApisHeaders) {
    // The JSON mixes CR LF and LF, non-ASCII letters, and the characters &, +, =, % and ~, which
    // all need percent-encoding in a form body.
    const std::string json =
        "{\r\n  \"empresa\": \"Açaí & Cia\",\n  \"conta\": \"a+b=c\",\n  \"obs\": \"50% ~ ok\"\n}";
    const PostResult result = post("joão@empresa.com.br", json);
    EXPECT_TRUE(result.accepted());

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

TEST_F(ReportingApiTest, LargeDashboardDocumentArrivesWhole) {
    std::string json = "{\"linhas\":[";
    // 20000 rows of about 30 bytes each make a document of roughly 600 KB, with non-ASCII letters
    // and '&' that expand when encoded.
    for (int i = 0; i < 20000; ++i) {
        json += "{\"n\":" + std::to_string(i) + ",\"t\":\"ação & cia\"},";
    }
    json += "{}]}";
    EXPECT_TRUE(post("a@b.com", json).accepted());

    const auto received = standin().requests();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].formFields.size(), 2u);
    // The second form field is json, and it must arrive byte for byte with no truncation.
    EXPECT_EQ(received[0].formFields[1].second, json);
}

TEST(FormPostReply, IsAcceptedReply) {
    // isAcceptedReply applies the same trimming without any HTTP: "\r\n1\r\n" passes, while blanks
    // alone and "11" do not.
    EXPECT_TRUE(isAcceptedReply("\r\n1\r\n"));
    EXPECT_FALSE(isAcceptedReply(" \t\r\n"));
    EXPECT_FALSE(isAcceptedReply("11"));
}

}  // namespace
}  // namespace corvexa::api::testing
