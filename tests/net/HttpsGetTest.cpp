// GETs of files the program fetches (the update's manifest, signature and
// installer): bytes as they came, capped, a file written only whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/FileText.h"
#include "net/HttpsClient.h"
#include "tests/support/StandinTest.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::net::testing {
namespace {

using standin::Reply;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Every request in these tests is built here: a GET of the given URL with a 20-second total
// timeout and nothing else set.
HttpRequest getOf(const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.totalTimeoutSeconds = 20;
    return request;
}

// Bytes no charset decoding may touch: a NUL, a lone Latin-1 byte, CR LF.
const std::string kBinary = std::string("MZ\0\x90\xE9\r\n\xFF", 8) + std::string(5000, '\x01');

// The fixture provides standin(), url() and trustingClient(), which every test below goes through.
class HttpsGetTest : public StandinTest {};

TEST_F(HttpsGetTest, InMemoryTheBytesComeAsTheyAreUpToTheCap) {
    standin().setReply("/a.sig", Reply::fixed(200, kBinary, "text/plain; charset=ISO-8859-1"));
    // The cap is inclusive. A cap equal to the body size, 8 + 5000 = 5008 bytes, is accepted. The
    // body must match byte for byte even though the reply announces a Latin-1 charset, so no text
    // conversion may happen.
    const HttpResponse whole = trustingClient().get(getOf(url("/a.sig")), kBinary.size());
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, kBinary);
    EXPECT_EQ(standin().requests().at(0).method, "GET");

    try {
        // One byte under, 5007, the reply is refused with an HttpError rather than cut down to the
        // cap.
        trustingClient().get(getOf(url("/a.sig")), kBinary.size() - 1);
        ADD_FAILURE() << "a reply past the cap was taken";
    } catch (const HttpError& error) {
        // The message names the cap that was passed, 5007, not the reply's size.
        EXPECT_THAT(error.what(), StartsWith("A resposta de 127.0.0.1 passa do limite de 5007 "
                                             "bytes e foi recusada: "));
    }

    // An error status is an answer, its page kept; a redirect is not followed.
    standin().setReply("/falta", Reply::fixed(404, "sem arquivo"));
    standin().setReply("/mudou", Reply::redirect(url("/a.sig")));
    const HttpResponse missing = trustingClient().get(getOf(url("/falta")), 100);
    EXPECT_EQ(missing.statusLine, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing.body, "sem arquivo");
    // The redirect is returned as its own 302 answer.
    const HttpResponse moved = trustingClient().get(getOf(url("/mudou")), 100);
    EXPECT_EQ(moved.status, 302);
    // Two requests for /a.sig, one for /falta and one for /mudou make four. Following the redirect
    // would have sent a fifth.
    EXPECT_EQ(standin().requests().size(), 4u);
}

TEST_F(HttpsGetTest, IntoAFileOnlyAWholeSuccessfulReplyIsLeft) {
    const corvexa::testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "Corvexa-Setup.exe";
    standin().setReply("/ok", Reply::fixed(200, kBinary));
    // With getToFile the bytes go to disk, and the response carries the status with an empty body.
    const HttpResponse ok = trustingClient().getToFile(getOf(url("/ok")), file, kBinary.size());
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.body.empty());
    EXPECT_EQ(readFileBytes(file), kBinary);

    // A file already there is never opened, let alone written.
    EXPECT_THROW(trustingClient().getToFile(getOf(url("/ok")), file, kBinary.size()), HttpError);
    EXPECT_EQ(readFileBytes(file), kBinary);
    // The loop below expects the file to be absent when each case starts.
    std::filesystem::remove(file);

    standin().setReply("/falta", Reply::fixed(404, "sem arquivo"));
    // The reply sends only the first 100 bytes while announcing the full 5008.
    standin().setReply("/cortado", Reply::cutShort(kBinary.substr(0, 100), kBinary.size()));
    // The port's connection is expected to be refused, which gives the "cannot connect" case.
    const RefusingPort closed;
    struct Case {
        const char* what;
        std::string url;
        std::uint64_t cap;
        const char* message;  // empty: an answer, not an error
    };
    const Case cases[] = {
        {"error status", url("/falta"), 1000, ""},
        {"past the cap", url("/ok"), kBinary.size() - 1, "passa do limite de 5007 bytes"},
        {"cut short", url("/cortado"), kBinary.size(), "caiu no meio da troca"},
        {"refused", "https://127.0.0.1:" + std::to_string(closed.port()) + "/x", 1000,
         "N\xC3\xA3o foi poss\xC3\xADvel conectar"},
    };
    // Only the 404 case may return: its page is reported in the response, never written to disk.
    // Every other case must throw with its message. In every case the target file must not exist
    // afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const HttpResponse answer = trustingClient().getToFile(getOf(c.url), file, c.cap);
            EXPECT_STREQ(c.message, "");
            EXPECT_EQ(answer.status, 404);
            EXPECT_EQ(answer.body, "sem arquivo");
        } catch (const HttpError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_STRNE(c.message, "");
        }
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

}  // namespace
}  // namespace corvexa::net::testing
