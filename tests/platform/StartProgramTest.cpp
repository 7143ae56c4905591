/*
 * Tests platform::startProgram by having it launch short shell scripts from a scratch folder. The
 * program runs detached, so each script writes what it saw to a .tmp file and renames it. The test
 * then polls for the final name and parses it. A last check only requires that the network query
 * returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/Platform.h"
#include "tests/platform/ScratchFolder.h"

namespace platform = corvexa::platform;

namespace {

class StartProgramTest : public ::testing::Test {
protected:
    corvexa::testing::ScratchFolder folder;

    std::filesystem::path script(const std::string& body, mode_t mode) {
        const auto file = folder.path() / "program.sh";
        // The shebang makes the shell run the script. The mode given decides whether it is
        // executable.
        std::ofstream(file) << "#!/bin/sh\n" << body;
        chmod(file.c_str(), mode);
        return file;
    }
};

// Polls every 10 ms, 500 times, so the script has about five seconds to appear.
bool appears(const std::filesystem::path& file) {
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(StartProgramTest, RunsTheProgramWithNoArgumentsInASessionOfItsOwn) {
    const auto mark = folder.path() / "ran";
    const auto program =
        script("echo \"$# $(cut -d' ' -f6 /proc/$$/stat)\" > \"" + mark.string() + ".tmp\"; mv \"" +
                   mark.string() + ".tmp\" \"" + mark.string() + "\"\n",
               0755);
    ASSERT_TRUE(platform::startProgram(program));
    ASSERT_TRUE(appears(mark));
    std::ifstream in(mark);
    int arguments = -1;
    pid_t session = 0;
    in >> arguments >> session;
    EXPECT_EQ(arguments, 0);
    EXPECT_NE(session, getsid(0)) << "detached from this session";
}

TEST_F(StartProgramTest, PassesTheArgumentsAsGiven) {
    const auto mark = folder.path() / "args";
    const auto program = script("printf '%s|' \"$@\" > \"" + mark.string() + ".tmp\"; mv \"" +
                                    mark.string() + ".tmp\" \"" + mark.string() + "\"\n",
                                0755);
    // printf '%s|' prints each argument followed by '|'. The spaces, $ and quotes come through
    // unchanged, so no shell expanded them.
    ASSERT_TRUE(platform::startProgram(program, {"--config-dir", "/a b/$c \"d\""}));
    ASSERT_TRUE(appears(mark));
    std::ifstream in(mark);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "--config-dir|/a b/$c \"d\"|");
}

TEST_F(StartProgramTest, RefusesWhatCannotRun) {
    EXPECT_FALSE(platform::startProgram(folder.path() / "missing"));
    EXPECT_FALSE(platform::startProgram(script("exit 0\n", 0644))) << "not executable";
    // Each refusal is reported as false: a missing path, a file without execute permission, a
    // directory, and a script whose interpreter does not exist.
    EXPECT_FALSE(platform::startProgram(folder.path())) << "a folder";
    const auto noInterpreter = folder.path() / "broken";
    std::ofstream(noInterpreter) << "#!/nonexistent/interpreter\n";
    chmod(noInterpreter.c_str(), 0755);
    EXPECT_FALSE(platform::startProgram(noInterpreter)) << "exec fails";
}

TEST(NetworkState, AnswersWithoutFailing) {
    // Either answer is right on a build machine; it must simply answer.
    (void)platform::hasNetworkConnection();
}

}  // namespace
