#pragma once

#include <gtest/gtest.h>

#include "tests/support/TestDatabase.h"

namespace corvexa::testing {

// One fresh ERP database for every test of a suite: created before the first
// test, dropped after the last. The suite names it (kDatabaseName) and may
// fill it with rows all its tests share (fillDatabase).
template <typename Suite>
class DatabaseSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        database = new TestDatabase(Suite::kDatabaseName);
        Suite::fillDatabase(*database);
    }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }
    static void fillDatabase(TestDatabase&) {}

protected:
    static inline TestDatabase* database = nullptr;
};

}  // namespace corvexa::testing
