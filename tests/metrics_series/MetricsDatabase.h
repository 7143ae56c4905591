#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string_view>

#include "db/Connection.h"
#include "db/Query.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::metrics {

// One ERP database per suite, read through the program's own read-only
// connection. Each test starts from empty tables and writes only the rows it
// reasons about; "now" is 15 June 2026 unless the test moves the clock.
class MetricsDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database = std::make_unique<testing::TestDatabase>("metrics_series");
        conexao = std::make_unique<db::Connection>(testing::testClient(), database->settings());
    }
    static void TearDownTestSuite() {
        conexao.reset();  // the database cannot be dropped while attached
        database.reset();
    }
    void SetUp() override {
        database->clearErpTables();
        relogio.set(DateTime{2026, 6, 15, 10, 0, 0, 0});
        qry = std::make_unique<db::Query>(*conexao);
        consultas = std::make_unique<Consultas>(*conexao, relogio, MetricOptions{});
    }
    void TearDown() override {
        consultas.reset();
        qry.reset();
    }

    static void rows(std::initializer_list<std::string_view> statements) {
        for (std::string_view sql : statements)
            database->execute(sql);
    }
    // The metrics of a build with these switches.
    void opcoes(bool sincVendas, bool sincNFe, bool qualidade = false) {
        consultas = std::make_unique<Consultas>(*conexao, relogio,
                                                MetricOptions{sincVendas, sincNFe, qualidade});
    }

    inline static std::unique_ptr<testing::TestDatabase> database;
    inline static std::unique_ptr<db::Connection> conexao;
    FixedClock relogio{DateTime{2026, 6, 15, 10, 0, 0, 0}};
    std::unique_ptr<db::Query> qry;
    std::unique_ptr<Consultas> consultas;
};

}  // namespace corvexa::metrics
