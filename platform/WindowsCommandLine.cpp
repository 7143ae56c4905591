#include "platform/WindowsCommandLine.h"

namespace corvexa::platform {

namespace {

std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each one is doubled.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // The closing quote follows: trailing backslashes are doubled too.
    text.append(backslashes * 2, L'\\');
    text += L'"';
    return text;
}

}  // namespace

std::wstring windowsCommandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty())
            line += L' ';
        line += quoted(argument);
    }
    return line;
}

}  // namespace corvexa::platform
