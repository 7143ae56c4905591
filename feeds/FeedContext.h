#pragma once

#include <string>

#include "core/LogSink.h"
#include "db/DateTime.h"
#include "db/Query.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"

namespace corvexa::feeds {

// Seconds a feed request may take, per request profile (EnviarJSON.h).
struct FeedTimeouts {
    long connect = 10;      // connection and TLS handshake
    long standard = 120;    // the whole request, standard profile
    long topProducts = 30;  // the whole request, top-products profile
};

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
    FeedTimeouts timeouts;
};

// What the feeds work with: the program's shared query (the feeds use it one
// after another), the metrics whose open-register record the cash-register
// feed reads, the log and the clock.
struct FeedTools {
    db::Query& qryAux;
    metrics::Consultas& consultas;
    LogSink& log;
    const Clock& clock;
};

}  // namespace corvexa::feeds
