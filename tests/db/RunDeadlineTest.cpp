#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RunDeadline.h"
#include "tests/support/PrivateServer.h"

namespace corvexa::db {
namespace {

using namespace std::chrono_literals;
using testing::PrivateServer;
using testing::TestDatabase;

constexpr const char* kSlowCount = "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c";

// A port whose connections the kernel accepts and nobody ever answers.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 8);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    std::string port() const { return std::to_string(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

// One run under a deadline: the statement's error, or "(no error)".
std::string runWithDeadline(Connection& connection, std::chrono::milliseconds limit,
                            std::vector<std::string>& report) {
    RunDeadline deadline(connection, limit,
                         [&](const std::string& line) { report.push_back(line); });
    try {
        Query query(connection);
        query.setSql(kSlowCount);
        query.open();
        query.setSql("select count(*) from rdb$database");
        query.open();
    } catch (const DbError& e) {
        return e.what();
    }
    return "(no error)";
}

// A server that stops answering ends the run with an error once its time is
// up (the test's own time-out guards against a hang), and the next run works
// on a fresh connection once the server answers again.
TEST(RunDeadline, AServerThatStopsAnsweringEndsTheRun) {
    PrivateServer server;
    std::optional<TestDatabase> database;
    database.emplace(server.server(), "deadline", "WIN1252", false);
    Connection connection(testing::testClient(), database->settings());
    connection.setTimeLimits(2, 0);
    Query held(connection);
    held.setSql("select rdb$relation_id from rdb$relations");
    held.open();

    server.freeze();
    std::vector<std::string> report;
    const std::string error = runWithDeadline(connection, 1500ms, report);
    EXPECT_NE(error.find("tempo limite"), std::string::npos) << error;
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report[0].find("não respondeu"), std::string::npos) << report[0];
    EXPECT_FALSE(held.active());

    server.thaw();
    report.clear();
    EXPECT_EQ(runWithDeadline(connection, 60s, report), "(no error)");
    EXPECT_TRUE(report.empty());
    held.close();
    database.reset();
}

TEST(RunDeadline, APortThatNeverAnswersFailsTheAttach) {
    SilentListener listener;
    Connection connection(
        testing::testClient(),
        ConnectionSettings{"SYSDBA", "x", listener.port(), "127.0.0.1", "/nowhere.fdb", ""});
    connection.setTimeLimits(2, 0);
    std::vector<std::string> report;
    const std::string error = runWithDeadline(connection, 60s, report);
    EXPECT_NE(error, "(no error)");
    EXPECT_FALSE(connection.isOpen());
}

// The attach given up on a server that never answers still waits inside
// the client library when the process ends, here by std::exit: the process
// ends at once with its own status, instead of its exit handlers waiting
// on that attach for good or pulling the library from under it. (The
// alarm ends a process that hangs in them.)
TEST(RunDeadlineDeathTest, AProcessEndingWhileAGivenUpAttachWaitsEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SilentListener listener;
            Connection connection(testing::testClient(),
                                  ConnectionSettings{"SYSDBA", "x", listener.port(), "127.0.0.1",
                                                     "/nowhere.fdb", ""});
            connection.setTimeLimits(0, 0);  // nothing but the run's deadline ends the attach
            std::vector<std::string> report;
            const std::string error = runWithDeadline(connection, 500ms, report);
            if (error.find("tempo limite") == std::string::npos)
                std::_Exit(90);
            ::alarm(20);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace corvexa::db
