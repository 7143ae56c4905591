#pragma once

#include <string>
#include <system_error>

namespace corvexa {

// Why the system refused a file operation, in Portuguese, with the system's
// own text in parentheses for support: "sem permissão (Permission denied)".
std::string systemErrorText(const std::error_code& error);

}  // namespace corvexa
