#include "sync/SyncRun.h"

#include "api/ReportingApi.h"
#include "core/TextEncoding.h"
#include "db/TextDecoding.h"
#include "net/Url.h"
#include "platform/Platform.h"
#include "platform/SyncRunMark.h"
#include "sync/DashboardBuild.h"
#include "sync/ProgramaFeeds.h"
#include "sync/log/OutcomeLines.h"

namespace corvexa::sync {

bool redeDisponivel(const std::string& api) {
    return platform::hasNetworkConnection() || net::isLoopbackHost(net::hostOf(api));
}

std::string enviosNaoFeitos(std::size_t quantos) {
    return std::to_string(quantos) + (quantos == 1 ? " envio não feito" : " envios não feitos");
}

SyncRun::SyncRun(Programa& programa, BalloonSink& balloons)
    : m_programa(programa),
      m_balloons(balloons),
      m_networkTest(redeDisponivel),
      m_feeds(feedModeOf(programa)) {}

void SyncRun::avisarCharsetDesconhecido() {
    const std::string& charset = m_programa.conexao().settings().charset;
    if (!db::isKnownCharset(charset)) {
        m_programa.log().append("CHARSET desconhecido em Banco.ini: \"" +
                                escapedForTerminal(charset) +
                                "\"; o texto das colunas NONE é lido como UTF-8");
    }
}

void SyncRun::insereAcerto() {
    appendOutcome(m_programa.log(), {"Sincronização foi feita com sucesso."},
                  m_programa.clock().now());
}

api::PostResult SyncRun::postDashboard(const std::string& email, const std::string& json,
                                       const std::string& address) {
    const api::ReportingApi reportingApi(m_programa.settings().cafile);
    api::PostResult result = reportingApi.postDashboard(email, json, address);
    if (result.outcome == api::PostResult::Outcome::Failed) {
        appendFailure(m_programa.log(), "Falha ao atualizar JSON - ", m_programa.clock().now(),
                      result.why);
    }
    return result;
}

bool SyncRun::insere_dados(const std::string& email, const std::string& json,
                           const std::string& address) {
    return postDashboard(email, json, address).accepted();
}

SyncResult SyncRun::run(const SyncRequest& request) {
    // The update task waits for a run that holds it (on the thread that runs).
    const auto marca = platform::SyncRunMark::hold();
    SyncResult saida;
    if (!m_networkTest(request.dashboardAddress))
        return saida;
    saida.ran = true;
    avisarCharsetDesconhecido();

    saida.from = request.from.dateOnly();
    saida.to = request.to.dateOnly();
    if (request.wholeHistory) {
        saida.from = DateTime::date(1900, 1, 1);
        saida.to = DateTime::date(9999, 12, 1);
    }

    LogSink& log = m_programa.log();
    // In "Padrao" mode the made-up figures of the sample never reach the
    // dashboard: with the sample still in the panel the run posts the
    // document it builds, or nothing. Feed mode posts the panel as it stands
    // (the sample, until someone edits it) as the gate before the feeds.
    const bool construirAntes = request.documentMode && request.documentIsSample;
    std::optional<std::string> documento;
    if (construirAntes) {
        documento = buildDashboard(m_programa, request.metricOptions);
        if (!documento) {
            saida.documentFailed = true;
            return saida;
        }
    }
    const api::PostResult post = postDashboard(
        request.email, construirAntes ? *documento : request.document, request.dashboardAddress);
    saida.accepted = post.accepted();
    if (!saida.accepted) {
        if (post.outcome == api::PostResult::Outcome::Refused) {
            log.append("Resposta recusada: " + post.why);
        }
        m_balloons.show("Erro ao enviar os dados.");
        appendOutcome(log, {"Erro ao enviar os dados."}, m_programa.clock().now());
        return saida;
    }

    if (request.documentMode) {
        if (!construirAntes)
            documento = buildDashboard(m_programa, request.metricOptions);
        if (!documento) {
            // The build failed and said why: keep the last good document for
            // the next post and leave the failure lines in view.
            saida.documentFailed = true;
            return saida;
        }
        saida.document = std::move(*documento);
        insereAcerto();
        log.clear();
    } else {
        if (m_feeds) {
            saida.failedFeeds =
                m_feeds(FeedRun{saida.from, saida.to, m_programa.vCNPJ(), request.feedsAddress,
                                request.payablesAndReceivables, request.quality, request.appSales,
                                request.metricOptions});
        }
        saida.lastFeedRun = formatDdMmYyyyHhMmSs(m_programa.clock().now());
        if (saida.failedFeeds > 0) {
            // Not a success: the failing feeds' lines stay in view, and the
            // balloon says what was left unsent.
            const std::string aviso =
                "Sincronização incompleta: " + enviosNaoFeitos(saida.failedFeeds) + ".";
            log.append(aviso);
            m_balloons.show(aviso);
            return saida;
        }
        log.clear();
    }
    m_balloons.show("Nova sincronização :)");
    return saida;
}

}  // namespace corvexa::sync
