/*
 * Tests IniFile, the settings-file document that keeps its layout: parse and read build it from
 * bytes, get and getString look up values, set and remove edit lines, text gives the bytes back
 * and save writes them. Lookups ignore case and surrounding blanks, while edits touch only the
 * bytes of the lines concerned, so an unchanged document writes back byte for byte, BOMs, UTF-16,
 * stray CRs and missing final line ends included. read reports Missing, Unreadable or Read and
 * refuses non-regular or oversized files. save goes through a temporary file named by
 * temporaryPathFor, keeps permissions and links, and on any failure throws with the path and
 * reason, leaving the old file as it was.
 */
#include "sync/settings/IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "TempFolder.h"
#include "sync/settings/SettingsFileRead.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;
using test::iniLines;
using test::TempFolder;
using test::writeFile;

TEST(IniFileRead, MatchesNamesWithoutCaseAndTrimsBlanks) {
    // The first occurrence of a section and of a key wins; lines before any header, lines starting
    // with ; or #, and lines without = are not entries.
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
    // ; starts a comment only at the start of a line, so inside a value it is kept.
    EXPECT_EQ(ini.get("config", "senha"), "k#60 ; not a comment");
    EXPECT_EQ(ini.get("config", "tempo"), std::nullopt);
    EXPECT_EQ(ini.get("config", "missing"), std::nullopt);
    EXPECT_EQ(ini.get("config", "extra"), std::nullopt);
    EXPECT_EQ(ini.get("nosection", "email"), std::nullopt);
    // A key before the first header belongs to no section, not even one named with empty text.
    EXPECT_EQ(ini.get("", "orphan"), std::nullopt);
    EXPECT_EQ(ini.getString("config", "missing", "fallback"), "fallback");
    // getString falls back only when the key is absent; a present empty value comes back as is.
    EXPECT_EQ(ini.getString("config", "empty", "fallback"), "");
    EXPECT_TRUE(ini.hasSection("CONFIG"));
    EXPECT_FALSE(ini.hasSection("instalacao"));
}

TEST(IniFileRead, AcceptsBomAndWindowsLineEndings) {
    // The UTF-8 mark is skipped for lookups, and a last line without a line end still counts.
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF[BD]\r\nIP=10.0.0.1\r\nPath=C:\\db.fdb");
    EXPECT_EQ(ini.get("bd", "ip"), "10.0.0.1");
    EXPECT_EQ(ini.get("bd", "path"), "C:\\db.fdb");
    // The mark and the line endings are written back as found.
    EXPECT_EQ(ini.text(), "\xEF\xBB\xBF[BD]\r\nIP=10.0.0.1\r\nPath=C:\\db.fdb");
}

// UTF-16 text as file bytes, with its byte order mark.
std::string utf16File(std::u16string_view text, bool bigEndian) {
    // Writes the mark first, then each 16-bit unit high byte first for big endian, low byte first
    // otherwise.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // A character beyond 16 bits is already two surrogate units in the u16string, so it
        // becomes four bytes here.
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Notepad's "Unicode" (UTF-16 LE) and "Unicode big endian": read like any
// other file, saved back in the same form.
TEST(IniFileRead, ReadsUtf16WithAMarkAndSavesItBackAsUtf16) {
    // Values come back as UTF-8, including a character outside the 16-bit range that the file
    // holds as a surrogate pair.
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "UTF-16 BE" : "UTF-16 LE");
        TempFolder dir;
        const fs::path file = dir.path() / "app.ini";
        writeFile(file, utf16File(u"; Bloco de notas\r\n[config]\r\nemail=loja@café.com\r\n"
                                  u"tempo=10\r\n[instalacao]\r\nsenha=\U0001F511\r\n",
                                  bigEndian));

        IniFile ini = IniFile::read(file);
        EXPECT_EQ(ini.get("config", "email"), "loja@café.com");
        EXPECT_EQ(ini.get("config", "tempo"), "10");
        EXPECT_EQ(ini.get("instalacao", "senha"), "\U0001F511");

        // One changed key and one new one: api goes right after tempo, the last key of [config],
        // and ends in CRLF like its neighbours.
        ini.set("config", "tempo", "15");
        ini.set("config", "api", "https://relatorios.exemplo.com.br/app.php");
        ini.save(file);
        EXPECT_EQ(readFileBytes(file),
                  utf16File(u"; Bloco de notas\r\n[config]\r\nemail=loja@café.com\r\n"
                            u"tempo=15\r\napi=https://relatorios.exemplo.com.br/app.php\r\n"
                            u"[instalacao]\r\nsenha=\U0001F511\r\n",
                            bigEndian));
    }
}

