#include "shell/desktop/Desktop.h"

#include "shell/desktop/Form1Presenter.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "shell/desktop/win32/JanelaWin32.h"
#include "shell/settings/PastaConfig.h"

namespace corvexa::shell {

int runDesktop(int, char**, const CommandLine& line) {
    // Before anything else: a second copy touches neither the database nor
    // the settings, and says nothing.
    auto trava = platform::SingleInstanceLock::acquire("Corvexa");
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
