#pragma once

#include <string>
#include <vector>

// The copies of Corvexa (corvexa.exe, corvexa.com) running from the program
// folder, in any session: an upgrade cannot replace, nor an uninstall
// remove, a file that runs.
namespace corvexa::setup {

struct ClosedCopies {
    bool window = false;             // corvexa.exe was running (in some session)
    std::vector<std::string> lines;  // for the installation log
};

// Asks the program's window in this session to close, as its tray menu's
// "Sair da Aplicação" does, and gives every copy from `folder` (corvexa.exe
// and corvexa.com, whichever session) up to `ms` milliseconds to end; a copy
// still running then is ended. A window in another session cannot be asked:
// that is the scheduled update's case, run as SYSTEM in a session of its own.
ClosedCopies closeCopiesIn(const std::wstring& folder, unsigned ms);

}  // namespace corvexa::setup
