/*
 * Shared setup for the feed tests: a JSON comparison that keeps member order and number spelling,
 * and FeedTest. FeedTest gives each test a cleared ERP database, the standin() server and the
 * FeedContext and FeedTools that runFeed and runFeeds take. The database is built once per suite
 * and held in a static pointer. SetUp clears its tables and opens a fresh connection before the
 * query and Consultas built on it. Tests insert rows with run, send feeds, then read
 * standin().requests() and the MemoryLog.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LogSink.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feeds/FeedContext.h"
#include "feeds/Feeds.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"
#include "tests/support/JsonTree.h"
#include "tests/support/StandinTest.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::feeds::testing {

using corvexa::testing::JsonValue;

// The compact text of a parsed document, numbers as they were written: two
// documents compare equal when they have the same members in the same order
// and the same values written the same way.
inline std::string canonical(const JsonValue& v) {
    switch (v.kind) {
        case JsonValue::Kind::Object: {
            std::string out = "{";
            for (const auto& [key, member] : v.members) {
                // out starts as "{", so a size above 1 means a member was already written and a
                // comma goes first.
                if (out.size() > 1)
                    out += ',';
                out += '"' + key + "\":" + canonical(member);
            }
            return out + '}';
        }
        case JsonValue::Kind::Array: {
            std::string out = "[";
            for (const auto& item : v.items) {
                if (out.size() > 1)
                    out += ',';
                out += canonical(item);
            }
            return out + ']';
        }
        case JsonValue::Kind::String:
            // Strings are re-quoted from their parsed text; every other value keeps the text it
            // was parsed from, so 70 and 70.0 compare unequal.
            return '"' + v.text + '"';
        default:
            return v.text;
    }
}

inline void expectSameJson(const std::string& body, const std::string& expected) {
    // Both sides go through the same parser and printer, so whitespace may differ; on failure the
    // actual body is printed.
    EXPECT_EQ(canonical(corvexa::testing::parseJson(body)),
              canonical(corvexa::testing::parseJson(expected)))
        << body;
}

// A fresh ERP database per suite and a fresh HTTPS stand-in per test; the
// feeds run over a window of June 2026 on 15 June 2026.
class FeedTest : public net::testing::StandinTest {
protected:
    // The default CNPJ, which path() uses as the first path segment.
    static constexpr const char* kCnpj = "12345678000199";

    static void SetUpTestSuite() {
        // Named after the suite, so each suite gets its own database.
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_suite()->name();
        database = new corvexa::testing::TestDatabase("feeds_" + suite);
    }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }

    // The standin() server comes up first; clearing the tables keeps rows from earlier tests of
    // the suite out.
    void SetUp() override {
        StandinTest::SetUp();
        database->clearErpTables();
        // The query and Consultas take the connection by reference, so it is built first here and
        // released last in TearDown.
        connection =
            std::make_unique<db::Connection>(corvexa::testing::testClient(), database->settings());
        qryAux = std::make_unique<db::Query>(*connection);
        consultas =
            std::make_unique<metrics::Consultas>(*connection, clock, metrics::MetricOptions{});
    }

    void TearDown() override {
        consultas.reset();
        qryAux.reset();
        connection.reset();
        StandinTest::TearDown();
    }

    static void run(const std::string& sql) { database->execute(sql); }

    // The window is fixed at 1 to 30 June 2026; the three flags choose the groups runFeeds runs,
    // all on by default, and the address is standin()'s unless baseAddress is set.
    FeedContext context(bool pagarReceber = true, bool qualidade = true, bool vendasApp = true) {
        return FeedContext{DateTime::date(2026, 6, 1),
                           DateTime::date(2026, 6, 30),
                           cnpj,
                           baseAddress.value_or(standin().baseUrl()),
                           pagarReceber,
                           qualidade,
                           vendasApp,
                           caFile(),
                           {}};
    }
    FeedTools tools() { return FeedTools{*qryAux, *consultas, log, clock}; }

    void send(Feed feed) { runFeed(feed, context(), tools()); }

    // The one request this test made; fails the test when there is not one.
    standin::RecordedRequest onlyRequest() {
        const auto requests = standin().requests();
        EXPECT_EQ(requests.size(), 1u);
        // Returns an empty request when none was recorded, so callers read empty fields instead of
        // indexing an empty vector.
        return requests.empty() ? standin::RecordedRequest{} : requests.front();
    }

    // With the default CNPJ, path("api_compras.php") is "/12345678000199/api_compras.php".
    std::string path(const std::string& endpoint) const { return "/" + cnpj + "/" + endpoint; }

    // At least one row that every feed sends.
    static void oneRowPerFeed() {
        run("insert into cpagar values (1, null, 'D1', 'Aluguel', 10.00, '2026-06-10', null, "
            "'A')");
        run("insert into creceber values (1, null, null, 'R1', 'Venda', 20.00, 0, '2026-06-10', "
            "null, 'A')");
        run("insert into produto (codigo, descricao) values (1, 'Arroz')");
        run("insert into vendas_master values (1, '2026-06-05', '09:00:00', 40.00, 'F', 'S', 0, "
            "0, 0)");
        run("insert into vendas_detalhe values (1, 1, 2, 20.00, 0, 40.00, 15.00, 'F')");
        run("insert into produto_serial values (1, 1, 'SN1', 1, 'A', '2026-06-10')");
        run("insert into compra values (1, '2026-06-10', 'NF1', 'F', 90.00)");
        run("insert into forma_pagamento values (1, 'Dinheiro')");
        run("insert into vendas_fpg values (1, 1, 1, 'D', 40.00, 40.00, 'F')");
        run("insert into nfce_master values (1, '2026-06-05', 40.00, 'T')");
        run("insert into nfe_master values (1, '501', 'Cliente', '2026-06-10', 70.00, '2', 'N', "
            "0)");
    }

    // Shared by every test of a suite, from SetUpTestSuite to TearDownTestSuite.
    static inline corvexa::testing::TestDatabase* database = nullptr;
    // 15 June 2026, 10:00, inside the window.
    FixedClock clock{DateTime{2026, 6, 15, 10, 0, 0, 0}};
    MemoryLog log;
    // Tests may change it; path() and context() read it at call time.
    std::string cnpj = kCnpj;
    std::optional<std::string> baseAddress;  // the stand-in unless set
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::Query> qryAux;
    std::unique_ptr<metrics::Consultas> consultas;
};

}  // namespace corvexa::feeds::testing
