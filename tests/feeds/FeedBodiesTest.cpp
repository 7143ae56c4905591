/*
 * Checks the bodies, headers and addresses of the requests each feed posts. Each test fills the
 * ERP tables through run, with rows placed on both sides of a feed's filters, then calls send for
 * one or more feeds. It then reads back what the standin() server recorded. Bodies are compared
 * with expectSameJson, which weighs member order and how numbers are written, or byte for byte
 * where escaping matters. The fixture's window is June 2026, so 1 and 30 June are in and 31 May
 * and 1 July are out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "FeedFixture.h"
#include "feeds/FeedBody.h"

namespace corvexa::feeds::testing {
namespace {

// Adds two helpers over FeedTest: reading the posted bodies by endpoint, and bulk-inserting sale
// items.
class FeedBodiesTest : public FeedTest {
protected:
    // The bodies this test posted, by endpoint file name.
    std::map<std::string, std::string> bodies() {
        // Keyed by the text after the last '/', so "/12345678000199/api_vendas.php" gives
        // "api_vendas.php"; a second post to the same endpoint replaces the first one's body.
        std::map<std::string, std::string> out;
        for (const auto& request : standin().requests()) {
            out[request.path.substr(request.path.rfind('/') + 1)] = request.body;
        }
        return out;
    }

    // n item lines of a product in a sale.
    static void itemLines(int sale, int product, int n, const char* status = "F") {
        // One execute block loops n times inside the database instead of running n statements. Per
        // the column list used below, each line has quantity 1, price 1, no discount, total 1 and
        // cost 0, so a group's size is just its line count.
        run("execute block as declare i int = 0; begin while (i < " + std::to_string(n) +
            ") do begin insert into vendas_detalhe values (" + std::to_string(sale) + ", " +
            std::to_string(product) + ", 1, 1, 0, 1, 0, '" + status + "'); i = i + 1; end end");
    }
};

// Of the seven sales only 1 and 2 pass the filters; of the six invoices only 1 and 2 pass.
TEST_F(FeedBodiesTest, SalesAndInvoicesSendTheirWindowAsTheirMembers) {
    // codigo, data_emissao, hora, total, situacao, flag_nfce, lote, fk_caixa, fk_usuario
    run("insert into vendas_master values (1, '2026-06-01', '14:05:09', 125.50, 'F', 'S', 0, 0, "
        "0)");
    // A null time and a null flag come out as "00:00:00" and an empty string, and status 'C' still
    // passes.
    run("insert into vendas_master values (2, '2026-06-30', null, 100.00, 'C', null, 0, 0, 0)");
    // Status 'X' is left out.
    run("insert into vendas_master values (3, '2026-06-10', '10:00:00', 50, 'X', 'N', 0, 0, 0)");
    // Status 'G' is left out too: only the F and C rows are sent.
    run("insert into vendas_master values (4, '2026-06-10', '10:00:00', 50, 'G', 'N', 0, 0, 0)");
    // A finished sale with a zero total is left out.
    run("insert into vendas_master values (5, '2026-06-10', '10:00:00', 0, 'F', 'N', 0, 0, 0)");
    // 1 July falls after the window.
    run("insert into vendas_master values (6, '2026-07-01', '10:00:00', 50, 'F', 'N', 0, 0, 0)");
    // A null status counts as neither F nor C.
    run("insert into vendas_master values (7, '2026-06-10', '10:00:00', 50, null, 'N', 0, 0, 0)");
    // codigo, numero, nome, data_emissao, total, situacao, importou, fk_usuario
    run("insert into nfe_master values (1, '501', 'Cliente A', '2026-06-10', 70.00, '2', 'N', 0)");
    // A null name is sent as an empty string; importou 'S' still passes.
    run("insert into nfe_master values (2, '502', null, '2026-06-11', 0.10, '2', 'S', 0)");
    // Situacao '1' is left out; only '2' passes.
    run("insert into nfe_master values (3, '503', 'X', '2026-06-12', 10, '1', 'N', 0)");
    // Importou 'D' is left out.
    run("insert into nfe_master values (4, '504', 'X', '2026-06-12', 10, '2', 'D', 0)");
    // A zero total is left out, as for sales.
    run("insert into nfe_master values (5, '505', 'X', '2026-06-12', 0, '2', 'N', 0)");
    // A null importou is left out, while 'N' and 'S' pass.
    run("insert into nfe_master values (6, '506', 'X', '2026-06-12', 10, '2', null, 0)");

    // Both feeds read the same rows and post to their own endpoints, read back through bodies().
    send(Feed::TotalVendas);
    send(Feed::TotalVendasFICAL);

    auto sent = bodies();
    // Members do not follow column names: fk_venda carries the flag, descricao the time and valor
    // the total, with 125.50 written as 125.5.
    expectSameJson(sent["api_vendas.php"],
                   R"({"vendas":[
        {"codigo":"1","fk_venda":"S","descricao":"14:05:09","data_emissao":"2026-06-01 00:00:00",
         "valor":125.5,"situacao":"F"},
        {"codigo":"2","fk_venda":"","descricao":"00:00:00","data_emissao":"2026-06-30 00:00:00",
         "valor":100,"situacao":"C"}]})");
    // Here codigo carries the invoice number and situacao the customer's name; 0.10 is written as
    // 0.1.
    expectSameJson(sent["api_vendas_fiscal.php"],
                   R"({"venda_nfe":[
        {"codigo":"501","data_emissao":"2026-06-10 00:00:00","total":70,"situacao":"Cliente A"},
        {"codigo":"502","data_emissao":"2026-06-11 00:00:00","total":0.1,"situacao":""}]})");
    // One success line per feed, in the order they were sent.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"VENDAS OK", "NFE OK"}));
}

// Profit per sale date comes from the item lines, since every sale's own total is zero here.
TEST_F(FeedBodiesTest, ProfitPerDateWithTheMarginAsCommaTextAndAZeroTotalDateLeftEmpty) {
    // Each sale falls on its own day, so each day holds at most one sale.
    run("insert into vendas_master values (10, '2026-06-01', null, 0, 'F', 'N', 0, 0, 0)");
    run("insert into vendas_master values (11, '2026-06-02', null, 0, 'F', 'N', 0, 0, 0)");
    run("insert into vendas_master values (12, '2026-06-03', null, 0, 'F', 'N', 0, 0, 0)");
    run("insert into vendas_master values (13, '2026-06-04', null, 0, 'F', 'N', 0, 0, 0)");
    // fkvenda, id_produto, qtd, preco, vdesconto, total, pr_custo, situacao
    run("insert into vendas_detalhe values (10, 1, 2, 100, 0, 200.00, 74.50, 'F')");
    // Sold for nothing at a cost of 5: the day's profit is -5 and, with nothing sold, the margin
    // cannot be divided out, so it goes empty.
    run("insert into vendas_detalhe values (11, 1, 1, 0, 0, 0.00, 5.00, 'F')");
    // Sales 12 and 13 would each add 10 - 1 = 9 on their days if they counted.
    run("insert into vendas_detalhe values (12, 1, 1, 10, 0, 10.00, 1.00, 'F')");
    run("insert into vendas_detalhe values (13, 1, 1, 10, 0, 10.00, 1.00, 'F')");
    // Sale 12 is paid by type T, sale 13 has no payment row: neither counts.
    run("insert into vendas_fpg values (1, 10, 1, 'D', 200, 200, 'F')");
    run("insert into vendas_fpg values (2, 11, 1, 'D', 0, 0, 'F')");
    run("insert into vendas_fpg values (3, 12, 1, 'T', 10, 10, 'F')");

    // June 1st: 200 - 2 * 74.50 = 51 of profit on 200 sold, a 25.5% margin sent with a comma as
    // "25,5".
    send(Feed::lucratividade);

    // Month and year of the call in every item; the date summing to zero
    // sends an empty margin instead of failing the feed.
    expectSameJson(onlyRequest().body, R"({"lucro":[
        {"fk_venda":"25,5","descricao":"062026","data_emissao":"2026-06-01 00:00:00","valor":51},
        {"fk_venda":"","descricao":"062026","data_emissao":"2026-06-02 00:00:00","valor":-5}]})");
    // This feed's success line has no space before OK.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"LUCROOK"}));
}

// Together with the previous test: a sale counts when it has at least one payment of a type other
// than T, and its items are summed once, not once per payment row.
TEST_F(FeedBodiesTest, ProfitCountsEachItemOnceHoweverManyWaysItsSaleWasPaid) {
    run("insert into vendas_master values (10, '2026-06-01', null, 0, 'F', 'N', 0, 0, 0)");
    run("insert into vendas_master values (11, '2026-06-01', null, 0, 'F', 'N', 0, 0, 0)");
    run("insert into vendas_master values (12, '2026-06-02', null, 0, 'F', 'N', 0, 0, 0)");
    // fkvenda, id_produto, qtd, preco, vdesconto, total, pr_custo, situacao
    run("insert into vendas_detalhe values (10, 1, 1, 100, 0, 100.00, 60.00, 'F')");
    // Cost is per unit: two units at 15 cost 30 against a 50 total.
    run("insert into vendas_detalhe values (10, 1, 2, 25, 0, 50.00, 15.00, 'F')");
    run("insert into vendas_detalhe values (11, 1, 1, 50, 0, 50.00, 40.00, 'F')");
    run("insert into vendas_detalhe values (12, 1, 1, 10, 0, 10.00, 4.00, 'F')");
    // Sale 10 is paid three ways, one of type T; sale 12 by T and by cash.
    run("insert into vendas_fpg values (1, 10, 1, 'D', 100, 100, 'F')");
    run("insert into vendas_fpg values (2, 10, 2, 'C', 40, 40, 'F')");
    // The T row does not drop sale 10, which also has D and C rows, and three payment rows do not
    // triple its items.
    run("insert into vendas_fpg values (3, 10, 3, 'T', 10, 10, 'F')");
    run("insert into vendas_fpg values (4, 11, 1, 'D', 50, 50, 'F')");
    // Sale 12 pays by T and D and counts, unlike the previous test's sale 12, paid only by T.
    run("insert into vendas_fpg values (5, 12, 3, 'T', 5, 5, 'F')");
    run("insert into vendas_fpg values (6, 12, 1, 'D', 5, 5, 'F')");

    // June 1st: 70 / 200 = 35%; June 2nd: 6 / 10 = 60%, both whole, so no comma is written.
    send(Feed::lucratividade);

    // June 1st: (100 - 60) + (50 - 2*15) + (50 - 40) = 70 over 200 sold.
    // June 2nd: 10 - 4 = 6 over 10 sold.
    expectSameJson(onlyRequest().body, R"({"lucro":[
        {"fk_venda":"35","descricao":"062026","data_emissao":"2026-06-01 00:00:00","valor":70},
        {"fk_venda":"60","descricao":"062026","data_emissao":"2026-06-02 00:00:00","valor":6}]})");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"LUCROOK"}));
}

// The non-fiscal feed sends payments of finished sales dated by the sale; the fiscal feed sends
// the same payments dated by the nfce row.
TEST_F(FeedBodiesTest, PaymentsOfFinishedSalesAndOfSalesWithAnNfce) {
    run("insert into forma_pagamento values (1, 'Dinheiro')");
    // A non-ASCII name, checked to reach the body intact.
    run("insert into forma_pagamento values (2, 'Cartão')");
    run("insert into vendas_master values (1, '2026-06-05', null, 50.50, 'F', 'S', 0, 0, 0)");
    run("insert into vendas_master values (2, '2026-06-05', null, 10.00, 'C', 'S', 0, 0, 0)");
    // codigo, vendas_master, id_forma, tipo, total, valor, situacao
    run("insert into vendas_fpg values (1, 1, 1, 'D', 30.00, 30.00, 'F')");
    // Kept: type C through form 2.
    run("insert into vendas_fpg values (2, 1, 2, 'C', 20.50, 20.50, 'F')");
    // Left out: type T.
    run("insert into vendas_fpg values (3, 1, 1, 'T', 5.00, 5.00, 'F')");
    // Left out: a zero amount.
    run("insert into vendas_fpg values (4, 1, 1, 'D', 0.00, 0.00, 'F')");
    // Left out: the payment row's own status is 'C'.
    run("insert into vendas_fpg values (5, 1, 1, 'D', 7.00, 7.00, 'C')");
    // Left out: the only payment of sale 2, whose status is 'C'.
    run("insert into vendas_fpg values (6, 2, 1, 'D', 10.00, 10.00, 'F')");
    // fk_venda, data_emissao, total, situacao
    run("insert into nfce_master values (1, '2026-06-06', 50.50, 'T')");
    // Sale 2's nfce, with another status; none of sale 2's payments is sent by either feed.
    run("insert into nfce_master values (2, '2026-06-06', 10.00, 'X')");

    // The fiscal feed goes first, as the log lines below show.
    send(Feed::formadepagamento_nfce);
    send(Feed::formadepagamento);

    auto sent = bodies();
    // codigo is the payment form and descricao its name; amounts take their shortest form, 20.50
    // as 20.5.
    expectSameJson(sent["api_forma.php"], R"({"forma":[
        {"codigo":"2","fk_venda":"1","data_emissao":"2026-06-05 00:00:00","descricao":"Cartão",
         "valor":20.5,"situacao":"F"},
        {"codigo":"1","fk_venda":"1","data_emissao":"2026-06-05 00:00:00","descricao":"Dinheiro",
         "valor":30,"situacao":"F"}]})");
    // The same two payments without fk_venda, dated 6 June from nfce_master instead of 5 June from
    // the sale.
    expectSameJson(sent["api_nfce.php"], R"({"nfce":[
        {"codigo":"2","data_emissao":"2026-06-06 00:00:00","descricao":"Cartão","valor":20.5,
         "situacao":"F"},
        {"codigo":"1","data_emissao":"2026-06-06 00:00:00","descricao":"Dinheiro","valor":30,
         "situacao":"F"}]})");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"nfce OK", "FORMA OK"}));
}

// Both lists take due dates inside the window and sort by code whatever the insertion order, but
// they filter status differently.
TEST_F(FeedBodiesTest, PayablesAndReceivablesDueInTheWindowInCodeOrder) {
    run("insert into pessoa values (1, 'Fornecedor', 'S', 'S', 'S')");
    run("insert into vendedores values (1, 'Vendedor')");
    // codigo, fkfornece, doc, historico, valor, dtvencimento, data_pagamento, situacao
    run("insert into cpagar values (3, 1, 'D3', 'Luz', 80.00, '2026-06-01', null, 'T')");
    // Kept with every optional column null.
    run("insert into cpagar values (1, null, null, null, null, '2026-06-30', null, 'A')");
    // Due after the window.
    run("insert into cpagar values (2, 1, 'D2', 'x', 1, '2026-07-01', null, 'A')");
    // Code 0 is left out.
    run("insert into cpagar values (0, 1, 'D0', 'x', 1, '2026-06-10', null, 'A')");
    // A negative code is left out.
    run("insert into cpagar values (-1, 1, 'D-', 'x', 1, '2026-06-10', null, 'A')");
    // Status 'X' is left out of payables.
    run("insert into cpagar values (4, 1, 'D4', 'x', 1, '2026-06-10', null, 'X')");
    // codigo, fkcliente, id_vendedor, doc, historico, valor, vrecebido, dtvencimento,
    // data_recebimento, situacao
    run("insert into creceber values (2, 1, 1, 'R2', 'Parcela 2', -3.10, 0, '2026-06-15', null, "
        "'X')");
    // A null seller does not drop the row.
    run("insert into creceber values (1, 1, null, 'R1', 'Parcela 1', 0.25, 0, '2026-06-01', "
        "null, 'A')");
    // Status 'T', kept in payables, is left out of receivables.
    run("insert into creceber values (3, 1, 1, 'R3', 'x', 1, 0, '2026-06-10', null, 'T')");
    // Due the day before the window.
    run("insert into creceber values (4, 1, 1, 'R4', 'x', 1, 0, '2026-05-31', null, 'A')");

    send(Feed::contasapagar);
    send(Feed::receber);

    auto sent = bodies();
    // Row 1's nulls become empty strings and a zero valor; fk_venda carries doc and descricao
    // carries historico.
    expectSameJson(sent["api_pagar.php"], R"({"pagar":[
        {"codigo":"1","fk_venda":"","data_emissao":"2026-06-30 00:00:00","descricao":"",
         "valor":0,"situacao":"A"},
        {"codigo":"3","fk_venda":"D3","data_emissao":"2026-06-01 00:00:00","descricao":"Luz",
         "valor":80,"situacao":"T"}]})");
    // -3.10 is written as -3.1.
    expectSameJson(sent["api_receber.php"], R"({"receber":[
        {"codigo":"1","fk_venda":"R1","data_emissao":"2026-06-01 00:00:00",
         "descricao":"Parcela 1","valor":0.25,"situacao":"A"},
        {"codigo":"2","fk_venda":"R2","data_emissao":"2026-06-15 00:00:00",
         "descricao":"Parcela 2","valor":-3.1,"situacao":"X"}]})");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A PAGAR OK", "RECEBER OK"}));
}

// Top products counts item lines per sale and product and sends the ten largest groups; quality
// and purchases filter their own tables by status and date.
TEST_F(FeedBodiesTest, TopProductsQualityRecordsAndPurchases) {
    // Products 1 to 11 get only a code and a description; product 99, used below, has no row.
    for (int p = 1; p <= 11; ++p) {
        run("insert into produto (codigo, descricao) values (" + std::to_string(p) + ", 'Produto " +
            std::to_string(p) + "')");
    }
    // A sale with total 1 and flag 'N'; only the code, date and status vary.
    const auto sale = [](int codigo, const char* data, const char* situacao) {
        run("insert into vendas_master values (" + std::to_string(codigo) + ", '" + data +
            "', null, 1, '" + situacao + "', 'N', 0, 0, 0)");
    };
    // Product 1 in two sales of the window, products 2 to 11 in one each with
    // as many lines as their code: the ten largest groups are sent.
    sale(200, "2026-06-02", "F");
    // Product 1 makes two groups, 15 and 14, one per sale, not one group of 29.
    itemLines(200, 1, 15);
    sale(201, "2026-06-03", "F");
    itemLines(201, 1, 14);
    // Groups of 2 to 11 lines: with 15 and 14 that makes twelve groups, so the 3- and 2-line
    // groups fall outside the ten.
    for (int p = 2; p <= 11; ++p) {
        sale(100 + p, "2026-06-10", "F");
        itemLines(100 + p, p, p);
    }
    // Large groups that must not count: cancelled lines, a cancelled sale, a
    // sale after the window.
    itemLines(102, 2, 30, "C");
    // Sale 300 has status 'C', so its 30 lines of status F do not count.
    sale(300, "2026-06-10", "C");
    itemLines(300, 3, 30);
    // Sale 301 is dated after the window.
    sale(301, "2026-07-01", "F");
    itemLines(301, 2, 30);

    // codigo, id_produto, numero_serie, quantidade, situacao, data_baixa
    run("insert into produto_serial values (1, 1, 'SN-1', 2.5000, 'A', '2026-06-10')");
    // Kept though product 99 has no row: its description goes empty.
    run("insert into produto_serial values (2, 99, 'SN-2', 1.0000, 'B', '2026-06-30')");
    // Left out: status C.
    run("insert into produto_serial values (3, 1, 'SN-3', 1, 'C', '2026-06-10')");
    // Left out: after the window.
    run("insert into produto_serial values (4, 1, 'SN-4', 1, 'A', '2026-07-01')");
    // Left out: a null status.
    run("insert into produto_serial values (5, 1, 'SN-5', 1, null, '2026-06-10')");
    // id, dtemissao, nr_nota, status, total
    run("insert into compra values (1, '2026-06-05', 'NF-1', 'F', 300.00)");
    // Left out: status A.
    run("insert into compra values (2, '2026-06-06', 'NF-2', 'A', 10)");
    // Left out: a zero total.
    run("insert into compra values (3, '2026-06-07', 'NF-3', 'F', 0)");
    // Left out: a negative total, though status B passes.
    run("insert into compra values (4, '2026-06-08', 'NF-4', 'B', -1)");
    // Kept with a null number, sent as an empty fk_venda.
    run("insert into compra values (5, '2026-06-30', null, 'B', 5.55)");

    send(Feed::produtos_mais);
    send(Feed::Qualidade);
    send(Feed::compras);

    auto sent = bodies();
    // The expected ten: product 1's two groups, then products 11 down to 4, each with its code as
    // its line count in fk_venda.
    std::string top = R"({"produto_mais":[
        {"codigo":"1","fk_venda":"15","descricao":"Produto 1"},
        {"codigo":"1","fk_venda":"14","descricao":"Produto 1"})";
    for (int p = 11; p >= 4; --p) {
        const std::string n = std::to_string(p);
        top += R"(,{"codigo":")" + n + R"(","fk_venda":")" + n + R"(","descricao":"Produto )" + n +
               "\"}";
    }
    expectSameJson(sent["api_produto_mais.php"], top + "]}");
    // Both fk_venda and lote carry the serial number.
    expectSameJson(sent["api_qualidade.php"], R"({"qualidade":[
        {"codigo":"1","fk_venda":"SN-1","descricao":"Produto 1","lote":"SN-1",
         "data_emissao":"2026-06-10 00:00:00","valor":2.5,"situacao":"A"},
        {"codigo":"2","fk_venda":"SN-2","descricao":"","lote":"SN-2",
         "data_emissao":"2026-06-30 00:00:00","valor":1,"situacao":"B"}]})");
    expectSameJson(sent["api_compras.php"], R"({"compras":[
        {"codigo":"1","fk_venda":"NF-1","data_emissao":"2026-06-05 00:00:00","total":300,
         "situacao":"F"},
        {"codigo":"5","fk_venda":"","data_emissao":"2026-06-30 00:00:00","total":5.55,
         "situacao":"B"}]})");
    // Each feed writes its own success line, spelled as shown.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"PRODUTO MAIS OK", "QUALDIDADE OK", "COMPRAS OK"}));
}

TEST_F(FeedBodiesTest, TheBodyBytesEscapeTextAndWriteAccentsAsUtf8) {
    // The SQL text holds quotes, a slash, a backslash and an accented letter, then appends a tab
    // and byte 1 with ASCII_CHAR.
    run("insert into cpagar values (7, null, null, 'Conta \"luz\" a/b c:\\d é' || ASCII_CHAR(9) "
        "|| ASCII_CHAR(1), 125.50, '2026-06-10', null, 'A')");

    send(Feed::contasapagar);

    // Compared as raw bytes, so member order and the absence of whitespace are checked too.
    EXPECT_EQ(onlyRequest().body,
              "{\"pagar\":[{\"codigo\":\"7\",\"fk_venda\":\"\",\"data_emissao\":\"2026-06-10 "
              "00:00:00\",\"descricao\":\"Conta \\\"luz\\\" a\\/b c:\\\\d \xC3\xA9\\t\\u0001\","
              "\"valor\":125.5,\"situacao\":\"A\"}]}");
}

// Every feed posts with the same fixed headers and no Authorization, but the TLS versions it
// allows depend on the feed.
TEST_F(FeedBodiesTest, TheRequestCarriesTheFeedHeadersAndProfile) {
    // Both feeds need rows, since an empty result posts nothing.
    oneRowPerFeed();

    send(Feed::compras);
    send(Feed::produtos_mais);

    const auto requests = standin().requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(request.header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
        // Content-Length must match the bytes actually received.
        EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
        EXPECT_TRUE(request.header("Authorization").empty());
    }
    // Targets sit under the company's CNPJ, as path() builds them.
    EXPECT_EQ(requests[0].target, path("api_compras.php"));
    EXPECT_EQ(requests[0].tlsVersion, "TLSv1.2");  // the standard profile: 1.2 alone
    EXPECT_EQ(requests[1].target, path("api_produto_mais.php"));
    EXPECT_EQ(requests[1].tlsVersion, "TLSv1.3");  // top products: 1.2 or later
}

// Past the first batch of rows the items are encoded on a second thread and
// a body past the memory limit goes through a file: many batches and a part
// batch must come out whole, in the statement's order, byte for byte as one
// thread writes them.
TEST_F(FeedBodiesTest, ASalesHistoryOfManyBatchesIsSentWholeAndInOrder) {
    // 10500 rows span many batches and, as the assertion below makes sure, a body larger than
    // FeedBody keeps in memory.
    constexpr int kSales = 10500;
    // Row i: 1 June plus i mod 30 days, 08:00:00 plus i seconds, total i * 1.25, and status C when
    // i is a multiple of 3. Its flag is null when i is even, a double quote when i mod 4 is 1, and
    // a slash otherwise.
    run("execute block as declare i int = 1; begin while (i <= " + std::to_string(kSales) +
        ") do begin insert into vendas_master values (:i, dateadd(mod(:i, 30) day to date "
        "'2026-06-01'), dateadd(:i second to time '08:00:00'), :i * 1.25, iif(mod(:i, 3) = 0, "
        "'C', 'F'), iif(mod(:i, 2) = 0, null, iif(mod(:i, 4) = 1, '\"', '/')), 0, 0, 0); i = i + "
        "1; end end");

    send(Feed::TotalVendas);

    std::string expected = R"({"vendas":[)";
    for (int i = 1; i <= kSales; ++i) {
        // For i = 10500: 28800 + 10500 = 39300 seconds gives 10:55:00, and 10500 mod 30 = 0 gives
        // 2026-06-01.
        const int seconds = 8 * 3600 + i;
        char item[256];
        // i * 1.25 as the shortest number: the fraction follows i % 4.
        static const char* const kFractions[] = {"", ".25", ".5", ".75"};
        // The integer part is i * 125 / 100 and the fraction comes from the table: i = 3 gives 3
        // and ".75", i = 4 gives 5 and "". The flag appears escaped as \" or \/, and only the
        // first item lacks a leading comma.
        std::snprintf(item, sizeof item,
                      R"(%s{"codigo":"%d","fk_venda":"%s","descricao":"%02d:%02d:%02d",)"
                      R"("data_emissao":"2026-06-%02d 00:00:00","valor":%d%s,"situacao":"%s"})",
                      i == 1 ? "" : ",", i, i % 2 == 0 ? "" : (i % 4 == 1 ? R"(\")" : R"(\/)"),
                      seconds / 3600, seconds / 60 % 60, seconds % 60, 1 + i % 30, i * 125 / 100,
                      kFractions[i % 4], i % 3 == 0 ? "C" : "F");
        expected += item;
    }
    expected += "]}";
    // Makes sure the body really went through a file.
    ASSERT_GT(expected.size(), FeedBody::kKeptInMemory);
    // Byte for byte, so a reordered or lost batch shows.
    EXPECT_EQ(onlyRequest().body, expected);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"VENDAS OK"}));
}

// The CNPJ is percent-encoded as a single path segment, and a 307 reply is followed with the same
// POST body.
TEST_F(FeedBodiesTest, TheCnpjIsOnePathSegmentAndRedirectsAreFollowed) {
    oneRowPerFeed();
    const struct {
        const char* cnpj;
        const char* target;
    } addresses[] = {
        {"12.345.678/0001-90", "/12.345.678%2F0001-90/api_compras.php"},
        {"", "//api_compras.php"},
        // Dot segments would step out of the company's folder.
        {"..", "/%2E%2E/api_compras.php"},
        {".", "/%2E/api_compras.php"},
        {"...", "/.../api_compras.php"},
        {"../x", "/..%2Fx/api_compras.php"},
    };
    // Each case starts from an empty request list, so onlyRequest sees only its own post.
    for (const auto& address : addresses) {
        standin().clearRequests();
        // '/' becomes %2F, and "." and ".." are encoded whole, while "..." is no dot segment and
        // stays as is; an empty CNPJ leaves "//".
        cnpj = address.cnpj;
        send(Feed::compras);
        EXPECT_EQ(onlyRequest().target, address.target) << "CNPJ [" << address.cnpj << "]";
    }

    standin().clearRequests();
    log.lines.clear();
    // Back to the default CNPJ, so path() matches the endpoint given the redirect.
    cnpj = kCnpj;
    // This endpoint answers with a 307 to another path on the same server.
    standin().setReply(path("api_compras.php"),
                       standin::Reply::redirect(standin().baseUrl() + "/movido.php", 307));
    send(Feed::compras);

    const auto requests = standin().requests();
    // The original post and the followed one.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/movido.php");
    // The body is posted again unchanged, and only one success line is written.
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"COMPRAS OK"}));
}

}  // namespace
}  // namespace corvexa::feeds::testing
