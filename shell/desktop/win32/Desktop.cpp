#include "shell/desktop/Desktop.h"

#include "shell/desktop/Form1Presenter.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/win/WideText.h"
#include "platform/Clock.h"
#include "shell/desktop/win32/JanelaWin32.h"

namespace corvexa::shell {

int runDesktop(int, char**, const CommandLine& line) {
    // Before anything else: a second copy says nothing; a lock that cannot
    // be made at all is said, on standard error and in a message box.
    std::string problema;
    std::optional<DesktopStart> inicio = startDesktop(line, problema);
    if (!inicio && !problema.empty()) {
        std::fprintf(stderr, "%s\n", problema.c_str());
        MessageBoxW(nullptr, win::widen(problema).c_str(), L"Corvexa", MB_OK | MB_ICONERROR);
        return 1;
    }
    if (!inicio)
        return 0;

    INITCOMMONCONTROLSEX controles{};
    controles.dwSize = sizeof(controles);
    controles.dwICC = ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controles);

    SystemClock clock;
    win32::JanelaWin32 janela(GetModuleHandleW(nullptr));
    // Windows always has a notification area; when Explorer comes up after
    // us, the icon is added again at its TaskbarCreated.
    Form1Presenter presenter(janela, inicio->pastas, clock, true, std::move(inicio->lock));
    janela.conectar(&presenter);
    presenter.FormCreate();
    const int codigo = janela.executar();
    if (!presenter.terminarTrabalho(2000)) {
        // A job still waits on the database or the network: do not wait for it.
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    return codigo;
}

}  // namespace corvexa::shell
