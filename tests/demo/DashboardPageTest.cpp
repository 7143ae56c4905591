/*
 * Checks renderDashboardPage, which turns a received dashboard JSON document, the sender's e-mail
 * and a receipt time into a whole HTML page, and also checks escapeHtml. The cases cover Brazilian
 * number formatting and escaping of every received text. They also cover a body that is not JSON,
 * empty value slots, negative chart values, table width and the page shown before any document
 * arrived. Most checks only look for substrings, so they hold whatever else the page contains.
 */
#include "tools/api-standin/DashboardPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace corvexa::standin {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Wraps a document in a DashboardReceipt with a fixed receipt time, so each test varies only the
// JSON text and, where needed, the e-mail.
std::string pageOf(const std::string& document, const std::string& email = "a@b.com") {
    return renderDashboardPage(DashboardReceipt{document, email, "15/06/2026 10:20:30"});
}

TEST(DashboardPageTest, NumbersReadTheBrazilianWay) {
    const std::string page = pageOf(
        "{\"f_pagamentos\": {\"dinheiro\": 1234567.891, \"credito\": -0.004, \"debito\": 0, "
        "\"pix\": \"a<b\", \"prazo\": -410.25}, \"cadastros\": {\"produtos\": \"1386\", "
        "\"clientes\": \"12.5\", \"usuarios\": \"\"}}");
    for (const char* expected : {
             "R$&nbsp;1.234.567,89",  // grouping and rounding
             "R$&nbsp;0,00",          // no "-0,00"
             "-R$&nbsp;410,25",       // sign before the currency
             "a&lt;b",                // not a number: its text, escaped
             "<b>1.386</b>",          // a quoted count
             "<b>12,5</b>",           // decimals kept as sent
             "<b>—</b>",              // empty text and absent members
         }) {
        EXPECT_THAT(page, HasSubstr(expected));
    }
}

TEST(DashboardPageTest, EveryReceivedTextIsEscaped) {
    const std::string hostile = "<script>alert('x')</script> & \"Cia\"";
    // Markup comes from three sources: the product name and the register user inside the JSON, and
    // the e-mail itself. The three pairs of checks below cover each source.
    const std::string page = pageOf(
        "{\"topProdutos\": [{\"produto\": \"<script>alert('x')</script> & \\\"Cia\\\"\", "
        "\"quantidade\": \"3\"}], \"caixasAbertos\": [{\"usuario\": \"<i>ana</i>\"}]}",
        "<b>x@y</b>");
    EXPECT_THAT(page, Not(HasSubstr("<script>")));
    EXPECT_THAT(page, Not(HasSubstr("<i>ana")));
    EXPECT_THAT(page, Not(HasSubstr("<b>x@y")));
    EXPECT_THAT(page, HasSubstr("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
                                "&quot;Cia&quot;"));
    EXPECT_THAT(page, HasSubstr("&lt;i&gt;ana&lt;/i&gt;"));
    EXPECT_THAT(page, HasSubstr("&lt;b&gt;x@y&lt;/b&gt;"));
    EXPECT_EQ(escapeHtml(hostile),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Cia&quot;");
}

TEST(DashboardPageTest, DocumentThatIsNotJsonIsShownAsEscapedText) {
    const std::string page = pageOf("{\"vendas\": <b>oops");
    EXPECT_THAT(page, HasSubstr("O documento recebido não é JSON válido"));
    // Worked offset: {"vendas": plus the space fills bytes 0 to 10, so parsing stops at the '<' at
    // byte 11.
    EXPECT_THAT(page, HasSubstr("at byte 11"));
    EXPECT_THAT(page, HasSubstr("{&quot;vendas&quot;: &lt;b&gt;oops"));
    EXPECT_THAT(page, Not(HasSubstr("<b>oops")));
}

TEST(DashboardPageTest, EmptyValueSlotsStillGiveThePage) {
    // What the document holds when a metric gave no text.
    const std::string page = pageOf(
        "   {     \t\"vendas\": {    \t\t\"canceladas\": {    \t\t\t\"janeiro\": , "
        "\t\t\t\"feveiro\": 5 }  }, \t\"caixasAbertos\": [ ]  }");
    EXPECT_THAT(page, Not(HasSubstr("não é JSON válido")));
    EXPECT_THAT(page, HasSubstr("O documento tem valores vazios"));
    EXPECT_THAT(page, HasSubstr("Vendas por mês"));
    EXPECT_THAT(page, HasSubstr("Nenhum caixa aberto."));
}

TEST(DashboardPageTest, NegativeMonthsHangBelowTheZeroLine) {
    const std::string page = pageOf("{\"caixa\": {\"saldo\": {\"janeiro\": 100, \"marco\": -50}}}");
    EXPECT_THAT(page, HasSubstr("-R$&nbsp;50,00"));  // the axis reaches down to it
    EXPECT_THAT(page, HasSubstr("<title>Saldo — mar: -R$&nbsp;50,00</title>"));
}

// A 1 024 px screen leaves the sections about 940 px: eight columns of
// amounts fit, the thirteen figures of an open register did not and the
// table was cut. Each table also scrolls in its own box on a narrower one.
TEST(DashboardPageTest, EveryTableFitsA1024PixelScreen) {
    const std::string page = pageOf(
        "{\"caixasAbertos\": [{\"usuario\": \"MARIA\", \"dinheiro\": 1037.87}], "
        "\"lucrosPresumidos\": {\"relatorioVendas\": {\"vendasUsuarios\": "
        "[{\"usuario\": \"ADMIN\"}]}}}");
    // Walks every "<table>" in the page. For each one, the header is taken up to its first "</tr>"
    // and its "<th>" cells are counted.
    int tables = 0;
    for (auto at = page.find("<table>"); at != std::string::npos;
         at = page.find("<table>", at + 1)) {
        ++tables;
        const std::string header = page.substr(at, page.find("</tr>", at) - at);
        int columns = 0;
        for (auto th = header.find("<th>"); th != std::string::npos;
             th = header.find("<th>", th + 1))
            ++columns;
        EXPECT_LE(columns, 8) << header;
        // The text just before each table must open a scroll box, so a table wider than the screen
        // scrolls inside its box instead of widening the page.
        EXPECT_TRUE(page.substr(0, at).ends_with("<div class=\"scroll\">")) << header;
    }
    // The document carries one open register and one per-user sales row, so at least two tables
    // are expected.
    EXPECT_GE(tables, 2);
    EXPECT_THAT(page, HasSubstr("R$&nbsp;1.037,87"));
}

TEST(DashboardPageTest, WithoutADocumentThePageSaysNoneArrived) {
    // std::nullopt means no document has arrived yet, and the result is still a complete HTML
    // page.
    const std::string page = renderDashboardPage(std::nullopt);
    EXPECT_THAT(page, HasSubstr("Nenhum documento do painel recebido ainda"));
    EXPECT_THAT(page, HasSubstr("<!DOCTYPE html>"));
}

}  // namespace
}  // namespace corvexa::standin
