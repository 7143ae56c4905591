/*
 * Checks how the startup entry is chosen, written, refreshed and removed. The product name decides
 * the method: a shortcut in a startup folder, or a value in a Run key. Each check aims the target
 * at a scratch Run key under the current user and, where needed, at a temporary folder. The Run
 * value is then read back from the registry, and the shortcut is read back through the shell link
 * COM object. The last check only reads the machine's real target.
 */
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include "platform/Platform.h"
#include "platform/win/StartupEntry.h"
#include "platform/win/tests/Check.h"

namespace platform = corvexa::platform;

namespace {

// A Run key of its own under HKCU, so the checks touch nothing of the machine.
class ScratchRunKey {
public:
    // The process id keeps concurrent runs apart; RegCreateKeyExW makes the base and its Run
    // subkey in one call.
    ScratchRunKey()
        : m_base(L"Software\\CorvexaTest-" + std::to_wstring(GetCurrentProcessId())),
          m_run(m_base + L"\\Run") {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, m_run.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        // A failed create is ignored; value() then simply reports "<absent>".
        if (key)
            RegCloseKey(key);
    }
    // Deletes the whole tree, so the Run subkey and anything written under it go too.
    ~ScratchRunKey() { RegDeleteTreeW(HKEY_CURRENT_USER, m_base.c_str()); }
    ScratchRunKey(const ScratchRunKey&) = delete;
    ScratchRunKey& operator=(const ScratchRunKey&) = delete;

    const std::wstring& base() const { return m_base; }
    const std::wstring& run() const { return m_run; }

    // The value "Corvexa", or "<absent>".
    std::wstring value() const {
        wchar_t text[1024];
        // RegGetValueW counts in bytes, so 1024 wide characters give 2048 here. A value that does
        // not fit, is not a plain string, or is missing all come back as "<absent>".
        DWORD size = sizeof text;
        if (RegGetValueW(HKEY_CURRENT_USER, m_run.c_str(), L"Corvexa", RRF_RT_REG_SZ, nullptr, text,
                         &size) != ERROR_SUCCESS) {
            return L"<absent>";
        }
        return text;
    }

private:
    std::wstring m_base;
    std::wstring m_run;
};

// Every target gets the same executable path, the current-user root and the 64-bit registry view.
// The caller picks the product name, which chooses the method, and the Run key and startup folder
// to use.
platform::StartupEntryTarget target(const std::wstring& product, const std::wstring& runKey,
                                    const std::filesystem::path& startupFolder) {
    platform::StartupEntryTarget t;
    t.productName = product;
    t.executable = L"C:\\Program Files\\Corvexa\\Corvexa.exe";
    t.startupFolder = startupFolder;
    t.runRoot = HKEY_CURRENT_USER;
    t.runKey = runKey;
    t.runView = KEY_WOW64_64KEY;
    return t;
}

// The whole file as bytes, so two readings of a shortcut can be compared for any rewrite.
std::vector<char> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Shortcut {
    std::wstring target;
    std::wstring workingFolder;
    std::wstring arguments;
};

// Each field stays empty when its own call fails, and all of them stay empty when the link cannot
// be created or loaded.
Shortcut readShortcut(const std::filesystem::path& file) {
    Shortcut result;
    // COM is started and stopped around each call, so every read stands on its own.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
        wchar_t text[MAX_PATH * 2] = {};
        // SLGP_RAWPATH returns the stored path without expanding environment strings.
        if (SUCCEEDED(link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH))) {
            result.target = text;
        }
        // Cleared between calls so each field starts from an empty buffer.
        text[0] = 0;
        if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 2)))
            result.workingFolder = text;
        text[0] = 0;
        if (SUCCEEDED(link->GetArguments(text, MAX_PATH * 2)))
            result.arguments = text;
    }
    if (persist)
        persist->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return result;
}

