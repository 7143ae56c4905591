// The WinHTTP client (net/win) under Wine against the stand-in, through
// corvexa_https_check: the same promises the libcurl client keeps.
#include <gmock/gmock.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/windows_under_wine/WineFixture.h"

namespace corvexa::wine {
namespace {

using standin::Reply;
using ::testing::HasSubstr;

// Holds one run of the check program: its exit code and the key=value pairs it printed. error()
// returns "<no error>" when no error key was printed, so an assertion message still reads when a
// call unexpectedly succeeded.
struct Result {
    int exitCode;
    std::map<std::string, std::string> values;
    std::string error() const {
        auto found = values.find("error");
        return found == values.end() ? "<no error>" : found->second;
    }
    // Decodes bodyHex two hex digits at a time, so "6f6b" becomes "ok". A trailing odd digit is
    // dropped. values.at throws if the program printed no bodyHex, as it does on failure.
    std::string body() const {
        std::string bytes;
        const std::string& hex = values.at("bodyHex");
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    }
};

class WinHttpClientTest : public WineTest {
protected:
    // The address always goes first, before any options. Only stdout is parsed into values. A
    // failure exit is only a test failure when no error= line explains it, and the result is
    // returned either way.
    Result post(const std::string& address, std::vector<std::string> options = {}) {
        options.insert(options.begin(), address);
        const Outcome outcome = run(windowsPrograms() / "corvexa_https_check.exe", options, dir());
        Result result{outcome.exitCode, {}};
        for (const auto& line : lines(outcome.out)) {
            // The line is split at its first '=' only, so a value may itself contain '='. Lines
            // without '=' are skipped. A repeated key keeps its last value.
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                result.values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        if (result.exitCode != 0 && result.values.count("error") == 0)
            ADD_FAILURE() << "exit " << result.exitCode << ": " << outcome.out << outcome.err;
        return result;
    }
    Result trustedPost(const std::string& address, std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--cafile", caFile()});
        return post(address, options);
    }
};

TEST_F(WinHttpClientTest, PostsBodyAndHeadersOverTls12OrLater) {
    standin().setReply(Reply::fixed(201, "criado", "text/plain; charset=utf-8"));
    const Result result = trustedPost(url("/12345678000199/api_vendas.php"),
                                      {"--body", "{\"vendas\":[\"a\xC3\xA7\xC3\xA3o\"]}"});
    ASSERT_EQ(result.exitCode, 0) << result.error();
    EXPECT_EQ(result.values.at("status"), "201");
    EXPECT_EQ(result.values.at("statusLine"), "HTTP/1.1 201 Created");
    EXPECT_EQ(result.values.at("contentType"), "text/plain; charset=utf-8");
    EXPECT_EQ(result.body(), "criado");

    Result tls12 = trustedPost(url("/"), {"--tls12"});
    ASSERT_EQ(tls12.exitCode, 0) << tls12.error();

    const auto received = standin().requests();
    // There are exactly two requests: the body post and the --tls12 post. Any retry or extra
    // request would show up here.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/12345678000199/api_vendas.php");
    EXPECT_EQ(received[0].body, "{\"vendas\":[\"a\xC3\xA7\xC3\xA3o\"]}");
    EXPECT_EQ(received[0].header("Content-Type"), "text/plain; charset=utf-8");
    // Without --tls12, either TLS 1.2 or 1.3 is accepted; only the floor is promised.
    EXPECT_TRUE(received[0].tlsVersion == "TLSv1.2" || received[0].tlsVersion == "TLSv1.3")
        << received[0].tlsVersion;
    EXPECT_EQ(received[1].tlsVersion, "TLSv1.2");
}

TEST_F(WinHttpClientTest, CertificatesAreVerifiedWithAndWithoutCafile) {
    // The system store does not know the stand-in's CA. (Wine reports the
    // refused handshake without its reason; Windows names it.)
    EXPECT_THAT(post(url("/")).error(), HasSubstr("confi\xC3\xA1vel"));
    // Another CA's file does not vouch for this server: WinHTTP lets the
    // unknown authority through, the program's own chain check refuses it.
    const std::string otherCa = caFile();
    startStandin("localhost");
    EXPECT_THAT(post(url("/"), {"--cafile", otherCa}).error(),
                HasSubstr("n\xC3\xA3o chega a um certificado do cafile"));
    EXPECT_THAT(post(url("/"), {"--cafile", otherCa, "--probe"}).error(),
                HasSubstr("n\xC3\xA3o chega a um certificado do cafile"));
    // A trusted CA does not excuse a certificate for another name.
    startStandin("outro.exemplo.com.br");
    EXPECT_THAT(trustedPost(url("/")).error(), HasSubstr("outro nome"));
    EXPECT_TRUE(standin().requests().empty());
}

TEST_F(WinHttpClientTest, FailuresAreOneLineAndNothingButHttpsIsTried) {
    const std::string plain = "http://localhost:" + std::to_string(standin().port()) + "/app.php";
    // Each row pairs an address with text its error must contain. The empty address covers an
    // unset setting. Port 1 covers a refused connection. The .invalid name can never resolve.
    const std::string cases[][2] = {
        {plain, "s\xC3\xB3 endere\xC3\xA7os https:// s\xC3\xA3o aceitos"},
        {"", "Endere\xC3\xA7o n\xC3\xA3o configurado"},
        {"https://localhost:1/app.php",
         "N\xC3\xA3o foi poss\xC3\xADvel conectar a localhost porta 1"},
        {"https://nao-existe.invalid/app.php", "nao-existe.invalid"},
    };
    for (const auto& [address, expected] : cases) {
        const std::string message = trustedPost(address).error();
        EXPECT_THAT(message, HasSubstr(expected)) << address;
        // Each failure must fit on one line, so a CR or LF anywhere in the message fails the
        // check.
        EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
    EXPECT_TRUE(standin().requests().empty());
}

TEST_F(WinHttpClientTest, HungServerIsCutByTheTotalTimeOut) {
    // The server holds the reply for 60 s while --timeout is 2 s. The 30 s bound below only
    // catches a time-out that was ignored.
    standin().setReply(Reply::hang(std::chrono::seconds(60)));
    const auto started = std::chrono::steady_clock::now();
    const std::string message = trustedPost(url("/app.php"), {"--timeout", "2"}).error();
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_THAT(message, HasSubstr("timed out"));
    // Guards against a time-out that is silently not applied, not a benchmark.
    EXPECT_LT(waited, std::chrono::seconds(30));
}

TEST_F(WinHttpClientTest, RedirectsAreFollowedOnlyWhenAskedAtMostFiveAndOnlyToHttps) {
    standin().setReply("/start", Reply::redirect(url("/final"), 307));
    standin().setReply("/final", Reply::fixed(200, "final"));
    const Result notFollowed = trustedPost(url("/start"), {"--body", "corpo"});
    // Without --follow, the 307 comes back as the result itself, including its status line.
    EXPECT_EQ(notFollowed.values.at("status"), "307");
    EXPECT_EQ(notFollowed.values.at("statusLine"), "HTTP/1.1 307 Temporary Redirect");

    const Result followed = trustedPost(url("/start"), {"--body", "corpo", "--follow"});
    EXPECT_EQ(followed.values.at("status"), "200");
    EXPECT_EQ(followed.body(), "final");
    // The last recorded request is the one sent to /final, and it still carries the POST body.
    EXPECT_EQ(standin().requests().back().body, "corpo");  // a 307 keeps the POST

    standin().setReply("/loop", Reply::redirect("/loop", 307));
    standin().clearRequests();
    EXPECT_THAT(trustedPost(url("/loop"), {"--follow"}).error(),
                HasSubstr("mais de 5 redirecionamentos"));
    // The count is 6 requests: the first /loop plus five followed redirects. The sixth redirect is
    // refused without being followed.
    EXPECT_EQ(standin().requests().size(), 6u);

    standin().setReply(
        "/plain",
        Reply::redirect("http://localhost:" + std::to_string(standin().port()) + "/final"));
    standin().clearRequests();
    EXPECT_THAT(trustedPost(url("/plain"), {"--follow"}).error(),
                HasSubstr("só endereços https://"));
    EXPECT_EQ(standin().requests().size(), 1u);

    // A POST is repeated only as it was, to the same server: never as a GET.
    const std::string elsewhere =
        "https://127.0.0.1:" + std::to_string(standin().port()) + "/final";
    const std::pair<Reply, const char*> refused[] = {
        {Reply::redirect("/final", 302), "redirecionamento 302"},
        {Reply::redirect("/final", 303), "redirecionamento 303"},
        {Reply::redirect(elsewhere, 307), "outro servidor"},
    };
    for (const auto& [reply, said] : refused) {
        standin().setReply("/moved", reply);
        standin().clearRequests();
        EXPECT_THAT(trustedPost(url("/moved"), {"--body", "corpo", "--follow"}).error(),
                    HasSubstr(said));
        // Each refused redirect leaves exactly one recorded request, the original /moved.
        EXPECT_EQ(standin().requests().size(), 1u) << said;
    }
}

// Each reply is decoded from the charset its Content-Type declares, and body() is compared as
// UTF-8. The windows-1252 row uses bytes in 0x80–0x9F, which that charset maps differently from
// ISO-8859-1. With no charset, an invalid byte becomes U+FFFD.
TEST_F(WinHttpClientTest, ReplyIsDecodedFromItsDeclaredCharsetAndCutAtOneMebibyte) {
    const std::string cases[][3] = {
        {"text/html; charset=ISO-8859-1", "Sincroniza\xE7\xE3o ok",
         "Sincroniza\xC3\xA7\xC3\xA3o ok"},
        {"text/html; charset=windows-1252", "\x80 \x93x\x94",
         "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
        {"text/html; charset=utf-8", "a\xC3\xA7\xC3\xA3o", "a\xC3\xA7\xC3\xA3o"},
        {"text/html", "a\xFF", "a\xEF\xBF\xBD"},
    };
    for (const auto& [contentType, bytes, text] : cases) {
        standin().setReply(Reply::fixed(200, bytes, contentType));
        EXPECT_EQ(trustedPost(url("/")).body(), text) << contentType;
    }

    // The cap is 1048576 bytes. A reply of exactly that size is whole, with truncated=0. A
    // 3145728-byte reply is cut to 1048576, with truncated=1, and the status still 200.
    constexpr std::size_t kCap = 1024 * 1024;
    standin().setReply(Reply::fixed(200, std::string(kCap, 'a')));
    const Result whole = trustedPost(url("/"));
    EXPECT_EQ(whole.values.at("truncated"), "0");
    EXPECT_EQ(whole.values.at("bodySize"), std::to_string(kCap));
    standin().setReply(Reply::fixed(200, std::string(3 * kCap, 'b')));
    const Result cut = trustedPost(url("/"));
    EXPECT_EQ(cut.values.at("status"), "200");
    EXPECT_EQ(cut.values.at("truncated"), "1");
    EXPECT_EQ(cut.values.at("bodySize"), std::to_string(kCap));
}

TEST_F(WinHttpClientTest, ProbeChecksTheServerWithoutSendingABody) {
    EXPECT_EQ(trustedPost(url("/app.php"), {"--probe"}).values.at("probe"), "ok");
    // Without --cafile the probe fails the same certificate check as a post does.
    EXPECT_THAT(post(url("/app.php"), {"--probe"}).error(), HasSubstr("confi\xC3\xA1vel"));
    // The probe stops between the handshake and the request: not even the
    // request line reaches the server.
    for (const auto& request : standin().requests()) {
        EXPECT_TRUE(request.body.empty()) << request.body;
        EXPECT_TRUE(request.formFields.empty());
    }
    // requestHeads records even requests without a body, so an empty list means no request line
    // arrived. heads[0] is only read when the check fails, so the list is non-empty there.
    EXPECT_TRUE(standin().requestHeads().empty()) << standin().requestHeads()[0].target;
}

// A server whose chain does not reach the cafile gets nothing: no request
// line, no header (the path carries the shop's CNPJ), no body.
TEST_F(WinHttpClientTest, AServerTheCafileDoesNotVouchForReceivesNothing) {
    const std::string otherCa = caFile();
    startStandin("localhost");
    const std::string path = "/12345678000199/api_vendas.php";
    // Three cases: a form-encoded body, a 16 KiB body, and a probe. None of them may reach the
    // server.
    const std::vector<std::string> cases[] = {
        {"--body", "json=%7B%7D&email=loja%40exemplo.com.br"},
        {"--body", std::string(16 * 1024, 'x')},
        {"--probe"},
    };
    // options is taken by copy, so appending --cafile never changes the cases array.
    for (std::vector<std::string> options : cases) {
        options.insert(options.end(), {"--cafile", otherCa});
        EXPECT_THAT(post(url(path), options).error(),
                    HasSubstr("n\xC3\xA3o chega a um certificado do cafile"));
    }
    const auto heads = standin().requestHeads();
    EXPECT_TRUE(heads.empty()) << heads.size() << " request(s) arrived, first " << heads[0].target;
    // The recording sees what a trusted post sends.
    ASSERT_EQ(trustedPost(url(path), {"--body", "corpo"}).exitCode, 0);
    EXPECT_EQ(standin().requestHeads().size(), 1u);
}

}  // namespace
}  // namespace corvexa::wine
