#include "shell/cli/Headless.h"

#include <cstdio>
#include <optional>

#include "core/FileText.h"
#include "platform/Platform.h"
#include "shell/cli/InstallationCheck.h"
#include "shell/cli/UpdateCommand.h"
#include "sync/DashboardBuild.h"
#include "sync/MetricSnapshot.h"
#include "sync/Programa.h"
#include "sync/SyncRun.h"
#include "sync/log/LogFile.h"
#include "sync/log/StreamLog.h"
#include "sync/settings/PastaConfig.h"

namespace corvexa::shell {

namespace {

// Exit codes of --sync-once besides 0, everything sent and accepted (see
// usageText).
constexpr int kSaidaRecusada = 1;       // post refused or failed, document not built, offline
constexpr int kSaidaFeedsFalharam = 3;  // post accepted, at least one feed failed

class StderrBalloons : public BalloonSink {
public:
    void show(const std::string& text) override {
        std::fprintf(stderr, "[balão] %s\n", text.c_str());
    }
};

int printDashboard(sync::Programa& programa) {
    const std::optional<std::string> text =
        sync::buildDashboard(programa, sync::metricOptionsOf(programa.settings()));
    if (!text)
        return 1;
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fflush(stdout);
    return 0;
}

int syncOnce(sync::Programa& programa, bool fullPeriod) {
    const AppSettings& s = programa.settings();
    const DateTime hoje = programa.clock().now();
    sync::SyncRequest request;
    request.from = DateTime::date(hoje.year, hoje.month, 1);
    request.to = hoje.dateOnly();
    request.wholeHistory = fullPeriod;
    request.email = s.email;
    request.document = readFileBytes(programa.pastas().amostraJson());
    request.documentIsSample = true;  // a new process has only the sample to post
    request.dashboardAddress = s.api;
    request.feedsAddress = s.novoenvio;
    request.documentMode = s.Estoque_GERAL;
    request.payablesAndReceivables = s.PagareReceber;
    request.quality = s.Qualidade;
    request.appSales = s.VendasApp;
    request.metricOptions = sync::metricOptionsOf(s);

    StderrBalloons balloons;
    sync::SyncRun run(programa, balloons);
    const sync::SyncResult saida = run.run(request);
    if (!saida.ran) {
        std::fprintf(stderr, "Sem conexão de rede: nada foi enviado.\n");
        return kSaidaRecusada;
    }
    if (!saida.accepted || saida.documentFailed) {
        return kSaidaRecusada;
    }
    return saida.failedFeeds > 0 ? kSaidaFeedsFalharam : 0;
}

}  // namespace

int runHeadless(const CommandLine& line, const std::filesystem::path& programFolder) {
    // Before any settings folder is chosen (or seeded): the update reads
    // the program folder alone.
    if (line.modo == CommandLine::Modo::Update)
        return runUpdate(programFolder, line.now);
    const sync::Pastas pastas = sync::pastasDoPrograma(programFolder, line.configDir);
    SystemClock clock;
    if (line.modo == CommandLine::Modo::Check) {
        return verificarInstalacao(pastas, stdout) == 0 ? 0 : 1;
    }
    if (line.modo != CommandLine::Modo::PrintDashboard &&
        line.modo != CommandLine::Modo::SyncOnce) {
        return 2;
    }
    // The document goes to standard output alone; log lines then go to
    // standard error.
    sync::StreamLog terminal(line.modo == CommandLine::Modo::PrintDashboard ? stderr : stdout);
    sync::LogFile file(platform::userDataFolder() / "Corvexa.log");
    sync::TeeLog log(terminal, file, clock);
    sync::Programa programa(pastas, log, clock);
    programa.setLogFile(&file);
    programa.iniciar();
    if (line.modo == CommandLine::Modo::PrintDashboard)
        return printDashboard(programa);
    return syncOnce(programa, line.fullPeriod);
}

}  // namespace corvexa::shell
