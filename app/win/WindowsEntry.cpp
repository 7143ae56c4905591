#include "app/win/WindowsEntry.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "core/win/WideText.h"

namespace corvexa::app {

namespace {

bool isUsable(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

UINT originalOutputPage = 0;

void restoreOutputPage() {
    SetConsoleOutputCP(originalOutputPage);
}

}  // namespace

std::vector<std::string> utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(corvexa::win::narrow(argv[i]));
    return args;
}

void prepareConsoleOutput() {
    const bool outOk = isUsable(STD_OUTPUT_HANDLE);
    const bool errOk = isUsable(STD_ERROR_HANDLE);
    if ((!outOk || !errOk) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!outOk)
            std::freopen("CONOUT$", "w", stdout);
        if (!errOk)
            std::freopen("CONOUT$", "w", stderr);
    }
    // The same bytes as on Linux: the document printed is exact, lines end
    // in a line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The texts are UTF-8; the console would read them in its OEM page.
    DWORD mode = 0;
    const auto consoleBehind = [&](std::FILE* stream) {
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
        return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
    };
    if ((consoleBehind(stdout) || consoleBehind(stderr)) && GetConsoleOutputCP() != CP_UTF8) {
        originalOutputPage = GetConsoleOutputCP();
        if (SetConsoleOutputCP(CP_UTF8))
            std::atexit(restoreOutputPage);
    }
}

}  // namespace corvexa::app
