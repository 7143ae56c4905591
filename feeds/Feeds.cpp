/*
 * Runs the ticked feed groups of a sync. The cash-register feed goes to its own code, and every
 * other feed goes through its table definition. Two stop conditions hold across all groups, the
 * host being given up and the database being out of reach; after either one, each remaining feed
 * only logs an error line and counts as failed.
 */
#include "feeds/Feeds.h"

#include <optional>
#include <string>

#include "feeds/CaixaFeed.h"
#include "feeds/FeedFrame.h"
#include "feeds/FeedHostWatch.h"
#include "feeds/FeedTable.h"
#include "net/Url.h"

namespace corvexa::feeds {

namespace {

// The order inside each array is the calling order, and the returned spans point into these static
// arrays.
constexpr Feed kPagarReceber[] = {Feed::contasapagar, Feed::receber};
constexpr Feed kQualidade[] = {Feed::produtos_mais, Feed::Qualidade, Feed::compras};
constexpr Feed kVendasApp[] = {
    Feed::consultarMovimentacaoCaixa, Feed::lucratividade, Feed::formadepagamento_nfce,
    Feed::formadepagamento,           Feed::TotalVendas,   Feed::TotalVendasFICAL};

// The start of the feed's line when its request fails.
std::string_view requestErrorPrefix(Feed feed) {
    if (feed == Feed::consultarMovimentacaoCaixa) {
        return kCaixaErroEnvio;
    }
    return feedDefinition(feed).texts.errorRequest;
}

// The start of the feed's line when its database work fails.
std::string_view databaseErrorPrefix(Feed feed) {
    if (feed == Feed::consultarMovimentacaoCaixa) {
        return kCaixaErroConsulta;
    }
    return feedDefinition(feed).texts.errorBefore;
}

// expired() means the run's time ran out; otherwise a feed reported the link lost.
std::string notTriedForDatabase(const db::Connection& database) {
    if (database.expired()) {
        return "não enviado: o banco de dados não respondeu no tempo limite desta sincronização";
    }
    return "não enviado: a conexão com o banco de dados caiu nesta sincronização";
}

}  // namespace

std::span<const Feed> pagarReceberFeeds() {
    return kPagarReceber;
}
std::span<const Feed> qualidadeFeeds() {
    return kQualidade;
}
std::span<const Feed> vendasAppFeeds() {
    return kVendasApp;
}

FeedOutcome runFeed(Feed feed, const FeedContext& context, const FeedTools& tools) {
    if (feed == Feed::consultarMovimentacaoCaixa) {
        return consultarMovimentacaoCaixa(context, tools);
    }
    return runTableFeed(feedDefinition(feed), context, tools);
}

std::size_t runFeeds(const FeedContext& context, const FeedTools& tools) {
    FeedHostWatch host(net::hostOf(context.baseAddress));
    const db::Connection& database = tools.qryAux.connection();
    // Once a feed found the database out of reach, or the run's time ran
    // out, no later feed asks it anything.
    bool databaseLost = false;
    // This is set on the first feed that finds the database gone. It is then reused for every
    // later feed, across groups too, because the lambda captures it by reference.
    std::optional<std::string> databaseGone;
    std::size_t failures = 0;
    const auto runGroup = [&](std::span<const Feed> feeds) {
        for (const Feed feed : feeds) {
            // A skipped feed stays NotTried, so failed() counts it.
            FeedOutcome outcome = FeedOutcome::NotTried;
            // Expiry is checked before each feed, so running out of time stops later feeds even
            // when no feed returned DatabaseGone.
            if (!databaseGone && (database.expired() || databaseLost)) {
                databaseGone = notTriedForDatabase(database);
            }
            // The database check comes before the host check: a feed skipped for both reasons logs
            // only the database one.
            if (databaseGone) {
                tools.log.append(std::string(databaseErrorPrefix(feed)) + *databaseGone);
            } else if (host.givenUp()) {
                tools.log.append(std::string(requestErrorPrefix(feed)) + *host.givenUp());
            } else {
                outcome = runFeed(feed, context, tools);
                // Only feeds that actually ran are noted, and givenUp() then decides whether later
                // feeds are tried.
                host.note(outcome);
                if (outcome == FeedOutcome::DatabaseGone)
                    databaseLost = true;
            }
            failures += failed(outcome) ? 1 : 0;
        }
    };
    if (context.pagarReceber) {
        runGroup(pagarReceberFeeds());
    }
    if (context.qualidade) {
        runGroup(qualidadeFeeds());
    }
    if (context.vendasApp) {
        runGroup(vendasAppFeeds());
    }
    return failures;
}

}  // namespace corvexa::feeds
