/*
 * Helpers for tests that run the program's checks: a balloon sink that discards every message, a
 * substring search over captured lines, and a capture of the installation check's report.
 */
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/LogSink.h"
#include "shell/cli/InstallationCheck.h"
#include "sync/settings/Pastas.h"

namespace corvexa::testing {

// A run's balloons, unseen.
class NoBalloons : public BalloonSink {
public:
    void show(const std::string&) override {}
};

// True when any line contains the text; an empty text matches any line.
inline bool hasLineContaining(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The installation check's report and its number of problems.
inline std::pair<std::string, int> installationReport(const sync::Pastas& pastas) {
    // verificarInstalacao writes to a FILE*, so a tmpfile catches its report. rewind returns to
    // the start before the text is read back in 4096-byte chunks.
    std::FILE* out = std::tmpfile();
    const int problems = shell::verificarInstalacao(pastas, out);
    std::rewind(out);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out))
        text.append(buffer, n);
    std::fclose(out);
    return {text, problems};
}

}  // namespace corvexa::testing