// The cases pin the rule as the expected values show: names starting with "Windows 10" take the
// shortcut, and the match is case-sensitive ("windows 10 pro" does not) and needs the full "10"
// ("Windows 1" does not). Other versions, servers and the empty name take the Run value.
WIN_TEST(ProductNameChoosesTheMethod) {
    const struct {
        const wchar_t* product;
        bool shortcut;
    } cases[] = {
        {L"Windows 10 Pro", true},
        {L"Windows 10", true},
        {L"Windows 10 Enterprise LTSC 2021", true},
        {L"Windows 8.1 Pro", false},
        {L"Windows Server 2019 Standard", false},
        {L"Windows 7 Professional", false},
        {L"windows 10 pro", false},
        {L"Windows 1", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        // The product name goes in as the detail, so a failing case names itself.
        corvexa::wintest::check(platform::usesStartupShortcut(c.product) == c.shortcut,
                                "usesStartupShortcut", __FILE__, __LINE__,
                                corvexa::wintest::narrow(c.product));
    }
}

WIN_TEST(RunValueIsWrittenReplacedAndDeleted) {
    ScratchRunKey key;
    // "Windows 8.1 Pro" selects the Run value; the empty startup folder is never used.
    auto t = target(L"Windows 8.1 Pro", key.run(), {});
    platform::applyStartupEntry(true, t);
    // The value is the executable path in quotes.
    CHECK(key.value() == L"\"C:\\Program Files\\Corvexa\\Corvexa.exe\"");

    t.executable = L"D:\\Moved\\Corvexa.exe";
    // Applying again replaces the value with the new path.
    platform::applyStartupEntry(true, t);
    CHECK(key.value() == L"\"D:\\Moved\\Corvexa.exe\"");

    // With a settings folder of its own the program gets it back at log-on.
    t.arguments = {L"--config-dir", L"D:\\Loja Um\\"};
    platform::applyStartupEntry(true, t);
    CHECK(key.value() == L"\"D:\\Moved\\Corvexa.exe\" \"--config-dir\" \"D:\\Loja Um\\\\\"");
    t.arguments.clear();

    platform::applyStartupEntry(false, t);
    CHECK(key.value() == L"<absent>");
    // Removing a value that is already gone must not throw.
    platform::applyStartupEntry(false, t);  // already gone: silent
    CHECK(key.value() == L"<absent>");
}

WIN_TEST(MissingRunKeyIsAnErrorOnlyWhenTheValueIsWanted) {
    ScratchRunKey key;
    // A Run key path under the scratch base that was never created.
    const auto t = target(L"Windows Server 2019 Standard", key.base() + L"\\Missing", {});
    bool threw = false;
    try {
        platform::applyStartupEntry(true, t);
    } catch (const std::runtime_error& error) {
        threw = true;
        corvexa::wintest::check(std::string(error.what()).size() > 0, "message", __FILE__,
                                __LINE__);
        std::printf("  (system message: %s)\n", error.what());
    }
    CHECK(threw);
    HKEY created = nullptr;
    // The key must still be missing afterwards: applying opens the key and never creates it.
    CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, t.runKey.c_str(), 0, KEY_READ, &created) !=
          ERROR_SUCCESS);  // opened, never created
    if (created)
        RegCloseKey(created);

    bool threwOnRemove = false;
    try {
        // Removal from a missing key is expected to pass quietly.
        platform::applyStartupEntry(false, t);
    } catch (const std::exception&) {
        threwOnRemove = true;
    }
    CHECK(!threwOnRemove);
}

WIN_TEST(ShortcutIsCreatedOnceAndRemoved) {
    ScratchRunKey key;
    corvexa::wintest::TempFolder startup;
    const auto link = startup.path() / "Corvexa.lnk";
    // "Windows 10 Pro" selects the shortcut, made in the temporary folder.
    auto t = target(L"Windows 10 Pro", key.run(), startup.path());
    t.executable = startup.path() / "First" / "Corvexa.exe";
    std::filesystem::create_directories(t.executable.parent_path());
    std::ofstream(t.executable) << "stand-in";

    platform::applyStartupEntry(true, t);
    CHECK(std::filesystem::exists(link));
    // Only one method is used: no Run value is written alongside the shortcut.
    CHECK(key.value() == L"<absent>");  // one method only
    const Shortcut saved = readShortcut(link);
    CHECK(saved.target == t.executable.wstring());
    // The working folder is the executable's own folder, with a trailing backslash.
    CHECK(saved.workingFolder == t.executable.parent_path().wstring() + L"\\");
    CHECK(saved.arguments.empty());
    // The shortcut is removed first, because applying leaves an existing one alone; only a fresh
    // shortcut picks up the arguments.
    platform::applyStartupEntry(false, t);
    t.arguments = {L"--config-dir", L"C:\\Loja Um"};
    platform::applyStartupEntry(true, t);
    // Shortcut arguments are quoted one by one, the same way as the Run value.
    CHECK(readShortcut(link).arguments == L"\"--config-dir\" \"C:\\Loja Um\"");
    t.arguments.clear();

    // An existing shortcut is left as it is, even when the program moved.
    const auto before = bytesOf(link);
    t.executable = startup.path() / "Second" / "Corvexa.exe";
    std::filesystem::create_directories(t.executable.parent_path());
    std::ofstream(t.executable) << "stand-in";
    platform::applyStartupEntry(true, t);
    // Equal bytes show the existing link was not rewritten, although the executable had moved.
    CHECK(bytesOf(link) == before);

    platform::applyStartupEntry(false, t);
    CHECK(!std::filesystem::exists(link));
    // Removing an absent shortcut must stay silent too.
    platform::applyStartupEntry(false, t);  // already gone: silent
    CHECK(!std::filesystem::exists(link));
}

