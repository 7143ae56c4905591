#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

// A minimal check runner (GoogleTest is not packaged for MinGW): each
// WIN_TEST passes when all of its CHECKs hold.
namespace corvexa::wintest {

using TestFunction = void (*)();

struct Registration {
    Registration(const char* name, TestFunction function);
};

void check(bool ok, const char* expression, const char* file, int line);
void check(bool ok, const char* expression, const char* file, int line, const std::string& detail);

// Runs every registered test; prints "N passed, M failed" last.
int runAll();

// This executable started again with `argument`; its exit code, or -1 when
// it could not be started or did not end within 30 seconds.
int runSelf(const std::wstring& argument);

// A folder of its own under %TEMP%, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string narrow(const std::wstring& text);

}  // namespace corvexa::wintest

#define CHECK(condition) ::corvexa::wintest::check((condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) \
    ::corvexa::wintest::check((actual) == (expected), #actual " == " #expected, __FILE__, __LINE__)
#define WIN_TEST(name)                                                              \
    static void name();                                                             \
    static const ::corvexa::wintest::Registration name##_registration(#name, name); \
    static void name()
