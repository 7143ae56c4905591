#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "db/ConnectionSettings.h"

namespace corvexa {

inline constexpr std::string_view kBancoIniName = "Banco.ini";

// Reads the ERP connection from Banco.ini, section "BD". Each key is optional:
// USER (default "SYSDBA"), PASS (default `defaultPassword`, the installation's
// database password), PORT ("3050"), IP, Path and CHARSET (empty). A key
// present with an empty value gives an empty field, i.e. the parameter is
// left out. A missing or unreadable file gives every default.
db::ConnectionSettings readBancoIni(const std::filesystem::path& file,
                                    const std::string& defaultPassword);

}  // namespace corvexa
