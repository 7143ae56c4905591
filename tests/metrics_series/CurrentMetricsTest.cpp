/*
 * Checks the Consultas methods that take a kind string and return one figure as text: payments by
 * method, cash book, receivables and payables, and registration counts. Tests list cases as Caso
 * rows holding a member-function pointer, a kind and the expected text. conferir calls the pointer
 * on the fixture's Consultas with its shared query and labels failures with the case. Today starts
 * as 15 June 2026, and tests move the clock with relogio.set to check which rows fall in the
 * current day or month.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/DbError.h"
#include "tests/metrics_series/MetricsDatabase.h"

namespace corvexa::metrics {
namespace {

using PorTipo = std::string (Consultas::*)(db::Query&, std::string_view);

// One checked call: nome labels the trace, funcao is the method, tipo the kind passed to it, and
// esperado the exact text it must return.
struct Caso {
    const char* nome;
    PorTipo funcao;
    const char* tipo;
    const char* esperado;
};

class CurrentMetrics : public MetricsDatabase {
protected:
    // Calls the member-function pointer on the fixture's Consultas with the fixture's query, so
    // one table can mix any methods of the PorTipo signature.
    std::string chamar(PorTipo funcao, std::string_view tipo) {
        return ((*consultas).*funcao)(*qry, tipo);
    }
    // Labels failures as method(kind) before comparing, since one loop covers several methods and
    // kinds.
    void conferir(const Caso& c) {
        SCOPED_TRACE(::testing::Message() << c.nome << "(" << c.tipo << ")");
        EXPECT_EQ(chamar(c.funcao, c.tipo), c.esperado);
    }
};

TEST_F(CurrentMetrics, PaymentsOfSalesIssuedTodayByMethod) {
    // Today is 15 June 2026; sale 2 was issued yesterday. The sale's own
    // status plays no part, the payment line's does.
    rows({
        "insert into vendas_master (codigo, data_emissao, situacao) values (1, '2026-06-15', 'C')",
        "insert into vendas_master (codigo, data_emissao, situacao) values (2, '2026-06-14', 'F')",
        "insert into vendas_master (codigo, data_emissao, situacao) values (3, '2026-06-15', 'F')",
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (1, 1, 'D', 30.00, 30.00, 'F')",
        // valor zero: left out even though total is not
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (2, 1, 'D', 5.00, 0, 'F')",
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (3, 1, 'D', 7.00, 7.00, 'C')",
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (4, 2, 'D', 100.00, 100.00, 'F')",
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (5, 3, 'C', 12.34, 12.34, 'F')",
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (6, 3, 'I', 0.10, 0.10, 'F')",
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (7, 3, 'T', 50.00, null, 'F')",
        "insert into vendas_fpg (codigo, vendas_master, tipo, total, valor, situacao) "
        "values (8, 2, 'E', 9.00, 9.00, 'F')",
    });
    // An empty sum reads "0", not "0.00": E has only yesterday's line and T's only valor is NULL.
    // Kinds holding quotes match no line and raise no error.
    const Caso casos[] = {
        {"VendasFPGTotalMes", &Consultas::VendasFPGTotalMes, "D", "30.00"},
        {"VendasFPGTotalMes", &Consultas::VendasFPGTotalMes, "C", "12.34"},
        {"VendasFPGTotalMes", &Consultas::VendasFPGTotalMes, "E", "0"},
        {"VendasFPGTotalMes", &Consultas::VendasFPGTotalMes, "I", "0.10"},
        {"VendasFPGTotalMes", &Consultas::VendasFPGTotalMes, "T", "0"},  // valor NULL
        {"VendasFPGTotalMes", &Consultas::VendasFPGTotalMes, "'", "0"},
        {"VendasFPGTotalMes", &Consultas::VendasFPGTotalMes, "x' or '1'='1", "0"},
    };
    for (const Caso& c : casos)
        conferir(c);

    // Seen from yesterday, only yesterday's sale counts.
    relogio.set(DateTime{2026, 6, 14, 23, 59, 0, 0});
    // Though named for the month, the figure covers only the day of issue: on the 14th sale 2's
    // lines count and those of sales 1 and 3 do not.
    EXPECT_EQ(consultas->VendasFPGTotalMes(*qry, "D"), "100.00");
    EXPECT_EQ(consultas->VendasFPGTotalMes(*qry, "E"), "9.00");
}

TEST_F(CurrentMetrics, CashBookCoversTheWholeCurrentMonth) {
    // Columns are date, entry and exit. Within June the balance is entries minus exits, 100 - 350
    // = -250. The NULL row adds nothing, and the 31 May and 1 July rows fall outside.
    rows({
        "insert into caixa values ('2026-06-01', 100.00, 0)",
        "insert into caixa values ('2026-06-30', 0, 350.00)",  // later this month
        "insert into caixa values ('2026-06-12', null, null)",
        "insert into caixa values ('2026-05-31', 1000.00, 0)",
        "insert into caixa values ('2026-07-01', 0, 1000.00)",
    });
    const Caso casos[] = {
        {"CXValorAtual", &Consultas::CXValorAtual, "SALDO", "-250.00"},
        {"CXValorAtual", &Consultas::CXValorAtual, "ENTRADA", "100.00"},
        {"CXValorAtual", &Consultas::CXValorAtual, "SAIDA", "350.00"},
    };
    // The same three figures from the first and the last hour of June, so the window is the whole
    // calendar month, not the days up to now.
    for (DateTime agora : {DateTime{2026, 6, 1, 0, 0, 0, 0}, DateTime{2026, 6, 30, 23, 0, 0, 0}}) {
        relogio.set(agora);
        for (const Caso& c : casos)
            conferir(c);
    }
    // In August no row falls in the month, and the empty sum reads "0".
    relogio.set(DateTime{2026, 8, 3, 12, 0, 0, 0});
    EXPECT_EQ(consultas->CXValorAtual(*qry, "SALDO"), "0");
}

// Receivables: overdue counts every row due before today whether received or not, 50 + 7 + 3 = 60,
// reaching back into May. Pending counts June rows with no receipt date, 20 + 3, leaving out rows
// 3 and 8, which have one. Settled counts only row 1, the one with a nonzero vrecebido.
TEST_F(CurrentMetrics, ReceivablesAndPayablesOverduePendingAndSettled) {
    // Today is 15 June 2026.
    rows({
        // Due last week and received: overdue on the receivable side only.
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (1, 50.00, 50.00, '2026-06-08', '2026-06-09')",
        // Due today: pending, not overdue.
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (2, 20.00, null, '2026-06-15', null)",
        // A receipt date with nothing received: neither settled nor pending.
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (3, 33.00, 0, '2026-06-20', '2026-06-10')",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (4, 7.00, null, '2026-05-20', null)",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (5, 1000.00, null, '2026-07-01', null)",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (6, 3.00, null, '2026-06-14', null)",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (7, 500.00, null, null, null)",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (8, 44.00, null, '2026-06-25', '2026-06-11')",

        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (1, 50.00, '2026-06-08', '2026-06-08')",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (2, 20.00, '2026-06-15', null)",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (3, 7.00, '2026-05-20', null)",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (4, 3.00, '2026-06-14', null)",
        // Due last month, paid this month: settled in May, not in June.
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (5, 99.00, '2026-05-01', '2026-06-02')",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (6, 1000.00, '2026-07-01', null)",
    });
    // Payables: overdue leaves paid rows out, 7 + 3 = 10, and pending is June rows without a
    // payment date, 20 + 3. Settled goes by due month, so row 5, paid in June but due in May, is
    // not in the 50.
    const Caso casos[] = {
        {"TotalCReceberAtual", &Consultas::TotalCReceberAtual, "VENCIDAS", "60.00"},
        {"TotalCReceberAtual", &Consultas::TotalCReceberAtual, "PENDENTES", "23.00"},
        {"TotalCReceberAtual", &Consultas::TotalCReceberAtual, "PAGAS", "50.00"},
        {"TotalCPagarAtual", &Consultas::TotalCPagarAtual, "VENCIDAS", "10.00"},
        {"TotalCPagarAtual", &Consultas::TotalCPagarAtual, "PENDENTES", "23.00"},
        {"TotalCPagarAtual", &Consultas::TotalCPagarAtual, "PAGAS", "50.00"},
    };
    for (const Caso& c : casos)
        conferir(c);

    // Nothing due: every kind gives "0".
    database->clearErpTables();
    for (const Caso& c : casos)
        conferir(Caso{c.nome, c.funcao, c.tipo, "0"});
}

// Low-stock products must be active, marked for the restaurant and hold qtd_atual at or below
// qtd_min. Rows 1 and 2 (2.5 equals 2.5) give 2, and a NULL stock is not counted. Clients are
// active rows with cli S, giving 2, and users are active ones, giving 3. Suppliers are active rows
// with forn S, rows 2, 4, 5 and 6, giving 4.
TEST_F(CurrentMetrics, RegistrationCountsByKind) {
    rows({
        // Low stock: active, for the restaurant, at or below the minimum.
        "insert into produto (codigo, ativo, restautante, qtd_atual, qtd_min) "
        "values (1, 'S', 'S', 1, 2)",
        "insert into produto (codigo, ativo, restautante, qtd_atual, qtd_min) "
        "values (2, 'S', 'S', 2.5, 2.5)",
        "insert into produto (codigo, ativo, restautante, qtd_atual, qtd_min) "
        "values (3, 'S', 'S', 3, 2)",
        "insert into produto (codigo, ativo, restautante, qtd_atual, qtd_min) "
        "values (4, 'N', 'S', 0, 2)",
        "insert into produto (codigo, ativo, restautante, qtd_atual, qtd_min) "
        "values (5, 'S', 'N', 0, 2)",
        "insert into produto (codigo, ativo, restautante, qtd_atual, qtd_min) "
        "values (6, 'S', 'S', null, 2)",
        "insert into pessoa (codigo, ativo, cli, forn) values (1, 'S', 'S', 'N')",
        "insert into pessoa (codigo, ativo, cli, forn) values (2, 'S', 'S', 'S')",
        "insert into pessoa (codigo, ativo, cli, forn) values (3, 'N', 'S', 'S')",
        "insert into pessoa (codigo, ativo, cli, forn) values (4, 'S', 'N', 'S')",
        "insert into pessoa (codigo, ativo, cli, forn) values (5, 'S', 'N', 'S')",
        "insert into pessoa (codigo, ativo, cli, forn) values (6, 'S', null, 'S')",
        "insert into usuarios (codigo, ativo) values (1, 'S')",
        "insert into usuarios (codigo, ativo) values (2, 'N')",
        "insert into usuarios (codigo, ativo) values (3, 'S')",
        "insert into usuarios (codigo, ativo) values (4, 'S')",
        "insert into usuarios (codigo, ativo) values (5, null)",
        "insert into produto_serial (codigo, data_baixa) values (1, '2026-10-31')",
        "insert into produto_serial (codigo, data_baixa) values (2, '2026-11-01')",
        "insert into produto_serial (codigo, data_baixa) values (3, '2026-12-31')",
        "insert into produto_serial (codigo, data_baixa) values (4, '2027-01-31')",
        "insert into produto_serial (codigo, data_baixa) values (5, '2027-02-01')",
        "insert into produto_serial (codigo, data_baixa) values (6, null)",
    });
    const Caso casos[] = {
        {"QtdCadastros", &Consultas::QtdCadastros, "P", "2"},
        {"QtdCadastros", &Consultas::QtdCadastros, "C", "2"},
        {"QtdCadastros", &Consultas::QtdCadastros, "U", "3"},
        {"QtdCadastros", &Consultas::QtdCadastros, "F", "4"},
    };
    for (const Caso& c : casos)
        conferir(c);

    // With the quality option, run on 20 November: serials taken down from
    // 1 November to 31 January; the other kinds do not change.
    opcoes(false, false, true);
    relogio.set(DateTime{2026, 11, 20, 15, 0, 0, 0});
    EXPECT_EQ(consultas->QtdCadastros(*qry, "P"), "3");
    for (const Caso& c : casos) {
        if (std::string_view(c.tipo) != "P")
            conferir(c);
    }

    // Still with the quality option and the November clock, empty tables give "0" for every kind.
    database->clearErpTables();
    for (const char* tipo : {"P", "C", "U", "F"}) {
        SCOPED_TRACE(tipo);
        EXPECT_EQ(consultas->QtdCadastros(*qry, tipo), "0");
    }
}

// Each unknown kind must throw db::DbError whose text names the method and echoes the kind as
// given.
TEST_F(CurrentMetrics, AnUnknownKindIsRefusedByName) {
    rows({"insert into caixa values ('2026-06-01', 100.00, 0)"});
    struct Desconhecido {
        const char* nome;
        PorTipo funcao;
        const char* tipo;
    };
    // Kinds are compared exactly, so lower case is unknown too.
    const Desconhecido casos[] = {
        {"CXValorAtual", &Consultas::CXValorAtual, "X"},
        {"CXValorAtual", &Consultas::CXValorAtual, "saldo"},
        {"QtdCadastros", &Consultas::QtdCadastros, "X"},
        {"QtdCadastros", &Consultas::QtdCadastros, "p"},
        {"TotalCReceberAtual", &Consultas::TotalCReceberAtual, "X"},
        {"TotalCReceberAtual", &Consultas::TotalCReceberAtual, ""},
        {"TotalCPagarAtual", &Consultas::TotalCPagarAtual, "X"},
        {"TotalCPagarAtual", &Consultas::TotalCPagarAtual, "VENCIDA"},
    };
    for (const Desconhecido& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.nome << "(" << c.tipo << ")");
        // A valid call first, so a stale result would be there to read.
        ASSERT_EQ(consultas->CXValorAtual(*qry, "ENTRADA"), "100.00");
        // Reaching ADD_FAILURE means the call returned instead of throwing, possibly handing back
        // the result of the valid call above.
        try {
            chamar(c.funcao, c.tipo);
            ADD_FAILURE() << "no error";
        } catch (const db::DbError& e) {
            // The expected text is built from the case, so the message must carry the method name
            // exactly as in nome and the kind exactly as passed, empty included.
            EXPECT_EQ(std::string(e.what()),
                      std::string("Tipo desconhecido em ") + c.nome + ": " + c.tipo);
        }
    }
}

}  // namespace
}  // namespace corvexa::metrics
