/*
 * Checks the monthly series of Consultas against a real ERP database: each test writes rows into
 * empty tables through rows(), calls a series for a month and compares the returned text. A TMes
 * carries no year; the year comes from the FixedClock relogio, which Consultas reads at each call,
 * so moving the clock after construction changes which rows count. opcoes() replaces consultas
 * with one built from the sales-source switches, and chamar() always calls through whichever
 * object is current. Results are strings: a sum that is not exactly zero is written with two
 * decimals, while an exact zero or a month without rows is "0".
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/metrics_series/MetricsDatabase.h"

namespace corvexa::metrics {
namespace {

using Mensal = std::string (Consultas::*)(db::Query&, TMes);

// Pairs a series' name with its member pointer, so a loop can call every month-only series and
// still say in the trace which one failed.
struct Serie {
    const char* nome;
    Mensal funcao;
};

// The series that fit Mensal, taking only a query and a month; NFsTotalMes and VendasTotalMes also
// take a status code and are called directly.
const Serie kSeriesSemCodigo[] = {
    {"CXSaldoMes", &Consultas::CXSaldoMes},
    {"CXEntradaMes", &Consultas::CXEntradaMes},
    {"CXSaidaMes", &Consultas::CXSaidaMes},
    {"TotalCReceber", &Consultas::TotalCReceber},
    {"TotalCRecebidas", &Consultas::TotalCRecebidas},
    {"TotalCPagar", &Consultas::TotalCPagar},
    {"TotalCPagarPendentes", &Consultas::TotalCPagarPendentes},
    {"LucrosPresumidosGanhos", &Consultas::LucrosPresumidosGanhos},
};

class MonthlySeries : public MetricsDatabase {
protected:
    // Dereferences consultas at each call, so after opcoes() replaces the object the new switches
    // apply; qry is the db::Query handed to every series.
    std::string chamar(Mensal funcao, TMes mes) { return ((*consultas).*funcao)(*qry, mes); }
};

// The tables are cleared in SetUp, so every expected value below comes only from the rows written
// here.
TEST_F(MonthlySeries, EachSeriesTotalsItsOwnMonthOnly) {
    // Rows on both edges of June and just outside it; NULL amounts add nothing.
    rows({
        "insert into nfce_master values (1, '2026-06-01', 100.00, 'T')",
        "insert into nfce_master values (2, '2026-05-31', 900.00, 'T')",
        "insert into nfce_master values (3, '2026-06-30', 7.00, 'C')",
        "insert into nfce_master values (4, '2026-06-10', null, 'T')",
        "insert into nfe_master (codigo, data_emissao, total, situacao) "
        "values (1, '2026-06-30', 50.50, 'T')",
        "insert into nfe_master (codigo, data_emissao, total, situacao) "
        "values (2, '2026-07-01', 900.00, 'T')",
        "insert into nfe_master (codigo, data_emissao, total, situacao) "
        "values (3, '2026-06-20', 3.25, 'O')",
        "insert into caixa values ('2026-06-01', 100.00, 0)",
        "insert into caixa values ('2026-06-30', 0, 350.00)",
        "insert into caixa values ('2026-06-10', null, null)",
        "insert into caixa values ('2026-05-31', 1000.00, 0)",
        "insert into caixa values ('2026-07-01', 0, 1000.00)",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (1, 100.00, null, '2026-06-10', null)",
        // Due in June, received in July: it belongs to June.
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (2, 80.00, 75.50, '2026-06-20', '2026-07-05')",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (3, 30.00, null, '2026-07-01', null)",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (4, 12.00, 12.00, '2026-05-31', '2026-06-01')",
        "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
        "values (5, 9.00, null, null, null)",
        // Paid payables count at face value, whatever was paid.
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (1, 200.00, '2026-06-05', '2026-06-04')",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (2, 40.25, '2026-06-30', null)",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (3, 99.00, '2026-05-31', null)",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (4, 5.00, '2026-07-01', '2026-06-15')",
    });

    // Each case holds the series, the month and the exact text expected, since results are
    // compared as strings and the number of decimals matters.
    struct Caso {
        const char* nome;
        Mensal funcao;
        TMes mes;
        const char* esperado;
    };
    // June cash is 100.00 in and 350.00 out, so the balance is 100.00 - 350.00 = -250.00 and the
    // NULL row adds nothing. Receivables and payables go by due date: receivable 2 (due June,
    // received July) gives June its 75.50 received and stays out of June's 100.00 to receive,
    // receivable 4 (due May 31) makes May's 12.00, and payable 4 (due July 1, paid June 15) lands
    // in July as 5.00. Receivable 5 has no due date and falls in no month.
    const Caso casos[] = {
        {"CXSaldoMes", &Consultas::CXSaldoMes, TMes::tmjunho, "-250.00"},
        {"CXEntradaMes", &Consultas::CXEntradaMes, TMes::tmjunho, "100.00"},
        {"CXSaidaMes", &Consultas::CXSaidaMes, TMes::tmjunho, "350.00"},
        {"CXSaldoMes", &Consultas::CXSaldoMes, TMes::tmmaio, "1000.00"},
        {"CXSaidaMes", &Consultas::CXSaidaMes, TMes::tmjulho, "1000.00"},
        {"TotalCReceber", &Consultas::TotalCReceber, TMes::tmjunho, "100.00"},
        {"TotalCReceber", &Consultas::TotalCReceber, TMes::tmjulho, "30.00"},
        {"TotalCRecebidas", &Consultas::TotalCRecebidas, TMes::tmjunho, "75.50"},
        {"TotalCRecebidas", &Consultas::TotalCRecebidas, TMes::tmjulho, "0"},
        {"TotalCRecebidas", &Consultas::TotalCRecebidas, TMes::tmmaio, "12.00"},
        {"TotalCPagar", &Consultas::TotalCPagar, TMes::tmjunho, "200.00"},
        {"TotalCPagar", &Consultas::TotalCPagar, TMes::tmjulho, "5.00"},
        {"TotalCPagarPendentes", &Consultas::TotalCPagarPendentes, TMes::tmjunho, "40.25"},
        {"TotalCPagarPendentes", &Consultas::TotalCPagarPendentes, TMes::tmmaio, "99.00"},
    };
    for (const Caso& c : casos) {
        // Names the series and month number, so a failure inside this shared loop points at its
        // case.
        SCOPED_TRACE(::testing::Message() << c.nome << " month " << NumeroMes(c.mes));
        EXPECT_EQ(chamar(c.funcao, c.mes), c.esperado);
    }

    struct CasoNota {
        TMes mes;
        const char* situacao;
        const char* esperado;
    };
    // NFsTotalMes adds NFC-e and NF-e totals with the given status in the month: May's 900.00 is
    // the NFC-e of May 31, July's is the NF-e of July 1, and no row has status F, so June F is
    // "0".
    const CasoNota notas[] = {
        {TMes::tmjunho, "T", "150.50"},  // NFC-e 100.00 plus NF-e 50.5
        {TMes::tmjunho, "C", "7.00"},    // NFC-e only
        {TMes::tmjunho, "O", "3.25"},    // NF-e only
        {TMes::tmmaio, "T", "900.00"},  {TMes::tmjulho, "T", "900.00"}, {TMes::tmjunho, "F", "0"},
    };
    for (const CasoNota& c : notas) {
        SCOPED_TRACE(::testing::Message()
                     << "NFsTotalMes " << c.situacao << " month " << NumeroMes(c.mes));
        EXPECT_EQ(consultas->NFsTotalMes(*qry, c.mes, c.situacao), c.esperado);
    }
}

TEST_F(MonthlySeries, PresumedProfitCountsCompletedItemsOfCompletedSales) {
    // An item counts only when it and its sale have status F, the sale falls in the month and its
    // product exists; each adds qtd * (preco - pr_custo2) - vdesconto.
    rows({
        "insert into produto (codigo, pr_custo2) values (1, 3.00)",
        "insert into produto (codigo, pr_custo2) values (2, 1.00)",
        "insert into vendas_master (codigo, data_emissao, situacao) values (1, '2026-06-10', 'F')",
        "insert into vendas_master (codigo, data_emissao, situacao) values (2, '2026-06-10', 'C')",
        "insert into vendas_master (codigo, data_emissao, situacao) values (3, '2026-07-01', 'F')",
        "insert into vendas_master (codigo, data_emissao, situacao) values (4, '2026-05-31', 'F')",
        "insert into vendas_master (codigo, data_emissao, situacao) values (5, '2026-08-10', 'F')",
        // 2 * (10.00 - 3.00) - 1.00 = 13
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (1, 1, 2, 10.00, 1.00, 'F')",
        // 0.3333 * 7.00 = 2.3331: a product of NUMERIC columns with six decimals
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (1, 1, 0.3333, 10.00, 0, 'F')",
        // Left out: a cancelled item, a missing product, a cancelled sale.
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (1, 1, 5, 10.00, 0, 'C')",
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (1, 99, 5, 10.00, 0, 'F')",
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (2, 1, 5, 10.00, 0, 'F')",
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (3, 1, 1, 4.00, 0, 'F')",
        // 0.0004 * 1.00: not zero, yet two decimals make it 0.00.
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (4, 2, 0.0004, 2.00, 0, 'F')",
        // Sold at cost: an exact zero.
        "insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, vdesconto, situacao) "
        "values (5, 1, 1, 3.00, 0, 'F')",
    });
    // June is sale 1 alone: 13 + 2.3331 = 15.3331, written 15.33. July is sale 3: 1 * (4.00 -
    // 3.00) = 1.00.
    EXPECT_EQ(consultas->LucrosPresumidosGanhos(*qry, TMes::tmjunho), "15.33");
    EXPECT_EQ(consultas->LucrosPresumidosGanhos(*qry, TMes::tmjulho), "1.00");
    // May sums to 0.0004, which is not zero, so it keeps two decimals and prints 0.00; August's
    // sale at cost sums to exactly zero and prints "0".
    EXPECT_EQ(consultas->LucrosPresumidosGanhos(*qry, TMes::tmmaio), "0.00");
    EXPECT_EQ(consultas->LucrosPresumidosGanhos(*qry, TMes::tmagosto), "0");
}

TEST_F(MonthlySeries, AnExactZeroIsWrittenAsZeroWithoutDecimals) {
    rows({
        "insert into caixa values ('2026-06-03', 50.00, 50.00)",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (1, 10.00, '2026-06-05', '2026-06-05')",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (2, -10.00, '2026-06-06', '2026-06-06')",
    });
    // 50.00 in and 50.00 out net to exactly zero, printed "0", while the inflow alone is 50.00;
    // payables of 10.00 and -10.00 also sum to "0".
    EXPECT_EQ(consultas->CXSaldoMes(*qry, TMes::tmjunho), "0");
    EXPECT_EQ(consultas->CXEntradaMes(*qry, TMes::tmjunho), "50.00");
    EXPECT_EQ(consultas->TotalCPagar(*qry, TMes::tmjunho), "0");

    // A month without rows: every series gives "0".
    opcoes(true, true);
    // March 2026 has no rows in any table, so each month-only series, and both status series with
    // both sources on, give "0".
    for (const Serie& s : kSeriesSemCodigo) {
        SCOPED_TRACE(s.nome);
        EXPECT_EQ(chamar(s.funcao, TMes::tmmarco), "0");
    }
    EXPECT_EQ(consultas->NFsTotalMes(*qry, TMes::tmmarco, "T"), "0");
    EXPECT_EQ(consultas->VendasTotalMes(*qry, TMes::tmmarco, "F"), "0");
}

TEST_F(MonthlySeries, SalesFollowTheTwoSourceSwitches) {
    rows({
        "insert into vendas_master (codigo, data_emissao, total, situacao) "
        "values (1, '2026-06-10', 100.00, 'F')",
        "insert into vendas_master (codigo, data_emissao, total, situacao) "
        "values (2, '2026-06-11', 8.00, 'C')",
        "insert into nfe_master (codigo, data_emissao, total, situacao) "
        "values (1, '2026-06-12', 20.00, 'F')",
        "insert into nfe_master (codigo, data_emissao, total, situacao) "
        "values (2, '2026-06-12', 4.00, 'C')",
        // Invoices by invoice status do not belong to sales.
        "insert into nfe_master (codigo, data_emissao, total, situacao) "
        "values (3, '2026-06-12', 500.00, 'T')",
    });
    struct Caso {
        bool sincVendas;
        bool sincNFe;
        const char* situacao;
        const char* esperado;
    };
    // Status F takes 100.00 from vendas_master when sincVendas is on and 20.00 from nfe_master
    // when sincNFe is on, so both together give 120.00; status C gives 8.00 + 4.00 = 12.00. The
    // 500.00 NF-e has status T and matches neither filter.
    const Caso casos[] = {
        {true, true, "F", "120.00"}, {true, false, "F", "100.00"}, {false, true, "F", "20.00"},
        {false, false, "F", "0"},    {true, true, "C", "12.00"},   {false, true, "C", "4.00"},
    };
    // The switches are read at each call, so one object serves every case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << "vendas " << c.sincVendas << " nfe " << c.sincNFe << " " << c.situacao);
        opcoes(c.sincVendas, c.sincNFe);
        EXPECT_EQ(consultas->VendasTotalMes(*qry, TMes::tmjunho, c.situacao), c.esperado);
    }

    // Both switches off: no statement runs at all.
    opcoes(false, false);
    // Leaves a known statement in qry: had VendasTotalMes prepared anything, qry->sql() would no
    // longer return it.
    qry->setSql("select 1 from rdb$database");
    EXPECT_EQ(consultas->VendasTotalMes(*qry, TMes::tmjunho, "F"), "0");
    EXPECT_EQ(qry->sql(), "select 1 from rdb$database");
}

TEST_F(MonthlySeries, AMonthAheadOfTodayHoldsOnlyWhatFallsDueThen) {
    rows({
        "insert into vendas_master (codigo, data_emissao, total, situacao) "
        "values (1, '2026-06-10', 100.00, 'F')",
        "insert into nfce_master values (1, '2026-06-10', 10.00, 'T')",
        "insert into caixa values ('2026-06-10', 10.00, 1.00)",
        "insert into creceber (codigo, valor, dtvencimento) values (1, 45.00, '2026-12-10')",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (1, 60.00, '2026-12-20', null)",
        "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
        "values (2, 15.00, '2026-12-05', '2026-06-01')",
    });
    opcoes(true, true);
    // Now is 15 June 2026 and December lies ahead. The June sales, invoice and cash rows do not
    // reach it, while December due dates do: 45.00 to receive, 60.00 unpaid, and payable 2, paid
    // in June but due 5 December, counts 15.00 toward TotalCPagar.
    const TMes dezembro = TMes::tmdezembro;
    EXPECT_EQ(consultas->NFsTotalMes(*qry, dezembro, "T"), "0");
    EXPECT_EQ(consultas->VendasTotalMes(*qry, dezembro, "F"), "0");
    EXPECT_EQ(consultas->CXSaldoMes(*qry, dezembro), "0");
    EXPECT_EQ(consultas->CXEntradaMes(*qry, dezembro), "0");
    EXPECT_EQ(consultas->CXSaidaMes(*qry, dezembro), "0");
    EXPECT_EQ(consultas->LucrosPresumidosGanhos(*qry, dezembro), "0");
    EXPECT_EQ(consultas->TotalCReceber(*qry, dezembro), "45.00");
    EXPECT_EQ(consultas->TotalCPagarPendentes(*qry, dezembro), "60.00");
    EXPECT_EQ(consultas->TotalCPagar(*qry, dezembro), "15.00");
}

TEST_F(MonthlySeries, FebruaryOfALeapYearEndsOnThe29th) {
    rows({
        "insert into caixa values ('2024-01-31', 400.00, 0)",
        "insert into caixa values ('2024-02-01', 1.00, 0)",
        "insert into caixa values ('2024-02-29', 29.00, 0)",
        "insert into caixa values ('2024-03-01', 300.00, 0)",
        "insert into nfce_master values (1, '2024-02-29', 10.00, 'T')",
        "insert into vendas_master (codigo, data_emissao, total, situacao) "
        "values (1, '2024-02-29', 11.00, 'F')",
        "insert into creceber (codigo, valor, dtvencimento) values (1, 2.50, '2024-02-29')",
    });
    // Only the vendas_master source is on, so VendasTotalMes sees just the 11.00 sale.
    opcoes(true, false);
    // The clock moves after consultas was built; the results show the year is read from it at each
    // call, here 2024.
    relogio.set(DateTime{2024, 5, 10, 9, 0, 0, 0});
    // February 2024 runs through the 29th: 1.00 + 29.00 = 30.00, leaving out January 31 and March
    // 1.
    EXPECT_EQ(consultas->CXEntradaMes(*qry, TMes::tmfeveiro), "30.00");
    EXPECT_EQ(consultas->NFsTotalMes(*qry, TMes::tmfeveiro, "T"), "10.00");
    EXPECT_EQ(consultas->VendasTotalMes(*qry, TMes::tmfeveiro, "F"), "11.00");
    EXPECT_EQ(consultas->TotalCReceber(*qry, TMes::tmfeveiro), "2.50");

    // The year is always the current one: a year later the same rows are gone.
    relogio.set(DateTime{2025, 5, 10, 9, 0, 0, 0});
    // With the clock in 2025, February means February 2025, and none of the 2024 rows match.
    EXPECT_EQ(consultas->CXEntradaMes(*qry, TMes::tmfeveiro), "0");
    EXPECT_EQ(consultas->TotalCReceber(*qry, TMes::tmfeveiro), "0");
}

TEST_F(MonthlySeries, DecemberRunInJanuaryIsDecemberOfTheSameYear) {
    rows({
        "insert into caixa values ('2026-12-15', 500.00, 0)",
        "insert into caixa values ('2027-12-15', 7.00, 0)",
        "insert into creceber (codigo, valor, dtvencimento) values (1, 500.00, '2026-12-15')",
        "insert into creceber (codigo, valor, dtvencimento) values (2, 8.00, '2027-12-31')",
    });
    // On 5 January 2027, December means December 2027, not the month just ended: only the 7.00
    // cash row and the 8.00 receivable due on the 31st count, and the 2026 rows do not.
    relogio.set(DateTime{2027, 1, 5, 8, 0, 0, 0});
    EXPECT_EQ(consultas->CXEntradaMes(*qry, TMes::tmdezembro), "7.00");
    EXPECT_EQ(consultas->TotalCReceber(*qry, TMes::tmdezembro), "8.00");
}

TEST_F(MonthlySeries, StatusCodesEnterTheStatementAsQuotedLiterals) {
    rows({
        "insert into nfce_master values (1, '2026-06-10', 5.00, '''')",
        "insert into nfce_master values (2, '2026-06-10', 70.00, 'T')",
        "insert into nfe_master (codigo, data_emissao, total, situacao) "
        "values (1, '2026-06-10', 80.00, 'T')",
        "insert into vendas_master (codigo, data_emissao, total, situacao) "
        "values (1, '2026-06-10', 6.00, '''')",
        "insert into vendas_master (codigo, data_emissao, total, situacao) "
        "values (2, '2026-06-10', 90.00, 'F')",
    });
    opcoes(true, true);
    // Unquoted, the second code would turn the filter into "or true" and sum every row.
    const char* const injecao = "x' or '1'='1";
    // A single quote as the status matches only rows whose status is that quote: 5.00 of NFC-e,
    // since no NF-e has it, and 6.00 of sales.
    EXPECT_EQ(consultas->NFsTotalMes(*qry, TMes::tmjunho, "'"), "5.00");
    // This code matches no row, so its quotes stayed inside the literal; the empty code matches
    // nothing either.
    EXPECT_EQ(consultas->NFsTotalMes(*qry, TMes::tmjunho, injecao), "0");
    EXPECT_EQ(consultas->VendasTotalMes(*qry, TMes::tmjunho, "'"), "6.00");
    EXPECT_EQ(consultas->VendasTotalMes(*qry, TMes::tmjunho, injecao), "0");
    EXPECT_EQ(consultas->NFsTotalMes(*qry, TMes::tmjunho, ""), "0");
}

}  // namespace
}  // namespace corvexa::metrics
