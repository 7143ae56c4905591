#include <cstdint>
#include <string>
#include <string_view>

#include "metrics/Consultas.h"
#include "metrics/MetricQuery.h"

namespace corvexa::metrics {

namespace {

// The six products with the most completed sale lines in the window.
constexpr std::string_view kTopProdutos =
    "select first 6 count(vd.qtd) qtd, p.descricao from vendas_detalhe vd inner join "
    "vendas_master vm on vd.fkvenda=vm.codigo inner join produto p on "
    "vd.id_produto=p.codigo where (vm.situacao='F') and (vd.situacao='F') and "
    "(vm.data_emissao between :dt1 and :dt2) group by 2 order by 1 desc ";

// Completed sales of the window.
constexpr std::string_view kValorVendasMes =
    "select coalesce(sum(vm.total), 0) ValorVendas from vendas_master vm where "
    "(vm.data_emissao between :dt1 and :dt2) and (vm.situacao='F')  ";

// Invoices counted as completed sales.
constexpr std::string_view kValorNFesMes =
    "select coalesce(sum(nm.total), 0) ValorVendas from nfe_master nm where "
    "(nm.data_emissao between :dt1 and :dt2) and (nm.situacao='2') ";

// Profit of the completed sale lines, net of their discounts.
constexpr std::string_view kLucroVendasMes =
    "select coalesce(sum((vd.qtd*(vd.preco-p.pr_custo2))-vd.vdesconto), 0) TotalLucro from "
    "vendas_detalhe vd inner join produto p on vd.id_produto=p.codigo inner join "
    "vendas_master vm on vd.fkvenda=vm.codigo where (vd.situacao='F') and "
    "(vm.situacao='F') and (vm.data_emissao between :dt1 and :dt2) ";

// Profit of the completed invoices' lines, net of their discounts.
constexpr std::string_view kLucroNFesMes =
    "select coalesce(sum((nd.qtd*(nd.preco-p.pr_custo2))-nd.desconto), 0) TotalLucro from "
    "nfe_detalhe nd inner join produto p on nd.id_produto=p.codigo inner join nfe_master "
    "nm on nd.fknfe=nm.codigo where (nm.situacao='2') and (nm.data_emissao between :dt1 "
    "and :dt2) ";

// Sale count and quantity of products sold.
constexpr std::string_view kQuantidadesVendasMes =
    "select count(distinct vm.codigo) qtdVendas, coalesce(sum(vd.qtd*(vd.preco-p.pr_custo2)) ,0) "
    "TotalLucro, coalesce(sum(vd.qtd) ,0) qtdProdVendidos from vendas_master vm left join "
    "vendas_detalhe vd on vd.fkvenda=vm.codigo and vd.situacao='F' inner join produto p on "
    "vd.id_produto=p.codigo where (vm.situacao='F') and (vm.data_emissao between :dt1 and "
    ":dt2) ";

// Completed sales again, read over today.
constexpr std::string_view kValorVendasHoje =
    "select coalesce(sum(vm.total), 0) TotalDescontos from vendas_master vm where "
    "(vm.data_emissao between :dt1 and :dt2) and (vm.situacao='F')  ";

// Invoice count and quantity of products invoiced.
constexpr std::string_view kQuantidadesNFesMes =
    "select count(distinct nm.codigo) qtdVendas, coalesce(sum(nd.qtd*(nd.preco-p.pr_custo2)) ,0) "
    "TotalLucro, coalesce(sum(nd.qtd) ,0) qtdProdVendidos from nfe_master nm left join "
    "nfe_detalhe nd on nd.fknfe=nm.codigo inner join produto p on nd.id_produto=p.codigo "
    "where (nm.situacao='2') and (nm.data_emissao between :dt1 and :dt2) ";

// Today's consumer invoices.
constexpr std::string_view kValorNFCesHoje =
    "select coalesce(sum(nm.total), 0) TotalDescontos from nfce_master nm where "
    "(nm.data_emissao between :dt1 and :dt2) and (nm.situacao='T') ";

// Cancelled sales: total, lost profit and quantity of products. Each sale's
// total counts once: its lines are summed per sale, not joined to it.
constexpr std::string_view kVendasCanceladas =
    "select coalesce(sum(vm.total), 0) ValorVendas, "
    "coalesce(sum((select sum(vd.qtd*(vd.preco-p.pr_custo2)) from vendas_detalhe vd inner join "
    "produto p on vd.id_produto=p.codigo where vd.fkvenda=vm.codigo and vd.situacao='C')) ,0) "
    "TotalLucro, coalesce(sum((select sum(vd.qtd) from vendas_detalhe vd inner join produto p on "
    "vd.id_produto=p.codigo where vd.fkvenda=vm.codigo and vd.situacao='C')) ,0) "
    "qtdProdCancelados from vendas_master vm where (vm.situacao='C') and (vm.data_emissao "
    "between :dt1 and :dt2) and exists (select 1 from vendas_detalhe vd inner join produto p on "
    "vd.id_produto=p.codigo where vd.fkvenda=vm.codigo and vd.situacao='C') ";

// Number of cancelled sales with a total.
constexpr std::string_view kQtdVendasCanceladas =
    "SELECT COUNT(CODIGO) AS qtdVendas FROM vendas_master WHERE situacao = 'C' AND "
    "data_emissao BETWEEN :data1 AND :data2 AND total > 0";

// Cancelled invoices: total, lost profit, quantity of products and count.
// Each invoice's total counts once: its lines are summed per invoice.
constexpr std::string_view kNFesCanceladas =
    "select coalesce(sum(nm.total), 0) ValorVendas, "
    "coalesce(sum((select sum(nd.qtd*(nd.preco-p.pr_custo2)) from nfe_detalhe nd inner join "
    "produto p on nd.id_produto=p.codigo where nd.fknfe=nm.codigo)) ,0) TotalLucro, "
    "coalesce(sum((select sum(nd.qtd) from nfe_detalhe nd inner join produto p on "
    "nd.id_produto=p.codigo where nd.fknfe=nm.codigo)) ,0) qtdProdCancelados, count(distinct "
    "nm.codigo) qtdVendas from nfe_master nm where (nm.situacao='3') and (nm.data_emissao "
    "between :dt1 and :dt2) and exists (select 1 from nfe_detalhe nd inner join produto p on "
    "nd.id_produto=p.codigo where nd.fknfe=nm.codigo) ";

// Sales per user; a sale (its count and its total) counts once however many
// lines it has.
constexpr std::string_view kVendasPorUsuario =
    "select u.login usuario, coalesce(sum(vm.total) ,0) TotalVendas, count(distinct "
    "vm.codigo) qtdVendas, sum((select sum(vd.qtd) from vendas_detalhe vd where "
    "vd.fkvenda=vm.codigo and vd.situacao='F')) qtdProdVendidos from vendas_master vm inner "
    "join usuarios u on vm.fk_usuario=u.codigo where (vm.situacao='F') and (vm.data_emissao "
    "between :dt1 and :dt2) and exists (select 1 from vendas_detalhe vd where "
    "vd.fkvenda=vm.codigo and vd.situacao='F') group by 1 ";

// Invoices per user; an invoice (its count and its total) counts once however
// many lines it has.
constexpr std::string_view kNFesPorUsuario =
    "select u.login usuario, coalesce(sum(nm.total) ,0) TotalVendas, count(distinct "
    "nm.codigo) qtdVendas, sum((select sum(nd.qtd) from nfe_detalhe nd where "
    "nd.fknfe=nm.codigo)) qtdProdVendidos from nfe_master nm inner join usuarios u on "
    "nm.fk_usuario=u.codigo where (nm.situacao='2') and (nm.data_emissao between :dt1 and "
    ":dt2) and exists (select 1 from nfe_detalhe nd where nd.fknfe=nm.codigo) group by 1 ";

// Completed sales of the window (today).
constexpr std::string_view kVendasDiarias =
    "select coalesce(sum(vm.total), 0) total from vendas_master vm where (vm.data_emissao "
    "between :dt1 and :dt2) and (vm.situacao='F') ";

// Completed invoices of the window (today).
constexpr std::string_view kNFesDiarias =
    "select coalesce(sum(nm.total), 0) total from nfe_master nm where (nm.data_emissao "
    "between :dt1 and :dt2) and (nm.situacao='2') ";

// Profit of the completed sale lines, rounded to cents by the database.
constexpr std::string_view kLucroVendasDiario =
    "select cast(coalesce(sum((vd.total)-(vd.qtd*pr.pr_custo2)), 0) as numeric(15,2)) "
    "lucroDiario from vendas_detalhe vd inner join vendas_master vm on "
    "vm.codigo=vd.fkvenda inner join produto pr on pr.codigo=vd.id_produto where "
    "(vm.situacao='F') and (vd.situacao='F') and (vm.data_emissao between :dt1 and :dt2) ";

// Profit of the completed invoices' lines, rounded to cents by the database.
constexpr std::string_view kLucroNFesDiario =
    "select cast(coalesce(sum((nd.total)-(nd.qtd*pr.pr_custo2)), 0) as numeric(15,2)) "
    "lucroDiario from nfe_detalhe nd inner join nfe_master nm on nm.codigo=nd.fknfe inner "
    "join produto pr on pr.codigo=nd.id_produto where (nm.situacao='2') and "
    "(nm.data_emissao between :dt1 and :dt2) ";

Decimal numero(const db::Query& qry, std::string_view coluna) {
    return qry.field(coluna).asDecimal();
}

// Quantity sums may hold fractions (goods sold by weight); the integer read
// rounds them half away from zero.
std::int64_t inteiro(const db::Query& qry, std::string_view coluna) {
    return qry.field(coluna).asInteger();
}

// A figure of the two sources: each one switched on runs its statement, and
// the field takes the two-decimal text of what the sources add up to.
void somarFontes(db::Query& Qry, const MetricOptions& op, std::string_view vendas,
                 std::string_view nfes, const JanelaDatas& janela, std::string_view coluna,
                 std::string& campo) {
    Decimal total;
    if (op.sincVendas) {
        abrirUmaLinha(Qry, vendas, janela);
        total = numero(Qry, coluna);
        campo = FormataValor(total);
    }
    if (op.sincNFe) {
        abrirUmaLinha(Qry, nfes, janela);
        campo = FormataValor(numero(Qry, coluna) + total);
    }
}

}  // namespace

std::string Consultas::topProdutos(db::Query& Qry) {
    abrir(Qry, kTopProdutos, JanelaMesAtual(clock()));
    std::string* const entradas[6][2] = {
        {&TProdutos.produto01, &TProdutos.quantidade01},
        {&TProdutos.produto02, &TProdutos.quantidade02},
        {&TProdutos.produto03, &TProdutos.quantidade03},
        {&TProdutos.produto04, &TProdutos.quantidade04},
        {&TProdutos.produto05, &TProdutos.quantidade05},
        {&TProdutos.produto06, &TProdutos.quantidade06},
    };
    // Past the last row the query keeps that row, so fewer than six products
    // repeat the last one; no row at all reads as empty texts.
    for (int i = 0; i < 6; ++i) {
        *entradas[i][0] = Qry.field("descricao").asString();
        *entradas[i][1] = Qry.field("qtd").asString();
        if (i < 5) {
            Qry.next();
        }
    }
    return {};
}

std::string Consultas::RelatorioVendasConcluidas(db::Query& Qry) {
    const MetricOptions op = options();
    const JanelaDatas mes = JanelaMesAtual(clock());
    const JanelaDatas hoje = JanelaHoje(clock());
    somarFontes(Qry, op, kValorVendasMes, kValorNFesMes, mes, "ValorVendas",
                VConcluidas.valorVendas);
    somarFontes(Qry, op, kLucroVendasMes, kLucroNFesMes, mes, "TotalLucro",
                VConcluidas.totalLucros);

    std::int64_t rTemp1 = 0;  // products sold
    std::int64_t rTemp2 = 0;  // sales
    if (op.sincVendas) {
        abrir(Qry, kQuantidadesVendasMes, mes);
        rTemp2 = inteiro(Qry, "qtdVendas");
        rTemp1 = inteiro(Qry, "qtdProdVendidos");
        VConcluidas.quantidadeVendas = std::to_string(rTemp2);
        VConcluidas.TicketMedio = "0";
        VConcluidas.QuantidadeProdutosVendidos = std::to_string(rTemp1);

        abrir(Qry, kValorVendasHoje, hoje);
        VConcluidas.totalDescontos = FormataValor(numero(Qry, "TotalDescontos"));
    }
    if (op.sincNFe) {
        abrir(Qry, kQuantidadesNFesMes, mes);
        VConcluidas.quantidadeVendas = std::to_string(inteiro(Qry, "qtdVendas") + rTemp2);
        VConcluidas.TicketMedio = "0";
        VConcluidas.QuantidadeProdutosVendidos =
            std::to_string(inteiro(Qry, "qtdProdVendidos") + rTemp1);

        // The ticket is today's consumer invoices alone, whatever the sales
        // source says; the discounts field is left to the sales source.
        abrir(Qry, kValorNFCesHoje, hoje);
        VConcluidas.TicketMedio = FormataValor(numero(Qry, "TotalDescontos"));
    }
    return {};
}

std::string Consultas::RelatorioVendasCanceladas(db::Query& Qry) {
    const MetricOptions op = options();
    const JanelaDatas mes = JanelaMesAtual(clock());
    Decimal rvalorVendas;
    Decimal rLurosPerdidos;
    std::int64_t iQuantidadeProdutosPerdidos = 0;
    std::int64_t iQuantidadeVendasPerdidas = 0;

    if (op.sincVendas) {
        abrir(Qry, kVendasCanceladas, mes);
        rvalorVendas = numero(Qry, "ValorVendas");
        rLurosPerdidos = numero(Qry, "TotalLucro");
        iQuantidadeProdutosPerdidos = inteiro(Qry, "qtdProdCancelados");
        VCanceladas.valorVendas = FormataValor(rvalorVendas);
        VCanceladas.LurosPerdidos = FormataValor(rLurosPerdidos);
        VCanceladas.QuantidadeProdutosPerdidos = std::to_string(iQuantidadeProdutosPerdidos);

        abrir(Qry, kQtdVendasCanceladas, mes);
        iQuantidadeVendasPerdidas = inteiro(Qry, "qtdVendas");
        VCanceladas.QuantidadeVendasPerdidas = std::to_string(iQuantidadeVendasPerdidas);
    }
    if (op.sincNFe) {
        abrir(Qry, kNFesCanceladas, mes);
        VCanceladas.valorVendas = FormataValor(numero(Qry, "ValorVendas") + rvalorVendas);
        VCanceladas.LurosPerdidos = FormataValor(numero(Qry, "TotalLucro") + rLurosPerdidos);
        VCanceladas.QuantidadeProdutosPerdidos =
            std::to_string(inteiro(Qry, "qtdProdCancelados") + iQuantidadeProdutosPerdidos);
        VCanceladas.QuantidadeVendasPerdidas =
            std::to_string(inteiro(Qry, "qtdVendas") + iQuantidadeVendasPerdidas);
    }
    return {};
}

std::string Consultas::VendaUsuarios(db::Query& Qry) {
    const MetricOptions op = options();
    const JanelaDatas mes = JanelaMesAtual(clock());
    Decimal rtotalVendas;
    std::int64_t iquantidadeVendas = 0;
    std::int64_t iquantidadeProdutos = 0;

    // Only the first row is read: one user is reported, and with both
    // sources the figures of each source's first row are added up.
    if (op.sincVendas) {
        abrir(Qry, kVendasPorUsuario, mes);
        rtotalVendas = numero(Qry, "TotalVendas");
        iquantidadeVendas = inteiro(Qry, "qtdVendas");
        iquantidadeProdutos = inteiro(Qry, "qtdProdVendidos");
        VUsuarios.usuario = Qry.field("usuario").asString();
        VUsuarios.totalVendas = FormataValor(rtotalVendas);
        VUsuarios.comissoes = "0";
        VUsuarios.quantidadeVendas = std::to_string(iquantidadeVendas);
        VUsuarios.quantidadeProdutos = std::to_string(iquantidadeProdutos);
    }
    if (op.sincNFe) {
        abrir(Qry, kNFesPorUsuario, mes);
        VUsuarios.usuario = Qry.field("usuario").asString();
        VUsuarios.totalVendas = FormataValor(numero(Qry, "TotalVendas") + rtotalVendas);
        VUsuarios.comissoes = "0";
        VUsuarios.quantidadeVendas = std::to_string(inteiro(Qry, "qtdVendas") + iquantidadeVendas);
        VUsuarios.quantidadeProdutos =
            std::to_string(inteiro(Qry, "qtdProdVendidos") + iquantidadeProdutos);
    }
    return {};
}

std::string Consultas::RelatorioVendasDiarias(db::Query& Qry) {
    somarFontes(Qry, options(), kVendasDiarias, kNFesDiarias, JanelaHoje(clock()), "total",
                vRelDiario.VendasDiarias);
    return {};
}

std::string Consultas::RelatorioVendasLucros(db::Query& Qry) {
    somarFontes(Qry, options(), kLucroVendasDiario, kLucroNFesDiario, JanelaHoje(clock()),
                "lucroDiario", vRelDiario.LucroDiario);
    return {};
}

}  // namespace corvexa::metrics