// Whatever the bytes, a document read and written without a change is the
// same file: stray CRs, no final line end, lone UTF-16 surrogates, an odd
// last byte.
TEST(IniFileRead, WritesBackExactlyTheBytesItRead) {
    // Raw bytes; the entries with embedded zero bytes are built with explicit lengths, 10 and 9,
    // so the zeros are kept.
    const std::string files[] = {
        "[a]\r\nx=1\r\r\n",
        "[a]\nk=v",
        "\r\n\r\r\n\n\r",
        "mac\rline\rends\r",
        "\xEF\xBB\xBF[a]\nk=\xFF\xFE not UTF-8\n",
        std::string("\xFF\xFE[\0\x00\xD8]\0\n\0", 10),  // lone high surrogate
        std::string("\xFE\xFF\0[\xDC\x00\0\n\x41", 9),  // lone low one, odd byte
        "",
    };
    for (const std::string& bytes : files) {
        // parse followed by text must return the input unchanged in every case, the empty one
        // included.
        EXPECT_EQ(IniFile::parse(bytes).text(), bytes) << testing::PrintToString(bytes);
    }
}

TEST(IniFileSet, ChangesOnlyTheBytesOfTheLinesItSets) {
    struct Case {
        std::string before;
        std::string section, key, value;
        std::string after;
    };
    // A new section gets an empty line before it and the file's own line end; changing the key on
    // an unfinished last line keeps that line unfinished.
    const Case cases[] = {
        // A stray CR before the line end stays, on the set line and the others.
        {"[a]\r\nk=1\r\r\nother=x\r\r\n", "a", "k", "2", "[a]\r\nk=2\r\r\nother=x\r\r\n"},
        // New lines end like the file's lines, whatever the platform.
        {"[a]\r\nk=1\r\n", "a", "n", "2", "[a]\r\nk=1\r\nn=2\r\n"},
        {"[a]\nk=1\n", "b", "n", "2", "[a]\nk=1\n\n[b]\nn=2\n"},
        // An unfinished last line is finished before a new one follows it.
        {"[a]\nk=1", "a", "n", "2", "[a]\nk=1\nn=2\n"},
        {"[a]\nk=1", "a", "k", "3", "[a]\nk=3"},
    };
    for (const Case& c : cases) {
        IniFile ini = IniFile::parse(c.before);
        ini.set(c.section, c.key, c.value);
        EXPECT_EQ(ini.text(), c.after) << testing::PrintToString(c.before);
        EXPECT_EQ(ini.get(c.section, c.key), c.value);
    }
}

TEST(IniFileRead, MissingOrUnreadableFileIsAnEmptyDocument) {
    TempFolder dir;
    // An out parameter that each read call fills.
    IniFile::ReadStatus status{};

    IniFile missing = IniFile::read(dir.path() / "none.ini", &status);
    EXPECT_EQ(status, IniFile::ReadStatus::Missing);
    EXPECT_EQ(missing.text(), "");

    // A folder at the file's path is Unreadable, not Missing; both give an empty document.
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

    // An existing key keeps its own spelling but loses the blanks around =, as the expected
    // "Email=new@x" shows.
    ini.set("config", "EMAIL", "new@x");  // existing: in place, own spelling
    ini.set("CONFIG", "tempo", "10");     // new key: after the last key
    ini.set("Other", "THING", "2");
    ini.set("instalacao", "codigo_acesso", "0527");  // new section: at the end
    ini.set("instalacao", "senha_banco", "k#602937");

    // New keys go after the section's last key, before its trailing blank and comment lines; a new
    // section is appended after an empty line.
    EXPECT_EQ(ini.text(),
              iniLines({"; settings", "[Config]", "Email=new@x", "unknown=kept", "tempo=10", "",
                        "; about the next section", "[Other]", "thing=2", "", "[instalacao]",
                        "codigo_acesso=0527", "senha_banco=k#602937"}));
    EXPECT_EQ(ini.get("config", "email"), "new@x");
    EXPECT_EQ(ini.get("instalacao", "senha_banco"), "k#602937");
}

