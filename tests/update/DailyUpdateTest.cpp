// The daily step: when a check is due, what it leaves in the state file and
// the log, and what happens to a verified installer.
#include "update/DailyUpdate.h"

#include <gmock/gmock.h>

#include "core/FileText.h"
#include "tests/update/UpdateServer.h"
#include "update/UpdateState.h"

namespace corvexa::update::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class DailyUpdateTest : public UpdateServerTest {
protected:
    // The download folder stays empty unless download is asked for. The state file always lives in
    // the downloads folder.
    DailyUpdateSetup setup(bool download = false) const {
        DailyUpdateSetup s;
        s.channel = channel();
        s.runningVersion = "1.0.0.0";
        s.stateFile = downloads() / "estado.ini";
        if (download)
            s.downloadFolder = downloads();
        return s;
    }
    // The clock is set before the call, so the due check sees the step's time.
    DailyResult runAt(const DateTime& when, const DailyUpdateSetup& s) {
        clock.set(when);
        return runDailyUpdate(s, clock, log);
    }
    UpdateState state() const { return readUpdateState(downloads() / "estado.ini"); }

    // MemoryLog gets one line per check, and that line also becomes the state file's outcome.
    FixedClock clock{DateTime{2026, 6, 15, 6, 59, 0, 0}};
    MemoryLog log;
};

// The steps are not in time order. The 23:30 step with now set checks that day, so the same day's
// 07:00 step afterwards finds it done.
TEST_F(DailyUpdateTest, AtMostOneVerdictADayFrom0700To2159) {
    std::filesystem::create_directories(downloads());
    // Publishes the running version, so each check finds nothing new and fetches no installer.
    publishVersion("1.0.0.0", "instalador");
    const DailyUpdateSetup s = setup();
    struct Step {
        DateTime at;
        bool now;
        DailyResult result;
    };
    const Step steps[] = {
        {{2026, 6, 15, 6, 59, 59, 0}, false, DailyResult::NotDue},
        {{2026, 6, 15, 7, 0, 0, 0}, false, DailyResult::Checked},
        {{2026, 6, 15, 21, 59, 0, 0}, false, DailyResult::NotDue},  // done today
        {{2026, 6, 16, 22, 0, 0, 0}, false, DailyResult::NotDue},   // after hours
        {{2026, 6, 16, 23, 30, 0, 0}, true, DailyResult::Checked},  // --now
        {{2026, 6, 16, 7, 0, 0, 0}, false, DailyResult::NotDue},    // the 16th is done
        {{2026, 6, 17, 21, 59, 59, 0}, false, DailyResult::Checked},
    };
    std::size_t checks = 0;
    for (const Step& step : steps) {
        DailyUpdateSetup at = s;
        at.now = step.now;
        EXPECT_EQ(runAt(step.at, at), step.result) << formatDdMmYyyyHhMmSs(step.at);
        if (step.result == DailyResult::Checked)
            ++checks;
        // Each check makes two requests, the manifest and its signature, so the count stays at
        // twice the number of checks.
        EXPECT_EQ(standin().requests().size(), 2 * checks) << formatDdMmYyyyHhMmSs(step.at);
    }
    EXPECT_EQ(log.lines.size(), checks);
    const UpdateState last = state();
    EXPECT_EQ(last.verdictOn, "2026-06-17");
    EXPECT_EQ(last.checkedAt, "17/06/2026 21:59:59");
    EXPECT_EQ(last.outcome, log.lines.back());
    EXPECT_EQ(updateStatusText(last), "Atualização (17/06/2026 21:59:59): " + log.lines.back());
    EXPECT_EQ(updateStatusText({}), "Atualização: nenhuma verificação feita ainda.");
}

TEST_F(DailyUpdateTest, AServerNotReachedLeavesTheDayOpen) {
    std::filesystem::create_directories(downloads());
    DailyUpdateSetup s = setup();
    // With the CA file cleared, the check cannot reach the server over TLS. The result is Refused,
    // verdictOn stays empty, and a later check on the same day still runs.
    s.channel.caFile.clear();  // the stand-in's certificate is then not trusted
    EXPECT_EQ(runAt({2026, 6, 15, 9, 0, 0, 0}, s), DailyResult::Refused);
    EXPECT_EQ(state().verdictOn, "");
    EXPECT_THAT(state().outcome, StartsWith("Verificação de atualização sem resposta"));

    s.channel.caFile = channel().caFile;
    publishVersion("1.0.0.0", "instalador");
    EXPECT_EQ(runAt({2026, 6, 15, 10, 0, 0, 0}, s), DailyResult::Checked);
    EXPECT_EQ(state().verdictOn, "2026-06-15");
}

