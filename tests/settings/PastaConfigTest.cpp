/*
 * Tests how the settings folder is chosen at start. For escolherPastaConfig, a given folder wins,
 * then a writable program folder. Otherwise the user's folder is used, created with owner-only
 * rights and seeded with the program folder's Banco.ini and app.ini. Seeding never overwrites a
 * file the user already has, and never creates one the program folder lacks. For
 * escolherPastaConfigWindows, a given folder wins, then a program folder holding Banco.ini, then
 * the common folder if it exists, else the program folder again.
 */
#include "sync/settings/PastaConfig.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::writeFile;

// Masks with fs::perms::all so setuid, setgid and sticky bits never affect the comparisons; a 0700
// folder compares equal to owner_all.
fs::perms modo(const fs::path& p) {
    return fs::status(p).permissions() & fs::perms::all;
}

// Which folder each start reads its settings from, and what it seeds.
TEST(PastaConfig, ChoosesTheFolderAndSeedsOnlyTheUsersOwn) {
    struct Caso {
        const char* nome;
        bool pastaDada;
        bool gravavel;
        const char* escolhida;  // "dada", "programa" or "usuario"
    };
    // Crosses a given folder with both writability values, so the given folder is shown to win
    // whatever the program folder allows.
    const Caso casos[] = {
        {"given folder wins over a read-only program folder", true, false, "dada"},
        {"given folder wins over a writable one", true, true, "dada"},
        {"writable program folder keeps its settings", false, true, "programa"},
        {"read-only program folder sends the user home", false, false, "usuario"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TempFolder raiz;
        const fs::path programa = raiz.path() / "programa";
        const fs::path dada = raiz.path() / "dada";
        // The parent "config" does not exist yet, so fs::exists(usuario) afterwards shows whether
        // the chooser itself created the folder.
        const fs::path usuario = raiz.path() / "config" / "Corvexa";
        fs::create_directories(programa);
        // Both files are later compared byte for byte, so seeding must carry their contents over
        // unchanged.
        writeFile(programa / "Banco.ini", "[bd]\npass=s3cr#t\n");
        writeFile(programa / "app.ini", "[instalacao]\nsenha_banco=x\n");

        const fs::path escolhida = sync::escolherPastaConfig(
            programa, c.pastaDada ? std::optional<fs::path>(dada) : std::nullopt, usuario,
            c.gravavel);

        const std::string quem = c.escolhida;
        EXPECT_EQ(escolhida, quem == "dada" ? dada : quem == "programa" ? programa : usuario);
        // The user's folder must appear only when it is the one chosen; in the other three cases
        // nothing may be created there.
        EXPECT_EQ(fs::exists(usuario), quem == "usuario");
        if (quem == "usuario") {
            EXPECT_EQ(readFileBytes(usuario / "Banco.ini"), "[bd]\npass=s3cr#t\n");
            EXPECT_EQ(readFileBytes(usuario / "app.ini"), "[instalacao]\nsenha_banco=x\n");
            // The folder is expected to be 0700 and each seeded file 0600, since Banco.ini carries
            // a database password.
            EXPECT_EQ(modo(usuario), fs::perms::owner_all);
            for (const char* nome : {"Banco.ini", "app.ini"})
                EXPECT_EQ(modo(usuario / nome), fs::perms::owner_read | fs::perms::owner_write)
                    << nome;
        }
    }
}

// The user's saved settings survive later starts; a file the program
// folder lacks is simply not there (the defaults apply).
TEST(PastaConfig, SeedingNeverOverwritesTheUsersSettings) {
    TempFolder raiz;
    const fs::path programa = raiz.path() / "programa";
    const fs::path usuario = raiz.path() / "Corvexa";
    fs::create_directories(programa);
    fs::create_directories(usuario);
    writeFile(programa / "app.ini", "[config]\nurl=padrao\n");
    writeFile(usuario / "app.ini", "[config]\nurl=do-usuario\n");

    // The program folder is read-only here, so the user's folder is chosen, yet its existing
    // app.ini keeps the user's url and no Banco.ini is invented.
    EXPECT_EQ(sync::escolherPastaConfig(programa, std::nullopt, usuario, false), usuario);
    EXPECT_EQ(readFileBytes(usuario / "app.ini"), "[config]\nurl=do-usuario\n");
    EXPECT_FALSE(fs::exists(usuario / "Banco.ini"));
}

// Windows without --config-dir: beside the program when it was set up there,
// else the folder the installer fills, when there is one.
TEST(PastaConfig, WindowsReadsTheInstallersFolderUnlessTheProgramFolderHoldsBancoIni) {
    struct Caso {
        const char* nome;
        bool pastaDada;
        bool bancoNoPrograma;
        bool comumExiste;
        const char* escolhida;  // "dada", "programa" or "comum"
    };
    const Caso casos[] = {
        {"given folder wins", true, true, true, "dada"},
        {"installed: nothing beside the program", false, false, true, "comum"},
        {"a copy set up beside itself", false, true, true, "programa"},
        {"no installer folder on this PC", false, false, false, "programa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TempFolder raiz;
        const fs::path programa = raiz.path() / "Program Files" / "Corvexa";
        const fs::path dada = raiz.path() / "dada";
        const fs::path comum = raiz.path() / "ProgramData" / "Corvexa";
        fs::create_directories(programa);
        // app.ini is present in every case, so the choice can only turn on whether Banco.ini is
        // there.
        writeFile(programa / "app.ini", "[config]\n");  // shipped beside the program always
        if (c.bancoNoPrograma)
            writeFile(programa / "Banco.ini", "[BD]\n");
        // In the last case the common folder is never made, which is what sends the choice back to
        // the program folder.
        if (c.comumExiste)
            fs::create_directories(comum);

        const fs::path escolhida = sync::escolherPastaConfigWindows(
            programa, c.pastaDada ? std::optional<fs::path>(dada) : std::nullopt, comum);

        const std::string quem = c.escolhida;
        EXPECT_EQ(escolhida, quem == "dada" ? dada : quem == "programa" ? programa : comum);
    }
}

}  // namespace
}  // namespace corvexa
