// What --update reads and where it leaves its line: the program folder's
// shipped settings alone, never the user's.
#include "shell/cli/UpdateCommand.h"

#include <gmock/gmock.h>

#include <fstream>

#include "core/FileText.h"
#include "platform/Platform.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestDatabase.h"
#include "update/BuiltInKey.h"

namespace corvexa::shell {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void writeAppIni(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(UpdateCommand, OnlyTheProgramFoldersShippedFileNamesTheServer) {
    const testing::TempFolder programa;
    const testing::TempFolder config;
    const sync::Pastas pastas{programa.path(), config.path()};
    // A user who can edit the settings folder cannot point the update
    // elsewhere: the task that applies it runs with the system's rights.
    writeAppIni(config.path() / "app.ini",
                "[config]\ncafile=/home/loja/ca.pem\n[instalacao]\n"
                "atualizacao=https://outro.exemplo.com/a.txt\natualizacao_cafile=/tmp/ca.pem\n");
    EXPECT_EQ(updateChannelOf(pastas).address, "");
    EXPECT_EQ(updateChannelOf(pastas).caFile, "");

    writeAppIni(pastas.appIniPadrao(),
                "[instalacao]\ncodigo_acesso=1\natualizacao=https://atualiza.exemplo.com.br/"
                "corvexa/atualizacao.txt\natualizacao_cafile=/usr/lib/corvexa/ca.pem\n");
    const update::UpdateChannel channel = updateChannelOf(pastas);
    EXPECT_EQ(channel.address, "https://atualiza.exemplo.com.br/corvexa/atualizacao.txt");
    EXPECT_EQ(channel.caFile, "/usr/lib/corvexa/ca.pem");
    EXPECT_EQ(channel.publicKey, update::builtInUpdateKey());
}

// The Linux program: a check now, its line on the terminal, in the log and
// in the state file of the user's data folder; nothing in the program folder.
TEST(UpdateCommand, OnLinuxTheCheckIsLoggedInTheUsersFolder) {
    const testing::TempFolder scratch;
    const fs::path programa = scratch.path() / "programa";
    const fs::path bin = platform::programFolder();
    fs::create_directories(programa);
    fs::copy_file(bin / "corvexa", programa / "corvexa");
    fs::copy_file(bin / "libfbclient.so.2", programa / "libfbclient.so.2");
    writeAppIni(programa / "resources" / "app.ini",
                "[instalacao]\natualizacao=https://127.0.0.1:1/atualizacao.txt\n");
    const fs::path data = scratch.path() / "dados";

    const auto [output, code] =
        testing::rodar("XDG_DATA_HOME=" + testing::entreAspas(data) + " " +
                       testing::entreAspas(programa / "corvexa") + " --update --now");
    // This build carries no key (or the port refuses): either way a line,
    // the same in the three places, and exit 1.
    EXPECT_EQ(code, 1) << output;
    const std::string line = output.substr(0, output.find('\n'));
    EXPECT_THAT(line, ::testing::AnyOf(HasSubstr("não tem a chave pública de atualização"),
                                       HasSubstr("sem resposta")));
    EXPECT_THAT(readFileBytes(data / "Corvexa" / "Corvexa.log"), HasSubstr(line));
    EXPECT_THAT(readFileBytes(data / "Corvexa" / "estado-atualizacao.ini"),
                HasSubstr("resultado=" + line));
    EXPECT_FALSE(fs::exists(programa / "atualizacao"));
}

}  // namespace
}  // namespace corvexa::shell
