/*
 * Runs the small test runner. Each WIN_TEST's static Registration adds its name and function to a
 * registry during static initialization, and runAll runs them in that order. check counts failures
 * against the test now running through one file-level counter, which runAll resets before each
 * test. runSelf starts this executable again as a second process, and TempFolder gives each
 * instance a fresh folder under the temp path.
 */
#include "platform/win/tests/Check.h"

#include <cstdio>
#include <vector>

#include "core/win/WideText.h"
#include "platform/Platform.h"

namespace corvexa::wintest {

namespace {

struct Test {
    const char* name;
    TestFunction function;
};

// A function-local static, so registrations made from other files' static initializers find it
// built, whatever order the files initialize in.
std::vector<Test>& registry() {
    static std::vector<Test> tests;
    return tests;
}

int failuresInCurrentTest = 0;

}  // namespace

Registration::Registration(const char* name, TestFunction function) {
    registry().push_back({name, function});
}

void check(bool ok, const char* expression, const char* file, int line) {
    check(ok, expression, file, line, {});
}

void check(bool ok, const char* expression, const char* file, int line, const std::string& detail) {
    if (ok)
        return;
    // The count is per test: runAll zeroes it before each test and reads it after.
    ++failuresInCurrentTest;
    std::printf("  %s:%d: check failed: %s%s%s\n", file, line, expression,
                detail.empty() ? "" : " -- ", detail.c_str());
}

int runAll() {
    int passed = 0;
    int failed = 0;
    for (const Test& test : registry()) {
        failuresInCurrentTest = 0;
        // An escaping std::exception counts as one failure, and the loop goes on to the next test.
        try {
            test.function();
        } catch (const std::exception& error) {
            ++failuresInCurrentTest;
            std::printf("  unexpected exception: %s\n", error.what());
        }
        std::printf("%s %s\n", failuresInCurrentTest == 0 ? "[ PASSED ]" : "[ FAILED ]", test.name);
        // Picks by reference which counter to raise.
        ++(failuresInCurrentTest == 0 ? passed : failed);
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

int runSelf(const std::wstring& argument) {
    // The executable path is quoted so spaces in it survive; the argument is appended as given.
    std::wstring commandLine = L"\"" + platform::executablePath().wstring() + L"\" " + argument;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    CloseHandle(process.hThread);
    // Stays -1 when the wait times out; the child is then terminated with code 99, but that code
    // is not read.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    // This count, together with the process id, keeps several folders in one process, and folders
    // of concurrent test processes, apart.
    static int count = 0;
    m_path = std::filesystem::path(base) /
             (L"corvexa-wintest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++count));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string narrow(const std::wstring& text) {
    return corvexa::win::narrow(text);
}

}  // namespace corvexa::wintest
