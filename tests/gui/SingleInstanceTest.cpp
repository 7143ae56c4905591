// A second copy of the desktop program ends at once while the first runs;
// the first ends on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/SilentServer.h"
#include "tests/support/TestDatabase.h"

// The POSIX headers do not declare environ, so it is declared here; the constructor below copies
// it into the child's environment.
extern char** environ;

namespace corvexa::shell::gui {
namespace {

// The program with its own runtime folder (where its lock lives) and an
// empty configuration folder, its output thrown away.
class Copia {
public:
    // The three variables are set first and any inherited copies are dropped. The child therefore
    // sees exactly one value for each and uses the temporary runtime and config folders.
    Copia(const std::string& runtime, const std::string& config) {
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime,
                                        "XDG_CONFIG_HOME=" + config};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // rfind(prefix, 0) can only match at position 0, so each test is a starts-with check.
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
                entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
                entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                env.push_back(entry);
            }
        }
        // envp holds pointers into env's strings. env must stay alive until posix_spawn has copied
        // them, which it does because both live to the end of the constructor.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string programa = CORVEXA_PROGRAM;
        std::string opcao = "--config-dir=" + config;
        // argv's strings live in programa and opcao, which also outlive the spawn call.
        char* argv[] = {programa.data(), opcao.data(), nullptr};

        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        // Descriptors 1 and 2 are reopened on /dev/null in the child only; the test's own output
        // is unchanged.
        posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
        // On failure the pid becomes -1. The tests catch this with ASSERT_GT, and the destructor
        // skips it.
        if (posix_spawn(&m_pid, programa.c_str(), &acoes, nullptr, argv, envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&acoes);
    }
    ~Copia() {
        // A child that was never reaped (still running, or the test failed early) is killed and
        // reaped, so no copy is left running after the test.
        if (m_pid > 0 && !m_fim) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t pid() const { return m_pid; }

    // The exit status once it ended within `limite`; nothing while it runs.
    std::optional<int> fim(std::chrono::milliseconds limite) {
        // The do-while makes at least one WNOHANG check, so a zero limit asks "has it ended?"
        // without waiting.
        const auto ate = std::chrono::steady_clock::now() + limite;
        do {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // The status is stored. A later call returns it again, but only after polling
                // until its own limit, since the pid is already reaped.
                m_fim = status;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < ate);
        return m_fim;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_fim;
};

// Whether the process holds a flock() lock, as the kernel lists them.
bool seguraTrava(pid_t pid) {
    std::ifstream locks("/proc/locks");
    std::string linha;
    // Each /proc/locks line reads like "1: FLOCK ADVISORY WRITE 4321 ...". The five fields give id
    // "1:", tipo "FLOCK", modo, acesso and dono "4321", the holder's pid.
    while (std::getline(locks, linha)) {
        std::istringstream campos(linha);
        std::string id, tipo, modo, acesso, dono;
        campos >> id >> tipo >> modo >> acesso >> dono;
        // Any flock held by the pid counts; which file is locked is not checked.
        if (tipo == "FLOCK" && dono == std::to_string(pid))
            return true;
    }
    return false;
}

TEST(SingleInstance, ASecondCopyEndsAtOnceWhileTheFirstRunsUntilSigterm) {
    testing::TempFolder runtime;
    testing::TempFolder config;
    Copia primeira(runtime.path().string(), config.path().string());
    ASSERT_GT(primeira.pid(), 0);
    // The second copy starts only once the first holds the lock, so the two cannot both start
    // unlocked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seguraTrava(primeira.pid()); }, 30000))
        << "the first copy never took the lock";

    Copia segunda(runtime.path().string(), config.path().string());
    const std::optional<int> status = segunda.fim(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "the second copy is still running";
    // Finding a copy already running counts as a normal end, with status 0.
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    // A zero limit gives one non-blocking check that the first copy is still alive.
    EXPECT_FALSE(primeira.fim(std::chrono::milliseconds(0)).has_value()) << "the first still runs";

    // A logout's SIGTERM closes the window and ends the program normally.
    kill(primeira.pid(), SIGTERM);
    const std::optional<int> fim = primeira.fim(std::chrono::seconds(20));
    ASSERT_TRUE(fim.has_value()) << "SIGTERM did not end the program";
    EXPECT_TRUE(WIFEXITED(*fim));
    EXPECT_EQ(WEXITSTATUS(*fim), 0);
}

// The database host accepts connections and never answers, for two minutes. The program must still
// end on SIGTERM within 20 seconds.
TEST(SingleInstance, EndsPromptlyWhileTheDatabaseServerDoesNotAnswer) {
    SilentServer silent(std::chrono::minutes(2));
    testing::TempFolder runtime;
    testing::TempFolder config;
    // Banco.ini points the program at the silent server's loopback port.
    std::ofstream(config.path() / "Banco.ini")
        << "[BD]\nIP=127.0.0.1\nPORT=" << silent.port() << "\nPath=/erp/loja.fdb\n";
    Copia copia(runtime.path().string(), config.path().string());
    ASSERT_GT(copia.pid(), 0);
    // Waiting for an accepted connection means SIGTERM arrives while the connection attempt is
    // pending, not before it starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.accepted() > 0; }, 30000))
        << "the program never tried the database";

    kill(copia.pid(), SIGTERM);
    const std::optional<int> fim = copia.fim(std::chrono::seconds(20));
    ASSERT_TRUE(fim.has_value()) << "the program waited on the database to end";
    EXPECT_TRUE(WIFEXITED(*fim));
    EXPECT_EQ(WEXITSTATUS(*fim), 0);
}

}  // namespace
}  // namespace corvexa::shell::gui
