#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "sync/SyncRun.h"

namespace corvexa::sync {

// The settings of the fault runs: the stand-in's certificate trusted and a
// database limit of 2 s, with `extra` lines after them.
inline void writeFaultRunAppIni(const std::filesystem::path& folder, const std::string& extra) {
    std::ofstream(folder / "app.ini") << "[config]\ncafile=" << (folder / "ca.pem").string() << "\n"
                                      << extra << "limite_banco=2\n";
}

// A run over the first half of June 2026 posting to `baseUrl`; the caller
// picks the mode.
inline SyncRequest runOfEarlyJune(const std::string& baseUrl) {
    SyncRequest entrada;
    entrada.from = DateTime::date(2026, 6, 1);
    entrada.to = DateTime::date(2026, 6, 15);
    entrada.document = "{}";
    entrada.dashboardAddress = baseUrl + "/app.php";
    return entrada;
}

}  // namespace corvexa::sync
