/*
 * Gives the presenter the platform's start-up entry and process start through PlatformSystem,
 * which passes each call straight to the platform functions.
 */
#include "shell/desktop/DesktopSystem.h"

#include "platform/Platform.h"

namespace corvexa::shell {

namespace {

class PlatformSystem : public DesktopSystem {
public:
    void applyStartupEntry(bool wanted, const std::vector<std::string>& arguments) override {
        platform::applyStartupEntry(wanted, arguments);
    }
    bool refreshStartupEntry(const std::vector<std::string>& arguments) override {
        return platform::refreshStartupEntry(arguments);
    }
    void startCopy(const std::vector<std::string>& arguments) override {
        // The new copy runs this same executable with the given arguments.
        platform::startProgram(platform::executablePath(), arguments);
    }
};

}  // namespace

DesktopSystem& platformSystem() {
    // A function-local static: built on the first call and shared by every caller after it.
    static PlatformSystem system;
    return system;
}

}  // namespace corvexa::shell