TEST(IniFileSet, NewKeyInSectionWithoutKeysGoesRightAfterTheHeader) {
    // With no key to follow, the new key goes directly under the header, above the comment.
    IniFile ini = IniFile::parse("[a]\n; only a comment\n\n[b]\n");
    ini.set("a", "k", "v");
    EXPECT_EQ(ini.text(), iniLines({"[a]", "k=v", "; only a comment", "", "[b]"}));
}

// A key given twice, or in a section given twice, would come back once the
// first is gone: every one goes.
TEST(IniFileRemove, DropsEveryLineOfTheKeyAndNothingElse) {
    IniFile ini = IniFile::parse(
        "[BD]\nPASS=a\n; kept\nIP=x\npass=b\n[Outra]\nPASS=c\n[bd]\nPass=d\nPath=y\n");
    // Removes PASS, whatever its case, from both the [BD] and the [bd] sections but not from
    // [Outra]; removing a missing key is no error.
    ini.remove("bd", "PASS");
    ini.remove("BD", "ausente");
    EXPECT_EQ(ini.text(), "[BD]\n; kept\nIP=x\n[Outra]\nPASS=c\n[bd]\nPath=y\n");
    EXPECT_EQ(ini.get("BD", "PASS"), std::nullopt);
}

TEST(IniFileSet, RefusesWhatCouldNotBeReadBack) {
    // Each call throws before changing anything, so the document stays empty: a line break in a
    // value, = in a key, ] in a section name, an empty key and a key starting with ; are refused.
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

    EXPECT_EQ(readFileBytes(file),
              iniLines({"# hand-written", "[config]", "email=b", "mystery=42", "[future]", "x=y"}));
    // A successful save leaves no temporary file behind.
    EXPECT_FALSE(fs::exists(IniFile::temporaryPathFor(file)));
}

TEST(IniFileSave, KeepsPermissionsAndWritesThroughALink) {
    TempFolder dir;
    const fs::path real = dir.path() / "real.ini";
    const fs::path link = dir.path() / "link.ini";
    writeFile(real, "[a]\nk=1\n");
    // Mode 0600 before linking, so the check below shows the save kept it.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, link);

    IniFile ini = IniFile::read(link);
    ini.set("a", "k", "2");
    ini.save(link);

    // The link is still a link and the target holds the new value with mode 0600; a save that
    // replaced the link with a plain file would fail the first check.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(IniFile::read(real).get("a", "k"), "2");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Failures that happen even for root: the temporary file cannot be created
// because a folder holds its name, or the target's folder does not exist.
// An administrator may have locked the file on purpose; root included.
TEST(IniFileSave, ReadOnlyFileIsRefusedAndLeftAsItIs) {
    TempFolder dir;
    const fs::path file = dir.path() / "app.ini";
    const std::string old = "[config]\nemail=old\n";
    writeFile(file, old);
    // Read-only for everyone; the save must refuse with a message naming the file and saying, in
    // Portuguese, that it is read-only.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    IniFile ini = IniFile::read(file);
    ini.set("config", "email", "new");
    try {
        ini.save(file);
        FAIL() << "a read-only file was replaced";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("somente leitura"), std::string::npos) << message;
    }
    EXPECT_EQ(readFileBytes(file), old);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The refusal leaves no temporary file behind.
    EXPECT_FALSE(fs::exists(IniFile::temporaryPathFor(file)));
}

TEST(IniFileSave, FailureThrowsWithPathAndReasonAndKeepsTheOldFile) {
    TempFolder dir;
    const fs::path file = dir.path() / "app.ini";
    const std::string old = "[config]\nemail=old\n";
    writeFile(file, old);
    // A folder where the temporary file goes: clearing it away fails with EISDIR.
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
        // In Portuguese, the system's own text kept beside it.
        const std::string reason = std::generic_category().message(EISDIR);
        EXPECT_NE(message.find("não pôde ser apagada: é uma pasta (" + reason + ")"),
                  std::string::npos)
            << message;
#endif
    }
    EXPECT_EQ(readFileBytes(file), old);

    // A missing folder is not created: the save throws.
    EXPECT_THROW(ini.save(dir.path() / "no-such-folder" / "app.ini"), std::runtime_error);
}

