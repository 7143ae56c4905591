#include <cstdio>

#include "platform/win/tests/Check.h"

int main() {
    setvbuf(stdout, nullptr, _IONBF, 0);
    return corvexa::wintest::runAll();
}
