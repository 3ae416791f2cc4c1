// The top of the board kept in memory, on a clock the test moves: an entry this server stores
// shows at once when it belongs in the top, one that another server stores on the same database
// shows once the top has grown old and not before, and what lies beyond the top comes from the
// database. On SQLite and on the test's PostgreSQL.
#include <gtest/gtest.h>

#include "board/board_top.h"
#include "store_kinds.h"

namespace {

using boardtest::StoreKind;

class BoardTopTest : public boardtest::FreshStoreTest {
protected:
    void SetUp() override {
        FreshStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mine_ = board::openStore(where_);
        theirs_ = board::openStore(where_);  // another server on the same database
    }
    // Stores an entry through `store`; through this server's, the top hears of it.
    void add(board::Store& store, long score, board::BoardTop* top = nullptr) {
        const std::string id = "c" + std::to_string(++made_);
        store.addChallenge({id, "12:00:00.00", 99, false});
        board::Entry e;
        e.name = "p" + std::to_string(made_);
        e.score = score;
        e.how = "timeout";
        ASSERT_TRUE(store.addEntry(id, e).has_value());
        if (top != nullptr) top->stored(score);
    }
    static std::vector<long> scores(const std::vector<board::Entry>& entries) {
        std::vector<long> out;
        for (const board::Entry& e : entries) out.push_back(e.score);
        return out;
    }
    static std::vector<std::string> names(const std::vector<board::Entry>& entries) {
        std::vector<std::string> out;
        for (const board::Entry& e : entries) out.push_back(e.name);
        return out;
    }

    std::unique_ptr<board::Store> mine_, theirs_;
    std::int64_t now_ = 0;
    int made_ = 0;
};

TEST_P(BoardTopTest, ThisServersEntriesShowAtOnceAnothersWithinTheBound) {
    board::BoardTop top(*mine_, [this] { return now_; }, 3, 1000);
    for (long s : {50, 40, 30}) add(*mine_, s, &top);
    EXPECT_EQ(scores(top.best(3, 0)), (std::vector<long>{50, 40, 30}));

    // Mine, at the edge of a full top and past it: what the database says at once, ties behind.
    for (long s : {30, 20, 45, 60}) {
        add(*mine_, s, &top);
        EXPECT_EQ(names(top.best(3, 0)), names(mine_->best(3, 0))) << "after storing " << s;
    }
    EXPECT_EQ(scores(top.best(3, 0)), (std::vector<long>{60, 50, 45}));

    // Theirs: not yet, then once the top is as old as the bound.
    add(*theirs_, 100);
    now_ += 999;
    EXPECT_EQ(top.best(1, 0).front().score, 60);
    now_ += 1;
    EXPECT_EQ(top.best(1, 0).front().score, 100);

    // Beyond the top, and a page reaching past it, from the database; past the end, nothing.
    EXPECT_EQ(scores(top.best(3, 3)), (std::vector<long>{45, 40, 30}));
    EXPECT_EQ(scores(top.best(2, 2)), (std::vector<long>{50, 45}));
    EXPECT_TRUE(top.best(3, 50).empty());
}

TEST_P(BoardTopTest, AnAnswerIsMadeOnceForEachTopItWasMadeOf) {
    board::BoardTop top(*mine_, [this] { return now_; }, 3, 1000);
    int made = 0;
    const board::BoardTop::Render render = [&](const std::vector<board::Entry>& e) {
        ++made;
        std::string text;
        for (long s : scores(e)) text += std::to_string(s) + " ";
        return text;
    };
    for (long s : {50, 40, 30}) add(*mine_, s, &top);
    EXPECT_EQ(top.rendered(2, 0, render), "50 40 ");
    EXPECT_EQ(top.rendered(2, 0, render), "50 40 ");
    EXPECT_EQ(top.rendered(2, 1, render), "40 30 ") << "each page its own answer";
    EXPECT_EQ(made, 2);

    add(*mine_, 10, &top);  // behind a full top: the answers stand
    EXPECT_EQ(top.rendered(2, 0, render), "50 40 ");
    EXPECT_EQ(made, 2);
    add(*mine_, 45, &top);
    EXPECT_EQ(top.rendered(2, 0, render), "50 45 ");
    add(*theirs_, 99);
    now_ += 1000;
    EXPECT_EQ(top.rendered(2, 0, render), "99 50 ");
    EXPECT_EQ(top.rendered(2, 3, render), "40 30 ") << "beyond the top, from the database";
    EXPECT_EQ(made, 5);
}

INSTANTIATE_TEST_SUITE_P(Databases, BoardTopTest, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         boardtest::storeKindName);

}  // namespace
