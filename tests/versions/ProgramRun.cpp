/*
 * Runs the built Linux program through a shell command. testing::rodar returns standard output and
 * the exit code, while standard error goes to a numbered file in scratch that is read back.
 * lineWith scans text line by line.
 */
#include "tests/versions/ProgramRun.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "tests/support/ShellCommand.h"

namespace corvexa::versions {

using testing::entreAspas;

Outcome runProgram(const std::filesystem::path& config, const std::vector<std::string>& args,
                   const std::filesystem::path& scratch) {
    // The atomic counter gives each run in the process its own error file, so runs that share
    // scratch never read each other's errors.
    static std::atomic<int> count{0};
    const std::filesystem::path err = scratch / ("err-" + std::to_string(++count));
    // env fixes a UTF-8 C locale and points the XDG data and config folders into scratch.
    std::string command = "env LC_ALL=C.UTF-8 XDG_DATA_HOME=" + entreAspas(scratch / "data") +
                          " XDG_CONFIG_HOME=" + entreAspas(scratch / "config") + " " +
                          entreAspas(CORVEXA_LINUX_PROGRAM) + " --config-dir " + entreAspas(config);
    for (const std::string& arg : args)
        command += " " + arg;
    // rodar() gathers both streams: the program's standard error goes to a
    // file of its own first.
    auto [out, exitCode] = testing::rodar("(" + command + " 2>" + entreAspas(err) + ")");
    std::stringstream errText;
    errText << std::ifstream(err).rdbuf();
    return Outcome{exitCode, std::move(out), errText.str()};
}

std::string lineWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(part) != std::string::npos)
            return line;
    }
    // The fallback names the missing part, so a failed expectation shows what was missing rather
    // than an empty line.
    return "(no line with " + part + ")";
}

}  // namespace corvexa::versions
