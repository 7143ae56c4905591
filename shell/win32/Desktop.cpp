#include "shell/Desktop.h"

#include "shell/Form1Presenter.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/win/WideText.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "shell/PastaConfig.h"
#include "shell/win32/JanelaWin32.h"

namespace corvexa::shell {

int runDesktop(int, char**, const CommandLine& line) {
    // Before anything else: a second copy touches neither the database nor
    // the settings, and says nothing.
    std::string problema;
    auto trava = platform::SingleInstanceLock::acquire("Corvexa", &problema);
    if (!trava && !problema.empty()) {
        const std::string texto = "O Corvexa não pode iniciar: " + problema + ".";
        std::fprintf(stderr, "%s\n", texto.c_str());
        MessageBoxW(nullptr, win::widen(texto).c_str(), L"Corvexa", MB_OK | MB_ICONERROR);
        return 1;
    }
    if (!trava)
        return 0;

    INITCOMMONCONTROLSEX controles{};
    controles.dwSize = sizeof(controles);
    controles.dwICC = ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controles);

    const Pastas pastas = pastasDoPrograma(platform::programFolder(), line.configDir);
    SystemClock clock;
    win32::JanelaWin32 janela(GetModuleHandleW(nullptr));
    // Windows always has a notification area; when Explorer comes up after
    // us, the icon is added again at its TaskbarCreated.
    Form1Presenter presenter(janela, pastas, clock, true, std::move(trava));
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