// Only a regular file of at most 1 MiB is a settings file: a FIFO would hold
// the program for good, a device or a huge file would end it out of memory.
TEST(IniFileRead, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    TempFolder dir;
    const fs::path fifo = dir.path() / "fifo.ini";
    // Four refused files: a FIFO, a link to /dev/zero, a sparse file and a regular file just over
    // the cap.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir.path() / "zero.ini";
    fs::create_symlink("/dev/zero", zero);
    const fs::path sparse = dir.path() / "sparse.ini";
    writeFile(sparse, "[a]\n");
    // 3ull << 30 is 3221225472 bytes, far over the cap though the file holds almost no data.
    fs::resize_file(sparse, 3ull << 30);
    const fs::path overCap = dir.path() / "over.ini";
    // Six header bytes, kMaxSettingsFileBytes filler bytes and a line end: seven bytes over the
    // cap.
    writeFile(overCap, "[a]\nk=" + std::string(kMaxSettingsFileBytes, 'x') + "\n");
    const fs::path atCap = dir.path() / "cap.ini";
    const std::string header = "[a]\nk=";
    // Header plus filler is exactly kMaxSettingsFileBytes bytes with no final line end, so this
    // file must still be read.
    writeFile(atCap, header + std::string(kMaxSettingsFileBytes - header.size(), 'x'));

    const struct {
        fs::path file;
        const char* reason;
    } refused[] = {
        {fifo, "não é um arquivo comum"},
        {zero, "não é um arquivo comum"},
        {sparse, "tem mais de 1024 KiB"},
        {overCap, "tem mais de 1024 KiB"},
    };
    for (const auto& c : refused) {
        IniFile::ReadStatus status{};
        std::string reason;
        // The third argument receives the reason text, matched by a Portuguese fragment.
        const IniFile ini = IniFile::read(c.file, &status, &reason);
        EXPECT_EQ(status, IniFile::ReadStatus::Unreadable) << c.file;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.file << ": " << reason;
        EXPECT_EQ(ini.text(), "") << c.file;
    }
    IniFile::ReadStatus status{};
    // The value's length is the cap minus the six-byte header, so nothing was cut off.
    EXPECT_EQ(IniFile::read(atCap, &status).getString("a", "k").size(),
              kMaxSettingsFileBytes - header.size());
    EXPECT_EQ(status, IniFile::ReadStatus::Read);
}

// Anyone who may write the settings folder could plant a link there: a save
// writes through it only when the link (every link of a chain) and the file
// it ends in belong to the user running the program; otherwise it is refused
// and nothing changes. Needs root to make files of another user.
TEST(IniFileSave, ALinkIsWrittenThroughOnlyWhenItAndItsTargetAreTheUsers) {
    // Skipped without root, since chown and lchown to another user need it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    // kOther owns the files meant to be another user's; kGroup lets the test check that the group
    // is kept.
    constexpr uid_t kOther = 4242;
    constexpr gid_t kGroup = 42;
    const std::string old = "[config]\nemail=old\n";
    struct Case {
        const char* what;
        bool linkOfOther;
        bool targetOfOther;
        bool loop;
        bool saved;
    };
    const Case cases[] = {
        {"link of another user", true, false, false, false},
        {"target of another user", false, true, false, false},
        {"a loop of links", false, false, true, false},
        {"link and target of the user", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const fs::path target = dir.path() / "elsewhere" / "shadow";
        fs::create_directories(target.parent_path());
        writeFile(target, old);
        // The owner is root or kOther; the group is kGroup in every case.
        ASSERT_EQ(::chown(target.c_str(), c.targetOfOther ? kOther : 0, kGroup), 0);
        fs::permissions(target,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const fs::path link = dir.path() / "app.ini";
        // Two links pointing at each other form a chain that never ends in a file.
        if (c.loop) {
            fs::create_symlink(dir.path() / "other.ini", link);
            fs::create_symlink(link, dir.path() / "other.ini");
        } else {
            fs::create_symlink(target, link);
        }
        if (c.linkOfOther) {
            ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
        }

        IniFile ini = IniFile::parse(old);
        ini.set("config", "email", "new");
        std::string error;
        try {
            ini.save(link);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        // In every case the link stays a link and the target keeps its group and mode 0640,
        // whether or not the save went through.
        EXPECT_TRUE(fs::is_symlink(link));
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, kGroup);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        if (c.saved) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(IniFile::read(target).get("config", "email"), "new");
        } else {
            // A refusal names the link and leaves the target's bytes and owner unchanged.
            EXPECT_NE(error.find(link.string()), std::string::npos) << error;
            EXPECT_EQ(readFileBytes(target), old);
            EXPECT_EQ(info.st_uid, c.targetOfOther ? kOther : 0u);
        }
    }
}

}  // namespace
}  // namespace corvexa
