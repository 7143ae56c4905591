#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RunDeadline.h"
#include "tests/support/FreezingDoor.h"
#include "tests/support/PrivateServer.h"

namespace corvexa::db {
namespace {

using namespace std::chrono_literals;
using testing::FreezingDoor;
using testing::PrivateServer;
using testing::TestDatabase;

// Attachments to the database other than the asking one.
std::int64_t otherAttachments(Connection& connection) {
    Query query(connection);
    query.setSql(
        "select count(*) from mon$attachments where mon$attachment_id <> current_connection "
        "and mon$system_flag = 0");
    query.open();
    return query.field("count").asInteger();
}

// The server takes the connection and freezes before the attach is done:
// the attach ends at the connect limit, or when the run's deadline gives it
// up, and once the server answers again the abandoned attachment is let go
// and the next statement connects afresh.
TEST(ConnectFreeze, AnAttachTheServerFreezesInIsAbandoned) {
    struct Case {
        const char* what;
        unsigned connectSeconds;
        std::optional<std::chrono::milliseconds> deadline;
        const char* error;
        DbError::Kind kind;
    };
    const Case cases[] = {
        {"connect limit", 2, std::nullopt, "não respondeu à conexão em 2 s",
         DbError::Kind::NoAnswer},
        {"run deadline, no connect limit", 0, 2s, "tempo limite", DbError::Kind::TimeUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateServer server;
        std::optional<TestDatabase> database;
        database.emplace(server.server(), "connect_freeze", "WIN1252", false);
        FreezingDoor door(server.server().port, [&server] { server.freeze(); });
        ConnectionSettings settings = database->settings();
        settings.port = door.port();
        Connection connection(testing::testClient(), settings);
        connection.setTimeLimits(c.connectSeconds, 0);
        const std::int64_t before = otherAttachments(connection);
        connection.close();

        door.arm();
        std::vector<std::string> report;
        std::optional<DbError> error;
        {
            std::optional<RunDeadline> deadline;
            if (c.deadline) {
                deadline.emplace(connection, *c.deadline,
                                 [&](const std::string& line) { report.push_back(line); });
            }
            try {
                Query query(connection);
                query.setSql("select count(*) from rdb$database");
                query.open();
            } catch (const DbError& e) {
                error = e;
            }
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(std::string(error->what()).find(c.error), std::string::npos) << error->what();
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_TRUE(error->interruptsRun());
        EXPECT_FALSE(error->linkLost()) << "the server never said the link was gone";
        EXPECT_FALSE(connection.isOpen());
        if (c.deadline) {
            ASSERT_FALSE(report.empty());
            EXPECT_NE(report[0].find("não respondeu em 2 s"), std::string::npos) << report[0];
        }

        server.thaw();
        // The abandoned attach completes on its own thread and detaches; the
        // connection itself asks again once its connect limit has passed.
        std::int64_t others = -1;
        for (int i = 0; i < 300 && others != before; ++i) {
            if (i > 0)
                std::this_thread::sleep_for(100ms);
            try {
                others = otherAttachments(connection);
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), DbError::Kind::NoAnswer) << e.what();
            }
        }
        EXPECT_EQ(others, before);
        connection.close();
        database.reset();
    }
}

// An attach abandoned at the connect limit names the server as --check does,
// and within that limit the server is not asked again: open() fails at once
// with the same text, even though the server answers by then; once the limit
// has passed, it connects.
TEST(ConnectFreeze, AnAttachAbandonedIsNotTriedAgainWithinItsLimit) {
    PrivateServer server;
    std::optional<TestDatabase> database;
    database.emplace(server.server(), "connect_again", "WIN1252", false);
    FreezingDoor door(server.server().port, [&server] { server.freeze(); });
    ConnectionSettings settings = database->settings();
    settings.port = door.port();
    Connection connection(testing::testClient(), settings);
    connection.setTimeLimits(2, 0);
    const auto open = [&connection]() -> std::string {
        try {
            connection.open();
        } catch (const DbError& e) {
            return e.what();
        }
        return "(open)";
    };

    door.arm();
    const std::string first = open();
    EXPECT_EQ(first, "O servidor do banco de dados 127.0.0.1/" + door.port() + ":" + settings.path +
                         " não respondeu à conexão em 2 s: tentativa abandonada");
    server.thaw();
    EXPECT_EQ(open(), first);
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(open(), "(open)");
    connection.close();
    database.reset();
}

}  // namespace
}  // namespace corvexa::db
