/*
 * Builds the tree of members that describes the dashboard document, leaving every value as a
 * callable that the writer runs later. The small helpers each set a key and a kind and fill the
 * one slot that kind is written from; dashboardLayout nests them in document order and binds
 * metric calls to pointers to the metrics object and the query, so the statements run only as each
 * member is written. Record fields are bound by address, so their text is whatever the earlier
 * reports left there at writing time.
 */
#include "document/DashboardLayout.h"

#include <utility>

namespace corvexa::document {

using metrics::TMes;

namespace {

// Every other slot keeps its default, so leadIn starts true and the value sources start empty.
Member make(std::string key, MemberKind kind) {
    Member m;
    m.key = std::move(key);
    m.kind = kind;
    return m;
}

// The members are written in the order given, the last one without a trailing comma.
Member object(std::string key, std::vector<Member> members) {
    Member m = make(std::move(key), MemberKind::Object);
    m.members = std::move(members);
    return m;
}

// The source is called once per month with the matching entry of kTodosMeses, twelve calls in all.
Member series(std::string key, MonthSource source) {
    Member m = make(std::move(key), MemberKind::MonthlySeries);
    m.monthly = std::move(source);
    return m;
}

// Leaves monthly empty, which makes the writer put this same text under all twelve month keys;
// "perdidos" uses it to write 0 each month.
Member constantSeries(std::string key, std::string text) {
    Member m = make(std::move(key), MemberKind::MonthlySeries);
    m.constant = std::move(text);
    return m;
}

// Shared by bare, quoted and the register list; the kind decides whether the writer quotes and
// escapes the text or puts it in brackets.
Member valued(std::string key, MemberKind kind, ValueSource source) {
    Member m = make(std::move(key), kind);
    m.value = std::move(source);
    return m;
}

// The source's text is written exactly as returned, with no quotes or escaping.
Member bare(std::string key, ValueSource source) {
    return valued(std::move(key), MemberKind::Bare, std::move(source));
}

// The source's text is escaped and put between quotation marks when written, leaving slashes as
// they are.
Member quoted(std::string key, ValueSource source) {
    return valued(std::move(key), MemberKind::Quoted, std::move(source));
}

// Written as it stands, so a text constant must carry its own quotation marks, as the 00:00:00
// times below do.
Member constant(std::string key, std::string text) {
    Member m = make(std::move(key), MemberKind::Constant);
    m.constant = std::move(text);
    return m;
}

// Record fields are read when written, after the reports have refreshed them.
Member field(std::string key, const std::string& source) {
    // Only the string's address is kept, so the record must outlive the tree, and a change to the
    // field made before writing is what appears.
    return bare(std::move(key), [field = &source] { return *field; });
}

// As field, but the text is escaped and quoted.
Member quotedField(std::string key, const std::string& source) {
    return quoted(std::move(key), [field = &source] { return *field; });
}

// The writer then starts this member with no blanks or tabs, straight after the previous member's
// separator.
Member withoutLeadIn(Member m) {
    m.leadIn = false;
    return m;
}

// Keeps key and members and changes only how the writer lays them out; an Object turned into
// DailyObject gets tabs before blanks.
Member ofKind(MemberKind kind, Member m) {
    m.kind = kind;
    return m;
}

// A key-less object of two quoted members; the ProductEntries writer reads only its members and
// never writes this empty key.
Member productEntry(const std::string& produto, const std::string& quantidade) {
    return object("", {quotedField("produto", produto), quotedField("quantidade", quantidade)});
}

}  // namespace

// Built once, on the first call, and shared by every caller; the writer pairs entry i with
// kTodosMeses[i], so the order must stay January to December.
const std::vector<std::string>& monthKeys() {
    static const std::vector<std::string> keys = {
        "janeiro", "feveiro", "marco",    "abril",   "maio",     "junho",
        "julho",   "agosto",  "setembro", "outubro", "novembro", "dezembro",
    };
    return keys;
}

// Returns ten root members; nothing runs here, only the lambdas and field addresses are set up.
std::vector<Member> dashboardLayout(metrics::Consultas& consultas, db::Query& qryAux) {
    // Held by pointer so the sources copy them and outlive this call.
    metrics::Consultas* const c = &consultas;
    db::Query* const q = &qryAux;
    // References into consultas, used only to take the addresses of their string fields below; no
    // text is copied.
    const metrics::TopsProdutos& top = consultas.TProdutos;
    const metrics::Vendasconcluidas& concluidas = consultas.VConcluidas;
    const metrics::Vendascanceladas& canceladas = consultas.VCanceladas;
    const metrics::RelDiario& diario = consultas.vRelDiario;
    const metrics::VendasUsuarios& usuario = consultas.VUsuarios;

    // Each letter code is passed through unchanged to the metric method, which decides its
    // meaning. Since the writer calls sources in order, the statements on qryAux run in the order
    // of this list, from notasFiscais down to vendasUsuarios; topProdutos always has six entries,
    // read from the TProdutos fields at writing time.
    return {
        object("notasFiscais",
               {
                   series("TotalEnviadas", [=](TMes m) { return c->NFsTotalMes(*q, m, "T"); }),
                   series("TotalCanceladas", [=](TMes m) { return c->NFsTotalMes(*q, m, "C"); }),
                   series("TotalContigencia", [=](TMes m) { return c->NFsTotalMes(*q, m, "O"); }),
               }),
        object("vendas",
               {
                   series("canceladas", [=](TMes m) { return c->VendasTotalMes(*q, m, "C"); }),
                   series("concluidas", [=](TMes m) { return c->VendasTotalMes(*q, m, "F"); }),
               }),
        object("f_pagamentos",
               {
                   bare("dinheiro", [=] { return c->VendasFPGTotalMes(*q, "D"); }),
                   bare("credito", [=] { return c->VendasFPGTotalMes(*q, "C"); }),
                   bare("debito", [=] { return c->VendasFPGTotalMes(*q, "E"); }),
                   bare("pix", [=] { return c->VendasFPGTotalMes(*q, "I"); }),
                   bare("prazo", [=] { return c->VendasFPGTotalMes(*q, "T"); }),
               }),
        object("caixa",
               {
                   series("saldo", [=](TMes m) { return c->CXSaldoMes(*q, m); }),
                   series("entradas", [=](TMes m) { return c->CXEntradaMes(*q, m); }),
                   series("saidas", [=](TMes m) { return c->CXSaidaMes(*q, m); }),
                   bare("saldoAtual", [=] { return c->CXValorAtual(*q, "SALDO"); }),
                   bare("EntradaAtual", [=] { return c->CXValorAtual(*q, "ENTRADA"); }),
                   bare("SaidaAtual", [=] { return c->CXValorAtual(*q, "SAIDA"); }),
               }),
        object("cadastros",
               {
                   quoted("produtos", [=] { return c->QtdCadastros(*q, "P"); }),
                   quoted("clientes", [=] { return c->QtdCadastros(*q, "C"); }),
                   quoted("usuarios", [=] { return c->QtdCadastros(*q, "U"); }),
                   quoted("fornecedores", [=] { return c->QtdCadastros(*q, "F"); }),
               }),
        object("contasReceber",
               {
                   series("receber", [=](TMes m) { return c->TotalCReceber(*q, m); }),
                   series("recebidas", [=](TMes m) { return c->TotalCRecebidas(*q, m); }),
                   bare("vencidasAtual", [=] { return c->TotalCReceberAtual(*q, "VENCIDAS"); }),
                   bare("pendentesAtual", [=] { return c->TotalCReceberAtual(*q, "PENDENTES"); }),
                   bare("pagasAtual", [=] { return c->TotalCReceberAtual(*q, "PAGAS"); }),
               }),
        object("contasPagar",
               {
                   series("pagas", [=](TMes m) { return c->TotalCPagar(*q, m); }),
                   series("pendendentes", [=](TMes m) { return c->TotalCPagarPendentes(*q, m); }),
                   bare("vencidasAtual", [=] { return c->TotalCPagarAtual(*q, "VENCIDAS"); }),
                   bare("pendentesAtual", [=] { return c->TotalCPagarAtual(*q, "PENDENTES"); }),
                   bare("pagasAtual", [=] { return c->TotalCPagarAtual(*q, "PAGAS"); }),
               }),
        valued("caixasAbertos", MemberKind::RegisterList, [=] { return c->ListaCaixasAbertos(); }),
        withoutLeadIn(ofKind(MemberKind::ProductEntries,
                             object("topProdutos",
                                    {
                                        productEntry(top.produto01, top.quantidade01),
                                        productEntry(top.produto02, top.quantidade02),
                                        productEntry(top.produto03, top.quantidade03),
                                        productEntry(top.produto04, top.quantidade04),
                                        productEntry(top.produto05, top.quantidade05),
                                        productEntry(top.produto06, top.quantidade06),
                                    }))),
        withoutLeadIn(object(
            "lucrosPresumidos",
            {
                series("ganhos", [=](TMes m) { return c->LucrosPresumidosGanhos(*q, m); }),
                constantSeries("perdidos", "0"),
                object(
                    "relatorioVendas",
                    {
                        object("concluidas",
                               {
                                   field("valorVendas", concluidas.valorVendas),
                                   field("quantidadeVendas", concluidas.quantidadeVendas),
                                   field("totalDescontos", concluidas.totalDescontos),
                                   field("totalLucros", concluidas.totalLucros),
                                   field("TicketMedio", concluidas.TicketMedio),
                                   constant("TempoMedioAtendimento", "\"00:00:00\""),
                                   field("QuantidadeProdutosVendidos",
                                         concluidas.QuantidadeProdutosVendidos),
                               }),
                        object("canceladas",
                               {
                                   field("valorVendas", canceladas.valorVendas),
                                   field("LurosPerdidos", canceladas.LurosPerdidos),
                                   field("QuantidadeProdutosPerdidos",
                                         canceladas.QuantidadeProdutosPerdidos),
                                   field("QuantidadeVendasPerdidas",
                                         canceladas.QuantidadeVendasPerdidas),
                               }),
                        ofKind(MemberKind::DailyObject,
                               object("diario",
                                      {
                                          field("vendasDia", diario.VendasDiarias),
                                          field("lucroDia", diario.LucroDiario),
                                      })),
                        ofKind(MemberKind::SingleEntryArray,
                               object("vendasUsuarios",
                                      {
                                          quotedField("usuario", usuario.usuario),
                                          quotedField("totalVendas", usuario.totalVendas),
                                          quotedField("comissoes", usuario.comissoes),
                                          field("quantidadeVendas", usuario.quantidadeVendas),
                                          field("quantidadeProdutos", usuario.quantidadeProdutos),
                                          constant("tempoAtendimento", "\"00:00:00\""),
                                      })),
                    }),
            })),
    };
}

}  // namespace corvexa::document
