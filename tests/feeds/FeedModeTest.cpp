/*
 * Checks how runFeeds chains the feeds: which groups run and in what order, what each logs on
 * success, on an empty result, on a database error and on a failed request, and how many failures
 * it returns. kAllFeeds lists the eleven feeds in calling order with the start of each kind of
 * line. Most tests compare log.lines and the recorded targets against it index by index.
 * Unreachable or silent hosts use short time-outs, and past a set number of failures the later
 * feeds are skipped with a line saying so.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "FeedFixture.h"
#include "db/DbError.h"
#include "net/HttpsClient.h"

namespace corvexa::feeds::testing {
namespace {

// Every feed in calling order with its endpoint and the start of each kind of
// line it writes.
struct FeedLines {
    // The file name after the company segment.
    const char* endpoint;
    // Followed by "OK" on success, or by the start of the reply when that is long.
    const char* success;
    // The whole line when there is nothing to send; null for the cash feed, which posts even with
    // no rows.
    const char* empty;
    // Start of the line when the database query fails before any request.
    const char* errorBefore;
    // Start of the line when the request itself fails.
    const char* errorRequest;
};

// Groups of two, three and six feeds, in the order runFeeds calls them.
const std::vector<FeedLines> kAllFeeds = {
    {"api_pagar.php", "A PAGAR ", "Tabela Pagar vazia.", "Erro A PAGAR: ", "Erro A PAGAR: "},
    {"api_receber.php", "RECEBER ", "Tabela Pagar Receber.", "Erro RECEBER: ", "Erro RECEBER: "},
    {"api_produto_mais.php", "PRODUTO MAIS ", "Nenhum Produto encontrado.",
     "Erro geral PRODUTO MAIS: ", "Erro PRODUTO MAIS: "},
    {"api_qualidade.php", "QUALDIDADE ", "Nenhum Qualidade encontrado.", "Erro na QUALIDADE ",
     "Erro na QUALIDADE "},
    {"api_compras.php", "COMPRAS ", "Tabela compras vazia.", "Erro COMPRAS: ", "Erro COMPRAS: "},
    {"api_abertura_caixa.php", "CAIXA : ", nullptr,
     "Erro geral ao consultar movimentação de caixa: ", "Erro CAIXA: "},
    {"api_lucro.php", "LUCRO", "Lucro não encontrado.", "Erro LUCRO: ", "Erro LUCRO: "},
    {"api_nfce.php", "nfce ", "Tabela Forma fiscal vazia.", "Erro nfce: ", "Erro nfce: "},
    {"api_forma.php", "FORMA ", "Tabela Forma não fiscal vazia.", "Erro FORMA: ", "Erro FORMA: "},
    {"api_vendas.php", "VENDAS ", "Nenhum CANCELADOS encontrado.", "CANCELADO ", "CANCELADO "},
    {"api_vendas_fiscal.php", "NFE ", "Nenhum VENDA NFE encontrado.", "FISCAL ", "FISCAL "},
};

class FeedModeTest : public FeedTest {
protected:
    // Time-outs of seconds, so that a silent host costs seconds.
    FeedContext quickContext() {
        FeedContext c = context();
        c.timeouts = {2, 2, 1};
        return c;
    }

    // Targets in the order the server received them.
    std::vector<std::string> targets() {
        std::vector<std::string> out;
        for (const auto& request : standin().requests())
            out.push_back(request.target);
        return out;
    }
};

// With all three groups ticked, every feed posts once in kAllFeeds order and none fails.
TEST_F(FeedModeTest, TheTickedGroupsRunInTheirFixedOrder) {
    oneRowPerFeed();

    EXPECT_EQ(runFeeds(context(true, true, true), tools()), 0u);

    std::vector<std::string> expectedTargets;
    std::vector<std::string> expectedLines;
    for (const auto& feed : kAllFeeds) {
        expectedTargets.push_back(path(feed.endpoint));
        expectedLines.push_back(std::string(feed.success) + "OK");
    }
    EXPECT_EQ(targets(), expectedTargets);
    EXPECT_EQ(log.lines, expectedLines);

    // Each group alone posts only its own endpoints, in order; with none ticked nothing is posted
    // or logged.
    const struct {
        bool pagarReceber, qualidade, vendasApp;
        std::vector<std::string> endpoints;
    } groups[] = {
        {false, false, false, {}},
        {true, false, false, {"api_pagar.php", "api_receber.php"}},
        {false, true, false, {"api_produto_mais.php", "api_qualidade.php", "api_compras.php"}},
        {false,
         false,
         true,
         {"api_abertura_caixa.php", "api_lucro.php", "api_nfce.php", "api_forma.php",
          "api_vendas.php", "api_vendas_fiscal.php"}},
    };
    for (const auto& group : groups) {
        // Cleared per group, so each check sees only that run.
        standin().clearRequests();
        log.lines.clear();
        runFeeds(context(group.pagarReceber, group.qualidade, group.vendasApp), tools());
        std::vector<std::string> expected;
        for (const auto& endpoint : group.endpoints)
            expected.push_back(path(endpoint));
        EXPECT_EQ(targets(), expected);
        EXPECT_EQ(log.lines.size(), group.endpoints.size());
    }
}

// With empty tables each feed logs its empty message and posts nothing, except the cash feed,
// which still posts and succeeds.
TEST_F(FeedModeTest, EmptyResultsWriteTheEmptyMessageAndSendNothing) {
    EXPECT_EQ(runFeeds(context(), tools()), 0u) << "nothing to send is no failure";

    std::vector<std::string> expectedLines;
    for (const auto& feed : kAllFeeds) {
        expectedLines.push_back(feed.empty ? feed.empty : std::string(feed.success) + "OK");
    }
    EXPECT_EQ(log.lines, expectedLines);
    EXPECT_EQ(targets(), (std::vector<std::string>{path("api_abertura_caixa.php")}));
}

TEST_F(FeedModeTest, ErrorStatusesGiveTheErrorLineAndTheNextFeedsRun) {
    oneRowPerFeed();
    standin().setReply(path("api_produto_mais.php"), standin::Reply::fixed(500, "falhou\nde novo"));
    standin().setReply(path("api_compras.php"), standin::Reply::fixed(500, "falhou"));
    standin().setReply(path("api_vendas.php"), standin::Reply::fixed(404, "sumiu"));

    // Three feeds got an error status, so three failures, yet every feed still posted once.
    EXPECT_EQ(runFeeds(context(), tools()), 3u);

    ASSERT_EQ(log.lines.size(), kAllFeeds.size());
    // The reply on one line: a log line never spans two.
    EXPECT_EQ(log.lines[2],
              "Erro HTTP PRODUTO MAIS: HTTP/1.1 500 Internal Server Error - falhou de novo");
    // The feed right after a failed one runs normally.
    EXPECT_EQ(log.lines[3], "QUALDIDADE OK");
    // Unlike the line two above, this one carries only the status line, not the reply text.
    EXPECT_EQ(log.lines[4], "Erro COMPRAS: HTTP/1.1 500 Internal Server Error");
    // The sales feed's error line uses its own start, not an "Erro" one.
    EXPECT_EQ(log.lines[9], "CANCELADO HTTP/1.1 404 Not Found");
    EXPECT_EQ(log.lines[10], "NFE OK");
    EXPECT_EQ(standin().requests().size(), kAllFeeds.size());
}

// With an empty base address each URL is only the path; the client rejects it and each feed logs
// the client's message after its request prefix, with nothing reaching the server.
TEST_F(FeedModeTest, AnEmptyBaseAddressFailsEachFeedWithItsRequestLine) {
    oneRowPerFeed();
    baseAddress = "";

    EXPECT_EQ(runFeeds(context(), tools()), kAllFeeds.size());

    ASSERT_EQ(log.lines.size(), kAllFeeds.size());
    for (std::size_t i = 0; i < kAllFeeds.size(); ++i) {
        // The message is the client's own for that address.
        std::string message;
        // Posts the same bare path directly to get the message the feed should log.
        try {
            net::HttpRequest request;
            request.url = path(kAllFeeds[i].endpoint);
            net::HttpsClient().post(request);
        } catch (const net::HttpError& e) {
            message = e.what();
        }
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(log.lines[i], kAllFeeds[i].errorRequest + message);
    }
    EXPECT_TRUE(standin().requests().empty());
}

// A connection to a database file that does not exist fails every feed before its request, with
// its early prefix and the database's own message.
TEST_F(FeedModeTest, ADatabaseFailureGivesEachFeedItsEarlyErrorLine) {
    db::ConnectionSettings missing = database->settings();
    missing.path += ".missing";
    db::Connection broken(corvexa::testing::testClient(), missing);
    db::Query brokenQuery(broken);
    metrics::Consultas brokenConsultas(broken, clock, {});
    std::string message;
    // Opening the broken connection directly gives the exact message the feeds should log.
    try {
        broken.open();
    } catch (const db::DbError& e) {
        message = e.what();
    }
    ASSERT_FALSE(message.empty());

    // The fixture's tools are swapped for ones built on the broken connection.
    EXPECT_EQ(runFeeds(context(), FeedTools{brokenQuery, brokenConsultas, log, clock}),
              kAllFeeds.size());

    ASSERT_EQ(log.lines.size(), kAllFeeds.size());
    for (std::size_t i = 0; i < kAllFeeds.size(); ++i) {
        EXPECT_EQ(log.lines[i], kAllFeeds[i].errorBefore + message);
    }
    EXPECT_TRUE(standin().requests().empty());
}

// Covers a refused port, a port that never completes the TLS handshake, a certificate left
// untrusted because no CA file is given, and a name that does not resolve. In each case the first
// feed tries and logs its own reason. The other ten log that the host was not reached, naming it.
TEST_F(FeedModeTest, AHostThatCannotBeReachedIsTriedOnceAndEachLaterFeedSaysSo) {
    oneRowPerFeed();
    const net::testing::RefusingPort closed;
    const net::testing::SilentPort silent;
    ASSERT_NE(closed.port(), 0);
    ASSERT_NE(silent.port(), 0);
    const auto local = [](int port) {
        return "https://127.0.0.1:" + std::to_string(port) + "/api";
    };
    struct Case {
        const char* what;
        std::string base;
        std::string caFile;
        std::string host;
    };
    const Case cases[] = {
        {"refused", local(closed.port()), caFile(), "127.0.0.1"},
        {"no TLS handshake", local(silent.port()), caFile(), "127.0.0.1"},
        {"untrusted certificate", standin().baseUrl(), "", "127.0.0.1"},
        {"name not found", "https://host-que-nao-existe.invalid/api", caFile(),
         "host-que-nao-existe.invalid"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        baseAddress = c.base;
        FeedContext sent = quickContext();
        sent.caFile = c.caFile;

        EXPECT_EQ(runFeeds(sent, tools()), kAllFeeds.size()) << c.what;

        ASSERT_EQ(log.lines.size(), kAllFeeds.size()) << c.what;
        // The first line gives the real reason, not the skip message.
        EXPECT_EQ(log.lines[0].find("não enviado"), std::string::npos)
            << c.what << ": the first feed is tried and says why it failed: " << log.lines[0];
        // Each line says which feed it is about: each has a start of its own.
        std::set<std::string> prefixes;
        // Each line starts with its feed's request prefix, and no two feeds share one, so a skip
        // line still names its feed.
        for (std::size_t i = 0; i < kAllFeeds.size(); ++i) {
            EXPECT_NE(std::string(kAllFeeds[i].errorRequest), "") << kAllFeeds[i].endpoint;
            EXPECT_EQ(log.lines[i].rfind(kAllFeeds[i].errorRequest, 0), 0u) << log.lines[i];
            EXPECT_TRUE(prefixes.insert(kAllFeeds[i].errorRequest).second) << log.lines[i];
        }
        // From the second feed on, the skip message names the host of the base address.
        for (std::size_t i = 1; i < kAllFeeds.size(); ++i) {
            EXPECT_EQ(log.lines[i], kAllFeeds[i].errorRequest +
                                        std::string("não enviado: o servidor ") + c.host +
                                        " não foi alcançado nesta sincronização")
                << c.what;
        }
    }
    EXPECT_TRUE(standin().requests().empty());
}

// Every endpoint hangs for 60 seconds, far past the short time-outs: the first two feeds time out
// and the other nine are skipped without posting.
TEST_F(FeedModeTest, AHostThatTakesRequestsButAnswersNoneIsGivenUpAfterTwo) {
    oneRowPerFeed();
    standin().setReply(standin::Reply::hang(std::chrono::seconds(60)));

    EXPECT_EQ(runFeeds(quickContext(), tools()), kAllFeeds.size());

    // Only two requests reached the server.
    EXPECT_EQ(targets(),
              (std::vector<std::string>{path("api_pagar.php"), path("api_receber.php")}));
    ASSERT_EQ(log.lines.size(), kAllFeeds.size());
    EXPECT_NE(log.lines[0].find("timed out"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("timed out"), std::string::npos) << log.lines[1];
    for (std::size_t i = 2; i < kAllFeeds.size(); ++i) {
        EXPECT_EQ(
            log.lines[i],
            kAllFeeds[i].errorRequest +
                std::string("não enviado: o servidor 127.0.0.1 não respondeu a 2 envios seguidos"));
    }
}

// Time-outs separated by an answered error do not add up: two silences that are not consecutive
// leave the later feeds running.
TEST_F(FeedModeTest, SlowEndpointsAloneDoNotStopTheFeedsAfterThem) {
    oneRowPerFeed();
    // Silent, answered with an error, silent: never two silences in a row.
    standin().setReply(path("api_produto_mais.php"),
                       standin::Reply::hang(std::chrono::seconds(60)));
    standin().setReply(path("api_qualidade.php"), standin::Reply::fixed(500, "falhou"));
    standin().setReply(path("api_compras.php"), standin::Reply::hang(std::chrono::seconds(60)));

    // Two time-outs and one 500, so three failures.
    EXPECT_EQ(runFeeds(quickContext(), tools()), 3u);

    std::vector<std::string> everyFeed;
    for (const auto& feed : kAllFeeds)
        everyFeed.push_back(path(feed.endpoint));
    EXPECT_EQ(targets(), everyFeed);
    ASSERT_EQ(log.lines.size(), kAllFeeds.size());
    EXPECT_NE(log.lines[2].find("timed out"), std::string::npos) << log.lines[2];
    EXPECT_NE(log.lines[4].find("timed out"), std::string::npos) << log.lines[4];
    // Every feed after the second time-out succeeds.
    for (std::size_t i = 5; i < kAllFeeds.size(); ++i) {
        EXPECT_EQ(log.lines[i], std::string(kAllFeeds[i].success) + "OK");
    }
}

// A feed counts as sent only when its POST, with its body, got a whole 2xx
// reply: a redirect that would repeat it as a GET without the body or send it
// to another server, and a reply cut at the cap, are failures with their
// line. A long reply reaches the log as its first 200 characters and its
// length, on one line.
TEST_F(FeedModeTest, AFeedIsSentOnlyWhenItsPostGotAWholeSuccessReply) {
    oneRowPerFeed();
    const std::string elsewhere =
        "https://localhost:" + std::to_string(standin().port()) + "/outro.php";
    struct Case {
        const char* what;
        standin::Reply reply;
        const char* said;
    };
    // Each reply is served to every endpoint, and each case's phrase must appear in every feed's
    // line.
    const Case cases[] = {
        {"301", standin::Reply::redirect(standin().baseUrl() + "/outro.php", 301, "1"),
         "redirecionamento 301"},
        {"302", standin::Reply::redirect(standin().baseUrl() + "/outro.php", 302, "1"),
         "redirecionamento 302"},
        {"303", standin::Reply::redirect("/outro.php", 303), "redirecionamento 303"},
        {"307 to another server", standin::Reply::redirect(elsewhere, 307), "outro servidor"},
        {"cut at the cap", standin::Reply::fixed(200, std::string(net::kMaxReplyBytes + 10, '1')),
         "maior que 1 MiB"},
    };
    for (const Case& c : cases) {
        standin().clearRequests();
        log.lines.clear();
        standin().setReply(c.reply);

        EXPECT_EQ(runFeeds(quickContext(), tools()), kAllFeeds.size()) << c.what;

        ASSERT_EQ(log.lines.size(), kAllFeeds.size()) << c.what;
        for (std::size_t i = 0; i < kAllFeeds.size(); ++i) {
            EXPECT_EQ(log.lines[i].rfind(kAllFeeds[i].errorRequest, 0), 0u) << log.lines[i];
            EXPECT_NE(log.lines[i].find(c.said), std::string::npos) << log.lines[i];
            // Even with the capped reply, each line stays under 400 characters.
            EXPECT_LT(log.lines[i].size(), 400u) << c.what;
        }
        const auto requests = standin().requests();
        // No redirect was followed: one POST per feed.
        EXPECT_EQ(requests.size(), kAllFeeds.size()) << c.what << ": nothing was asked again";
        for (const auto& request : requests)
            EXPECT_EQ(request.method, "POST") << c.what;
    }

    standin().clearRequests();
    log.lines.clear();
    // A 305-byte success reply: 300 'x', CR LF and "fim".
    const std::string reply = std::string(300, 'x') + "\r\nfim";
    standin().setReply(standin::Reply::fixed(200, reply));
    EXPECT_EQ(runFeeds(quickContext(), tools()), 0u);
    ASSERT_EQ(log.lines.size(), kAllFeeds.size());
    for (std::size_t i = 0; i < kAllFeeds.size(); ++i) {
        // The success line keeps the first 200 characters, then an ellipsis and the full length,
        // 305 bytes, so the CR LF never reaches the log.
        EXPECT_EQ(log.lines[i], kAllFeeds[i].success + std::string(200, 'x') + "… (resposta de " +
                                    std::to_string(reply.size()) + " bytes)");
    }
}

}  // namespace
}  // namespace corvexa::feeds::testing
