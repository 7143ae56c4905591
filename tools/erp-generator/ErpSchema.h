#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvexa::erpgen {

// The ERP tables the program reads (tests/fixtures/erp_schema.sql, compiled in).
const char* erpSchemaScript();

// A script cut into statements: each ends with ';' at the end of a line, and
// lines starting with "--" are comments.
std::vector<std::string> splitSqlScript(std::string_view script);

}  // namespace corvexa::erpgen
