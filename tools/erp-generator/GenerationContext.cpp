#include "tools/erp-generator/GenerationContext.h"

#include <algorithm>

#include "tools/erp-generator/Random.h"

namespace corvexa::erpgen {

GenerationContext::GenerationContext(DatabaseSession& s, const GeneratorOptions& o)
    : session(s),
      options(o),
      firstDay(o.firstSalesDay()),
      today(dayNumber(o.today)),
      sales(o.saleCount()) {
    // The open registers plus about one closed register for every five.
    const int closed = std::max(1, options.openRegisters / 5);
    const int total = options.openRegisters + closed;
    for (int i = 0; i < total; ++i) {
        // User 1 is the administrator; each register has its own operator.
        registers.push_back(CashRegister{i + 1, i + 2, i < options.openRegisters});
    }
    userCount = std::max(4, total + 1);
}

void GenerationContext::finish(TableWriter& writer) {
    writer.flush();
    rowCounts.emplace_back(writer.table(), writer.rows());
}

std::size_t GenerationContext::drawProduct(Random& random) const {
    const auto draw = static_cast<std::int64_t>(random.between(0, productDraw.back() - 1));
    return static_cast<std::size_t>(std::upper_bound(productDraw.begin(), productDraw.end(), draw) -
                                    productDraw.begin());
}

}  // namespace corvexa::erpgen
