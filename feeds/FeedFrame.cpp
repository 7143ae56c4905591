/*
 * Runs one table feed. writeFeedBody opens the feed's statement on the shared query over the run's
 * window and encodes the rows into a FeedBody. runTableFeed then posts the body from memory or
 * from its file and logs one line chosen by the reply. Database work runs under the run's guard;
 * the post does not.
 */
#include "feeds/FeedFrame.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

#include "feeds/FeedItems.h"
#include "feeds/JsonWriter.h"
#include "net/ReplyExcerpt.h"

namespace corvexa::feeds {

namespace {

constexpr std::string_view kOrderMarker = "/*ordem*/";
constexpr std::string_view kOrderClause = "ORDER BY codigo ";
constexpr std::string_view kUnknownError = "erro desconhecido";

std::string withOrderClause(std::string_view sql) {
    std::string text(sql);
    // The search resumes just past the inserted clause, so every marker is replaced once and the
    // clause text is never searched again.
    for (std::size_t at = text.find(kOrderMarker); at != std::string::npos;
         at = text.find(kOrderMarker, at + kOrderClause.size())) {
        text.replace(at, kOrderMarker.size(), kOrderClause);
    }
    return text;
}

// "mmyyyy", the month and year of the call.
std::string monthYear(const DateTime& now) {
    char text[16];
    // The month is padded to two digits, then the year to four: month 3 begins the text with "03".
    std::snprintf(text, sizeof text, "%02d%04d", now.month, now.year);
    return text;
}

}  // namespace

bool writeFeedBody(const FeedDefinition& feed, const FeedContext& context, const FeedTools& tools,
                   FeedBody& out) {
    const std::string callMonthYear = monthYear(tools.clock.now());

    db::Query& query = tools.qryAux;
    // The query is closed first because it is shared and may still hold the previous feed's
    // result.
    query.close();
    // The clause goes in before the parameters are bound, since setting the
    // text forgets them.
    query.setSql(feed.orderMarker ? withOrderClause(feed.sql) : std::string(feed.sql));
    query.setDateTime(0, context.dataInicio);
    query.setDateTime(1, context.dataFim);
    query.open();
    // With no row, out was never appended to, so it stays empty and in memory, and nothing is
    // sent.
    if (query.eof()) {
        return false;
    }

    // The body goes out of the encoder a batch of items at a time.
    std::string body;
    JsonWriter json(body);
    json.beginObject();
    json.key(feed.wrapperKey);
    json.beginArray();
    writeFeedItems(json, body, query, feed.members, callMonthYear,
                   [&out](std::string& bytes) { out.append(bytes); });
    json.endArray();
    json.endObject();
    // The closing brackets still in body go last; close then flushes any file, so a failed write
    // throws before the post.
    out.append(body);
    out.close();
    return true;
}

FeedOutcome runTableFeed(const FeedDefinition& feed, const FeedContext& context,
                         const FeedTools& tools) {
    LogSink& log = tools.log;
    const LogTexts& texts = feed.texts;
    const auto line = [](std::string_view prefix, std::string_view text) {
        std::string joined(prefix);
        joined += text;
        return joined;
    };

    std::optional<FeedBody> body;
    try {
        const auto guard = databaseWork(tools);
        body.emplace();
        if (!writeFeedBody(feed, context, tools, *body)) {
            log.append(std::string(texts.empty));
            return FeedOutcome::Empty;
        }
    } catch (const std::exception& e) {
        log.append(line(texts.errorBefore, e.what()));
        return outcomeOfDatabaseWork(e);
    } catch (...) {
        log.append(line(texts.errorBefore, kUnknownError));
        return FeedOutcome::Failed;
    }

    const api::ReportingApi reportingApi(context.caFile, context.timeouts);
    const api::PostResult result =
        body->inFile() ? reportingApi.postFeed(context.baseAddress, context.cnpj, feed.endpoint,
                                               body->path(), feed.profile)
                       : reportingApi.postFeed(context.baseAddress, context.cnpj, feed.endpoint,
                                               body->takeBytes(), feed.profile);
    if (result.accepted()) {
        log.append(line(texts.success, net::replyExcerpt(result.reply->body)));
    } else if (!result.errorStatus()) {
        log.append(line(texts.errorRequest, result.why));
    } else if (texts.statusWithBody) {
        log.append(line(texts.errorStatus, result.why) + " - " + net::replyExcerpt(*result.reply));
    } else {
        log.append(line(texts.errorStatus, result.why));
    }
    return outcomeOf(result);
}

}  // namespace corvexa::feeds
