/*
 * Builds the open cash registers document and posts it. Each register listed by kCaixasAbertos is
 * read through CXAbertos into CXAberto, its opening date rewritten to yyyy-mm-dd and its time
 * checked, then written as one item. Any bad value throws, so the whole document is lost. The post
 * happens after the database guard is released, and each outcome leaves one log line.
 */
#include "feeds/CaixaFeed.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "api/ReportingApi.h"
#include "core/JsonEscape.h"
#include "db/Query.h"
#include "feeds/FeedStatements.h"
#include "net/ReplyExcerpt.h"

namespace corvexa::feeds {

namespace {

// Callers check the length first, and the && stops before these calls, so every index read is
// inside text.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

int numberAt(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        // Only digits reach here, at most four of them, so the value stays far below the range of
        // int.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "dd/mm/yyyy" -> "yyyy-mm-dd". Read by position, not through the machine's
// locale, so the result is the same on any system.
std::string isoDate(std::string_view text) {
    const bool shaped = text.size() == 10 && text[2] == '/' && text[5] == '/' &&
                        digitsAt(text, 0, 2) && digitsAt(text, 3, 2) && digitsAt(text, 6, 4);
    if (shaped) {
        const int day = numberAt(text, 0, 2);
        const int month = numberAt(text, 3, 2);
        const int year = numberAt(text, 6, 4);
        // Only a month from 1 to 12 and a day from 1 to daysInMonth(year, month) pass; anything
        // else falls through to the throw.
        if (month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month)) {
            // Reassembled from the original slices (characters 6–9, then 3–4, then 0–1, joined
            // with dashes), so leading zeros survive.
            std::string iso(text.substr(6, 4));
            iso += '-';
            iso += text.substr(3, 2);
            iso += '-';
            iso += text.substr(0, 2);
            return iso;
        }
    }
    throw std::runtime_error("'" + std::string(text) + "' não é uma data válida");
}

// "hh:mm:ss", checked to be a time of day and passed on as it is.
std::string isoTime(std::string_view text) {
    const bool shaped = text.size() == 8 && text[2] == ':' && text[5] == ':' &&
                        digitsAt(text, 0, 2) && digitsAt(text, 3, 2) && digitsAt(text, 6, 2);
    // The shape alone allows 99:99:99; these ranges then reject values such as 24:00:00 or
    // 12:60:00.
    if (!shaped || numberAt(text, 0, 2) > 23 || numberAt(text, 3, 2) > 59 ||
        numberAt(text, 6, 2) > 59) {
        throw std::runtime_error("'" + std::string(text) + "' não é um horário válido");
    }
    return std::string(text);
}

// One register as the API reads it: blanks after the colons and commas are
// part of the text, the amounts go in bare.
std::string itemText(const metrics::caixasAbertos& cx, const std::string& dataISO,
                     const std::string& horaISO) {
    std::string item = "{";
    // The three texts are escaped as the dashboard document escapes its
    // own: the solidus stays as it is.
    const auto text = [&item](std::string_view key, std::string_view value) {
        item += '"';
        item += key;
        item += "\": \"";
        appendJsonEscaped(item, value, Solidus::Unchanged);
        item += "\", ";
    };
    text("usuario", cx.usuario);
    text("horaAbertura", horaISO);
    text("dataAbertura", dataISO);
    // The amounts are strings appended with no quotes or checks, so they must already be valid
    // JSON numbers.
    item += "\"saldoInicial\": " + cx.saldoInicial + ", ";
    item += "\"saldoAtual\": " + cx.saldoAtual + ", ";
    item += "\"Entradas\": " + cx.Entradas + ", ";
    item += "\"saidas\": " + cx.saidas + ", ";
    item += "\"dinheiro\": " + cx.dinheiro + ", ";
    item += "\"credito\": " + cx.credito + ", ";
    item += "\"debito\": " + cx.debito + ", ";
    item += "\"cheque\": " + cx.cheque + ", ";
    item += "\"convenio\": " + cx.convenio + ", ";
    item += "\"vRefeicao\": " + cx.vRefeicao + ", ";
    // The last member ends with a blank, not a comma, before the closing brace.
    item += "\"vCombustivel\": " + cx.vCombustivel + " ";
    item += "}";
    return item;
}

}  // namespace

std::string ListaCaixasAbertos_2(metrics::Consultas& consultas, db::Connection& conexao) {
    // Queries of its own: the list stays open while each register is read.
    db::Query qryCX(conexao);
    db::Query qryAux(conexao);
    std::string sJSON;
    bool firstItem = true;

    qryCX.setSql(sql::kCaixasAbertos);
    qryCX.open();
    for (; !qryCX.eof(); qryCX.next()) {
        consultas.CXAbertos(qryAux, static_cast<std::int32_t>(qryCX.field("codigo").asInteger()));
        // Each CXAbertos call overwrites consultas.CXAberto, so cx is a reference that is valid
        // only until the next register is read.
        const metrics::caixasAbertos& cx = consultas.CXAberto;
        const std::string dataISO = isoDate(cx.dataAbertura);
        const std::string horaISO = isoTime(cx.horaAbertura);
        // A comma goes before every item except the first; with no open register the result is
        // {"movimentacao": []}.
        if (!firstItem) {
            sJSON += ',';
        }
        sJSON += itemText(cx, dataISO, horaISO);
        firstItem = false;
    }
    return "{\"movimentacao\": [" + sJSON + "]}";
}

FeedOutcome consultarMovimentacaoCaixa(const FeedContext& context, const FeedTools& tools) {
    std::string body;
    try {
        // The guard lives only for this try block, so the database deadline stops before the post
        // begins.
        const auto guard = databaseWork(tools);
        body = ListaCaixasAbertos_2(tools.consultas, tools.qryAux.connection());
    } catch (const std::exception& e) {
        tools.log.append(std::string(kCaixaErroConsulta) + e.what());
        return outcomeOfDatabaseWork(e);
    } catch (...) {
        tools.log.append(std::string(kCaixaErroConsulta) + "erro desconhecido");
        return FeedOutcome::Failed;
    }

    const api::ReportingApi reportingApi(context.caFile, context.timeouts);
    const api::PostResult result =
        reportingApi.postFeed(context.baseAddress, context.cnpj, kCaixaEndpoint, std::move(body),
                              api::FeedProfile::Standard);
    // The result is logged once, as the reply excerpt or as the failure reason, and outcomeOf maps
    // it for the caller.
    if (result.accepted()) {
        tools.log.append("CAIXA : " + net::replyExcerpt(result.reply->body));
    } else {
        tools.log.append(std::string(kCaixaErroEnvio) + result.why);
    }
    return outcomeOf(result);
}

}  // namespace corvexa::feeds
