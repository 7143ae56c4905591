#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/Platform.h"
#include "platform/win/tests/Check.h"

using corvexa::platform::SingleInstanceLock;

// Besides running the checks, the executable plays the second process that
// some checks need: chosen by an argument, or by the environment when it is
// started with no arguments at all (as startProgram starts programs).
int main(int argc, char** argv) {
    if (const char* mark = std::getenv("CORVEXA_WINTEST_MARK")) {
        std::ofstream(mark) << argc - 1;
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--try-lock") == 0) {
        return SingleInstanceLock::acquire(argv[2]) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--hold-lock") == 0) {
        auto lock = SingleInstanceLock::acquire(argv[2]);
        if (!lock)
            return 1;
        HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
        if (!ready)
            return 2;
        SetEvent(ready);
        Sleep(INFINITE);
    }
    setvbuf(stdout, nullptr, _IONBF, 0);
    return corvexa::wintest::runAll();
}
