// Totals of one month of the current year, called once per month to build
// the dashboard's twelve-value series.

#include <string>
#include <string_view>

#include "metrics/Consultas.h"
#include "metrics/MetricQuery.h"

namespace corvexa::metrics {

namespace {

// The statements that filter on a status code are cut where the code goes;
// the code always enters as a quoted literal.
constexpr std::string_view kNfceAntes =
    "select coalesce(sum(nm.total), 0) total from nfce_master nm where (nm.situacao=";
// Shared by NFsTotalMes and VendasTotalMes and always closed by kNfDepois.
constexpr std::string_view kNfeAntes =
    "select coalesce(sum(nm.total), 0) total from nfe_master nm where (nm.situacao=";
// Closes the status parenthesis left open before the literal and limits rows to the :dt1 to :dt2
// window.
constexpr std::string_view kNfDepois = ") and (nm.data_emissao between :dt1 and :dt2) ";
constexpr std::string_view kVendasAntes =
    "select coalesce(sum(vm.total), 0) total from vendas_master vm where  (vm.situacao=";
// No blank after "and": the ERP's own statement reads so and runs so.
constexpr std::string_view kVendasDepois = ") and(vm.data_emissao between :dt1 and :dt2) ";

// Each sum is coalesced before the subtraction, so a window with entries but no exits still yields
// the entries instead of null.
constexpr std::string_view kCaixaSaldo =
    "select (coalesce(sum(cx.entrada), 0) - coalesce(sum(cx.saida), 0)) saldo from caixa cx "
    "where (cx.emissao between :dt1 and :dt2) ";
// Over the same window, kCaixaSaldo equals this minus kCaixaSaida.
constexpr std::string_view kCaixaEntrada =
    "select coalesce(sum(cx.entrada), 0) entrada from caixa cx where (cx.emissao between :dt1 "
    "and :dt2) ";
constexpr std::string_view kCaixaSaida =
    "select coalesce(sum(cx.saida), 0) saida from caixa cx where (cx.emissao between :dt1 and "
    ":dt2) ";
constexpr std::string_view kReceberAbertas =
    "select coalesce(sum(cr.valor), 0) total from creceber cr where (cr.data_recebimento is "
    "null) and (cr.dtvencimento between :dt1 and :dt2) ";
// Received ones sum vrecebido, what was actually received, while open ones sum valor; both select
// by due date, not by receipt date.
constexpr std::string_view kReceberRecebidas =
    "select coalesce(sum(cr.vrecebido), 0) total from creceber cr where not "
    "(cr.data_recebimento is null) and (cr.dtvencimento between :dt1 and :dt2) ";
// Payables with a payment date: TotalCPagar returns this sum, and TotalCPagarPendentes returns the
// one below.
constexpr std::string_view kPagarPagas =
    "select coalesce(sum(cp.valor), 0) total from cpagar cp where not (cp.data_pagamento is "
    "null) and (cp.dtvencimento between :dt1 and :dt2) ";
constexpr std::string_view kPagarPendentes =
    "select coalesce(sum(cp.valor), 0) total from cpagar cp where (cp.data_pagamento is null) "
    "and (cp.dtvencimento between :dt1 and :dt2) ";
// Per item line the profit is qtd times (preco minus pr_custo2) minus vdesconto: qtd 3, preco 10,
// pr_custo2 6 and vdesconto 2 give 10. Only lines and sales both in status 'F' count, dated by the
// sale's emission date. The inner joins drop lines whose product or sale row is missing.
constexpr std::string_view kLucroPresumido =
    "select coalesce(sum((vd.qtd*(vd.preco-p.pr_custo2))-vd.vdesconto), 0) TotalLucro from "
    "vendas_detalhe vd inner join produto p on vd.id_produto=p.codigo inner join vendas_master "
    "vm on vd.fkvenda=vm.codigo where (vd.situacao='F') and (vm.situacao='F') and "
    "(vm.data_emissao between :dt1 and :dt2) ";

// The status code goes between the halves as SqlLiteral(codigo): kNfeAntes, a code and kNfDepois
// read "...(nm.situacao=" + literal + ") and (nm.data_emissao ...".
std::string comCodigo(std::string_view antes, std::string_view codigo, std::string_view depois) {
    std::string sql(antes);
    sql += SqlLiteral(codigo);
    sql += depois;
    return sql;
}

}  // namespace

std::string Consultas::NFsTotalMes(db::Query& Qry, TMes Mes, std::string_view Situacao) {
    // One window for both queries keeps the NFC-e and NF-e sums on the same dates.
    const JanelaDatas janela = JanelaMes(Mes, clock());
    Decimal total = somar(Qry, comCodigo(kNfceAntes, Situacao, kNfDepois), janela);
    // Both document kinds are added as Decimal before formatting, which gives one figure for the
    // status.
    total += somar(Qry, comCodigo(kNfeAntes, Situacao, kNfDepois), janela);
    return ValorTexto(total);
}

std::string Consultas::VendasTotalMes(db::Query& Qry, TMes Mes, std::string_view Situacao) {
    const MetricOptions& opcoes = options();
    // Neither source synchronised: the document still needs a number there.
    if (!opcoes.sincVendas && !opcoes.sincNFe)
        return "0";
    const JanelaDatas janela = JanelaMes(Mes, clock());
    Decimal total;
    // Each synchronised source adds to the same total; with only sincNFe set, only the NF-e sum is
    // returned.
    if (opcoes.sincVendas)
        total += somar(Qry, comCodigo(kVendasAntes, Situacao, kVendasDepois), janela);
    // The NF-e half filters on the sales status itself ("C" or "F").
    if (opcoes.sincNFe)
        total += somar(Qry, comCodigo(kNfeAntes, Situacao, kNfDepois), janela);
    return ValorTexto(total);
}

std::string Consultas::CXSaldoMes(db::Query& Qry, TMes Mes) {
    // Cash figures take no status: one statement sums the whole month window.
    return valorSomado(Qry, kCaixaSaldo, JanelaMes(Mes, clock()));
}

std::string Consultas::CXEntradaMes(db::Query& Qry, TMes Mes) {
    return valorSomado(Qry, kCaixaEntrada, JanelaMes(Mes, clock()));
}

std::string Consultas::CXSaidaMes(db::Query& Qry, TMes Mes) {
    return valorSomado(Qry, kCaixaSaida, JanelaMes(Mes, clock()));
}

std::string Consultas::TotalCReceber(db::Query& Qry, TMes Mes) {
    return valorSomado(Qry, kReceberAbertas, JanelaMes(Mes, clock()));
}

std::string Consultas::TotalCRecebidas(db::Query& Qry, TMes Mes) {
    return valorSomado(Qry, kReceberRecebidas, JanelaMes(Mes, clock()));
}

std::string Consultas::TotalCPagar(db::Query& Qry, TMes Mes) {
    return valorSomado(Qry, kPagarPagas, JanelaMes(Mes, clock()));
}

std::string Consultas::TotalCPagarPendentes(db::Query& Qry, TMes Mes) {
    return valorSomado(Qry, kPagarPendentes, JanelaMes(Mes, clock()));
}

std::string Consultas::LucrosPresumidosGanhos(db::Query& Qry, TMes Mes) {
    return valorSomado(Qry, kLucroPresumido, JanelaMes(Mes, clock()));
}

}  // namespace corvexa::metrics
