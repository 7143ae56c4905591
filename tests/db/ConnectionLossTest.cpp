#include <gtest/gtest.h>

#include <functional>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/support/PrivateServer.h"

namespace corvexa::db {
namespace {

using testing::PrivateServer;
using testing::TestDatabase;

constexpr const char* kManyRows = "select a.rdb$relation_id from rdb$relations a, rdb$relations b";

// The server goes away while queries hold open cursors (one of them nested
// in the other, as the reports do): the next statement fails with the
// connection's own reason, every query lets go without touching the dead
// attachment, and once the server is back the next statement reconnects.
TEST(ConnectionLoss, OpenCursorsAreDroppedAndTheNextStatementReconnects) {
    struct Case {
        const char* what;
        std::function<void(PrivateServer&, TestDatabase&)> lose;
        bool restart;
    };
    const Case cases[] = {
        {"server killed", [](PrivateServer& s, TestDatabase&) { s.kill(); }, true},
        {"server stopped", [](PrivateServer& s, TestDatabase&) { s.stop(); }, true},
        {"attachment ended by the administrator",
         [](PrivateServer&, TestDatabase& db) {
             db.execute(
                 "delete from mon$attachments where mon$attachment_id <> current_connection");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateServer server;
        TestDatabase database(server.server(), "conn_loss", "WIN1252", false);
        Connection connection(testing::testClient(), database.settings());
        {
            Query outer(connection);
            Query inner(connection);
            Query another(connection);
            outer.setSql(kManyRows);
            outer.open();
            inner.setSql(kManyRows);
            inner.open();
            ASSERT_TRUE(outer.active() && inner.active());

            c.lose(server, database);

            const auto failure = testing::dbFailureOf([&] {
                another.setSql("select count(*) from rdb$database");
                another.open();
            });
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->kind(), DbError::Kind::ConnectionLost);
            const std::string error = failure->what();
            EXPECT_EQ(error.find("open cursor"), std::string::npos) << error;
            EXPECT_NE(error.find("connection"), std::string::npos) << error;
            // The cursors of the lost attachment: walking on fails or ends,
            // closing and reopening never crash.
            testing::dbErrorOf([&] {
                for (int i = 0; i < 100000 && !outer.eof(); ++i)
                    outer.next();
            });
            inner.close();
            const std::string reopen = testing::dbErrorOf([&] { outer.open(); });
            EXPECT_EQ(reopen.find("open cursor"), std::string::npos) << reopen;
        }
        if (c.restart)
            server.start();
        Query query(connection);
        query.setSql("select count(*) from rdb$database");
        query.open();
        EXPECT_EQ(query.field(0).asInteger(), 1);
    }
}

}  // namespace
}  // namespace corvexa::db
