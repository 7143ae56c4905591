#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "api/PostResult.h"
#include "core/DateTime.h"
#include "core/LogSink.h"
#include "metrics/MetricOptions.h"
#include "sync/Programa.h"

namespace corvexa::sync {

// What one run is asked to do, copied when it starts so whoever asked can go
// on while the run works elsewhere.
struct SyncRequest {
    DateTime from;  // the days the run sends for, from and to
    DateTime to;
    bool wholeHistory = false;  // everything instead: 1900-01-01 to 9999-12-01
    std::string email;          // the company's e-mail, sent with the dashboard document
    std::string document;       // the dashboard document to post as it is
    // The document is still the sample of made-up figures: in document mode
    // the run builds the real document first and posts that instead; in
    // feed mode it is posted as it is.
    bool documentIsSample = false;
    std::string dashboardAddress;
    std::string feedsAddress;             // base address of the feeds
    bool documentMode = false;            // rebuild the dashboard document, no feed
    bool payablesAndReceivables = false;  // the feed groups beyond the fixed ones
    bool quality = false;
    bool appSales = false;
    metrics::MetricOptions metricOptions;
};

// What a run did, for whoever asked for it (the window shows it, the
// command line turns it into its exit status).
struct SyncResult {
    bool ran = false;                        // false: offline, nothing at all happened
    bool accepted = false;                   // the dashboard post was accepted
    bool documentFailed = false;             // document mode: the document could not be built
    std::size_t failedFeeds = 0;             // feeds that failed or were not tried
    std::optional<std::string> document;     // the dashboard document built by this run
    std::optional<std::string> lastFeedRun;  // when the feed run ended, dd/mm/yyyy hh:mm:ss
    DateTime from;                           // the days the run sent for
    DateTime to;
};

// The window of dates and the company a feed run sends for.
struct FeedRun {
    DateTime from;
    DateTime to;
    std::string cnpj;
    std::string baseAddress;
    bool payablesAndReceivables = false;  // the feed groups beyond the fixed ones
    bool quality = false;
    bool appSales = false;
    metrics::MetricOptions metricOptions;
};

// The feed groups, in their fixed order; each feed writes its own log line
// and lets no error out. Returns how many feeds failed or were not tried.
using FeedMode = std::function<std::size_t(const FeedRun&)>;

// One sync run: network test, date window, dashboard post, then the
// document or the feeds. Log lines and balloons go to the sinks as they
// happen; the run itself touches no window.
class SyncRun {
public:
    SyncRun(Programa& programa, BalloonSink& balloons);

    void setNetworkTest(std::function<bool(const std::string& api)> test) {
        m_networkTest = std::move(test);
    }
    void setFeedMode(FeedMode feeds) { m_feeds = std::move(feeds); }

    SyncResult run(const SyncRequest& request);

    // The dashboard form post; true when the reply is exactly "1". A failed
    // request writes the two "Falha ao atualizar JSON - " lines.
    bool insere_dados(const std::string& email, const std::string& json,
                      const std::string& address);

private:
    // insere_dados with the whole result, for the run to say why a reply
    // was refused.
    api::PostResult postDashboard(const std::string& email, const std::string& json,
                                  const std::string& address);
    void insereAcerto();
    // A CHARSET the program does not know is read as UTF-8: each run says so.
    void avisarCharsetDesconhecido();

    Programa& m_programa;
    BalloonSink& m_balloons;
    std::function<bool(const std::string&)> m_networkTest;
    FeedMode m_feeds;
};

// "1 envio não feito", "3 envios não feitos": the feeds a run did not get
// accepted, as the status line and the balloon say it.
std::string enviosNaoFeitos(std::size_t quantos);

// The system's test, or a reporting API on this machine, which needs none.
bool redeDisponivel(const std::string& api);

}  // namespace corvexa::sync
