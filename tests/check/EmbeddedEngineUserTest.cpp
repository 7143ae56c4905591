// A shop user who is not root opens a local database file (the embedded
// engine): the engine's shared lock folder is not theirs, so the program
// gives the engine folders of the user's own. Run as the user "nobody",
// which needs the test to run as root. The program, its client library and
// its shipped files are copied into a folder of that user's: the checkout may
// sit where "nobody" cannot enter (a 0700 home folder).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ShellCommand.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;

const fs::path kBin = fs::path(CORVEXA_BINARY_DIR) / "bin";
using testing::entreAspas;
using testing::rodar;
constexpr uid_t kNobody = 65534;

// A folder under /tmp that the user "nobody" owns; removed at the end.
class PastaDeOutroUsuario {
public:
    PastaDeOutroUsuario() {
        char modelo[] = "/tmp/corvexa-nobody.XXXXXX";
        m_path = ::mkdtemp(modelo);
    }
    ~PastaDeOutroUsuario() {
        std::error_code erro;
        fs::remove_all(m_path, erro);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(EmbeddedEngineUser, AUserWhoIsNotRootOpensALocalDatabaseFile) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    PastaDeOutroUsuario pasta;
    const fs::path banco = pasta.path() / "erp.fdb";
    // Made as root, with a lock folder of the test's own.
    const auto gerado = rodar("FIREBIRD_LOCK=" + entreAspas(pasta.path() / "lock-root") + " " +
                              entreAspas(kBin / "corvexa-erp-generator") + " --output " +
                              entreAspas(banco) + " --seed 7 --sales 5 --months 1 --receivables 2");
    ASSERT_EQ(gerado.second, 0) << gerado.first;
    fs::remove_all(pasta.path() / "lock-root");
    fs::create_directories(pasta.path() / "home");
    const fs::path programa = pasta.path() / "programa";
    fs::create_directories(programa);
    for (const char* arquivo : {"corvexa", "libfbclient.so.2"})
        fs::copy_file(kBin / arquivo, programa / arquivo);
    fs::copy(kBin / "resources", programa / "resources", fs::copy_options::recursive);
    std::ofstream(pasta.path() / "Banco.ini")
        << "[BD]\nUSER=SYSDBA\nPath=" << banco.string() << "\nCHARSET=WIN1252\n";
    for (const fs::path& p : fs::recursive_directory_iterator(pasta.path()))
        ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0) << p;
    ASSERT_EQ(::chown(pasta.path().c_str(), kNobody, kNobody), 0);

    // The engine's folders are not named: the program chooses them.
    const auto check = rodar(
        "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) +
        " --clear-groups env -u FIREBIRD_LOCK -u FIREBIRD_TMP HOME=" +
        entreAspas(pasta.path() / "home") + " XDG_DATA_HOME= " + entreAspas(programa / "corvexa") +
        " --config-dir " + entreAspas(pasta.path()) + " --check");
    EXPECT_NE(check.first.find("Empresa: CNPJ 12.345.678/0001-90"), std::string::npos)
        << check.first;
    const fs::path lock = pasta.path() / "home/.local/share/Corvexa/firebird/lock";
    EXPECT_TRUE(fs::is_directory(lock));
    EXPECT_EQ(fs::status(lock).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace corvexa
