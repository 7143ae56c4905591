/*
 * Maps each table-built feed to a fixed definition: its statement, the key its items are wrapped
 * under, the members each row becomes, its endpoint and its log texts. Each member pairs a JSON
 * key with a result column and a kind that decides how the value is written. The same key
 * (fk_venda, descricao, situacao) may therefore carry quite different columns from one feed to the
 * next. The definitions are namespace-scope constants, so the references feedDefinition returns
 * stay valid for the rest of the program.
 */
#include "feeds/FeedTable.h"

#include <stdexcept>

#include "feeds/FeedStatements.h"

namespace corvexa::feeds {

namespace {

using K = MemberKind;

// Payables and receivables send the same members.
const std::vector<Member> kTitleMembers = {
    {"codigo", "codigo", K::Text},
    {"fk_venda", "doc", K::Text},
    {"data_emissao", "DTVENCIMENTO", K::DateTime},
    {"descricao", "historico", K::Text},
    {"valor", "valor", K::Number},
    {"situacao", "situacao", K::Text},
};

// The sale hour goes out under descricao as "hh:nn:ss" text, and the NFC-e flag goes out under
// fk_venda.
const FeedDefinition kTotalVendas{
    .sql = sql::kTotalVendas,
    .wrapperKey = "vendas",
    .members = {{"codigo", "codigo", K::Text},
                {"fk_venda", "flag_nfce", K::Text},
                {"descricao", "hora", K::Time},
                {"data_emissao", "data_emissao", K::DateTime},
                {"valor", "total", K::Number},
                {"situacao", "situacao", K::Text}},
    .endpoint = "api_vendas.php",
    .texts = logTexts("VENDAS ", "Nenhum CANCELADOS encontrado.", "CANCELADO "),
};

// Unlike the sales feed, the amount goes under the key total instead of valor, and there is no
// fk_venda member.
const FeedDefinition kTotalVendasFICAL{
    .sql = sql::kTotalVendasFICAL,
    .wrapperKey = "venda_nfe",
    // No status column: situacao carries the name on the invoice.
    .members = {{"codigo", "numero", K::Text},
                {"data_emissao", "data_emissao", K::DateTime},
                {"total", "total", K::Number},
                {"situacao", "nome", K::Text}},
    .endpoint = "api_vendas_fiscal.php",
    .texts = logTexts("NFE ", "Nenhum VENDA NFE encontrado.", "FISCAL "),
};

// The statement gives a NULL margin for a date whose item totals sum to zero. descricao names no
// column: it is the MonthYear member, and writeFeedItems is given the call's month-year text
// alongside the rows.
const FeedDefinition kLucratividade{
    .sql = sql::kLucratividade,
    .wrapperKey = "lucro",
    .members = {{"fk_venda", "MargemPercentual", K::DecimalComma},
                {"descricao", "", K::MonthYear},
                {"data_emissao", "data_emissao", K::DateTime},
                {"valor", "TotalLucro", K::Number}},
    .endpoint = "api_lucro.php",
    .texts = logTexts("LUCRO", "Lucro não encontrado.", "Erro LUCRO: "),
};

// fk_venda carries the sale the payment belongs to (vendas_master).
const FeedDefinition kFormaDePagamento{
    .sql = sql::kFormaDePagamento,
    .wrapperKey = "forma",
    .members = {{"codigo", "codigo", K::Text},
                {"fk_venda", "vendas_master", K::Text},
                {"data_emissao", "data_emissao", K::DateTime},
                {"descricao", "descricao", K::Text},
                {"valor", "valor", K::Number},
                {"situacao", "situacao", K::Text}},
    .endpoint = "api_forma.php",
    .texts = logTexts("FORMA ", "Tabela Forma não fiscal vazia.", "Erro FORMA: "),
};

// The NFC-e statement selects no sale column, so this feed has no fk_venda member.
const FeedDefinition kFormaDePagamentoNfce{
    .sql = sql::kFormaDePagamentoNfce,
    .wrapperKey = "nfce",
    .members = {{"codigo", "codigo", K::Text},
                {"data_emissao", "data_emissao", K::DateTime},
                {"descricao", "descricao", K::Text},
                {"valor", "valor", K::Number},
                {"situacao", "situacao", K::Text}},
    .endpoint = "api_nfce.php",
    .texts = logTexts("nfce ", "Tabela Forma fiscal vazia.", "Erro nfce: "),
};

const FeedDefinition kContasAPagar{
    .sql = sql::kContasAPagar,
    .orderMarker = true,
    .wrapperKey = "pagar",
    .members = kTitleMembers,
    .endpoint = "api_pagar.php",
    .texts = logTexts("A PAGAR ", "Tabela Pagar vazia.", "Erro A PAGAR: "),
};

// The vendedor column that the statement selects is not among the members, so it is not sent.
const FeedDefinition kReceber{
    .sql = sql::kReceber,
    .orderMarker = true,
    .wrapperKey = "receber",
    .members = kTitleMembers,
    .endpoint = "api_receber.php",
    .texts = logTexts("RECEBER ", "Tabela Pagar Receber.", "Erro RECEBER: "),
};

// This is the only feed with its own profile and with texts spelled out in full instead of built
// by logTexts, which gives it a separate line for HTTP status errors. The count goes out as Text.
const FeedDefinition kProdutosMais{
    .sql = sql::kProdutosMais,
    .wrapperKey = "produto_mais",
    // fk_venda carries the count, not the sale.
    .members = {{"codigo", "codigo", K::Text},
                {"fk_venda", "qtd", K::Text},
                {"descricao", "descricao", K::Text}},
    .endpoint = "api_produto_mais.php",
    .profile = api::FeedProfile::TopProducts,
    .texts = {.success = "PRODUTO MAIS ",
              .empty = "Nenhum Produto encontrado.",
              .errorBefore = "Erro geral PRODUTO MAIS: ",
              .errorRequest = "Erro PRODUTO MAIS: ",
              .errorStatus = "Erro HTTP PRODUTO MAIS: ",
              .statusWithBody = true},
};

// The write-off date goes out as data_emissao and quantidade as valor. numero_serie is read twice.
const FeedDefinition kQualidade{
    .sql = sql::kQualidade,
    .orderMarker = true,
    .wrapperKey = "qualidade",
    // fk_venda and lote both carry the serial number.
    .members = {{"codigo", "codigo", K::Text},
                {"fk_venda", "numero_serie", K::Text},
                {"descricao", "descricao", K::Text},
                {"lote", "numero_serie", K::Text},
                {"data_emissao", "DATA_BAIXA", K::DateTime},
                {"valor", "quantidade", K::Number},
                {"situacao", "situacao", K::Text}},
    .endpoint = "api_qualidade.php",
    .texts = logTexts("QUALDIDADE ", "Nenhum Qualidade encontrado.", "Erro na QUALIDADE "),
};

// The purchase id goes under codigo, the invoice number under fk_venda and status under situacao.
const FeedDefinition kCompras{
    .sql = sql::kCompras,
    .wrapperKey = "compras",
    .members = {{"codigo", "id", K::Text},
                {"fk_venda", "nr_nota", K::Text},
                {"data_emissao", "dtemissao", K::DateTime},
                {"total", "total", K::Number},
                {"situacao", "status", K::Text}},
    .endpoint = "api_compras.php",
    .texts = logTexts("COMPRAS ", "Tabela compras vazia.", "Erro COMPRAS: "),
};

}  // namespace

// Every enumerator has a case. The cash-register feed breaks out to the throw because it has no
// table definition, so runFeed and the log-prefix helpers test for it before calling here.
const FeedDefinition& feedDefinition(Feed feed) {
    switch (feed) {
        case Feed::contasapagar:
            return kContasAPagar;
        case Feed::receber:
            return kReceber;
        case Feed::produtos_mais:
            return kProdutosMais;
        case Feed::Qualidade:
            return kQualidade;
        case Feed::compras:
            return kCompras;
        case Feed::lucratividade:
            return kLucratividade;
        case Feed::formadepagamento_nfce:
            return kFormaDePagamentoNfce;
        case Feed::formadepagamento:
            return kFormaDePagamento;
        case Feed::TotalVendas:
            return kTotalVendas;
        case Feed::TotalVendasFICAL:
            return kTotalVendasFICAL;
        case Feed::consultarMovimentacaoCaixa:
            break;
    }
    // An enumerator added without a case here also ends at this throw.
    throw std::out_of_range("feed sem definição de tabela");
}

}  // namespace corvexa::feeds
