#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/PathText.h"
#include "db/BoundedAttach.h"
#include "platform/Platform.h"
#include "shell/cli/CommandLine.h"
#include "shell/cli/Headless.h"

#ifdef CORVEXA_HAS_DESKTOP
#include "shell/desktop/Desktop.h"
#endif
#ifdef _WIN32
#include "app/win/WindowsEntry.h"
#endif

namespace {

int run(const std::vector<std::string>& args, [[maybe_unused]] int argc,
        [[maybe_unused]] char** argv) {
    using corvexa::shell::CommandLine;
    const CommandLine line = corvexa::shell::parseCommandLine(args);
    switch (line.modo) {
        case CommandLine::Modo::Help:
            std::fputs(corvexa::shell::usageText().c_str(), stdout);
            return 0;
        case CommandLine::Modo::Version:
            std::fputs(corvexa::shell::versionText(corvexa::platform::programVersion()).c_str(),
                       stdout);
            return 0;
        case CommandLine::Modo::Invalid:
            std::fprintf(stderr, "corvexa: %s\n\n%s", line.erro.c_str(),
                         corvexa::shell::usageText().c_str());
            return 2;
        case CommandLine::Modo::Desktop:
#if defined(CORVEXA_CONSOLE_COMPANION)
        {
            // The console companion without options: the window program
            // beside it starts on the same settings folder, and this
            // returns.
            std::vector<std::string> forwarded;
            if (line.configDir)
                forwarded = {"--config-dir",
                             corvexa::utf8Of(std::filesystem::absolute(*line.configDir))};
            return corvexa::platform::startProgram(
                       corvexa::platform::programFolder() / "corvexa.exe", forwarded)
                       ? 0
                       : 1;
        }
#elif defined(CORVEXA_HAS_DESKTOP)
            return corvexa::shell::runDesktop(argc, argv, line);
#else
            std::fputs("Esta compilação não tem a janela; use --help.\n", stderr);
            return 1;
#endif
        default:
            return corvexa::shell::runHeadless(line, corvexa::platform::programFolder());
    }
}

// An attach given up on a frozen server still waits on its thread; the
// client library's exit handler would wait for it for good, so the process
// then ends without the exit handlers, its output flushed.
int finish(int code) {
    if (corvexa::db::BoundedAttach::stillRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    corvexa::app::prepareConsoleOutput();
    return finish(run(corvexa::app::utf8Arguments(argc, argv), 0, nullptr));
}
#else
int main(int argc, char** argv) {
    return finish(run({argv + 1, argv + argc}, argc, argv));
}
#endif
