#pragma once

#include <string>
#include <vector>

namespace corvexa::shell {

// What the presenter asks of the system beyond its window: the start-up
// entry and a new copy of the program (DESLIGAR's restart). The program
// uses the platform's; a test gives its own, so that it neither starts
// programs nor touches the user's start-up entry.
class DesktopSystem {
public:
    virtual ~DesktopSystem() = default;
    // Throws std::exception when the entry cannot be set or removed.
    virtual void applyStartupEntry(bool wanted, const std::vector<std::string>& arguments) = 0;
    // Writes the entry again when it is missing or starts something else;
    // true when it did. Throws std::exception when it cannot.
    virtual bool refreshStartupEntry(const std::vector<std::string>& arguments) = 0;
    // Whether the copy started is not checked.
    virtual void startCopy(const std::vector<std::string>& arguments) = 0;
};

// The platform's start-up entry and process start.
DesktopSystem& platformSystem();

}  // namespace corvexa::shell
