#pragma once

#include <string_view>

namespace corvexa::feeds::sql {

// The statements run exactly as the ERP side expects them, blanks included.
// clang-format off

// Sales of the window.
inline constexpr std::string_view kTotalVendas =
    "SELECT codigo, flag_nfce, hora, data_emissao, total, situacao FROM vendas_master  WHERE situacao NOT IN ('X', 'G') AND data_emissao BETWEEN :data1 AND :data2 AND total > 0";

// NF-e invoices of the window.
inline constexpr std::string_view kTotalVendasFICAL =
    "SELECT numero, data_emissao, total, nome FROM nfe_master  WHERE situacao = '2' and importou <> 'D' AND data_emissao BETWEEN :data1 AND :data2 AND total > 0";

// Profit and margin per sale date. The divisor is NULLIF-guarded: a date whose item totals
// sum to zero gives an empty margin instead of failing the whole statement. The payment rows
// are tested with EXISTS, not joined: an item counts once however many ways its sale was paid.
inline constexpr std::string_view kLucratividade =
    "SELECT vm.data_emissao, SUM(vd.total - (vd.pr_custo * vd.qtd)) AS TotalLucro, (SUM(vd.total - (vd.pr_custo * vd.qtd)) / NULLIF(SUM(vd.total), 0)) * 100 AS MargemPercentual FROM VENDAS_DETALHE vd LEFT JOIN vendas_master vm ON vm.codigo = vd.fkvenda WHERE vm.data_emissao BETWEEN :data1 AND :data2 AND EXISTS (SELECT 1 FROM VENDAS_FPG vf WHERE vf.vendas_master = vd.fkvenda AND vf.tipo <> 'T') GROUP BY vm.data_emissao ORDER BY vm.data_emissao";

// Payments of finished sales.
inline constexpr std::string_view kFormaDePagamento =
    "SELECT forma_pgto.descricao, nt.data_emissao, vd.codigo, vd.vendas_master, vd.situacao, SUM(vd.TOTAL) AS valor FROM vendas_fpg vd INNER JOIN forma_pagamento forma_pgto ON forma_pgto.codigo = vd.id_forma INNER JOIN vendas_master nt ON nt.codigo = vd.vendas_master WHERE nt.situacao = 'F' AND vd.TIPO <> 'T' AND vd.TOTAL > 0 AND vd.situacao = 'F' AND nt.data_emissao BETWEEN :data1 AND :data2 GROUP BY forma_pgto.descricao, nt.data_emissao, vd.codigo, vd.vendas_master, vd.situacao ";

// Payments of sales issued as NFC-e.
inline constexpr std::string_view kFormaDePagamentoNfce =
    "SELECT forma_pgto.descricao, nt.data_emissao, vd.codigo, vd.situacao, SUM(vd.TOTAL) AS valor FROM vendas_fpg vd INNER JOIN forma_pagamento forma_pgto ON forma_pgto.codigo = vd.id_forma INNER JOIN nfce_master nt ON nt.fk_venda = vd.vendas_master WHERE nt.situacao = 'T' AND vd.TIPO <> 'T' AND vd.TOTAL > 0 AND vd.situacao = 'F' AND nt.data_emissao BETWEEN :data1 AND :data2 GROUP BY forma_pgto.descricao, nt.data_emissao, vd.situacao, vd.codigo";

// Accounts payable due in the window; "/*ordem*/" takes the order clause.
inline constexpr std::string_view kContasAPagar =
    "SELECT Cp.*, pessoa.razao FROM cpagar CP LEFT JOIN pessoa ON pessoa.codigo = cp.fkfornece WHERE cp.codigo > 0 AND cp.DTVENCIMENTO >= :data1 AND cp.DTVENCIMENTO <= :data2 AND CP.situacao <> 'X' /*ordem*/";

// Accounts receivable due in the window; "/*ordem*/" takes the order clause.
inline constexpr std::string_view kReceber =
    "select CR.*, pessoa.razao, ved.nome as vendedor from creceber CR left join pessoa on pessoa.codigo=cr.fkcliente left join vendedores ved on ved.codigo=cr.id_vendedor WHERE cr.codigo > 0 AND cr.DTVENCIMENTO >= :data1 AND cr.DTVENCIMENTO <= :data2 AND cr.situacao <> 'T' /*ordem*/";

// Open cash registers (type S, status A) that have a user.
inline constexpr std::string_view kCaixasAbertos =
    "select c.codigo, c.descricao, c.data_abertura, c.id_usuario, u.login usuario, c.lote from contas c inner join usuarios u on c.id_usuario=u.codigo where (c.tipo='S') and (c.situacao='A') ";

// The ten best-selling product-and-sale groups of the window.
inline constexpr std::string_view kProdutosMais =
    "SELECT FIRST 10        COUNT(vd.qtd) AS qtd,        p.descricao,  p.codigo,        vd.fkvenda FROM vendas_detalhe vd INNER JOIN vendas_master vm ON vd.fkvenda = vm.codigo INNER JOIN produto p ON vd.id_produto = p.codigo WHERE (vm.situacao = 'F') AND (vd.situacao = 'F') AND (vm.data_emissao BETWEEN :data1 AND :data2) GROUP BY p.descricao, p.codigo, vd.fkvenda ORDER BY qtd DESC;";

// Serial-number records written off in the window.
inline constexpr std::string_view kQualidade =
    "SELECT ps.codigo, pro.descricao, ps.id_produto, ps.situacao, ps.data_baixa, ps.numero_serie, ps.quantidade FROM produto_serial ps LEFT JOIN produto pro ON pro.codigo = ps.id_produto WHERE ps.situacao <> 'C' and ps.DATA_BAIXA BETWEEN :data1 AND :data2";

// Purchases of the window.
inline constexpr std::string_view kCompras =
    "SELECT id, dtemissao, nr_nota, status, total FROM compra WHERE dtemissao BETWEEN :data1 AND :data2 AND   status <> 'A' AND   total > 0 ";

// clang-format on

}  // namespace corvexa::feeds::sql
