/*
 * Tests the cash register feed, which reads open registers from the database, posts them as one
 * JSON document to api_abertura_caixa.php, and logs one line per send. FeedTest provides run() for
 * seeding rows, send() for triggering a feed, and a test server that records requests and can be
 * given replies. It also provides the captured log lines. The cases cover no registers, two
 * registers with escaping and missing dates, an HTTP failure and a failing query.
 */
#include <gtest/gtest.h>

#include <string>

#include "FeedFixture.h"
#include "feeds/CaixaFeed.h"

namespace corvexa::feeds::testing {
namespace {

class CaixaFeedTest : public FeedTest {};

// Even with no open register, the feed still sends a request carrying an empty list. It is UTF-8
// JSON over TLS 1.2, and the log line is plain OK.
TEST_F(CaixaFeedTest, NoOpenRegisterStillPostsTheEmptyList) {
    send(Feed::consultarMovimentacaoCaixa);

    const auto request = onlyRequest();
    EXPECT_EQ(request.target, path("api_abertura_caixa.php"));
    EXPECT_EQ(request.body, R"({"movimentacao": []})");
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(request.tlsVersion, "TLSv1.2");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"CAIXA : OK"}));
}

// Only open registers are sent, so 30 is absent. Items are joined by a bare comma, and amounts are
// written unquoted with two decimals. The quote in the first login is escaped, and the ã is sent
// as UTF-8 bytes.
TEST_F(CaixaFeedTest, OpenRegistersAreJoinedItemTextsWithIsoDatesAndBareAmounts) {
    run("insert into usuarios (codigo, login) values (1, 'joão \"x\"')");
    // A solidus stays as it is, as in the dashboard document.
    run("insert into usuarios (codigo, login) values (2, 'ana/caixa')");
    // codigo, descricao, tipo, situacao, data_abertura, id_usuario, lote
    run("insert into contas values (10, 'Caixa 1', 'S', 'A', '2025-04-07', 1, 100)");
    // A NULL opening date and a register with no movement come out as "1899-12-30", "00:00:00" and
    // 0.00 figures.
    run("insert into contas values (20, 'Caixa 2', 'S', 'A', null, 2, 200)");
    run("insert into contas values (30, 'Fechado', 'S', 'F', '2025-04-07', 2, 300)");
    run("insert into contas_movimento values (100, 1, 'ABERTURA DE CAIXA', '08:01:15', 150.00, "
        "0)");

    send(Feed::consultarMovimentacaoCaixa);

    const std::string zeros =
        R"("saidas": 0.00, "dinheiro": 0.00, "credito": 0.00, "debito": 0.00, "cheque": 0.00, )"
        R"("convenio": 0.00, "vRefeicao": 0.00, "vCombustivel": 0.00 })";
    const std::string expected =
        "{\"movimentacao\": ["
        "{\"usuario\": \"jo\xC3\xA3o \\\"x\\\"\", \"horaAbertura\": \"08:01:15\", "
        "\"dataAbertura\": \"2025-04-07\", \"saldoInicial\": 150.00, \"saldoAtual\": 150.00, "
        "\"Entradas\": 150.00, " +
        zeros +
        ",{\"usuario\": \"ana/caixa\", \"horaAbertura\": \"00:00:00\", \"dataAbertura\": "
        "\"1899-12-30\", \"saldoInicial\": 0.00, \"saldoAtual\": 0.00, \"Entradas\": 0.00, " +
        zeros + "]}";
    // Parsing the body as JSON on top of the exact match catches any escaping that the expected
    // string itself got wrong.
    const std::string body = onlyRequest().body;
    EXPECT_EQ(body, expected);
    EXPECT_NO_THROW(corvexa::testing::parseJson(body));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"CAIXA : OK"}));
}

TEST_F(CaixaFeedTest, AFailedRequestAndAFailedDocumentHaveTheirOwnLines) {
    // A 500 reply gives an "Erro CAIXA" line carrying the status line.
    standin().setReply(path("api_abertura_caixa.php"), standin::Reply::fixed(500, "falhou"));
    send(Feed::consultarMovimentacaoCaixa);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Erro CAIXA: HTTP/1.1 500 Internal Server Error"}));

    // A register whose figures overflow the database's sum fails the whole
    // document: nothing more is sent.
    log.lines.clear();
    run("insert into usuarios (codigo, login) values (1, 'ana')");
    run("insert into contas values (10, 'Caixa 1', 'S', 'A', '2025-04-07', 1, 100)");
    run("insert into contas_movimento values (100, 1, 'X', '08:00:00', 90000000000000000.00, 0)");
    run("insert into contas_movimento values (100, 1, 'X', '08:00:00', 90000000000000000.00, 0)");
    // Calling the query directly shows it throws. send() must then log the general error line and
    // post nothing, so the only request left is the earlier 500 one.
    EXPECT_THROW(ListaCaixasAbertos_2(*consultas, *connection), std::exception);
    send(Feed::consultarMovimentacaoCaixa);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("Erro geral ao consultar movimentação de caixa: "))
        << log.lines[0];
    EXPECT_EQ(standin().requests().size(), 1u);
}

}  // namespace
}  // namespace corvexa::feeds::testing
