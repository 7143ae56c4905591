#pragma once

#include <optional>
#include <string>

#include "metrics/MetricOptions.h"
#include "sync/Programa.h"

namespace corvexa::sync {

// The dashboard document built from the database with `options`, within
// the database deadline of one run; none when the build failed and said
// why in the log.
std::optional<std::string> buildDashboard(Programa& programa,
                                          const metrics::MetricOptions& options);

}  // namespace corvexa::sync
