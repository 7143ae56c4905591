#pragma once

namespace corvexa::metrics {

// The settings switches the metrics read, as a snapshot taken when a run
// starts, so a box changed meanwhile cannot split one document in two.
struct MetricOptions {
    bool sincVendas = false;  // sales source (point of sale tables)
    bool sincNFe = false;     // NF-e source
    bool qualidade = false;   // products count: serials taken down instead of low stock
};

}  // namespace corvexa::metrics
