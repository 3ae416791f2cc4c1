// The store, the same tests on SQLite and on a PostgreSQL that the test starts itself: the
// migrations, a challenge used once, the board's order and ranks, recordings kept byte for byte,
// writers at once.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "board/store.h"
#include "store_kinds.h"

namespace {

using boardtest::StoreKind;

class StoreTest : public boardtest::FreshStoreTest {};

// The id is left for the store to give. A test that needs other values changes the name and the
// score; the rest is the same in each entry.
board::Entry entry(const std::string& name, long score) {
    board::Entry e;
    e.name = name;
    e.score = score;
    e.level = 3;
    e.how = "timeout";
    e.at = 1000;
    e.hash = "h";
    // The length is given because the bytes include a zero, at which a plain literal would end
    // after 18 of the 28. 0xff and 0x80 are not valid UTF-8, so a store that treated recordings as
    // text would show it.
    e.recording = std::string("clock 12:00:00.00\n\0\xff\x80 bytes\n", 28);
    return e;
}

TEST_P(StoreTest, MigratesOnceAndAgainFindsNothingToDo) {
    const int version = board::openStore(where_)->schemaVersion();
    EXPECT_GE(version, 2);
    // This store stays open while the last line of the test opens another, so the data is read
    // back through a separate one.
    auto store = board::openStore(where_);  // a second server on the same database
    EXPECT_EQ(store->schemaVersion(), version);
    store->addChallenge({"c", "12:00:00.00", 5, false});
    EXPECT_EQ(board::openStore(where_)->challenge("c")->clock, "12:00:00.00") << "the data stays";
}

TEST_P(StoreTest, AChallengeTakesOneEntryOnly) {
    auto store = board::openStore(where_);
    store->addChallenge({"c1", "01:02:03.04", 99, false});
    const auto id = store->addEntry("c1", entry("Ann", 10));
    ASSERT_TRUE(id.has_value());
    // addEntry() uses up the challenge itself, so even an identical entry is refused the second
    // time. Neither this refusal nor that of an unknown challenge may leave a row behind, which
    // the count of 1 checks.
    EXPECT_FALSE(store->addEntry("c1", entry("Ann", 10)).has_value());
    EXPECT_FALSE(store->addEntry("unknown", entry("Bob", 10)).has_value());
    EXPECT_EQ(store->count(), 1);
    EXPECT_TRUE(store->challenge("c1")->used);
    store->addChallenge({"c2", "01:02:03.04", 99, false});
    // useChallenge() spends a challenge without storing an entry, and says true just for the call
    // that spent it.
    EXPECT_TRUE(store->useChallenge("c2"));
    EXPECT_FALSE(store->useChallenge("c2"));
    EXPECT_FALSE(store->addEntry("c2", entry("Ann", 10)).has_value()) << "a used challenge takes no entry";
}

TEST_P(StoreTest, TheBestFirstTiesByTheEarlierEntryAndRecordingsKeptWhole) {
    auto store = board::openStore(where_);
    const long scores[] = {50, 70, 50, 0, 70, 60};
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 6; ++i) {
        store->addChallenge({"c" + std::to_string(i), "00:00:00.00", 99, false});
        ids.push_back(*store->addEntry("c" + std::to_string(i), entry("p" + std::to_string(i), scores[i])));
    }
    std::vector<std::string> order;
    for (const board::Entry& e : store->best(10, 0)) order.push_back(e.name);
    // p1 and p4 both have 70 and p0 and p2 both 50; in each pair the one stored first leads.
    EXPECT_EQ(order, (std::vector<std::string>{"p1", "p4", "p5", "p0", "p2", "p3"}));
    // The arguments are how many and how many to skip: past p1 and p4 comes p5.
    EXPECT_EQ(store->best(2, 2).front().name, "p5");
    // Ranks count from 1: p4 stands behind p1 alone, and p2 behind p1, p4, p5 and p0.
    EXPECT_EQ(store->rank(ids[4], 70), 2);
    EXPECT_EQ(store->rank(ids[2], 50), 5);
    const auto e = store->entry(ids[3]);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->recording, entry("", 0).recording);
    EXPECT_EQ(e->name, "p3");
    EXPECT_FALSE(store->entry(9999).has_value());
}

// Writers at once are committed together on SQLite: each still gets its own entry's id, and of
// two writers with one challenge exactly one gets an entry.
TEST_P(StoreTest, WritersAtOnceGetTheirOwnEntriesAndAChallengeTakesOneOfThem) {
    auto store = board::openStore(where_);
    constexpr int Challenges = 8, Writers = 2 * Challenges;
    for (int i = 0; i < Challenges; ++i) store->addChallenge({"c" + std::to_string(i), "00:00:00.00", 99, false});
    // Sized beforehand, so each thread writes an element of its own and needs no lock; the results
    // are read after the joins.
    std::vector<std::optional<std::int64_t>> ids(Writers);
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&, w] { ids[w] = store->addEntry("c" + std::to_string(w % Challenges), entry("w" + std::to_string(w), w)); });
    for (std::thread& t : writers) t.join();
    std::set<std::int64_t> stored;
    for (int i = 0; i < Challenges; ++i) {
        // Writers i and i + 8 share challenge c<i>: for c3 they are 3 and 11. Unequal has_value()
        // means that one got an entry and the other did not.
        ASSERT_NE(ids[i].has_value(), ids[i + Challenges].has_value()) << "challenge c" << i;
        const int w = ids[i] ? i : i + Challenges;
        const auto e = store->entry(*ids[w]);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->name, "w" + std::to_string(w)) << "the id given is the writer's own entry";
        stored.insert(*ids[w]);
    }
    // Eight different ids show that no two winners were given the same entry, and the count shows
    // that the losers stored nothing.
    EXPECT_EQ(stored.size(), std::size_t(Challenges));
    EXPECT_EQ(store->count(), Challenges);
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         boardtest::storeKindName);

}  // namespace