// At start the entry is made to start this program: written when missing,
// rewritten when it starts an old install folder or other arguments, left
// alone when it is right. Both methods.
WIN_TEST(RefreshRewritesAnEntryThatStartsAnotherProgram) {
    // One pass for each method: "Windows 10 Pro" for the shortcut and "Windows 8.1 Pro" for the
    // Run value.
    for (const wchar_t* product : {L"Windows 10 Pro", L"Windows 8.1 Pro"}) {
        const std::string name = corvexa::wintest::narrow(product);
        ScratchRunKey key;
        corvexa::wintest::TempFolder startup;
        const auto link = startup.path() / "Corvexa.lnk";
        auto t = target(product, key.run(), startup.path());
        const bool shortcut = platform::usesStartupShortcut(product);
        // What the entry starts: the shortcut's target and arguments, or the Run value.
        auto entry = [&] {
            if (!shortcut)
                return key.value();
            if (!std::filesystem::exists(link))
                return std::wstring(L"<absent>");
            const Shortcut saved = readShortcut(link);
            return saved.target + L" | " + saved.arguments;
        };
        // Tags each failure with the product name, so the report shows which method failed.
        auto check = [&](bool ok, const char* what, int line) {
            corvexa::wintest::check(ok, what, __FILE__, line, name);
        };

        t.executable = startup.path() / "Old" / "Corvexa.exe";
        std::filesystem::create_directories(t.executable.parent_path());
        std::ofstream(t.executable) << "stand-in";
        platform::applyStartupEntry(true, t);
        const std::wstring old = entry();

        t.executable = startup.path() / "New" / "Corvexa.exe";
        std::filesystem::create_directories(t.executable.parent_path());
        std::ofstream(t.executable) << "stand-in";
        // Refresh returns true when it rewrote an entry that pointed at the old folder.
        check(platform::refreshStartupEntry(t), "old folder rewritten", __LINE__);
        const std::wstring fresh = entry();
        check(fresh != old && fresh.find(L"\\New\\Corvexa.exe") != std::wstring::npos,
              "entry starts the new program", __LINE__);
        // And false when the entry already starts this program with these arguments.
        check(!platform::refreshStartupEntry(t), "a right entry is left alone", __LINE__);
        check(entry() == fresh, "unchanged", __LINE__);

        t.arguments = {L"--config-dir", L"C:\\Loja Um"};
        // Different arguments alone count as a wrong entry.
        check(platform::refreshStartupEntry(t), "other arguments rewritten", __LINE__);
        check(entry().find(L"\"--config-dir\" \"C:\\Loja Um\"") != std::wstring::npos,
              "entry carries the arguments", __LINE__);

        platform::applyStartupEntry(false, t);
        check(entry() == L"<absent>", "removed", __LINE__);
        // A missing entry is written too, and also reported as a change.
        check(platform::refreshStartupEntry(t), "missing entry written", __LINE__);
        check(entry().find(L"\\New\\Corvexa.exe") != std::wstring::npos, "written", __LINE__);
    }
}

WIN_TEST(UnknownStartupFolderCreatesNothing) {
    ScratchRunKey key;
    // "Windows 10 Home" selects the shortcut method, but the startup folder is empty: nothing is
    // made, and the Run value is not used in its place.
    const auto t = target(L"Windows 10 Home", key.run(), {});
    platform::applyStartupEntry(true, t);
    platform::applyStartupEntry(false, t);
    CHECK(key.value() == L"<absent>");
}

WIN_TEST(SystemTargetNamesTheMachinesPlaces) {
    // The machine's real target; its product name and folder are printed to make failures easier
    // to read.
    const auto t = platform::systemStartupTarget();
    std::printf("  (product name: %s; startup folder: %s)\n",
                corvexa::wintest::narrow(t.productName).c_str(),
                corvexa::wintest::narrow(t.startupFolder.wstring()).c_str());
    CHECK(!t.productName.empty());
    // Windows spells it "Startup", Wine "StartUp": file names ignore case.
    CHECK(CompareStringOrdinal(t.startupFolder.filename().c_str(), -1, L"Startup", -1, TRUE) ==
          CSTR_EQUAL);
    // The machine target writes under the local machine's Run key in the 64-bit view.
    CHECK(t.runRoot == HKEY_LOCAL_MACHINE);
    CHECK(t.runKey == L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN");
    CHECK(t.runView == KEY_WOW64_64KEY);
    CHECK(t.executable == corvexa::platform::executablePath());
}

}  // namespace
