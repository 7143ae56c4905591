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

}  // namespace corvexa::sync
