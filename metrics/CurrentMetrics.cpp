// Figures of the present moment (today, this month, what is registered now),
// each picked by a kind code.

#include <string>
#include <string_view>

#include "db/DbError.h"
#include "metrics/Consultas.h"
#include "metrics/MetricQuery.h"

namespace corvexa::metrics {

namespace {

using Janela = JanelaDatas (*)(const Clock&);

// One statement per kind code, with the window it is bound to.
struct PorTipo {
    std::string_view tipo;
    std::string_view sql;
    Janela janela = nullptr;
};

constexpr std::string_view kFpgAntes =
    "select coalesce(sum(fpg.total), 0) total from vendas_fpg fpg inner join vendas_master vm on "
    "fpg.vendas_master=vm.codigo where    (fpg.situacao='F') and  (fpg.valor <> 0) and "
    "(fpg.tipo=";
constexpr std::string_view kFpgDepois = ") and (vm.data_emissao between :dt1 and :dt2) ";

constexpr PorTipo kCaixa[] = {
    {"SALDO",
     "select (coalesce(sum(cx.entrada), 0) - coalesce(sum(cx.saida), 0)) saldo from caixa cx "
     "where (cx.emissao between :dt1 and :dt2) ",
     JanelaMesAtual},
    {"SAIDA",
     "select coalesce(sum(cx.saida), 0) saida from caixa cx where (cx.emissao between :dt1 and "
     ":dt2) ",
     JanelaMesAtual},
    {"ENTRADA",
     "select coalesce(sum(cx.entrada), 0) entrada from caixa cx where (cx.emissao between :dt1 "
     "and :dt2) ",
     JanelaMesAtual},
};

// With the quality option the products figure counts serials taken down
// from day 1 of this month to the end of the month after next.
constexpr std::string_view kSeriaisBaixados =
    "SELECT COUNT(*) qtd FROM produto_serial WHERE DATA_BAIXA >= :dt1 AND DATA_BAIXA <= :dt2";
constexpr PorTipo kCadastros[] = {
    {"P",
     "select count(*) qtd from produto where ativo='S' AND restautante = 'S' and QTD_ATUAL <=  "
     "QTD_MIN"},
    {"C", "select count(*) qtd from pessoa where ativo='S' and cli='S'"},
    {"U", "select count(*) qtd from usuarios where ativo='S'"},
    {"F", "select count(*) qtd from pessoa where ativo='S' and forn='S'"},
};

// "VENCIDAS" has a single marker, today; the window's second day goes unused.
constexpr PorTipo kReceber[] = {
    {"VENCIDAS",
     "select coalesce(sum(cr.valor), 0) total from creceber cr where (cr.dtvencimento < :dt1)",
     JanelaHoje},
    {"PAGAS",
     "select coalesce(sum(cr.valor), 0) total from creceber cr where not (cr.data_recebimento "
     "is null ) and (cr.vrecebido > 0) and (cr.dtvencimento between :dt1 and :dt2) ",
     JanelaMesAtual},
    {"PENDENTES",
     "select coalesce(sum(cr.valor), 0) total from creceber cr where (cr.dtvencimento between "
     ":dt1 and :dt2) and (cr.data_recebimento is null)",
     JanelaMesAtual},
};

constexpr PorTipo kPagar[] = {
    {"VENCIDAS",
     "select coalesce(sum(cp.valor), 0) total from cpagar cp where (cp.data_pagamento is null) "
     "and (cp.dtvencimento < :dt1) ",
     JanelaHoje},
    {"PAGAS",
     "select coalesce(sum(cp.valor), 0) total from cpagar cp where not (cp.data_pagamento is "
     "null) and (cp.dtvencimento between :dt1 and :dt2) ",
     JanelaMesAtual},
    {"PENDENTES",
     "select coalesce(sum(cp.valor), 0) total from cpagar cp where (cp.data_pagamento is null) "
     "and (cp.dtvencimento between :dt1 and :dt2) ",
     JanelaMesAtual},
};

// Codes are compared exactly: "saldo" is not "SALDO". An unknown code is the
// caller's mistake and is refused rather than run as an empty statement or
// answered with whatever the query held before.
template <std::size_t N>
const PorTipo& escolher(const PorTipo (&tabela)[N], std::string_view tipo,
                        std::string_view funcao) {
    for (const PorTipo& entrada : tabela) {
        if (entrada.tipo == tipo)
            return entrada;
    }
    std::string mensagem = "Tipo desconhecido em ";
    mensagem += funcao;
    mensagem += ": ";
    mensagem += tipo;
    throw db::DbError(mensagem);
}

}  // namespace

std::string Consultas::VendasFPGTotalMes(db::Query& Qry, std::string_view Tipo) {
    std::string sql(kFpgAntes);
    sql += SqlLiteral(Tipo);
    sql += kFpgDepois;
    return valorSomado(Qry, sql, JanelaHoje(clock()));
}

std::string Consultas::CXValorAtual(db::Query& Qry, std::string_view Tipo) {
    const PorTipo& escolhido = escolher(kCaixa, Tipo, "CXValorAtual");
    return valorSomado(Qry, escolhido.sql, escolhido.janela(clock()));
}

std::string Consultas::QtdCadastros(db::Query& Qry, std::string_view Tipo) {
    // The earlier statement is gone even when the kind turns out unknown.
    Qry.close();
    Qry.clearSql();
    if (Tipo == "P" && options().qualidade) {
        abrir(Qry, kSeriaisBaixados, JanelaMesAtualAteMaisDois(clock()));
    } else {
        abrir(Qry, escolher(kCadastros, Tipo, "QtdCadastros").sql);
    }
    return std::to_string(Qry.field(0).asInteger());
}

std::string Consultas::TotalCReceberAtual(db::Query& Qry, std::string_view Tipo) {
    Qry.close();
    Qry.clearSql();
    const PorTipo& escolhido = escolher(kReceber, Tipo, "TotalCReceberAtual");
    return valorSomado(Qry, escolhido.sql, escolhido.janela(clock()));
}

std::string Consultas::TotalCPagarAtual(db::Query& Qry, std::string_view Tipo) {
    Qry.close();
    Qry.clearSql();
    const PorTipo& escolhido = escolher(kPagar, Tipo, "TotalCPagarAtual");
    return valorSomado(Qry, escolhido.sql, escolhido.janela(clock()));
}

}  // namespace corvexa::metrics
