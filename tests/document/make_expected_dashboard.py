#!/usr/bin/env python3
"""Writes expected-dashboard.json: the dashboard document for the fixture of
DashboardDocumentTest.cpp, laid out piece by piece from the document's layout
rules (written separately from the program's layout code on purpose), with the
figures worked out by hand from the fixture rows (now = 15/06/2026 10:00,
sales and NF-e switches on, quality off).

Run it from anywhere; it writes next to itself.
"""
import os

MONTHS = ["janeiro", "feveiro", "marco", "abril", "maio", "junho", "julho",
          "agosto", "setembro", "outubro", "novembro", "dezembro"]


def lead(level):
    """Lead-in: three spaces and `level` tabs."""
    return "   " + "\t" * level


def esc(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def months(values):
    """Twelve values by month number; anything not given is "0"."""
    return [values.get(i + 1, "0") for i in range(12)]


out = []


def bare(level, key, value, last):
    out.append(lead(level) + '"' + key + '": ' + value + (" " if last else ", "))


def quoted(level, key, value, last):
    out.append(lead(level) + '"' + key + '": "' + esc(value) + ('" ' if last else '", '))


def open_object(level, key):
    out.append(lead(level) + '"' + key + '": { ')


def close_object(level, last):
    out.append(lead(level) + ("} " if last else "}, "))


def series(level, key, values, last, first_piece_done=False):
    if not first_piece_done:
        open_object(level, key)
    for i, (month, value) in enumerate(zip(MONTHS, values)):
        if i == 0 and first_piece_done:
            out.append(value + ", ")
            continue
        bare(level + 1, month, value, i == 11)
    close_object(level, last)


# Figures of the fixture.
nfs_enviadas = months({1: "150.50", 3: "250.25", 6: "80.40"})
nfs_canceladas = months({2: "53.30"})
nfs_contigencia = months({4: "70.00", 6: "12.00"})
vendas_canceladas = months({2: "30.00", 6: "5.00"})
vendas_concluidas = months({3: "140.00", 5: "200.00", 6: "164.50"})
caixa_saldo = months({1: "800.00", 4: "-250.00", 6: "324.50"})
caixa_entradas = months({1: "1000.00", 4: "100.00", 6: "500.00"})
caixa_saidas = months({1: "200.00", 4: "350.00", 6: "175.50"})
receber = months({6: "300.00", 8: "400.00"})
recebidas = months({5: "75.00", 6: "150.00"})
pagas = months({2: "500.00", 6: "220.00"})
pendentes = months({6: "102.34", 7: "45.75"})
ganhos = months({3: "40.00", 6: "54.50"})

register = [
    ("usuario", '"maria"'), ("horaAbertura", '"08:30:00"'), ("dataAbertura", '"01/06/2026"'),
    ("saldoInicial", "200.00"), ("saldoAtual", "314.50"), ("Entradas", "354.50"),
    ("saidas", "40.00"), ("dinheiro", "54.50"), ("credito", "100.00"), ("debito", "10.00"),
    ("cheque", "0.00"), ("convenio", "0.00"), ("vRefeicao", "3.00"), ("vCombustivel", "4.50"),
]
products = [("Pão Francês", "3")] + [('TV 42"', "1")] * 5

# Start of the document (exceptions table, first row).
out.append("   {" + " " * 5 + "\t" + '"notasFiscais": {' + " " * 4 + "\t\t" +
           '"TotalEnviadas": {' + " " * 4 + "\t\t\t" + '"janeiro": ')
series(2, "TotalEnviadas", nfs_enviadas, False, first_piece_done=True)
series(2, "TotalCanceladas", nfs_canceladas, False)
series(2, "TotalContigencia", nfs_contigencia, True)
close_object(1, False)

open_object(1, "vendas")
series(2, "canceladas", vendas_canceladas, False)
series(2, "concluidas", vendas_concluidas, True)
close_object(1, False)

open_object(1, "f_pagamentos")
bare(2, "dinheiro", "50.00", False)
bare(2, "credito", "100.00", False)
bare(2, "debito", "0", False)
bare(2, "pix", "4.50", False)
bare(2, "prazo", "12.25", True)
close_object(1, False)

open_object(1, "caixa")
series(2, "saldo", caixa_saldo, False)
series(2, "entradas", caixa_entradas, False)
series(2, "saidas", caixa_saidas, False)
bare(2, "saldoAtual", "324.50", False)
bare(2, "EntradaAtual", "500.00", False)
bare(2, "SaidaAtual", "175.50", True)
close_object(1, False)

open_object(1, "cadastros")
quoted(2, "produtos", "1", False)
quoted(2, "clientes", "4", False)
quoted(2, "usuarios", "2", False)
quoted(2, "fornecedores", "3", True)
close_object(1, False)

open_object(1, "contasReceber")
series(2, "receber", receber, False)
series(2, "recebidas", recebidas, False)
bare(2, "vencidasAtual", "380.00", False)
bare(2, "pendentesAtual", "300.00", False)
bare(2, "pagasAtual", "150.00", True)
close_object(1, False)

open_object(1, "contasPagar")
series(2, "pagas", pagas, False)
series(2, "pendendentes", pendentes, False)
bare(2, "vencidasAtual", "90.00", False)
bare(2, "pendentesAtual", "102.34", False)
bare(2, "pagasAtual", "220.00", True)
close_object(1, False)

# The open-register list text: one register object, laid out by its own rules.
register_text = "    { "
for i, (key, value) in enumerate(register):
    register_text += "   \t\t" + '"' + key + '": ' + value + (" " if i == 13 else ", ")
register_text += "    } "
out.append(lead(1) + '"caixasAbertos": [' + register_text + " " + "], ")

out.append('"topProdutos": [{ ')
for i, (produto, quantidade) in enumerate(products):
    if i > 0:
        out.append("}, " + "{ ")
    out.append("    " + '"produto": "' + esc(produto) + '", ')
    out.append("    " + '"quantidade": "' + esc(quantidade) + '" ')
out.append("} " + "], ")

out.append('"lucrosPresumidos": { ')
series(2, "ganhos", ganhos, False)
open_object(2, "perdidos")
for i, month in enumerate(MONTHS):
    out.append(lead(3) + '"' + month + '": 0' + (" " if i == 11 else ", "))
close_object(2, False)

open_object(2, "relatorioVendas")
open_object(3, "concluidas")
bare(4, "valorVendas", "454.50", False)
# sales 101 and 102 and invoice 4, each counted once however many lines it has
bare(4, "quantidadeVendas", "3", False)
bare(4, "totalDescontos", "154.50", False)
bare(4, "totalLucros", "144.50", False)
bare(4, "TicketMedio", "80.40", False)
out.append(lead(4) + '"TempoMedioAtendimento": "00:00:00", ')
bare(4, "QuantidadeProdutosVendidos", "23", True)
close_object(3, False)

open_object(3, "canceladas")
bare(4, "valorVendas", "50.00", False)
bare(4, "LurosPerdidos", "46.00", False)
bare(4, "QuantidadeProdutosPerdidos", "8", False)
bare(4, "QuantidadeVendasPerdidas", "2", True)
close_object(3, False)

out.append("\t\t\t" + "    " + '"diario":{')
out.append("\t\t\t\t" + "  " + '"vendasDia": ' + "444.50" + ",")
out.append("\t\t\t\t" + "  " + '"lucroDia": ' + "139.50")
out.append("\t\t\t" + "  " + "},")

out.append(lead(3) + '"vendasUsuarios": [{ ')
quoted(5, "usuario", "bruno", False)
# maria's sales 101 (154.50) and 102 (10.00) plus bruno's invoice 4 (290.00),
# each total counted once however many lines it has
quoted(5, "totalVendas", "454.50", False)
quoted(5, "comissoes", "0", False)
# maria's two sales (101, 102) plus bruno's one invoice (4), each counted once
bare(5, "quantidadeVendas", "3", False)
bare(5, "quantidadeProdutos", "23", False)
out.append(lead(5) + '"tempoAtendimento": "00:00:00" ')
out.append(lead(4) + "} " + " " + lead(3) + "] ")

close_object(2, True)  # relatorioVendas, last member of lucrosPresumidos
close_object(1, True)  # lucrosPresumidos, last member of the root
out.append("   " + "} ")

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected-dashboard.json")
with open(path, "w", encoding="utf-8", newline="") as f:
    f.write("".join(out))
