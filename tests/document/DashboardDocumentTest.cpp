/*
 * Builds the dashboard document with GerarJSON from a small fixture database and checks it several
 * ways: against a stored expected file character for character, against the member tree, with both
 * source switches off, on an empty database, against the sample document, and with tables missing.
 * SyncSide ties the pieces together: one connection, a shared query qryAux and the Consultas
 * metrics, all reading through that connection. A fixed clock makes the figures for the current
 * day and month independent of when the test runs. Build failures go to a MemoryLog, whose lines
 * the tests inspect.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "core/LogSink.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "document/GerarJSON.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"
#include "tests/support/DatabaseSuite.h"
#include "tests/support/JsonTree.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::document {
namespace {

using testing::JsonValue;

// The fixed moment every SyncSide clock reports; the fixture rows are spread around it, some on
// the same day and month and some in earlier or later months.
const DateTime kNow{2026, 6, 15, 10, 0, 0, 0};

// Rows chosen so that most members carry a figure of their own. The figures
// they give are worked out in make_expected_dashboard.py, which also wrote
// expected-dashboard.json from the layout rules.
const char* const kFixtureRows[] = {
    "insert into usuarios values (1, 'maria', 'S')",
    "insert into usuarios values (2, 'bruno', 'S')",
    "insert into usuarios values (3, 'carla', 'N')",

    "insert into pessoa values (1, 'Ana', 'S', 'S', 'N')",
    "insert into pessoa values (2, 'Beto', 'S', 'S', 'S')",
    "insert into pessoa values (3, 'Caio', 'S', 'S', 'N')",
    "insert into pessoa values (4, 'Duda', 'N', 'S', 'S')",
    "insert into pessoa values (5, 'Eva', 'S', 'N', 'S')",
    "insert into pessoa values (6, 'Fabio', 'S', 'N', 'S')",
    "insert into pessoa values (7, 'Gil', 'S', 'S', 'N')",

    "insert into produto values (1, 'TV 42\"', 100.00, 'S', 'S', 2, 5)",
    "insert into produto values (2, 'Pão Francês', 0.50, 'S', 'S', 100, 10)",
    "insert into produto values (3, 'Café', 3.00, 'S', 'N', 0, 1)",

    // codigo, data_emissao, hora, total, situacao, flag_nfce, lote, fk_caixa, fk_usuario
    "insert into vendas_master values (101, '2026-06-15', '09:10:00', 154.50, 'F', 'N', 7, 1, 1)",
    "insert into vendas_master values (102, '2026-06-03', '11:00:00', 10.00, 'F', 'N', 7, 1, 1)",
    "insert into vendas_master values (103, '2026-06-05', '12:00:00', 5.00, 'C', 'N', 7, 1, 1)",
    "insert into vendas_master values (104, '2026-03-08', '15:00:00', 140.00, 'F', 'N', 3, 2, 2)",
    "insert into vendas_master values (105, '2026-02-14', '16:00:00', 10.00, 'C', 'N', 3, 2, 2)",

    // fkvenda, id_produto, qtd, preco, vdesconto, total, pr_custo, situacao
    "insert into vendas_detalhe values (101, 2, 10, 1.00, 0.50, 9.50, 0.50, 'F')",
    "insert into vendas_detalhe values (101, 1, 1, 150.00, 5.00, 145.00, 100.00, 'F')",
    "insert into vendas_detalhe values (102, 2, 4, 1.00, 0, 4.00, 0.50, 'F')",
    "insert into vendas_detalhe values (102, 2, 6, 1.00, 0, 6.00, 0.50, 'F')",
    "insert into vendas_detalhe values (103, 2, 5, 1.00, 0, 5.00, 0.50, 'C')",
    "insert into vendas_detalhe values (104, 1, 1, 140.00, 0, 140.00, 100.00, 'F')",

    // codigo, vendas_master, id_forma, tipo, total, valor, situacao
    "insert into vendas_fpg values (1, 101, 1, 'D', 50.00, 54.50, 'F')",
    "insert into vendas_fpg values (2, 101, 2, 'C', 100.00, 100.00, 'F')",
    "insert into vendas_fpg values (3, 101, 3, 'I', 4.50, 4.50, 'F')",
    "insert into vendas_fpg values (4, 101, 4, 'E', 7.00, 0, 'F')",
    "insert into vendas_fpg values (5, 102, 4, 'E', 10.00, 10.00, 'F')",
    "insert into vendas_fpg values (6, 101, 5, 'T', 12.25, 12.25, 'F')",
    "insert into vendas_fpg values (7, 101, 6, 'R', 3.00, 3.00, 'F')",
    "insert into vendas_fpg values (8, 101, 7, 'Q', 1.00, 1.00, 'C')",

    // fk_venda, data_emissao, total, situacao
    "insert into nfce_master values (null, '2026-01-10', 100.00, 'T')",
    "insert into nfce_master values (null, '2026-03-05', 250.25, 'T')",
    "insert into nfce_master values (101, '2026-06-15', 80.40, 'T')",
    "insert into nfce_master values (null, '2026-02-11', 33.30, 'C')",
    "insert into nfce_master values (null, '2026-06-02', 12.00, 'O')",

    // codigo, numero, nome, data_emissao, total, situacao, importou, fk_usuario
    "insert into nfe_master values (1, '1', 'Cliente A', '2026-01-20', 50.50, 'T', 'N', 1)",
    "insert into nfe_master values (2, '2', 'Cliente B', '2026-04-01', 70.00, 'O', 'N', 1)",
    "insert into nfe_master values (3, '3', 'Cliente C', '2026-05-10', 200.00, 'F', 'N', 1)",
    "insert into nfe_master values (4, '4', 'Cliente D', '2026-06-15', 290.00, '2', 'N', 2)",
    "insert into nfe_master values (5, '5', 'Cliente E', '2026-06-10', 45.00, '3', 'N', 1)",
    "insert into nfe_master values (6, '6', 'Cliente F', '2026-02-14', 20.00, 'C', 'N', 1)",

    // fknfe, id_produto, qtd, preco, desconto, total
    "insert into nfe_detalhe values (4, 1, 2, 150.00, 10.00, 290.00)",
    "insert into nfe_detalhe values (5, 2, 3, 15.00, 0, 45.00)",

    // emissao, entrada, saida
    "insert into caixa values ('2026-01-15', 1000.00, 200.00)",
    "insert into caixa values ('2026-06-01', 500.00, 125.50)",
    "insert into caixa values ('2026-06-20', 0, 50.00)",
    "insert into caixa values ('2026-04-30', 100.00, 350.00)",

    // codigo, fkcliente, id_vendedor, doc, historico, valor, vrecebido, dtvencimento,
    // data_recebimento, situacao
    "insert into creceber values (1, 1, null, 'R1', '', 300.00, null, '2026-06-10', null, 'A')",
    "insert into creceber values (2, 2, null, 'R2', '', 150.00, 150.00, '2026-06-20', "
    "'2026-06-12', 'R')",
    "insert into creceber values (3, 3, null, 'R3', '', 80.00, 75.00, '2026-05-05', "
    "'2026-06-01', 'R')",
    "insert into creceber values (4, 1, null, 'R4', '', 400.00, null, '2026-08-15', null, 'A')",
    "insert into creceber values (5, 2, null, 'R5', '', 60.00, 0, '2026-06-25', '2026-06-14', "
    "'R')",

    // codigo, fkfornece, doc, historico, valor, dtvencimento, data_pagamento, situacao
    "insert into cpagar values (1, 5, 'P1', '', 220.00, '2026-06-05', '2026-06-05', 'P')",
    "insert into cpagar values (2, 5, 'P2', '', 90.00, '2026-06-01', null, 'A')",
    "insert into cpagar values (3, 6, 'P3', '', 45.75, '2026-07-10', null, 'A')",
    "insert into cpagar values (4, 6, 'P4', '', 500.00, '2026-02-10', '2026-02-09', 'P')",
    "insert into cpagar values (5, 2, 'P5', '', 12.34, '2026-06-15', null, 'A')",

    // codigo, descricao, tipo, situacao, data_abertura, id_usuario, lote
    "insert into contas values (1, 'CAIXA 01', 'S', 'A', '2026-06-01', 1, 7)",
    "insert into contas values (2, 'CAIXA 02', 'S', 'F', '2026-03-01', 2, 3)",

    // lote, id_usuario, historico, hora, entrada, saida
    "insert into contas_movimento values (7, 1, 'ABERTURA DE CAIXA', '08:30:00', 200.00, 0)",
    "insert into contas_movimento values (7, 1, 'VENDA', '09:10:00', 154.50, 0)",
    "insert into contas_movimento values (7, 1, 'SANGRIA', '09:30:00', 0, 40.00)",
    "insert into contas_movimento values (7, 2, 'VENDA', '09:45:00', 999.00, 0)",
};

// Reads a source-tree file in binary mode so the bytes compare unchanged. A missing file gives an
// empty string, which the callers assert against.
std::string readFile(const std::string& relative) {
    std::ifstream in(testing::sourceFile(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where two one-line texts part, with the surroundings made visible.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    // Skips the common prefix. Texts that are equal all the way through give an empty string,
    // which is what the test expects.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    if (at == expected.size() && at == actual.size()) {
        return "";
    }
    auto visible = [&](const std::string& s) {
        // Shows up to 60 characters before the point of difference and 120 in all, taken from both
        // texts at the same offset, with tabs written as \t so whitespace differences show.
        // Example: a difference at offset 100 prints characters 40 through 159 of each text.
        const std::size_t from = at > 60 ? at - 60 : 0;
        std::string out;
        for (char c : s.substr(from, 120)) {
            out += c == '\t' ? std::string("\\t") : std::string(1, c);
        }
        return out;
    };
    return "first difference at offset " + std::to_string(at) + "\n expected: ..." +
           visible(expected) + "\n actual:   ..." + visible(actual);
}

// One month-series object: twelve numeric members named after the months, spelled as the
// document's member table spells them.
std::string series() {
    return "{janeiro:n,feveiro:n,marco:n,abril:n,maio:n,junho:n,julho:n,agosto:n,setembro:n,"
           "outubro:n,novembro:n,dezembro:n}";
}

// The member tree of the document, written from its member table.
std::string expectedShape(const std::string& caixasAbertos) {
    // caixasAbertos is passed in because the fixture gives one open register while an empty
    // database gives an empty list. topProdutos always has six slots.
    const std::string s = series();
    const std::string produto = "{produto:s,quantidade:s}";
    return "{notasFiscais:{TotalEnviadas:" + s + ",TotalCanceladas:" + s +
           ",TotalContigencia:" + s + "},vendas:{canceladas:" + s + ",concluidas:" + s +
           "},f_pagamentos:{dinheiro:n,credito:n,debito:n,pix:n,prazo:n},caixa:{saldo:" + s +
           ",entradas:" + s + ",saidas:" + s +
           ",saldoAtual:n,EntradaAtual:n,SaidaAtual:n},"
           "cadastros:{produtos:s,clientes:s,usuarios:s,fornecedores:s},contasReceber:{receber:" +
           s + ",recebidas:" + s +
           ",vencidasAtual:n,pendentesAtual:n,pagasAtual:n},contasPagar:{pagas:" + s +
           ",pendendentes:" + s +
           ",vencidasAtual:n,pendentesAtual:n,pagasAtual:n},caixasAbertos:" + caixasAbertos +
           ",topProdutos:[" + produto + "," + produto + "," + produto + "," + produto + "," +
           produto + "," + produto + "],lucrosPresumidos:{ganhos:" + s + ",perdidos:" + s +
           ",relatorioVendas:{concluidas:{valorVendas:n,quantidadeVendas:n,totalDescontos:n,"
           "totalLucros:n,TicketMedio:n,TempoMedioAtendimento:s,QuantidadeProdutosVendidos:n},"
           "canceladas:{valorVendas:n,LurosPerdidos:n,QuantidadeProdutosPerdidos:n,"
           "QuantidadeVendasPerdidas:n},diario:{vendasDia:n,lucroDia:n},vendasUsuarios:[{"
           "usuario:s,totalVendas:s,comissoes:s,quantidadeVendas:n,quantidadeProdutos:n,"
           "tempoAtendimento:s}]}}}";
}

// The shape of a list holding one open-register entry.
const std::string kOneRegister =
    "[{usuario:s,horaAbertura:s,dataAbertura:s,saldoInicial:n,saldoAtual:n,Entradas:n,"
    "saidas:n,dinheiro:n,credito:n,debito:n,cheque:n,convenio:n,vRefeicao:n,vCombustivel:n}]";

// What the sync run holds: the connection, the shared query, the metrics.
struct SyncSide {
    // Members are built in declaration order, so clock and connection exist before qryAux and
    // consultas are given them.
    SyncSide(const testing::TestDatabase& database, metrics::MetricOptions options)
        : connection(testing::testClient(), database.settings()),
          qryAux(connection),
          consultas(connection, clock, options) {}
    // Each call builds a new document from the current database through the shared query, logging
    // any failure to log.
    std::string document() { return GerarJSON(consultas, qryAux, log).value(); }

    FixedClock clock{kNow};
    db::Connection connection;
    db::Query qryAux;
    metrics::Consultas consultas;
    MemoryLog log;
};

// Sales and NFe sources on, quality off. The test that switches both sources off uses a default
// MetricOptions instead.
const metrics::MetricOptions kBothSources{.sincVendas = true, .sincNFe = true, .qualidade = false};

class DashboardDocumentTest : public testing::DatabaseSuite<DashboardDocumentTest> {
public:
    static constexpr const char* kDatabaseName = "document";
    static void fillDatabase(testing::TestDatabase& db) {
        for (const char* row : kFixtureRows) {
            // Rows go in as listed, so each master row comes before the detail rows that name it.
            db.execute(row);
        }
    }

protected:
};

TEST_F(DashboardDocumentTest, WholeDocumentMatchesTheLayoutCharacterForCharacter) {
    SyncSide run(*database, kBothSources);
    const std::string document = run.document();
    const std::string expected = readFile("tests/document/expected-dashboard.json");
    ASSERT_FALSE(expected.empty());

    // An empty result means an exact match; otherwise the message shows where the two texts part.
    EXPECT_EQ(firstDifference(expected, document), "");
    // A successful build writes no log lines.
    EXPECT_TRUE(run.log.lines.empty());
    EXPECT_FALSE(run.qryAux.active()) << "the shared query is closed after a build";
}

TEST_F(DashboardDocumentTest, ParsesToTheMemberTreeOfTheTable) {
    SyncSide run(*database, kBothSources);
    const JsonValue document = testing::parseJson(run.document());

    // The quote in a product name and the accented name are escaped in the JSON text and come back
    // unchanged once parsed.
    EXPECT_EQ(testing::shapeOf(document), expectedShape(kOneRegister));
    // Escaped on the way in, the texts come back as stored.
    EXPECT_EQ(document["topProdutos"][0]["produto"].text, "Pão Francês");
    EXPECT_EQ(document["topProdutos"][1]["produto"].text, "TV 42\"");
    EXPECT_EQ(document["topProdutos"][5]["produto"].text, "TV 42\"");
    EXPECT_EQ(document["caixasAbertos"][0]["usuario"].text, "maria");
}

TEST_F(DashboardDocumentTest, WithBothSourcesOffTheDocumentStillParses) {
    // With both switches off the member tree stays the same, so the document's layout does not
    // depend on these options.
    SyncSide run(*database, metrics::MetricOptions{});
    const std::string text = run.document();
    ASSERT_TRUE(run.log.lines.empty()) << run.log.lines.back();

    const JsonValue document = testing::parseJson(text);
    EXPECT_EQ(testing::shapeOf(document), expectedShape(kOneRegister));
    // Top products read the sales tables whatever the switches say.
    EXPECT_EQ(document["topProdutos"][0]["produto"].text, "Pão Francês");
}

TEST(EmptyErpDocumentTest, NoOpenRegisterGivesAnEmptyArrayAndEmptyProducts) {
    testing::TestDatabase database("document_empty");
    SyncSide run(database, kBothSources);
    const std::string text = run.document();
    ASSERT_TRUE(run.log.lines.empty()) << run.log.lines.back();

    // The exact spacing written for an empty list: "[ ]" with an inner space, followed directly by
    // the product list.
    EXPECT_NE(text.find("\"caixasAbertos\": [ ], \"topProdutos\": [{ "), std::string::npos);
    const JsonValue document = testing::parseJson(text);
    EXPECT_EQ(testing::shapeOf(document), expectedShape("[]"));
    // Even with no sales, all six product slots are present, holding empty texts.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(document["topProdutos"][i]["produto"].text, "");
        EXPECT_EQ(document["topProdutos"][i]["quantidade"].text, "");
    }
}

// The JSON panel starts with this sample before the first run.
TEST(SampleDocumentTest, SampleHasTheMemberTreeOfTheDocument) {
    // The sample must keep the layout of a real document so the panel reads it the same way.
    const std::string text = readFile("resources/sample-dashboard.json");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(testing::shapeOf(testing::parseJson(text)), expectedShape(kOneRegister));
}

// Tables disappear one by one, each failing earlier in the build than the
// one before: after the payables (the register list), in the payables, and
// in the report refresh that comes before any member.
TEST(FailedDocumentTest, MissingTableGivesNoTextAndTwoLogLines) {
    testing::TestDatabase database("document_failure");
    MemoryLog log;
    // The earlier line shows that a failure appends to an existing log rather than replacing it;
    // before records the line count for each case.
    log.append("earlier line");

    struct Case {
        const char* table;
        bool queryLeftOnPayables;
    };
    // The drops accumulate in one database, so each later case also lacks the tables dropped
    // before it.
    const Case cases[] = {{"contas", true}, {"cpagar", false}, {"vendas_detalhe", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        database.execute(std::string("drop table ") + c.table);

        // A new SyncSide per case gives a new connection that sees the table just dropped.
        SyncSide run(database, kBothSources);
        const std::size_t before = log.lines.size();
        const std::optional<std::string> text = GerarJSON(run.consultas, run.qryAux, log);

        EXPECT_FALSE(text.has_value()) << *text;
        // Exactly two lines per failure: a header carrying the clock's fixed time, then the
        // engine's error message.
        ASSERT_EQ(log.lines.size(), before + 2);
        EXPECT_EQ(log.lines[before], "Falha ao Criar JSON - 15/06/2026 10:00:00");
        const std::string& message = log.lines.back();
        EXPECT_NE(message.find("Table unknown"), std::string::npos) << message;
        // The message is expected to name the table in upper case, so the name is upper-cased
        // before searching for it.
        std::string upper = c.table;
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        EXPECT_NE(message.find(upper), std::string::npos) << message;
        // Only the contas case reaches the payables figures before failing; the other two fail
        // earlier.
        if (c.queryLeftOnPayables) {
            // The values are fetched as they are written: the shared query still
            // stands on the last payables figure, open, when the list fails.
            EXPECT_TRUE(run.qryAux.active());
            EXPECT_NE(run.qryAux.sql().find("from cpagar"), std::string::npos) << run.qryAux.sql();
        }
    }
}

}  // namespace
}  // namespace corvexa::document
