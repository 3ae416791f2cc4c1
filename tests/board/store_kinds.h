// The two databases the board's tests run on, as a test parameter.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "postgres_server.h"
#include "support/test_support.h"

namespace boardtest {

enum class StoreKind { Sqlite, Postgres };

inline std::string storeKindName(const testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "SQLite" : "PostgreSQL";
}

// A new, empty database: a file in the current folder, or a database on the test's own
// PostgreSQL; empty when PostgreSQL is not to be had.
inline std::string freshStoreLocation(StoreKind kind) {
    static int files = 0;
    if (kind == StoreKind::Sqlite) return "board" + std::to_string(++files) + ".sqlite";
    PostgresServer* server = PostgresServer::shared();
    return server ? server->freshDatabase() : std::string();
}

// A test on a fresh database of the parameter's kind, at `where_`, in a folder of its own.
// Without PostgreSQL it is skipped, and in CI failed.
class FreshStoreTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        where_ = freshStoreLocation(GetParam());
        if (where_.empty()) {
            if (std::getenv("CI")) FAIL() << PostgresServer::why();
            GTEST_SKIP() << PostgresServer::why();
        }
    }
    testsupport::ScopedWorkDir dir_;
    std::string where_;
};

}  // namespace boardtest
