#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/LogSink.h"

namespace corvexa::sync {

// The date-and-time line of the log: "15/06/2026 - 10:15:00".
std::string dateTimeLine(const DateTime& when);

// An outcome in the log: its lines, then the date-and-time line of `when`,
// then an empty line.
void appendOutcome(LogSink& log, std::initializer_list<std::string_view> lines,
                   const DateTime& when);

// A request that failed: `what` with the date and time of `when`
// ("Falha ao atualizar JSON - 15/06/2026 10:15:00"), then the error's text.
void appendFailure(LogSink& log, std::string_view what, const DateTime& when,
                   std::string_view error);

}  // namespace corvexa::sync
