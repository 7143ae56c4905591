#pragma once

#include <filesystem>

#include "shell/cli/CommandLine.h"

namespace corvexa::shell {

// Runs a command-line mode without any window; returns the exit code.
int runHeadless(const CommandLine& line, const std::filesystem::path& programFolder);

}  // namespace corvexa::shell
