#include "feeds/Feeds.h"

#include "feeds/CaixaFeed.h"
#include "feeds/FeedFrame.h"
#include "feeds/FeedTable.h"

namespace corvexa::feeds {

namespace {

constexpr Feed kPagarReceber[] = {Feed::contasapagar, Feed::receber};
constexpr Feed kQualidade[] = {Feed::produtos_mais, Feed::Qualidade, Feed::compras};
constexpr Feed kVendasApp[] = {
    Feed::consultarMovimentacaoCaixa, Feed::lucratividade, Feed::formadepagamento_nfce,
    Feed::formadepagamento,           Feed::TotalVendas,   Feed::TotalVendasFICAL};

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

void enviarFeed(Feed feed, const FeedContext& context, const FeedTools& tools) {
    if (feed == Feed::consultarMovimentacaoCaixa) {
        consultarMovimentacaoCaixa(context, tools);
    } else {
        runFeed(feedDefinition(feed), context, tools);
    }
}

void enviarFeeds(const FeedContext& context, const FeedTools& tools) {
    const auto enviarGrupo = [&](std::span<const Feed> feeds) {
        for (const Feed feed : feeds) {
            enviarFeed(feed, context, tools);
        }
    };
    if (context.pagarReceber) {
        enviarGrupo(pagarReceberFeeds());
    }
    if (context.qualidade) {
        enviarGrupo(qualidadeFeeds());
    }
    if (context.vendasApp) {
        enviarGrupo(vendasAppFeeds());
    }
}

}  // namespace corvexa::feeds
