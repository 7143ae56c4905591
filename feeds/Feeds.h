#pragma once

#include <cstddef>
#include <span>

#include "feeds/FeedContext.h"
#include "feeds/FeedOutcome.h"

namespace corvexa::feeds {

// The category feeds, named as the reporting API's side knows them.
enum class Feed {
    contasapagar,
    receber,
    produtos_mais,
    Qualidade,
    compras,
    consultarMovimentacaoCaixa,
    lucratividade,
    formadepagamento_nfce,
    formadepagamento,
    TotalVendas,
    TotalVendasFICAL,
};

// The feeds of each group in their calling order.
std::span<const Feed> pagarReceberFeeds();
std::span<const Feed> qualidadeFeeds();
std::span<const Feed> vendasAppFeeds();

// One feed call; writes one log line and lets no error out.
FeedOutcome runFeed(Feed feed, const FeedContext& context, const FeedTools& tools);

// Feed mode of the sync run: the ticked groups in their fixed order
// ("Pagar e Receber", "Qualidade", "Vendas APP"), each feed after the other
// whatever became of the one before, until the feed host is given up
// (FeedHostWatch) or the link to the database was lost, cut or timed out
// (a later feed would only wait on it again); each feed not tried then
// writes its error line saying so. Returns how many feeds failed or were
// not tried.
std::size_t runFeeds(const FeedContext& context, const FeedTools& tools);

}  // namespace corvexa::feeds
