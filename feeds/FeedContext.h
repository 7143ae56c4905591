#pragma once

#include <functional>
#include <memory>
#include <string>

#include "api/ReportingApi.h"
#include "core/DateTime.h"
#include "core/LogSink.h"
#include "db/Query.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"

namespace corvexa::feeds {

// What one feed run sends for: the run's date window, the company, where
// to, and which groups are ticked.
struct FeedContext {
    DateTime dataInicio;
    DateTime dataFim;
    std::string cnpj;         // the company's CNPJ as the ERP stores it
    std::string baseAddress;  // the feed base address (setting novoenvio)
    bool pagarReceber = false;
    bool qualidade = false;
    bool vendasApp = false;
    std::string caFile;  // trust for the server certificate; empty: the system's roots
    api::Timeouts timeouts;
};

// Held around each piece of a run's database work; the program hangs the
// run's database deadline on it, so the time spent posting does not count.
using FeedGuard = std::function<std::shared_ptr<void>()>;

// What the feeds work with: the program's shared query (the feeds use it one
// after another), the metrics whose open-register record the cash-register
// feed reads, the log and the clock.
struct FeedTools {
    db::Query& qryAux;
    metrics::Consultas& consultas;
    LogSink& log;
    const Clock& clock;
    FeedGuard databaseWork = {};
};

// The guard of one piece of database work; nothing when there is none.
inline std::shared_ptr<void> databaseWork(const FeedTools& tools) {
    return tools.databaseWork ? tools.databaseWork() : nullptr;
}

}  // namespace corvexa::feeds
