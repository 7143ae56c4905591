// corvexa.exe and corvexa.com carry the project's version (what "Versão: "
// shows), the product and company names and the icon.
#include <windows.h>

#include <vector>

#include "platform/Platform.h"
#include "platform/win/tests/Check.h"

namespace {

// Looks up a string under one fixed block of StringFileInfo, and a missing key gives an empty
// string. The reported length is taken to count the terminating null, so one is dropped: a
// reported 8 for "Corvexa" gives 7 characters.
std::wstring stringValue(const std::vector<unsigned char>& data, const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041604B0\\") + name;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length))
        return {};
    return std::wstring(text, length ? length - 1 : 0);
}

WIN_TEST(ProgramsCarryVersionNamesAndIcon) {
    // Both programs are taken from the program folder of the running check executable.
    for (const wchar_t* name : {L"corvexa.exe", L"corvexa.com"}) {
        const std::wstring file = (corvexa::platform::programFolder() / name).wstring();
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
        CHECK(size > 0);
        std::vector<unsigned char> data(size);
        CHECK(GetFileVersionInfoW(file.c_str(), 0, size, data.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        CHECK(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // Without the fixed block there is nothing more to read for this file; the failed CHECK
        // above already reports it.
        if (!fixed)
            continue;
        const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionLS));
        CHECK_EQ(version, std::string(CORVEXA_VERSION));
        CHECK(stringValue(data, L"ProductName") == L"Corvexa");
        CHECK(stringValue(data, L"CompanyName") == L"Corvexa");
        CHECK(stringValue(data, L"FileVersion") == std::wstring(CORVEXA_WIDE_VERSION));

        // 14: RT_GROUP_ICON, the icon Explorer shows.
        HMODULE image = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        CHECK(image != nullptr);
        CHECK(FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) != nullptr);
        if (image)
            FreeLibrary(image);
    }
}

}  // namespace