TEST_F(DailyUpdateTest, NothingHappensWithoutAnAddressOrDuringARun) {
    publishVersion("1.0.1.0", "instalador");
    DailyUpdateSetup off = setup(true);
    off.channel.address.clear();
    off.now = true;
    // Off wins even with now set. Busy comes from runInProgress. Neither result makes a request,
    // writes a log line or creates the state file.
    EXPECT_EQ(runAt({2026, 6, 15, 10, 0, 0, 0}, off), DailyResult::Off);

    DailyUpdateSetup busy = setup(true);
    busy.runInProgress = [](int) { return true; };
    EXPECT_EQ(runAt({2026, 6, 15, 10, 0, 0, 0}, busy), DailyResult::Busy);

    EXPECT_TRUE(standin().requests().empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(std::filesystem::exists(downloads() / "estado.ini"));
}

// Linux starts no installer: the failure path of a start, and the run that
// begins during the download, are both seen here.
TEST_F(DailyUpdateTest, AVerifiedInstallerNotStartedIsDroppedAndSaidSo) {
    publishVersion("1.0.1.0", "instalador da versão nova");
    std::filesystem::create_directories(downloads());
    // An earlier installer and the update log are placed beforehand, to see what the later cleanup
    // removes.
    std::ofstream(downloads() / "Corvexa-Setup-1.0.0.9-0123456789abcdef.exe") << "de ontem";
    std::ofstream(downloads() / "atualizacao.log") << "linhas";

    // A run began while the installer was downloaded: tried again later,
    // the day not counted.
    DailyUpdateSetup s = setup(true);
    // Answers busy only when called with a wait above zero. The log shows the installer was
    // downloaded and checked before the Busy result.
    s.runInProgress = [](int waitMs) { return waitMs > 0; };
    EXPECT_EQ(runAt({2026, 6, 15, 10, 0, 0, 0}, s), DailyResult::Busy);
    EXPECT_THAT(log.lines, ElementsAre(StartsWith("Versão 1.0.1.0 baixada e conferida"),
                                       StartsWith("Atualização adiada: uma sincronização está em "
                                                  "andamento")));
    // Busy records no verdict, so the day stays open for a later attempt.
    EXPECT_FALSE(std::filesystem::exists(downloads() / "estado.ini"));

    log.lines.clear();
    s.runInProgress = nullptr;
    // Without the callback, the start is attempted and fails. The day is then counted, with the
    // failure line as its outcome.
    EXPECT_EQ(runAt({2026, 6, 15, 11, 0, 0, 0}, s), DailyResult::Refused);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_THAT(log.lines[1], StartsWith("Atualização não instalada: o instalador não pôde ser "
                                         "executado ("));
    EXPECT_EQ(state().outcome, log.lines[1]);
    EXPECT_EQ(state().verdictOn, "2026-06-15");
    // Earlier installers went, the state and the log stay.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(downloads()))
        left.push_back(entry.path().filename().string());
    // Directory iteration order is unspecified, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_THAT(left, ElementsAre("atualizacao.log", "estado.ini"));
}

TEST_F(DailyUpdateTest, TheStateFileIsReadBackAsWritten) {
    std::filesystem::create_directories(downloads());
    const UpdateState written{"2026-06-15", "15/06/2026 10:00:00",
                              "Nenhuma atualização: linha com = e acentuação"};
    writeUpdateState(downloads() / "estado.ini", written);
    EXPECT_EQ(state(), written);
    // No temporary .novo file may remain after a successful write.
    EXPECT_FALSE(std::filesystem::exists(downloads() / "estado.ini.novo"));
    // A line break in a value cannot start a key of its own.
    writeUpdateState(downloads() / "estado.ini", {"2026-06-15", "x", "a\ndata=2099-01-01"});
    EXPECT_EQ(state().verdictOn, "2026-06-15");
    // A state path whose folder does not exist throws std::runtime_error.
    EXPECT_THROW(writeUpdateState(downloads() / "sem-pasta" / "estado.ini", written),
                 std::runtime_error);
}

}  // namespace
}  // namespace corvexa::update::testing
