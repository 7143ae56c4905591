#pragma once

#include <optional>
#include <string>

#include "core/LogSink.h"
#include "db/Query.h"
#include "metrics/Consultas.h"

namespace corvexa::document {

// The dashboard document: every metric, run on `qryAux`, laid into the one
// JSON text the reporting API receives. On any failure nothing partial comes
// back: there is no document, `log` gets "Falha ao Criar JSON - <date time>"
// and the error's message, and `qryAux` stays as the failing statement left it.
std::optional<std::string> GerarJSON(metrics::Consultas& consultas, db::Query& qryAux,
                                     LogSink& log);

}  // namespace corvexa::document
