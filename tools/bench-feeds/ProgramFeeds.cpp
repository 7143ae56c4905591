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
    return "?";
}

std::span<const Feed> everyFeed() {
    return kEveryFeed;
}

std::uint64_t FeedBody::size() const {
    if (!file)
        return text.size();
    return std::filesystem::file_size(file->path());
}

std::string FeedBody::content() const {
    if (!file)
        return text;
    std::ifstream in(file->path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint64_t FeedBody::items(Feed feed) const {
    // A key inside a text value has its quotes escaped, so it never matches.
    std::string start = "{";
    if (feed == Feed::consultarMovimentacaoCaixa) {
        start += "\"usuario\": ";
    } else {
        feeds::appendJsonString(start, feeds::feedDefinition(feed).members.front().name);
        start += ':';
    }
    const std::string body = content();
    std::uint64_t count = 0;
    for (auto at = body.find(start); at != std::string::npos; at = body.find(start, at + 1))
        ++count;
    return count;
}

ProgramFeeds::ProgramFeeds(db::Connection& connection, const Clock& clock,
                           const feeds::FeedContext& context)
    : m_connection(connection),
      m_consultas(connection, clock),
      m_qryAux(connection),
      m_tools{m_qryAux, m_consultas, m_log, clock},
      m_context(context) {}

FeedBody ProgramFeeds::body(Feed feed) {
    FeedBody body;
    if (feed == Feed::consultarMovimentacaoCaixa) {
        body.text = feeds::ListaCaixasAbertos_2(m_consultas, m_connection);
        return body;
    }
    // A fresh file each time, as every feed call starts with one.
    body.file = std::make_unique<feeds::BodyFile>();
    if (!feeds::writeFeedBody(feeds::feedDefinition(feed), m_context, m_tools, *body.file))
        body.file.reset();
    // The next feed closes the shared query; the measured run ends here.
    m_qryAux.close();
    return body;
}

std::size_t ProgramFeeds::run(const feeds::FeedContext& context) {
    m_log.clear();
    const std::size_t failures = feeds::enviarFeeds(context, m_tools);
    m_qryAux.close();
    return failures;
}

}  // namespace corvexa::bench
