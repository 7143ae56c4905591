#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/SyncRunMark.h"
#include "platform/win/tests/Check.h"

// Besides running the checks, the executable plays the other process some
// checks need, chosen by an argument.
int main(int argc, char** argv) {
    // Started as a downloaded installer would be: leaves a mark.
    if (argc == 3 && std::strcmp(argv[1], "--marca") == 0) {
        std::ofstream(argv[2]) << "executou";
        return 0;
    }
    // The update task's question, from another process.
    if (argc == 2 && std::strcmp(argv[1], "--em-execucao") == 0)
        return corvexa::platform::syncRunInProgress() ? 1 : 0;
    setvbuf(stdout, nullptr, _IONBF, 0);
    return corvexa::wintest::runAll();
}
