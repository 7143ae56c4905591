/*
 * Checks the platform's single-instance lock, program identity and program start by starting this
 * same test executable as a second process in one of the modes Main picks from its argument or
 * environment. The child reports back through its exit code, a named event or a mark file. Lock
 * names carry the process id, so parallel runs never share a name.
 */
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/Platform.h"
#include "platform/win/tests/Check.h"

namespace platform = corvexa::platform;
using corvexa::wintest::runSelf;

namespace {

std::wstring uniqueName(const wchar_t* stem) {
    return stem + std::to_wstring(GetCurrentProcessId());
}

WIN_TEST(NamedMutexRefusesASecondProcessWhileHeld) {
    const std::wstring name = uniqueName(L"CorvexaTest-");
    const std::string narrowName = corvexa::wintest::narrow(name);
    // Held by this process; a child started with --try-lock exits 1 when it cannot take the same
    // name and 0 when it can.
    auto held = platform::SingleInstanceLock::acquire(narrowName);
    CHECK(held != nullptr);
    CHECK_EQ(runSelf(L"--try-lock " + name), 1);
    // A second acquire inside the holding process fails too, while a different name stays free.
    CHECK(platform::SingleInstanceLock::acquire(narrowName) == nullptr);
    CHECK_EQ(runSelf(L"--try-lock " + name + L"-other"), 0);
    // Dropping the returned lock frees the name, so the next child gets it.
    held.reset();
    CHECK_EQ(runSelf(L"--try-lock " + name), 0);
}

WIN_TEST(NamedMutexIsFreeAfterItsHolderIsKilled) {
    const std::wstring name = uniqueName(L"CorvexaKilled-");
    const std::wstring readyName = name + L"-ready";
    // A manual-reset event, created unsignalled; the child opens it by name, sets it once it holds
    // the lock, and then sleeps forever.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    std::wstring commandLine =
        L"\"" + platform::executablePath().wstring() + L"\" --hold-lock " + name + L" " + readyName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION holder{};
    CHECK(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &holder));
    CHECK_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);
    const std::string narrowName = corvexa::wintest::narrow(name);
    CHECK(platform::SingleInstanceLock::acquire(narrowName) == nullptr);
    // The holder is killed with no cleanup of its own; waiting for it to end comes before the
    // final acquire, which must then succeed.
    TerminateProcess(holder.hProcess, 9);
    WaitForSingleObject(holder.hProcess, 30000);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    CloseHandle(ready);
    CHECK(platform::SingleInstanceLock::acquire(narrowName) != nullptr);
}

WIN_TEST(ProgramVersionComesFromTheVersionResource) {
    CHECK_EQ(platform::programVersion(), std::string("6.0.2.0"));
    CHECK_EQ(platform::executablePath().filename().wstring(),
             std::wstring(L"windows_platform_tests.exe"));
    CHECK_EQ(platform::programFolder(), platform::executablePath().parent_path());
}

WIN_TEST(StartProgramOpensTheFileWithNoArguments) {
    corvexa::wintest::TempFolder folder;
    const auto mark = folder.path() / "started";
    // The started program inherits this variable, so Main writes its argument count, argc minus
    // one, into the mark file and exits.
    SetEnvironmentVariableW(L"CORVEXA_WINTEST_MARK", mark.c_str());
    const bool started = platform::startProgram(platform::executablePath());
    // Cleared at once so later children do not inherit it.
    SetEnvironmentVariableW(L"CORVEXA_WINTEST_MARK", nullptr);
    CHECK(started);
    bool appeared = false;
    // Polls up to 300 times at 100 ms, about 30 seconds, for a non-empty mark file.
    for (int i = 0; i < 300 && !appeared; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        appeared = std::filesystem::exists(mark) && std::filesystem::file_size(mark) > 0;
    }
    CHECK(appeared);
    int arguments = -1;
    std::ifstream(mark) >> arguments;
    CHECK_EQ(arguments, 0);

    // A file that does not exist must be reported as not started.
    CHECK(!platform::startProgram(folder.path() / "Missing.exe"));
}

WIN_TEST(NetworkStateAnswers) {
    // Either answer is right on a build machine; it must simply answer.
    (void)platform::hasNetworkConnection();
}

}  // namespace
