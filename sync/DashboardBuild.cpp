/*
 * Builds the dashboard document from metric queries on the program's shared connection and
 * auxiliary query.
 */
#include "sync/DashboardBuild.h"

#include "document/GerarJSON.h"
#include "metrics/Consultas.h"

namespace corvexa::sync {

std::optional<std::string> buildDashboard(Programa& programa,
                                          const metrics::MetricOptions& options) {
    metrics::Consultas consultas(programa.conexao(), programa.clock(), options);
    // Held until return, so one run's database deadline covers the whole build.
    const auto prazo = programa.prazoBanco();
    return document::GerarJSON(consultas, programa.qryAux(), programa.log());
}

}  // namespace corvexa::sync
