/*
 * Runs the program's feeds on one set of its own objects, so the benchmarks can time a single
 * feed's body or a whole feed-mode run. body makes a feed's body without posting and then closes
 * the shared query. run clears the log, runs the ticked groups and closes the query as well.
 * MadeBody reads a body back from memory or from its file, and counts items by searching for each
 * item's opening.
 */
#include "tools/bench-feeds/ProgramFeeds.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "feeds/CaixaFeed.h"
#include "feeds/FeedFrame.h"
#include "feeds/FeedTable.h"
#include "feeds/JsonWriter.h"

namespace corvexa::bench {

namespace {

using feeds::Feed;

constexpr Feed kEveryFeed[] = {
    Feed::contasapagar,     Feed::receber,
    Feed::produtos_mais,    Feed::Qualidade,
    Feed::compras,          Feed::consultarMovimentacaoCaixa,
    Feed::lucratividade,    Feed::formadepagamento_nfce,
    Feed::formadepagamento, Feed::TotalVendas,
    Feed::TotalVendasFICAL,
};

}  // namespace

std::string_view feedName(Feed feed) {
    switch (feed) {
        case Feed::contasapagar:
            return "contasapagar";
        case Feed::receber:
            return "receber";
        case Feed::produtos_mais:
            return "produtos_mais";
        case Feed::Qualidade:
            return "Qualidade";
        case Feed::compras:
            return "compras";
        case Feed::consultarMovimentacaoCaixa:
            return "consultarMovimentacaoCaixa";
        case Feed::lucratividade:
            return "lucratividade";
        case Feed::formadepagamento_nfce:
            return "formadepagamento_nfce";
        case Feed::formadepagamento:
            return "formadepagamento";
        case Feed::TotalVendas:
            return "TotalVendas";
        case Feed::TotalVendasFICAL:
            return "TotalVendasFICAL";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

std::span<const Feed> everyFeed() {
    return kEveryFeed;
}

std::string MadeBody::content() const {
    if (!body)
        return {};
    if (!body->inFile())
        return body->bytes();
    // A file body is read whole into memory.
    std::ifstream in(body->path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint64_t MadeBody::items(Feed feed) const {
    // A key inside a text value has its quotes escaped, so it never matches.
    std::string start = "{";
    if (feed == Feed::consultarMovimentacaoCaixa) {
        start += "\"usuario\": ";
    } else {
        // The pattern is '{', then the first member's name as a JSON string, then ':'. For a first
        // member id it is {"id":, and [{"id":1},{"id":2}] counts 2.
        feeds::appendJsonString(start, feeds::feedDefinition(feed).members.front().name);
        start += ':';
    }
    const std::string text = content();
    std::uint64_t count = 0;
    for (auto at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
        ++count;
    return count;
}

// m_tools is built from m_qryAux, m_consultas and m_log, all declared before it and so constructed
// first; reordering the members would hand it unbuilt objects.
ProgramFeeds::ProgramFeeds(db::Connection& connection, const Clock& clock,
                           const feeds::FeedContext& context)
    : m_connection(connection),
      m_consultas(connection, clock, {}),
      m_qryAux(connection),
      m_tools{m_qryAux, m_consultas, m_log, clock},
      m_context(context) {}

MadeBody ProgramFeeds::body(Feed feed) {
    MadeBody made;
    made.body = std::make_unique<feeds::FeedBody>();
    // The cash-register document is made as one string and copied into a closed body, so this feed
    // never returns an empty MadeBody.
    if (feed == Feed::consultarMovimentacaoCaixa) {
        std::string text = feeds::ListaCaixasAbertos_2(m_consultas, m_connection);
        made.body->append(text);
        made.body->close();
        return made;
    }
    // A false return from writeFeedBody is taken as no rows, and the body is dropped so that
    // empty() reports it.
    if (!feeds::writeFeedBody(feeds::feedDefinition(feed), m_context, m_tools, *made.body))
        made.body.reset();
    // The next feed closes the shared query; the measured run ends here.
    m_qryAux.close();
    return made;
}

std::size_t ProgramFeeds::run(const feeds::FeedContext& context) {
    m_log.clear();
    const std::size_t failures = feeds::runFeeds(context, m_tools);
    m_qryAux.close();
    return failures;
}

}  // namespace corvexa::bench
