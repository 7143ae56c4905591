#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/erp-generator/GeneratorOptions.h"

namespace Firebird {
class IMaster;
}

namespace corvexa::erpgen {

struct GenerationSummary {
    std::string database;                                    // the address it was created at
    std::vector<std::pair<std::string, std::int64_t>> rows;  // per table, in writing order
    double seconds = 0;

    std::int64_t rowsOf(std::string_view table) const;  // 0 for a table not written
    std::int64_t totalRows() const;
    // "FILE: vendas_master 2500, vendas_detalhe 7500, ... (N rows) in 3.2 s"
    std::string line() const;
};

// Creates the database named by the options, lays out the ERP tables and
// fills them. The same options (seed and today included) give the same rows.
// Throws db::DbError with the server's message when Firebird refuses.
GenerationSummary generateErpDatabase(Firebird::IMaster* master, const GeneratorOptions& options);

}  // namespace corvexa::erpgen
