/*
 * Takes the single-instance lock "Corvexa" and, once it holds, pairs it with this run's folders,
 * built from the program folder and the command line's configDir.
 */
#include "shell/desktop/Desktop.h"

#include "sync/settings/PastaConfig.h"

namespace corvexa::shell {

std::optional<DesktopStart> startDesktop(const CommandLine& line, std::string& problema) {
    std::string porque;
    auto lock = platform::SingleInstanceLock::acquire("Corvexa", &porque);
    if (!lock) {
        // An empty reason leaves problema untouched, so the caller ends without a message.
        if (!porque.empty())
            problema = "O Corvexa não pode iniciar: " + porque + ".";
        return std::nullopt;
    }
    return DesktopStart{std::move(lock),
                        sync::pastasDoPrograma(platform::programFolder(), line.configDir)};
}

}  // namespace corvexa::shell
