#pragma once

#include <string>

namespace corvexa::metrics {

// One open cash register, every field as the text the documents carry.
struct caixasAbertos {
    std::string usuario;
    std::string horaAbertura;
    std::string dataAbertura;
    std::string saldoInicial;
    std::string saldoAtual;
    std::string Entradas;
    std::string saidas;
    std::string dinheiro;
    std::string credito;
    std::string debito;
    std::string cheque;
    std::string convenio;
    std::string vRefeicao;
    std::string vpix;  // part of the record, never filled nor written out
    std::string vCombustivel;
};

// The report records start with texts that are valid where the dashboard
// document places them bare, so a field no run has assigned yet never leaves
// an empty slot: "0.00" for amounts, "0" for counts, empty for texts.
struct TopsProdutos {
    std::string produto01, quantidade01;
    std::string produto02, quantidade02;
    std::string produto03, quantidade03;
    std::string produto04, quantidade04;
    std::string produto05, quantidade05;
    std::string produto06, quantidade06;
};

struct Vendasconcluidas {
    std::string valorVendas = "0.00";
    std::string quantidadeVendas = "0";
    std::string totalDescontos = "0.00";
    std::string totalLucros = "0.00";
    std::string TicketMedio = "0";
    std::string QuantidadeProdutosVendidos = "0";
};

struct Vendascanceladas {
    std::string valorVendas = "0.00";
    std::string LurosPerdidos = "0.00";
    std::string QuantidadeProdutosPerdidos = "0";
    std::string QuantidadeVendasPerdidas = "0";
};

struct VendasUsuarios {
    std::string usuario;
    std::string totalVendas = "0.00";
    std::string comissoes = "0";
    std::string quantidadeVendas = "0";
    std::string quantidadeProdutos = "0";
};

struct RelDiario {
    std::string VendasDiarias = "0.00";
    std::string LucroDiario = "0.00";
};

}  // namespace corvexa::metrics
