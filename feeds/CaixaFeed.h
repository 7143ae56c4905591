#pragma once

#include <string>
#include <string_view>

#include "db/Connection.h"
#include "feeds/FeedContext.h"
#include "feeds/FeedOutcome.h"
#include "metrics/Consultas.h"

namespace corvexa::feeds {

// Where the document goes, under the feed base address and the CNPJ.
inline constexpr std::string_view kCaixaEndpoint = "api_abertura_caixa.php";
// The prefix of the feed's line when the request fails.
inline constexpr std::string_view kCaixaErroEnvio = "Erro CAIXA: ";
// The start of its line when the registers cannot be read.
inline constexpr std::string_view kCaixaErroConsulta =
    "Erro geral ao consultar movimentação de caixa: ";

// The document of every open cash register, {"movimentacao": [...]}, written
// item by item from what CXAbertos reads into CXAberto. Throws on any error:
// a partly built document is never returned.
std::string ListaCaixasAbertos_2(metrics::Consultas& consultas, db::Connection& conexao);

// The cash-register feed: posts that document (always, even with no open
// register) and writes one log line.
FeedOutcome consultarMovimentacaoCaixa(const FeedContext& context, const FeedTools& tools);

}  // namespace corvexa::feeds
