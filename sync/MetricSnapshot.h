#pragma once

#include "metrics/MetricOptions.h"
#include "sync/settings/AppSettings.h"

namespace corvexa::sync {

// The switches the metrics read, as they stand when a run starts.
inline metrics::MetricOptions metricOptionsOf(const AppSettings& settings) {
    return metrics::MetricOptions{settings.SincVendas, settings.SincNFe, settings.Qualidade};
}

}  // namespace corvexa::sync
