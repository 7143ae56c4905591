/*
 * Writes log entries through a LogSink: appendOutcome writes the given lines, then the
 * date-and-time line from dateTimeLine, then an empty separator line; appendFailure writes two
 * lines.
 */
#include "sync/log/OutcomeLines.h"

namespace corvexa::sync {

std::string dateTimeLine(const DateTime& when) {
    return formatDdMmYyyy(when) + " - " + formatHhMmSs(when);
}

void appendOutcome(LogSink& log, std::initializer_list<std::string_view> lines,
                   const DateTime& when) {
    for (const std::string_view line : lines)
        log.append(std::string(line));
    log.append(dateTimeLine(when));
    log.append("");
}

void appendFailure(LogSink& log, std::string_view what, const DateTime& when,
                   std::string_view error) {
    // No separator is added between the two parts, so `what` must end with its own, as " - " in
    // the header's example.
    log.append(std::string(what) + formatDdMmYyyyHhMmSs(when));
    log.append(std::string(error));
}

}  // namespace corvexa::sync
