/*
 * Turns a Windows error code into the system's own message text. FormatMessageW allocates a wide
 * buffer, which is copied and then freed. Trailing line breaks and spaces are trimmed, and the
 * text is narrowed to UTF-8, or becomes "system error N" when nothing is left.
 */
#include "platform/win/SystemError.h"

#include "core/win/WideText.h"

namespace corvexa::platform {

std::string systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A zero length or a null buffer gives an empty string, which then takes the numeric fallback.
    std::wstring wide = length && text ? std::wstring(text, length) : std::wstring();
    if (text)
        LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
        wide.pop_back();
    }
    if (wide.empty())
        return "system error " + std::to_string(error);
    return corvexa::win::narrow(wide);
}

}  // namespace corvexa::platform
