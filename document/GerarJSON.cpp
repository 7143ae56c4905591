#include "document/GerarJSON.h"

#include <exception>

#include "core/DateTime.h"
#include "db/Connection.h"
#include "document/DashboardLayout.h"
#include "document/DocumentText.h"

namespace corvexa::document {

namespace {

// A document with a few open registers stays within this without regrowing.
constexpr std::size_t kExpectedSize = 16 * 1024;

// The reports fill the records that the layout reads, so they run first.
void refreshReports(metrics::Consultas& consultas, db::Query& qryAux) {
    consultas.topProdutos(qryAux);
    consultas.RelatorioVendasConcluidas(qryAux);
    consultas.RelatorioVendasCanceladas(qryAux);
    consultas.VendaUsuarios(qryAux);
    consultas.RelatorioVendasDiarias(qryAux);
    consultas.RelatorioVendasLucros(qryAux);
}

}  // namespace

std::optional<std::string> GerarJSON(metrics::Consultas& consultas, db::Query& qryAux,
                                     LogSink& log) {
    try {
        // A question the document asks twice is asked of the server once.
        const db::RememberedAnswers oneReading(qryAux.connection());
        refreshReports(consultas, qryAux);
        std::string json;
        json.reserve(kExpectedSize);
        writeDocument(dashboardLayout(consultas, qryAux), json);
        qryAux.close();
        return json;
    } catch (const std::exception& error) {
        log.append("Falha ao Criar JSON - " + formatDdMmYyyyHhMmSs(consultas.clock().now()));
        log.append(error.what());
        return std::nullopt;
    }
}

}  // namespace corvexa::document
