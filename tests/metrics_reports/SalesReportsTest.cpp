/*
 * Checks the report methods of Consultas, which return empty text and leave their figures as
 * strings in the TProdutos, VConcluidas, VCanceladas, VUsuarios and vRelDiario fields. Each test
 * seeds a database that SetUp has emptied and rebuilds Consultas through sources() with the sales
 * and NF-e switches it wants. It often stamps the fields with kAntes first, then runs reports on
 * the fixture's one shared query. It compares the fields, flattened by the campos overloads, with
 * totals summed by hand. A fixed clock pins today to 15 June 2026, so the month and day windows
 * never move.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "metrics/Consultas.h"
#include "tests/support/DatabaseSuite.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::metrics {
namespace {

using Textos = std::vector<std::string>;

// Flattens the six ranked product and quantity pairs in rank order, so one EXPECT_EQ covers all
// twelve texts and a failure shows which position differs.
Textos campos(const TopsProdutos& t) {
    return {t.produto01, t.quantidade01, t.produto02, t.quantidade02, t.produto03, t.quantidade03,
            t.produto04, t.quantidade04, t.produto05, t.quantidade05, t.produto06, t.quantidade06};
}
// Order is value, sale count, discounts, profit, ticket, product count, the same order the
// concluidas column of each Caso is written in.
Textos campos(const Vendasconcluidas& v) {
    return {v.valorVendas, v.quantidadeVendas, v.totalDescontos,
            v.totalLucros, v.TicketMedio,      v.QuantidadeProdutosVendidos};
}
// Order is value, lost profit, product count, sale count, matching the canceladas column of each
// Caso.
Textos campos(const Vendascanceladas& v) {
    return {v.valorVendas, v.LurosPerdidos, v.QuantidadeProdutosPerdidos,
            v.QuantidadeVendasPerdidas};
}
// Order is user, total, commissions, sale count, product count.
Textos campos(const VendasUsuarios& v) {
    return {v.usuario, v.totalVendas, v.comissoes, v.quantidadeVendas, v.quantidadeProdutos};
}
Textos campos(const RelDiario& r) {
    return {r.VendasDiarias, r.LucroDiario};
}

// The text a field holds from an earlier run.
const std::string kAntes = "antes";

// Stamps kAntes into every figure field and into the first and last product pair. After a report,
// any field still reading "antes" was not written, which tells an untouched field apart from one
// written as zero. Call it after sources(), since sources() replaces the object whose fields are
// stamped.
void marcarAntes(Consultas& c) {
    for (std::string* f : {&c.TProdutos.produto01,
                           &c.TProdutos.quantidade01,
                           &c.TProdutos.produto06,
                           &c.TProdutos.quantidade06,
                           &c.VConcluidas.valorVendas,
                           &c.VConcluidas.quantidadeVendas,
                           &c.VConcluidas.totalDescontos,
                           &c.VConcluidas.totalLucros,
                           &c.VConcluidas.TicketMedio,
                           &c.VConcluidas.QuantidadeProdutosVendidos,
                           &c.VCanceladas.valorVendas,
                           &c.VCanceladas.LurosPerdidos,
                           &c.VCanceladas.QuantidadeProdutosPerdidos,
                           &c.VCanceladas.QuantidadeVendasPerdidas,
                           &c.VUsuarios.usuario,
                           &c.VUsuarios.totalVendas,
                           &c.VUsuarios.comissoes,
                           &c.VUsuarios.quantidadeVendas,
                           &c.VUsuarios.quantidadeProdutos,
                           &c.vRelDiario.VendasDiarias,
                           &c.vRelDiario.LucroDiario}) {
        *f = kAntes;
    }
}

// Fixture: each test gets a fresh connection, Consultas and query over the suite's database.
// june() and run() fill tables, and sources() picks which sources the metrics read.
class SalesReportsTest : public testing::DatabaseSuite<SalesReportsTest> {
public:
    static constexpr const char* kDatabaseName = "sales_reports";

protected:
    // Tables are cleared before anything is built, so no rows leak between tests. The connection
    // is made first because Consultas and the query both take it by reference. Consultas starts
    // with default MetricOptions, and most tests replace it through sources().
    void SetUp() override {
        database->clearErpTables();
        connection = std::make_unique<db::Connection>(testing::testClient(), database->settings());
        consultas = std::make_unique<Consultas>(*connection, clock, MetricOptions{});
        qry = std::make_unique<db::Query>(*connection);
    }

    // The metrics of a build with these sources.
    void sources(bool vendas, bool nfe) {
        // Replaces the whole Consultas, dropping any field values the old one held, while the
        // connection and query stay the same; the third option stays false. A loop over cases
        // therefore starts each case from the start texts.
        consultas =
            std::make_unique<Consultas>(*connection, clock, MetricOptions{vendas, nfe, false});
    }

    // Executes the statements in the order given, so later statements of one call see rows
    // inserted by earlier ones.
    static void run(std::initializer_list<const char*> statements) {
        for (const char* sql : statements)
            database->execute(sql);
    }

    // June 2026, today the 15th. The comments give what each figure adds up.
    static void june() {
        // pr_custo2 is the unit cost the profit figures use: a line's profit is its total minus
        // quantity times this cost. For example, sale 1's ARROZ line gives 19 - 2 * 2.00 = 15 and
        // its FEIJAO line gives 30 - 1.5 * 3.00 = 25.5. The lines' own pr_custo is 0, so every
        // expected profit rests on this column.
        run({"insert into produto (codigo, descricao, pr_custo2) values (1, 'ARROZ', 2.00)",
             "insert into produto (codigo, descricao, pr_custo2) values (2, 'FEIJAO', 3.00)",
             "insert into produto (codigo, descricao, pr_custo2) values (3, 'CAFE', 5.00)",
             "insert into usuarios (codigo, login) values (1, 'ana')",
             "insert into usuarios (codigo, login) values (2, 'bruno')"});

        // Sales source: completed 1 (today), 2 and 6; cancelled 3, and 5 with
        // no total; 4, 7 and 8 lie outside the month.
        run(
            {"insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (1, '2026-06-15', 49.00, 'F', 1)",
             "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (2, '2026-06-01', 44.00, 'F', 1)",
             "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (6, '2026-06-30', 10.00, 'F', 1)",
             "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (3, '2026-06-10', 24.00, 'C', 1)",
             "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (5, '2026-06-12', 0, 'C', 1)",
             "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (4, '2026-05-31', 500.00, 'F', 1)",
             "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (7, '2026-07-01', 500.00, 'F', 1)",
             "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (8, '2026-05-20', 70.00, 'C', 1)"});
        // fkvenda, id_produto, qtd, preco, vdesconto, total, pr_custo, situacao
        run({"insert into vendas_detalhe values (1, 1, 2, 10.00, 1.00, 19.00, 0, 'F')",
             "insert into vendas_detalhe values (1, 2, 1.5, 20.00, 0, 30.00, 0, 'F')",
             "insert into vendas_detalhe values (1, 3, 1, 12.00, 0, 12.00, 0, 'C')",
             "insert into vendas_detalhe values (2, 1, 1, 10.00, 0, 10.00, 0, 'F')",
             "insert into vendas_detalhe values (2, 2, 1, 22.00, 0, 22.00, 0, 'F')",
             "insert into vendas_detalhe values (2, 3, 1, 12.00, 0, 12.00, 0, 'F')",
             "insert into vendas_detalhe values (6, 1, 1, 10.00, 0, 10.00, 0, 'F')",
             "insert into vendas_detalhe values (3, 3, 2, 12.00, 0, 24.00, 0, 'C')",
             "insert into vendas_detalhe values (4, 3, 1, 50.00, 0, 50.00, 0, 'F')",
             "insert into vendas_detalhe values (4, 3, 1, 50.00, 0, 50.00, 0, 'F')",
             "insert into vendas_detalhe values (4, 3, 1, 50.00, 0, 50.00, 0, 'F')",
             "insert into vendas_detalhe values (7, 3, 1, 50.00, 0, 50.00, 0, 'F')",
             "insert into vendas_detalhe values (7, 3, 1, 50.00, 0, 50.00, 0, 'F')",
             "insert into vendas_detalhe values (7, 3, 1, 50.00, 0, 50.00, 0, 'F')",
             "insert into vendas_detalhe values (8, 3, 5, 14.00, 0, 70.00, 0, 'C')"});

        // NF-e source: completed 1 (today) and 2, cancelled 3; 4 is of May and
        // 5 in a situation counted nowhere. Invoices are bruno's.
        run(
            {"insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (1, '2026-06-15', 200.00, '2', 2)",
             "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (2, '2026-06-08', 30.00, '2', 2)",
             "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (3, '2026-06-09', 60.00, '3', 2)",
             "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (4, '2026-05-30', 1000.00, '2', 2)",
             "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
             "values (5, '2026-06-15', 77.00, '1', 2)"});
        // fknfe, id_produto, qtd, preco, desconto, total
        run({"insert into nfe_detalhe values (1, 1, 10, 12.00, 5.00, 115.00)",
             "insert into nfe_detalhe values (1, 2, 2.5, 34.00, 0, 85.00)",
             "insert into nfe_detalhe values (2, 3, 2, 15.00, 0, 30.00)",
             "insert into nfe_detalhe values (3, 2, 3, 20.00, 0, 60.00)",
             "insert into nfe_detalhe values (4, 1, 100, 10.00, 0, 1000.00)",
             "insert into nfe_detalhe values (5, 1, 7, 11.00, 0, 77.00)"});
        // Consumer invoices: only today's in situation T count.
        run({"insert into nfce_master values (1, '2026-06-15', 12.34, 'T')",
             "insert into nfce_master values (2, '2026-06-15', 0.66, 'T')",
             "insert into nfce_master values (3, '2026-06-15', 100.00, 'C')",
             "insert into nfce_master values (4, '2026-06-14', 50.00, 'T')"});
    }

    // Runs all six reports in one fixed order on the shared query, so each report is checked after
    // earlier ones have already used that query.
    void runAll() {
        consultas->topProdutos(*qry);
        consultas->RelatorioVendasConcluidas(*qry);
        consultas->RelatorioVendasCanceladas(*qry);
        consultas->VendaUsuarios(*qry);
        consultas->RelatorioVendasDiarias(*qry);
        consultas->RelatorioVendasLucros(*qry);
    }

    // Pinned to 15 June 2026 10:00: June is the current month and the 15th is today for every
    // window. Rows dated 31 May or 1 July test the month edges.
    FixedClock clock{DateTime{2026, 6, 15, 10, 0, 0, 0}};
    // Declared before consultas and qry so it is destroyed after them, since both keep a reference
    // to it.
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<Consultas> consultas;
    std::unique_ptr<db::Query> qry;
};

// Completed sale lines of June: ARROZ 3, FEIJAO 2, CAFE 1; the last repeats.
const Textos kTop = {"ARROZ", "3", "FEIJAO", "2", "CAFE", "1",
                     "CAFE",  "1", "CAFE",   "1", "CAFE", "1"};

// Runs every report under each of the four switch settings on the june() data and checks every
// field. The "neither" case shows that with no source the figure fields are not written at all. In
// the NF-e case the discount field alone is left untouched.
TEST_F(SalesReportsTest, EachSwitchSettingFillsItsFields) {
    june();
    const std::string& A = kAntes;
    struct Caso {
        const char* nome;
        bool vendas;
        bool nfe;
        Textos concluidas;  // valor, qtd vendas, descontos, lucros, ticket, qtd produtos
        Textos canceladas;  // valor, lucro perdido, qtd produtos, qtd vendas
        Textos usuarios;    // usuario, total, comissoes, qtd vendas, qtd produtos
        Textos diario;      // vendas, lucro
    };
    // Sales source: completed 49 + 44 + 10; profit 15 + 25.5 + 8 + 19 + 7 + 8;
    // three sales, each counted once; 7.5 products round to 8; today 49.
    // Per user, each sale's total counts once: 49 + 44 + 10.
    // NF-e source: completed 200 + 30; profit 95 + 77.5 + 20; two invoices;
    // 14.5 products round to 15; consumer invoices 12.34 + 0.66.
    const Caso casos[] = {
        {"sales only",
         true,
         false,
         {"103.00", "3", "49.00", "82.50", "0", "8"},
         {"24.00", "14.00", "2", "1"},
         {"ana", "103.00", "0", "3", "8"},
         {"49.00", "40.50"}},
        {"NF-e only",
         false,
         true,
         {"230.00", "2", A, "192.50", "13.00", "15"},
         {"60.00", "51.00", "3", "1"},
         {"bruno", "230.00", "0", "2", "15"},
         {"200.00", "172.50"}},
        {"both",
         true,
         true,
         {"333.00", "5", "49.00", "275.00", "13.00", "23"},
         {"84.00", "65.00", "5", "2"},
         {"bruno", "333.00", "0", "5", "23"},
         {"249.00", "213.00"}},
        {"neither", false, false, {A, A, A, A, A, A}, {A, A, A, A}, {A, A, A, A, A}, {A, A}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new Consultas per case, then fresh kAntes stamps, so a value left over from the
        // previous case cannot pass as this case's result.
        sources(caso.vendas, caso.nfe);
        marcarAntes(*consultas);
        runAll();
        // The product ranking ignores the switches and counts completed June sale lines, not
        // quantity. ARROZ has three lines whose quantities add up to 4. CAFE's cancelled line in
        // sale 1 and its lines in sales 4 and 7, outside June, are left out. With only three
        // products, the last one fills positions 4 to 6.
        EXPECT_EQ(campos(consultas->TProdutos), kTop) << "no switch is consulted";
        // Product counts are rounded per source and then added: 7.5 rounds to 8 and 14.5 to 15,
        // giving 23 in the both case rather than 22 from rounding 7.5 + 14.5.
        EXPECT_EQ(campos(consultas->VConcluidas), caso.concluidas);
        // Cancelled sale 5 has a total of 0 and sale 8 is dated May, so sales give only sale 3:
        // 24, with lost profit 24 - 2 * 5.00 = 14. The cancelled CAFE line inside completed sale 1
        // is not counted.
        EXPECT_EQ(campos(consultas->VCanceladas), caso.canceladas);
        // With both sources the user column reads bruno while the totals combine both users'
        // documents.
        EXPECT_EQ(campos(consultas->VUsuarios), caso.usuarios);
        EXPECT_EQ(campos(consultas->vRelDiario), caso.diario);
    }
}

// A sale's total counts once however many lines it has, in the per-user and
// the cancelled figures; a sale with no line the statement takes counts nowhere.
TEST_F(SalesReportsTest, EachSaleTotalCountsOnceHoweverManyLinesItHas) {
    // Starts from the tables SetUp cleared, without june(). The clock is still 15 June, so every
    // row here falls in the current month.
    run({"insert into produto (codigo, descricao, pr_custo2) values (1, 'ARROZ', 2.00)",
         "insert into produto (codigo, descricao, pr_custo2) values (2, 'FEIJAO', 3.00)",
         "insert into usuarios (codigo, login) values (1, 'ana')"});
    // Completed 10 (three lines) and 11 (one line); 12 has cancelled lines
    // only. Cancelled 20 (two lines); 21's line has no product; 22 has a
    // completed line only.
    run(
        {"insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (10, '2026-06-02', 30.00, 'F', 1)",
         "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (11, '2026-06-03', 5.00, 'F', 1)",
         "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (12, '2026-06-04', 99.00, 'F', 1)",
         "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (20, '2026-06-05', 40.00, 'C', 1)",
         "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (21, '2026-06-06', 7.00, 'C', 1)",
         "insert into vendas_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (22, '2026-06-07', 8.00, 'C', 1)"});
    // fkvenda, id_produto, qtd, preco, vdesconto, total, pr_custo, situacao
    run({"insert into vendas_detalhe values (10, 1, 1, 5.00, 0, 5.00, 0, 'F')",
         "insert into vendas_detalhe values (10, 2, 2, 5.00, 0, 10.00, 0, 'F')",
         "insert into vendas_detalhe values (10, 1, 3, 5.00, 0, 15.00, 0, 'F')",
         "insert into vendas_detalhe values (11, 2, 1, 5.00, 0, 5.00, 0, 'F')",
         "insert into vendas_detalhe values (12, 1, 9, 11.00, 0, 99.00, 0, 'C')",
         "insert into vendas_detalhe values (20, 1, 1, 15.00, 0, 15.00, 0, 'C')",
         "insert into vendas_detalhe values (20, 2, 2, 12.50, 0, 25.00, 0, 'C')",
         "insert into vendas_detalhe values (21, 9, 1, 7.00, 0, 7.00, 0, 'C')",
         "insert into vendas_detalhe values (22, 1, 1, 8.00, 0, 8.00, 0, 'F')"});
    // The same shapes as invoices: 10 (three lines) and 11 (one line)
    // completed, 12 without lines; 20 (two lines) cancelled, 21's line has no
    // product.
    run(
        {"insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (10, '2026-06-02', 300.00, '2', 1)",
         "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (11, '2026-06-03', 50.00, '2', 1)",
         "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (12, '2026-06-04', 900.00, '2', 1)",
         "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (20, '2026-06-05', 90.00, '3', 1)",
         "insert into nfe_master (codigo, data_emissao, total, situacao, fk_usuario) "
         "values (21, '2026-06-06', 9.00, '3', 1)"});
    // fknfe, id_produto, qtd, preco, desconto, total
    run({"insert into nfe_detalhe values (10, 1, 10, 10.00, 0, 100.00)",
         "insert into nfe_detalhe values (10, 2, 10, 10.00, 0, 100.00)",
         "insert into nfe_detalhe values (10, 1, 10, 10.00, 0, 100.00)",
         "insert into nfe_detalhe values (11, 2, 5, 10.00, 0, 50.00)",
         "insert into nfe_detalhe values (20, 1, 3, 10.00, 0, 30.00)",
         "insert into nfe_detalhe values (20, 2, 4, 15.00, 0, 60.00)",
         "insert into nfe_detalhe values (21, 9, 1, 9.00, 0, 9.00)"});

    struct Caso {
        const char* nome;
        bool vendas;
        bool nfe;
        Textos usuarios;    // usuario, total, comissoes, qtd vendas, qtd produtos
        Textos canceladas;  // valor, lucro perdido, qtd produtos, qtd vendas
    };
    // Sales: 30 + 5 over 1 + 2 + 3 + 1 products; cancelled 40 with profit
    // 1*(15-2) + 2*(12.5-3) over 3 products, counted by its own statement
    // (20, 21 and 22 have a total). Invoices: 300 + 50 over 35 products;
    // cancelled 90 with profit 3*(10-2) + 4*(15-3) over 7 products.
    const Caso casos[] = {
        {"sales only", true, false, {"ana", "35.00", "0", "2", "7"}, {"40.00", "32.00", "3", "3"}},
        {"NF-e only", false, true, {"ana", "350.00", "0", "2", "35"}, {"90.00", "72.00", "7", "1"}},
        {"both", true, true, {"ana", "385.00", "0", "4", "42"}, {"130.00", "104.00", "10", "4"}},
    };
    // Only the two reports under test are run, each case on a new Consultas from sources().
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        sources(caso.vendas, caso.nfe);
        consultas->VendaUsuarios(*qry);
        consultas->RelatorioVendasCanceladas(*qry);
        // Completed sale 12 holds only cancelled lines and invoice 12 has none, so neither reaches
        // the per-user figures. Sales give 2 sales over 7 products, invoices 2 over 35, together 4
        // and 42.
        EXPECT_EQ(campos(consultas->VUsuarios), caso.usuarios);
        // Cancelled counts differ by source. Sales count 3 because 20, 21 and 22 each have a
        // cancelled total. Invoices count only 20, since 21's line has no product and the invoice
        // is dropped with it. The both case adds them, 3 + 1 = 4.
        EXPECT_EQ(campos(consultas->VCanceladas), caso.canceladas);
    }
}

// Every report hands back empty text whatever it computed, so callers must read the fields
// instead.
TEST_F(SalesReportsTest, ReportsReturnEmptyText) {
    june();
    sources(true, true);
    EXPECT_EQ(consultas->topProdutos(*qry), "");
    EXPECT_EQ(consultas->RelatorioVendasConcluidas(*qry), "");
    EXPECT_EQ(consultas->RelatorioVendasCanceladas(*qry), "");
    EXPECT_EQ(consultas->VendaUsuarios(*qry), "");
    EXPECT_EQ(consultas->RelatorioVendasDiarias(*qry), "");
    EXPECT_EQ(consultas->RelatorioVendasLucros(*qry), "");
}

// With neither source the reports write nothing, so the fields keep the texts a new Consultas
// starts with. These are zero amounts as "0.00", counts and ticket as "0", and an empty user name.
TEST_F(SalesReportsTest, NothingRunYetKeepsTheStartTexts) {
    june();
    sources(false, false);
    runAll();
    EXPECT_EQ(campos(consultas->VConcluidas), (Textos{"0.00", "0", "0.00", "0.00", "0", "0"}));
    EXPECT_EQ(campos(consultas->VCanceladas), (Textos{"0.00", "0.00", "0", "0"}));
    EXPECT_EQ(campos(consultas->VUsuarios), (Textos{"", "0.00", "0", "0", "0"}));
    EXPECT_EQ(campos(consultas->vRelDiario), (Textos{"0.00", "0.00"}));
}

// No rows at all with sales on: unlike the neither case, the reports overwrite the kAntes stamps.
// They write empty product names and quantities and the same zero texts a new Consultas starts
// with.
TEST_F(SalesReportsTest, EmptyMonthWritesEmptyProductsAndZeroFigures) {
    sources(true, false);
    marcarAntes(*consultas);
    runAll();
    EXPECT_EQ(campos(consultas->TProdutos), Textos(12, ""));
    EXPECT_EQ(campos(consultas->VConcluidas), (Textos{"0.00", "0", "0.00", "0.00", "0", "0"}));
    EXPECT_EQ(campos(consultas->VCanceladas), (Textos{"0.00", "0.00", "0", "0"}));
    EXPECT_EQ(campos(consultas->VUsuarios), (Textos{"", "0.00", "0", "0", "0"}));
    EXPECT_EQ(campos(consultas->vRelDiario), (Textos{"0.00", "0.00"}));
}

// Overflowing the consumer-invoice sum makes RelatorioVendasConcluidas throw db::DbError out of
// its last statement, after its other fields are written.
TEST_F(SalesReportsTest, FailingStatementReachesTheCallerAfterTheFieldsBeforeIt) {
    june();
    // Today's consumer invoices overflow the database's sum: the last
    // statement of the completed-sales report fails.
    run({"insert into nfce_master values (5, '2026-06-15', 90000000000000000.00, 'T')",
         "insert into nfce_master values (6, '2026-06-15', 90000000000000000.00, 'T')"});
    sources(true, true);
    marcarAntes(*consultas);
    // Primed so the check below can show the ticket field was overwritten with "0" before the
    // statement that throws, rather than left at this text or at kAntes.
    consultas->VConcluidas.TicketMedio = "12.00";
    EXPECT_THROW(consultas->RelatorioVendasConcluidas(*qry), db::DbError);
    // The other five fields hold the same values as the both case of the first test, so the throw
    // undoes nothing written before it.
    EXPECT_EQ(campos(consultas->VConcluidas),
              (Textos{"333.00", "5", "49.00", "275.00", "0", "23"}));

    // The next report starts afresh on the same query.
    consultas->RelatorioVendasDiarias(*qry);
    // 249.00 is today's sales 49 plus NF-e 200, the both-case daily figure. It shows the shared
    // query works again after the failure and that consumer invoices play no part in this figure.
    EXPECT_EQ(consultas->vRelDiario.VendasDiarias, "249.00");
}

}  // namespace
}  // namespace corvexa::metrics
