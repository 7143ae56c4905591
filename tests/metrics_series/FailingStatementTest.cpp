/*
 * Checks that a db::DbError from a failing statement reaches the caller of every metric method,
 * and that a later call on the same query still works. The suite builds its own database with only
 * nfce_master and vendas_master, so statements on any other table fail. The database and its
 * connection are shared by all tests of the suite. Each test gets its own clock and query and
 * builds Consultas objects through build().
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::metrics {
namespace {

// A database that holds only the NFC-e and sales tables, so every other
// statement is refused by the server.
class FailingStatement : public ::testing::Test {
protected:
    // Runs before any fixture object is constructed, so the qry member, built from *conexao, finds
    // the connection open.
    static void SetUpTestSuite() {
        database =
            std::make_unique<testing::TestDatabase>("metrics_series_partial", "WIN1252", false);
        database->execute(
            "create table nfce_master (fk_venda integer, data_emissao date, "
            "total numeric(18,2), situacao char(1))");
        database->execute(
            "create table vendas_master (codigo integer not null primary key, "
            "data_emissao date, total numeric(18,2), situacao char(1))");
        database->execute("insert into nfce_master values (1, '2026-06-10', 100.00, 'T')");
        conexao = std::make_unique<db::Connection>(testing::testClient(), database->settings());
    }
    // The connection is released before the database it was opened on.
    static void TearDownTestSuite() {
        conexao.reset();
        database.reset();
    }

    inline static std::unique_ptr<testing::TestDatabase> database;
    inline static std::unique_ptr<db::Connection> conexao;
    FixedClock relogio{DateTime{2026, 6, 15, 10, 0, 0, 0}};
    // Built per test on the shared connection. Every Consultas of a test runs on this one query,
    // which TheNextCallStartsAfresh relies on.
    db::Query qry{*conexao};
    // The metrics of one build with these switches, on the shared query.
    Consultas build(MetricOptions options) { return Consultas{*conexao, relogio, options}; }
};

TEST_F(FailingStatement, ReachesTheCaller) {
    // All three switches on, so each method reaches at least one table absent here.
    Consultas consultas = build(MetricOptions{true, true, true});
    const TMes jun = TMes::tmjunho;
    struct Caso {
        const char* nome;
        std::function<std::string()> chamada;
    };
    const Caso casos[] = {
        // The NFC-e half runs; the NF-e half fails and takes it along.
        {"NFsTotalMes", [&] { return consultas.NFsTotalMes(qry, jun, "T"); }},
        {"VendasTotalMes", [&] { return consultas.VendasTotalMes(qry, jun, "F"); }},
        {"CXSaldoMes", [&] { return consultas.CXSaldoMes(qry, jun); }},
        {"CXEntradaMes", [&] { return consultas.CXEntradaMes(qry, jun); }},
        {"CXSaidaMes", [&] { return consultas.CXSaidaMes(qry, jun); }},
        {"TotalCReceber", [&] { return consultas.TotalCReceber(qry, jun); }},
        {"TotalCRecebidas", [&] { return consultas.TotalCRecebidas(qry, jun); }},
        {"TotalCPagar", [&] { return consultas.TotalCPagar(qry, jun); }},
        {"TotalCPagarPendentes", [&] { return consultas.TotalCPagarPendentes(qry, jun); }},
        {"LucrosPresumidosGanhos", [&] { return consultas.LucrosPresumidosGanhos(qry, jun); }},
        {"VendasFPGTotalMes", [&] { return consultas.VendasFPGTotalMes(qry, "D"); }},
        {"CXValorAtual", [&] { return consultas.CXValorAtual(qry, "SALDO"); }},
        {"QtdCadastros P", [&] { return consultas.QtdCadastros(qry, "P"); }},
        {"QtdCadastros C", [&] { return consultas.QtdCadastros(qry, "C"); }},
        {"TotalCReceberAtual", [&] { return consultas.TotalCReceberAtual(qry, "VENCIDAS"); }},
        {"TotalCPagarAtual", [&] { return consultas.TotalCPagarAtual(qry, "PAGAS"); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_THROW(c.chamada(), db::DbError);
    }
}

// VendasTotalMes fails with both sources because the NF-e table is absent. With sales alone it
// reads the empty vendas_master and returns "0". The second "0", after another failure on the same
// query, shows the query recovers each time.
TEST_F(FailingStatement, TheNextCallStartsAfresh) {
    Consultas both = build(MetricOptions{true, true, false});
    EXPECT_THROW(both.VendasTotalMes(qry, TMes::tmjunho, "F"), db::DbError);
    // Sales alone do not touch the missing NF-e table.
    Consultas salesOnly = build(MetricOptions{true, false, false});
    EXPECT_EQ(salesOnly.VendasTotalMes(qry, TMes::tmjunho, "F"), "0");
    EXPECT_THROW(salesOnly.NFsTotalMes(qry, TMes::tmjunho, "T"), db::DbError);
    EXPECT_EQ(salesOnly.VendasTotalMes(qry, TMes::tmjunho, "F"), "0");
}

}  // namespace
}  // namespace corvexa::metrics
