#include "shell/IniFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "TempFolder.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;
using test::iniLines;
using test::readFile;
using test::TempFolder;
using test::writeFile;

TEST(IniFileRead, MatchesNamesWithoutCaseAndTrimsBlanks) {
    const IniFile ini = IniFile::parse(
        "orphan=before any section\n"
        "[ Config ]\n"
        "  Email =  a@b.com  \n"
        "ligado=S\n"
        "empty=\n"
        "; email=commented out\n"
        "# tempo=commented out\n"
        "senha=k#60 ; not a comment\n"
        "not an entry\n"
        "email=second one loses\n"
        "[config]\n"
        "extra=second section with the same name is not searched\n");

    EXPECT_EQ(ini.get("CONFIG", "email"), "a@b.com");
    EXPECT_EQ(ini.get("config", "EMAIL"), "a@b.com");
    EXPECT_EQ(ini.get("config", "LIGADO"), "S");
    EXPECT_EQ(ini.get("config", "empty"), "");  // present, empty
    EXPECT_EQ(ini.get("config", "senha"), "k#60 ; not a comment");
    EXPECT_EQ(ini.get("config", "tempo"), std::nullopt);
    EXPECT_EQ(ini.get("config", "missing"), std::nullopt);
    EXPECT_EQ(ini.get("config", "extra"), std::nullopt);
    EXPECT_EQ(ini.get("nosection", "email"), std::nullopt);
    EXPECT_EQ(ini.get("", "orphan"), std::nullopt);
    EXPECT_EQ(ini.getString("config", "missing", "fallback"), "fallback");
    EXPECT_EQ(ini.getString("config", "empty", "fallback"), "");
    EXPECT_TRUE(ini.hasSection("CONFIG"));
    EXPECT_FALSE(ini.hasSection("instalacao"));
}

TEST(IniFileRead, AcceptsBomAndWindowsLineEndings) {
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF[BD]\r\nIP=10.0.0.1\r\nPath=C:\\db.fdb");
    EXPECT_EQ(ini.get("bd", "ip"), "10.0.0.1");
    EXPECT_EQ(ini.get("bd", "path"), "C:\\db.fdb");
    // The mark is written back as found.
    EXPECT_EQ(ini.text(), "\xEF\xBB\xBF" + iniLines({"[BD]", "IP=10.0.0.1", "Path=C:\\db.fdb"}));
}

TEST(IniFileRead, MissingOrUnreadableFileIsAnEmptyDocument) {
    TempFolder dir;
    IniFile::ReadStatus status{};

    IniFile missing = IniFile::read(dir.path() / "none.ini", &status);
    EXPECT_EQ(status, IniFile::ReadStatus::Missing);
    EXPECT_EQ(missing.text(), "");

    fs::create_directory(dir.path() / "folder.ini");
    IniFile unreadable = IniFile::read(dir.path() / "folder.ini", &status);
    EXPECT_EQ(status, IniFile::ReadStatus::Unreadable);
    EXPECT_EQ(unreadable.text(), "");

    writeFile(dir.path() / "ok.ini", "[a]\nb=c\n");
    EXPECT_EQ(IniFile::read(dir.path() / "ok.ini", &status).get("A", "B"), "c");
    EXPECT_EQ(status, IniFile::ReadStatus::Read);
}

TEST(IniFileSet, KeepsLayoutAndPutsNewNamesAtTheEndOfTheirPlace) {
    IniFile ini = IniFile::parse(
        "; settings\n"
        "[Config]\n"
        "Email = old@x\n"
        "unknown=kept\n"
        "\n"
        "; about the next section\n"
        "[Other]\n"
        "thing=1\n");

    ini.set("config", "EMAIL", "new@x");  // existing: in place, own spelling
    ini.set("CONFIG", "tempo", "10");     // new key: after the last key
    ini.set("Other", "THING", "2");
    ini.set("instalacao", "codigo_acesso", "0527");  // new section: at the end
    ini.set("instalacao", "senha_banco", "k#602937");

    EXPECT_EQ(ini.text(),
              iniLines({"; settings", "[Config]", "Email=new@x", "unknown=kept", "tempo=10", "",
                        "; about the next section", "[Other]", "thing=2", "", "[instalacao]",
                        "codigo_acesso=0527", "senha_banco=k#602937"}));
    EXPECT_EQ(ini.get("config", "email"), "new@x");
    EXPECT_EQ(ini.get("instalacao", "senha_banco"), "k#602937");
}

TEST(IniFileSet, NewKeyInSectionWithoutKeysGoesRightAfterTheHeader) {
    IniFile ini = IniFile::parse("[a]\n; only a comment\n\n[b]\n");
    ini.set("a", "k", "v");
    EXPECT_EQ(ini.text(), iniLines({"[a]", "k=v", "; only a comment", "", "[b]"}));
}

TEST(IniFileSet, RefusesWhatCouldNotBeReadBack) {
    IniFile ini;
    EXPECT_THROW(ini.set("config", "email", "a\nb=c"), std::invalid_argument);
    EXPECT_THROW(ini.set("config", "a=b", "v"), std::invalid_argument);
    EXPECT_THROW(ini.set("con]fig", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.set("config", "", "v"), std::invalid_argument);
    EXPECT_THROW(ini.set("config", ";k", "v"), std::invalid_argument);
    EXPECT_EQ(ini.text(), "");
}

TEST(IniFileSave, RoundTripKeepsCommentsAndUnknownKeys) {
    TempFolder dir;
    const fs::path file = dir.path() / "app.ini";
    writeFile(file, "# hand-written\n[config]\nemail=a\nmystery=42\n[future]\nx=y\n");

    IniFile ini = IniFile::read(file);
    ini.set("CONFIG", "email", "b");
    ini.save(file);

    EXPECT_EQ(readFile(file),
              iniLines({"# hand-written", "[config]", "email=b", "mystery=42", "[future]", "x=y"}));
    EXPECT_FALSE(fs::exists(IniFile::temporaryPathFor(file)));
}

TEST(IniFileSave, KeepsPermissionsAndWritesThroughALink) {
    TempFolder dir;
    const fs::path real = dir.path() / "real.ini";
    const fs::path link = dir.path() / "link.ini";
    writeFile(real, "[a]\nk=1\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, link);

    IniFile ini = IniFile::read(link);
    ini.set("a", "k", "2");
    ini.save(link);

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(IniFile::read(real).get("a", "k"), "2");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Failures that happen even for root: the temporary file cannot be created
// because a folder holds its name, or the target's folder does not exist.
TEST(IniFileSave, FailureThrowsWithPathAndReasonAndKeepsTheOldFile) {
    TempFolder dir;
    const fs::path file = dir.path() / "app.ini";
    const std::string old = "[config]\nemail=old\n";
    writeFile(file, old);
    fs::create_directory(IniFile::temporaryPathFor(file));

    IniFile ini = IniFile::read(file);
    ini.set("config", "email", "new");
    try {
        ini.save(file);
        FAIL() << "save should have failed";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
#ifndef _WIN32
        const std::string reason = std::generic_category().message(EISDIR);
        EXPECT_NE(message.find(reason), std::string::npos) << message;
#endif
    }
    EXPECT_EQ(readFile(file), old);

    EXPECT_THROW(ini.save(dir.path() / "no-such-folder" / "app.ini"), std::runtime_error);
}

}  // namespace
}  // namespace corvexa
