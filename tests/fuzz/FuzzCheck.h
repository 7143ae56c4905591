#pragma once

#include <cstdio>
#include <cstdlib>

// A property that does not hold is a finding: abort so libFuzzer keeps the
// input (assert() would vanish under NDEBUG).
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
