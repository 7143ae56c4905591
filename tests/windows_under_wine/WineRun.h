#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Running the Windows programs under Wine from the Linux tests.
namespace corvexa::wine {

struct Outcome {
    int exitCode = -1;
    std::string out;  // standard output, as bytes
    std::string err;  // standard error
};

// The folder of the cross-built programs (CORVEXA_WINDOWS_BIN, set by
// scripts/test-windows); empty when the tests run without it.
std::filesystem::path windowsPrograms();

// Runs `program` (a Unix path) under Wine with `args` (UTF-8), its streams
// redirected to files of `scratch`, in a UTF-8 locale so accented arguments
// reach the program intact.
Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& scratch);

// The Linux program of the same sources (the build's corvexa), run the
// same way for comparison; its data and settings folders are in `scratch`.
Outcome runLinux(const std::vector<std::string>& args, const std::filesystem::path& scratch);

// A Windows program started under Wine without waiting for it (a window
// program), its streams in files of `scratch`. Killed when it goes, if it
// still runs.
class Started {
public:
    Started(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& scratch, bool underWine = true);
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Its exit code once it has ended, waiting at most `ms`; empty while it runs.
    std::optional<int> waitFor(int ms);
    bool running() { return !waitFor(0); }
    void kill();
    // What it has written to standard error so far.
    std::string err() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
    std::filesystem::path m_err;
};

// The Windows name of a Unix path as Wine shows it (Z: is the root).
std::string windowsPath(const std::filesystem::path& unixPath);

// The Unix path of the prefix's %LOCALAPPDATA% for the running user.
std::filesystem::path localAppData();

std::vector<std::string> lines(const std::string& text);

// A new folder of the suite's own under $CORVEXA_TEST_TMP (or the system's
// temporary folder), named `name` and a random part; empty when it cannot
// be made.
std::filesystem::path makeScratchFolder(const std::string& name);

// corvexa.exe, corvexa.com and resources\ of the Windows build into `folder`;
// with `withClient`, the build's fbclient.dll too.
void copyWindowsProgram(const std::filesystem::path& folder, bool withClient = false);

}  // namespace corvexa::wine
