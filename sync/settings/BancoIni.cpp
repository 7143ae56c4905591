/*
 * Builds db::ConnectionSettings from section "BD" of a Banco.ini file, filling each field from its
 * key or from a fixed or given fallback.
 */
#include "sync/settings/BancoIni.h"

#include "sync/settings/IniFile.h"

namespace corvexa {

db::ConnectionSettings readBancoIni(const std::filesystem::path& file,
                                    const std::string& defaultPassword) {
    const IniFile ini = IniFile::read(file);
    constexpr std::string_view section = "BD";

    db::ConnectionSettings settings;
    settings.user = ini.getString(section, "USER", "SYSDBA");
    // The fallback applies only when the key is absent; "PASS=" with nothing after it yields an
    // empty password, because get returns the empty value.
    settings.password = ini.getString(section, "PASS", defaultPassword);
    settings.port = ini.getString(section, "PORT", "3050");
    settings.host = ini.getString(section, "IP");
    settings.path = ini.getString(section, "Path");
    settings.charset = ini.getString(section, "CHARSET");
    return settings;
}

}  // namespace corvexa
