// The settings files and the log on Windows: the INI writer's replace
// (MoveFileExW), the settings panel's save with its start-up entry, the log
// in %LOCALAPPDATA%\Corvexa; in folders with accented names.
#include <windows.h>

#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/Platform.h"
#include "platform/win/StartupEntry.h"
#include "platform/win/tests/Check.h"
#include "sync/log/LogFile.h"
#include "sync/settings/AppSettings.h"
#include "sync/settings/IniFile.h"
#include "sync/settings/SalvaConfiguracoes.h"

namespace fs = std::filesystem;
using corvexa::wintest::TempFolder;

namespace {

// Reads the file as raw bytes, so CRLF endings and UTF-8 sequences are compared exactly, with no
// text-mode translation.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps each "\r\n" as the two bytes given.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every test works below a folder whose name has non-ASCII characters, built from a wide literal,
// so the code under test must use wide paths; create_directories makes it inside the temporary
// folder.
fs::path accentedFolder(const TempFolder& base) {
    const fs::path folder = base.path() / L"Configura\u00e7\u00e3o S\u00e3o Jo\u00e3o";
    fs::create_directories(folder);
    return folder;
}

// The expected bytes show what a save must do: keep the comment line with its UTF-8, rewrite the
// existing key in place, add the new key at the end of its section, and end every line with CRLF.
// No temporary file may remain beside it afterwards.
WIN_TEST(IniSaveReplacesTheFileWithCrLfLines) {
    TempFolder base;
    const fs::path file = accentedFolder(base) / L"app.ini";
    writeBytes(file, "; coment\xC3\xA1rio\r\n[config]\r\nemail=a@b\r\n");

    corvexa::IniFile ini = corvexa::IniFile::read(file);
    ini.set("config", "email", "novo@exemplo.com.br");
    ini.set("config", "api", "https://localhost/app.php");
    ini.save(file);

    CHECK_EQ(bytesOf(file),
             std::string("; coment\xC3\xA1rio\r\n[config]\r\nemail=novo@exemplo.com.br"
                         "\r\napi=https://localhost/app.php\r\n"));
    CHECK(!fs::exists(corvexa::IniFile::temporaryPathFor(file)));
}

// A handle shared only for reading denies writing and deleting, so the replace must fail. The save
// must then throw a runtime_error that names the file and its accented folder (checked as UTF-8
// bytes), leave the old bytes untouched and remove its temporary file.
WIN_TEST(IniSaveThatCannotReplaceLeavesTheOldFile) {
    TempFolder base;
    const fs::path file = accentedFolder(base) / L"app.ini";
    const std::string old = "[config]\r\nemail=antigo\r\n";
    writeBytes(file, old);
    corvexa::IniFile ini = corvexa::IniFile::read(file);
    ini.set("config", "email", "novo");

    // Another program holds the file open without letting it be replaced.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(held != INVALID_HANDLE_VALUE);
    std::string message;
    try {
        ini.save(file);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    CloseHandle(held);
    // Shows the message in the test output, so a failed check can be read against it.
    std::printf("  (message: %s)\n", message.c_str());
    CHECK(message.find("app.ini") != std::string::npos);
    CHECK(message.find("Configura\xC3\xA7\xC3\xA3o") != std::string::npos);
    CHECK_EQ(bytesOf(file), old);
    CHECK(!fs::exists(corvexa::IniFile::temporaryPathFor(file)));
}

// Saving from the panel must keep the cafile line already in app.ini while writing email, the "S"
// state and the start-up flag, and it must create the start-up entry. Saving again with the flag
// off and "N" must remove that entry.
WIN_TEST(PanelSaveWritesAppIniAndTheRunEntry) {
    TempFolder base;
    const fs::path folder = accentedFolder(base);
    writeBytes(folder / L"app.ini", "[config]\r\ncafile=C:\\ca.pem\r\n");
    corvexa::AppSettings painel;
    painel.email = "loja@exemplo.com.br";
    painel.inciarwindows = true;

    // The machine's own entry (Wine's prefix calls itself Windows 7 or 8:
    // the Run value; on "Windows 10" the Startup shortcut).
    const auto target = corvexa::platform::systemStartupTarget();
    corvexa::sync::salvaConfiguracoes(
        folder, painel, "S", [](bool wanted) { corvexa::platform::applyStartupEntry(wanted); });
    // Reads back with a second path, none.ini, that the test never creates.
    const corvexa::AppSettings lido = corvexa::loadAppSettings(folder, folder / L"none.ini");
    CHECK_EQ(lido.email, std::string("loja@exemplo.com.br"));
    CHECK_EQ(lido.ligado, std::string("S"));
    CHECK_EQ(lido.cafile, std::string("C:\\ca.pem"));
    CHECK(lido.inciarwindows);

    // The kind of entry looked for follows the target's product name: either a shortcut in the
    // startup folder, or a Corvexa value under the Run key, read from the 64-bit registry view,
    // that must equal the executable's path in double quotes.
    const auto entryExists = [&] {
        if (corvexa::platform::usesStartupShortcut(target.productName))
            return fs::exists(corvexa::platform::startupShortcutFile(target.startupFolder));
        wchar_t value[MAX_PATH * 2];
        // RegGetValueW takes the buffer size in bytes, not in characters, hence sizeof.
        DWORD size = sizeof value;
        return RegGetValueW(target.runRoot, target.runKey.c_str(), L"Corvexa",
                            RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, value,
                            &size) == ERROR_SUCCESS &&
               std::wstring(value) == L"\"" + corvexa::platform::executablePath().wstring() + L"\"";
    };
    CHECK(entryExists());
    painel.inciarwindows = false;
    corvexa::sync::salvaConfiguracoes(
        folder, painel, "N", [](bool wanted) { corvexa::platform::applyStartupEntry(wanted); });
    CHECK(!entryExists());
}

WIN_TEST(LogFileLivesInLocalAppDataAndRotatesInAccentedFolders) {
    PWSTR local = nullptr;
    // The user data folder must be the known LocalAppData folder plus Corvexa. The string
    // SHGetKnownFolderPath returns is freed with CoTaskMemFree once compared.
    CHECK(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)));
    CHECK(corvexa::platform::userDataFolder() == fs::path(local) / L"Corvexa");
    CoTaskMemFree(local);

    TempFolder base;
    const fs::path file = accentedFolder(base) / L"Jos\u00e9" / L"Corvexa.log";
    // The test does not create the José subfolder, so the log must make it. With the limits given
    // here, sixteen lines must produce .1 and .2 but never .3, and the current file must hold the
    // newest line with the secret shown as ******.
    corvexa::sync::LogFile log(file, 200, 3);
    log.setSecrets({"S3nh@-Secreta"});
    const auto when = corvexa::DateTime::date(2026, 12, 15);
    for (int i = 0; i < 16; ++i)
        log.write(when, "linha " + std::to_string(i) + " com S3nh@-Secreta no meio");
    CHECK(fs::exists(file));
    CHECK(fs::exists(fs::path(file) += L".1"));
    CHECK(fs::exists(fs::path(file) += L".2"));
    CHECK(!fs::exists(fs::path(file) += L".3"));
    const std::string last = bytesOf(file);
    CHECK(last.find("linha 15 com ****** no meio") != std::string::npos);
    CHECK(last.find("S3nh@") == std::string::npos);
}

}  // namespace
