#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Platform.h"
#include "tests/platform/ScratchFolder.h"

using corvexa::platform::SingleInstanceLock;

namespace {

class SingleInstanceLockTest : public ::testing::Test {
protected:
    corvexa::testing::ScratchFolder runtime;
    corvexa::testing::ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", runtime.path().string()};
    const std::string name = "Corvexa";
};

// Whether a separate process gets the lock (it lets go at once when it does).
bool otherProcessAcquires(const std::string& name) {
    const pid_t child = fork();
    if (child == 0)
        _exit(SingleInstanceLock::acquire(name) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SingleInstanceLockTest, RefusesASecondHolderUntilReleased) {
    auto held = SingleInstanceLock::acquire(name);
    ASSERT_TRUE(held);
    EXPECT_FALSE(otherProcessAcquires(name));
    EXPECT_FALSE(SingleInstanceLock::acquire(name)) << "a second acquire in the same process";
    EXPECT_TRUE(otherProcessAcquires("Corvexa-other")) << "another name is another lock";

    held.reset();
    EXPECT_TRUE(otherProcessAcquires(name));
    EXPECT_TRUE(SingleInstanceLock::acquire(name));
}

TEST_F(SingleInstanceLockTest, KilledHolderLeavesTheLockFree) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        close(ready[0]);
        auto lock = SingleInstanceLock::acquire(name);
        const char held = lock ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');

    EXPECT_FALSE(SingleInstanceLock::acquire(name));
    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_TRUE(SingleInstanceLock::acquire(name));
}

TEST_F(SingleInstanceLockTest, UsesTheRuntimeFolderWhenThereIsOne) {
    auto held = SingleInstanceLock::acquire(name);
    ASSERT_TRUE(held);
    EXPECT_FALSE(std::filesystem::is_empty(runtime.path()));
}

TEST_F(SingleInstanceLockTest, MissingRuntimeFolderStillGivesALock) {
    corvexa::testing::ScopedEnvironment gone{"XDG_RUNTIME_DIR",
                                             (runtime.path() / "missing").string()};
    const std::string unique = "CorvexaTest-" + std::to_string(getpid());
    auto held = SingleInstanceLock::acquire(unique);
    ASSERT_TRUE(held);
    EXPECT_FALSE(otherProcessAcquires(unique));
    held.reset();
    std::filesystem::remove("/tmp/" + unique + "-" + std::to_string(getuid()) + ".lock");
}

}  // namespace
