// A board server of the test's own on 127.0.0.1 (a free port), on SQLite or on the test's
// PostgreSQL, with its challenges fixed to one clock, a clock of seconds the test moves on, and
// verifiers started from the real lullaway-board-verifier.
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "board/http_server.h"
#include "board/verifier_pool.h"
#include "recorded_games.h"
#include "store_kinds.h"
#include "support/test_support.h"

namespace boardtest {

// Each test gets its own store, verifiers, service and server, built in that order because each
// later part uses the earlier ones. The server answers on its own thread while the test sends
// requests from the main one.
class BoardFixture : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        const std::string where = freshStoreLocation(GetParam());
        if (where.empty()) {
            // In CI a missing database fails the test, so that half of the runs cannot drop out
            // unnoticed; elsewhere it is skipped.
            if (std::getenv("CI")) FAIL() << PostgresServer::why();
            GTEST_SKIP() << PostgresServer::why();
        }
        start(where, board::Limits{}, 0);
    }
    void TearDown() override { stop(); }

    // May be called again within a test. The old server stops first, because its thread still
    // reaches the store and verifiers replaced here.
    void start(const std::string& where, board::Limits limits, int rateLimit) {
        stop();
        store_ = board::openStore(where);
        verifiers_ = std::make_unique<board::VerifierPool>(LULLAWAY_BOARD_VERIFIER, limits, 4);
        service_ = std::make_unique<board::BoardService>(
            *store_, limits, [this] { return now_.load(); },
            [this](std::string_view recording, std::string_view clock) { return verifiers_->verify(recording, clock); },
            [] { return std::string(TestClock); });
        server_ = std::make_unique<board::HttpServer>(*service_, board::ServerSettings{rateLimit, 8, "", nullptr});
        // Port 0 lets the system pick a free one. Binding before the thread starts means port_ is
        // known when start() returns.
        port_ = server_->bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->serve(); });
    }
    // Does nothing without a server, as after a skipped SetUp. Otherwise it waits until serving
    // has begun, so the stop cannot come too early, and joins the thread before the server it uses
    // is destroyed.
    void stop() {
        if (!server_) return;
        while (!server_->running()) std::this_thread::yield();
        server_->stop();
        thread_.join();
        server_.reset();
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        // A submitted game is replayed before its reply comes, which can outlast the library's
        // default timeout.
        c.set_read_timeout(60);
        return c;
    }
    // POST /api/challenge; its id.
    std::string challenge() {
        auto res = client().Post("/api/challenge", "", "application/json");
        EXPECT_TRUE(res && res->status == 200);
        return res ? nlohmann::json::parse(res->body)["id"].get<std::string>() : std::string();
    }
    // Status 0 means that no response came at all.
    struct Reply {
        int status = 0;
        nlohmann::json body;
    };
    Reply submit(const nlohmann::json& request) {
        auto res = client().Post("/api/games", request.dump(), "application/json");
        if (!res) return {};
        // With exceptions off, a body that is not JSON becomes a discarded value and the status
        // can still be checked.
        Reply r{res->status, nlohmann::json::parse(res->body, nullptr, false)};
        return r;
    }
    Reply get(const std::string& path) {
        auto res = client().Get(path);
        if (!res) return {};
        return {res->status, nlohmann::json::parse(res->body, nullptr, false)};
    }

    // Declared first and so destroyed last, after everything that may keep files in it.
    testsupport::ScopedWorkDir dir_;
    // Atomic because the test moves it on while server threads read it.
    std::atomic<std::int64_t> now_{1'800'000'000};
    std::unique_ptr<board::Store> store_;
    std::unique_ptr<board::VerifierPool> verifiers_;
    std::unique_ptr<board::BoardService> service_;
    std::unique_ptr<board::HttpServer> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace boardtest
