#include "shell/desktop/Desktop.h"

#include "shell/settings/PastaConfig.h"

namespace corvexa::shell {

std::optional<DesktopStart> startDesktop(const CommandLine& line) {
    auto lock = platform::SingleInstanceLock::acquire("Corvexa");
    if (!lock)
        return std::nullopt;
    return DesktopStart{std::move(lock),
                        pastasDoPrograma(platform::programFolder(), line.configDir)};
}

}  // namespace corvexa::shell
