#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/Connection.h"
#include "db/Query.h"
#include "metrics/Conventions.h"
#include "metrics/MetricOptions.h"
#include "metrics/Records.h"
#include "platform/Clock.h"

namespace corvexa::metrics {

// The dashboard figures. Each function runs fixed statements on the query it
// is given and returns the figure as text ready for the document, or fills
// one of the records below. Nothing here catches an error: a failing
// statement reaches the caller. The settings switches are given when it is
// made: one object serves one build (a document, a feed run).
class Consultas {
public:
    Consultas(db::Connection& conexao, const Clock& clock, const MetricOptions& options)
        : m_conexao(conexao), m_clock(clock), m_options(options) {}

    const MetricOptions& options() const { return m_options; }
    const Clock& clock() const { return m_clock; }

    // Monthly series of the current year.
    std::string NFsTotalMes(db::Query& Qry, TMes Mes, std::string_view Situacao);
    std::string VendasTotalMes(db::Query& Qry, TMes Mes, std::string_view Situacao);
    std::string CXSaldoMes(db::Query& Qry, TMes Mes);
    std::string CXEntradaMes(db::Query& Qry, TMes Mes);
    std::string CXSaidaMes(db::Query& Qry, TMes Mes);
    std::string TotalCReceber(db::Query& Qry, TMes Mes);
    std::string TotalCRecebidas(db::Query& Qry, TMes Mes);
    std::string TotalCPagar(db::Query& Qry, TMes Mes);
    std::string TotalCPagarPendentes(db::Query& Qry, TMes Mes);
    std::string LucrosPresumidosGanhos(db::Query& Qry, TMes Mes);

    // Figures of the present moment, by kind code.
    std::string VendasFPGTotalMes(db::Query& Qry, std::string_view Tipo);
    std::string CXValorAtual(db::Query& Qry, std::string_view Tipo);
    std::string QtdCadastros(db::Query& Qry, std::string_view Tipo);
    std::string TotalCReceberAtual(db::Query& Qry, std::string_view Tipo);
    std::string TotalCPagarAtual(db::Query& Qry, std::string_view Tipo);

    // Open cash registers.
    void CXAbertos(db::Query& Qry, std::int32_t CodContas);
    std::string ListaCaixasAbertos();

    // Sales reports; each fills its record and returns empty text.
    std::string topProdutos(db::Query& Qry);
    std::string RelatorioVendasConcluidas(db::Query& Qry);
    std::string RelatorioVendasCanceladas(db::Query& Qry);
    std::string VendaUsuarios(db::Query& Qry);
    std::string RelatorioVendasDiarias(db::Query& Qry);
    std::string RelatorioVendasLucros(db::Query& Qry);

    // Unit state: lives as long as this object and keeps what was read last.
    caixasAbertos CXAberto;
    TopsProdutos TProdutos;
    Vendasconcluidas VConcluidas;
    Vendascanceladas VCanceladas;
    VendasUsuarios VUsuarios;
    RelDiario vRelDiario;

private:
    db::Connection& m_conexao;
    const Clock& m_clock;
    const MetricOptions m_options;
};

}  // namespace corvexa::metrics
