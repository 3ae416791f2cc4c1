// Many submitters at once, in one server and against the real lullaway-board program: no entry is
// lost, the board orders them as the score file would (the best first, ties by the earlier
// entry), and a server stopped by SIGTERM or killed in the middle of submissions leaves only whole
// entries behind.
#include <gtest/gtest.h>


#include <algorithm>
#include <mutex>

#include "board/board_service.h"
#include "board_fixture.h"
#include "board_process.h"

namespace {

using boardtest::BoardFixture;
using boardtest::recordedGame;
using nlohmann::json;

class Concurrency : public BoardFixture {};

// Entries in id order, sorted as the score file's merge does: by score, ties keeping their order.
std::vector<board::Entry> scoreFileOrder(std::vector<board::Entry> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    return entries;
}

TEST_P(Concurrency, ManySubmittersLoseNoEntryAndRankAsTheScoreFileOrders) {
    constexpr int Threads = 8, Each = 5;
    for (int won = 0; won < 4; ++won) recordedGame(won);  // made before the clock starts
    std::mutex mutex;
    std::vector<long> ids;
    std::vector<std::thread> submitters;
    for (int t = 0; t < Threads; ++t) {
        submitters.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i) {
                const auto reply = submit({{"challenge", challenge()}, {"name", "P" + std::to_string(t)},
                                           {"recording", recordedGame((t + i) % 4)}});
                std::lock_guard lock(mutex);
                EXPECT_EQ(reply.status, 201) << reply.body.dump();
                if (reply.status == 201) ids.push_back(reply.body["id"].get<long>());
            }
        });
    }
    for (std::thread& s : submitters) s.join();
    ASSERT_EQ(ids.size(), std::size_t(Threads * Each));
    const std::vector<board::Entry> stored = store_->best(100, 0);
    ASSERT_EQ(stored.size(), ids.size());
    const std::vector<board::Entry> expected = scoreFileOrder(stored);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].id, expected[i].id) << i;
        EXPECT_EQ(store_->rank(stored[i].id, stored[i].score), std::int64_t(i + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, Concurrency,
                         testing::Values(boardtest::StoreKind::Sqlite, boardtest::StoreKind::Postgres),
                         boardtest::storeKindName);

// --- The real program ---------------------------------------------------------------------------

class Stopping : public testing::TestWithParam<int> {
protected:
    testsupport::ScopedWorkDir dir_;
};

TEST_P(Stopping, AServerStoppedInTheMiddleOfSubmissionsLeavesOnlyWholeEntries) {
    const int signal = GetParam();
    constexpr int Submitters = 6, Each = 4;
    boardtest::BoardProcess server("board.sqlite", {}, "server.log");
    // Challenges first, and a game recorded at each one's clock.
    std::vector<std::pair<std::string, std::string>> games;
    for (int i = 0; i < Submitters * Each; ++i) {
        auto res = server.client().Post("/api/challenge", "", "application/json");
        ASSERT_TRUE(res && res->status == 200);
        const json c = json::parse(res->body);
        games.emplace_back(c["id"], recordedGame(i % 3, "Ann", c["clock"]));
    }
    std::atomic<int> stored{0}, replied{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < Submitters; ++t) {
        submitters.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i) {
                const auto& [id, recording] = games[t * Each + i];
                auto res = server.client().Post("/api/games", json{{"challenge", id}, {"name", "Ann"}, {"recording", recording}}.dump(),
                                                "application/json");
                if (res && res->status == 201) ++stored;
                if (res) ++replied;
            }
        });
    }
    for (int waited = 0; replied < 3 && waited < 30'000; ++waited) usleep(1000);  // at most 30 s
    const int status = server.end(signal);
    for (std::thread& s : submitters) s.join();
    if (signal == SIGTERM) {
        EXPECT_EQ(status, 0);
    }

    // Every entry on the board is whole: its recording is there, and hashes as stored.
    auto store = board::openStore("board.sqlite");
    const std::vector<board::Entry> entries = store->best(100, 0);
    EXPECT_GE(stored.load(), 3);
    EXPECT_GE(int(entries.size()), stored.load());
    if (signal == SIGTERM) {
        EXPECT_EQ(int(entries.size()), stored.load()) << "each game under way was finished and answered";
    }
    for (const board::Entry& e : entries) {
        const auto whole = store->entry(e.id);
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(board::sha256Hex(whole->recording), e.hash);
        EXPECT_FALSE(whole->recording.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, Stopping, testing::Values(SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int>& info) { return info.param == SIGTERM ? "Term" : "Kill"; });

}  // namespace
