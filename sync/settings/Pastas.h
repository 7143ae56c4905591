#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvexa::sync {

// Where the program finds its files: the client library and the shipped
// resources beside the executable; Banco.ini and app.ini in the
// configuration folder (the program's own folder unless told otherwise).
struct Pastas {
    std::filesystem::path programa;
    std::filesystem::path config;

    std::filesystem::path bancoIni() const { return config / "Banco.ini"; }
    std::filesystem::path recursos() const { return programa / "resources"; }
    std::filesystem::path appIniPadrao() const { return recursos() / "app.ini"; }
    std::filesystem::path amostraJson() const { return recursos() / "sample-dashboard.json"; }
    // The options that start another copy of the program on the same
    // settings (a restart, the start-up entry): none for the program's own
    // folder, else "--config-dir" and the folder as an absolute path.
    std::vector<std::string> argumentos() const;
};

}  // namespace corvexa::sync
