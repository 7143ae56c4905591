/*
 * Tests SingleInstanceLock::acquire. It returns a holder that tests true while the lock is held
 * and lets go when it is reset or destroyed. Exclusion is checked both inside this process and
 * from forked children. Each test points XDG_RUNTIME_DIR at its own scratch folder. Other tests
 * set XDG_DATA_HOME and XDG_RUNTIME_DIR to folders with wrong owners, wrong permissions or
 * symlinks, then check where the lock file lands and what problem text comes back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Platform.h"
#include "tests/platform/ScratchFolder.h"

using corvexa::platform::SingleInstanceLock;

namespace {

class SingleInstanceLockTest : public ::testing::Test {
protected:
    corvexa::testing::ScratchFolder runtime;
    // Declared after runtime, so the folder exists before its path is exported and outlives the
    // variable's restoration.
    corvexa::testing::ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", runtime.path().string()};
    const std::string name = "Corvexa";
};

// Whether a separate process gets the lock (it lets go at once when it does).
bool otherProcessAcquires(const std::string& name) {
    // The child reports through its exit code. _exit skips the test framework's teardown in the
    // copy, and the lock goes away with the child.
    const pid_t child = fork();
    if (child == 0)
        _exit(SingleInstanceLock::acquire(name) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashes, rather than exiting, counts as not acquiring.
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SingleInstanceLockTest, RefusesASecondHolderUntilReleased) {
    auto held = SingleInstanceLock::acquire(name);
    ASSERT_TRUE(held);
    EXPECT_FALSE(otherProcessAcquires(name));
    EXPECT_FALSE(SingleInstanceLock::acquire(name)) << "a second acquire in the same process";
    EXPECT_TRUE(otherProcessAcquires("Corvexa-other")) << "another name is another lock";

    // After the release, both another process and this one can take the lock.
    held.reset();
    EXPECT_TRUE(otherProcessAcquires(name));
    EXPECT_TRUE(SingleInstanceLock::acquire(name));
}

TEST_F(SingleInstanceLockTest, KilledHolderLeavesTheLockFree) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child writes 'y' only once it holds the lock, so the parent's checks below cannot race
    // the acquisition.
    const pid_t holder = fork();
    if (holder == 0) {
        close(ready[0]);
        auto lock = SingleInstanceLock::acquire(name);
        const char held = lock ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        for (;;)
            pause();
    }
    // With the write end closed here, a child that dies before writing makes read return 0 instead
    // of blocking.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');

    EXPECT_FALSE(SingleInstanceLock::acquire(name));
    // SIGKILL runs no cleanup in the child, so a free lock afterwards means the lock does not
    // depend on the holder releasing it.
    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_TRUE(SingleInstanceLock::acquire(name));
}

TEST_F(SingleInstanceLockTest, UsesTheRuntimeFolderWhenThereIsOne) {
    auto held = SingleInstanceLock::acquire(name);
    ASSERT_TRUE(held);
    // A non-empty runtime folder shows that the lock file was created there.
    EXPECT_FALSE(std::filesystem::is_empty(runtime.path()));
}

// Without a sound runtime folder the lock goes to the user's own data
// folder, never to a folder where someone else could plant a file: a held
// lock planted in a world-writable "runtime folder" must not stop the
// program.
TEST_F(SingleInstanceLockTest, WithoutASoundRuntimeFolderTheLockIsInAFolderOnlyTheUserWrites) {
    namespace fs = std::filesystem;
    enum class Runtime { Unset, Missing, WorldWritable, SomeoneElses };
    for (const Runtime state :
         {Runtime::Unset, Runtime::Missing, Runtime::WorldWritable, Runtime::SomeoneElses}) {
        SCOPED_TRACE(int(state));
        corvexa::testing::ScratchFolder scratch;
        corvexa::testing::ScopedEnvironment dataHome{"XDG_DATA_HOME", scratch.path().string()};
        const fs::path shared = scratch.path() / "shared";
        // "shared" does not exist until the WorldWritable and SomeoneElses cases create it, which
        // is what makes the Missing case.
        corvexa::testing::ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", shared.string()};
        const std::string unique = "CorvexaTest-" + std::to_string(getpid());
        // The lock file is named name-uid.lock, as the checks at 275 and 310 also assume.
        const std::string file = unique + "-" + std::to_string(getuid()) + ".lock";
        int planted = -1;
        if (state == Runtime::Unset)
            unsetenv("XDG_RUNTIME_DIR");
        if (state == Runtime::WorldWritable || state == Runtime::SomeoneElses) {
            fs::create_directory(shared);
            // perms::all is mode 0777, which makes the folder writable by anyone.
            fs::permissions(shared, fs::perms::all);
            if (state == Runtime::SomeoneElses) {
                // The folder is restricted to its owner and then handed to a different uid.
                fs::permissions(shared, fs::perms::owner_all);
                ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
            }
            planted = open((shared / file).c_str(), O_RDWR | O_CREAT, 0644);
            ASSERT_GE(planted, 0);
            // The planted file holds an exclusive flock, so a lock taken in this folder would
            // fail.
            ASSERT_EQ(flock(planted, LOCK_EX | LOCK_NB), 0);
        }

        auto held = SingleInstanceLock::acquire(unique);
        ASSERT_TRUE(held) << "a lock planted by someone else stopped the program";
        EXPECT_FALSE(otherProcessAcquires(unique));
        const fs::path folder = scratch.path() / "Corvexa";
        EXPECT_TRUE(fs::exists(folder / file));
        // In every state the lock ends up under XDG_DATA_HOME/Corvexa, and that folder is left
        // with mode 0700.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_FALSE(fs::exists("/tmp/" + file)) << "the shared temporary folder";
        if (planted >= 0)
            close(planted);
    }
}

TEST_F(SingleInstanceLockTest, DataFolderIsTightenedWhenOwnAndRefusedWhenSomeoneElses) {
    namespace fs = std::filesystem;
    corvexa::testing::ScratchFolder scratch;
    corvexa::testing::ScopedEnvironment dataHome{"XDG_DATA_HOME", scratch.path().string()};
    // An empty XDG_RUNTIME_DIR is treated like no runtime folder at all.
    corvexa::testing::ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", ""};
    const fs::path folder = scratch.path() / "Corvexa";
    fs::create_directory(folder);
    // The folder starts at 0777 and acquire narrows it to 0700.
    fs::permissions(folder, fs::perms::all);
    EXPECT_TRUE(SingleInstanceLock::acquire(name)) << "own folder, group-writable";
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    // Once the folder belongs to another uid, acquiring is refused instead of the folder being
    // tightened.
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(SingleInstanceLock::acquire(name)) << "someone else's folder";
}

// A lock that cannot be made is not another copy running: the program is
// told why, so it can say so instead of ending without a word.
TEST_F(SingleInstanceLockTest, ALockThatCannotBeMadeSaysWhy) {
    namespace fs = std::filesystem;
    std::string problem;
    auto held = SingleInstanceLock::acquire(name, &problem);
    ASSERT_TRUE(held);
    EXPECT_FALSE(SingleInstanceLock::acquire(name, &problem));
    EXPECT_EQ(problem, "") << "another copy is no problem";
    held.reset();

    const std::string linked = "CorvexaLink-" + std::to_string(getpid());
    const fs::path file = runtime.path() / (linked + "-" + std::to_string(getuid()) + ".lock");
    // The lock path is a symlink to a name that does not exist. Acquiring fails and the problem
    // text mentions "link" and the full path.
    fs::create_symlink(runtime.path() / "elsewhere", file);
    EXPECT_FALSE(SingleInstanceLock::acquire(linked, &problem));
    EXPECT_NE(problem.find("link"), std::string::npos) << problem;
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;

    corvexa::testing::ScratchFolder scratch;
    corvexa::testing::ScopedEnvironment dataHome{"XDG_DATA_HOME", scratch.path().string()};
    corvexa::testing::ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", ""};
    const fs::path folder = scratch.path() / "Corvexa";
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    problem.clear();
    // The refusal for a foreign data folder names that folder in the problem text.
    EXPECT_FALSE(SingleInstanceLock::acquire(name, &problem));
    EXPECT_NE(problem.find(folder.string()), std::string::npos) << problem;
}

}  // namespace
