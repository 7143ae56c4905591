#include <windows.h>

#include <shellapi.h>  // needs windows.h first

#include "core/PathText.h"
#include "platform/Platform.h"
#include "platform/WindowsCommandLine.h"

namespace corvexa::platform {

bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::wstring> wide;
    // The arguments are UTF-8; a path made from plain char would take
    // their bytes one by one here.
    for (const std::string& argument : arguments)
        wide.push_back(pathFromUtf8(argument).wstring());
    const std::wstring parameters = windowsCommandLine(wide);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", program.c_str(),
                      parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace corvexa::platform
