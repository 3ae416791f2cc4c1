#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <mutex>

#include "board/connection_pool.h"
#include "board/group_commit.h"
#include "board/migrations.h"
#include "board/wal_checkpoints.h"

namespace board {

namespace {

struct Db {
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close_v2(db); }
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StoreError("SQLite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// One prepared statement with its parameters bound in order; steps row by row.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &s_, nullptr) != SQLITE_OK) fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement& text(const std::string& v) { return check(sqlite3_bind_text(s_, ++n_, v.data(), int(v.size()), SQLITE_TRANSIENT)); }
    Statement& blob(const std::string& v) { return check(sqlite3_bind_blob(s_, ++n_, v.data(), int(v.size()), SQLITE_TRANSIENT)); }
    Statement& integer(std::int64_t v) { return check(sqlite3_bind_int64(s_, ++n_, v)); }
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, "step");
        return false;
    }
    std::int64_t integerAt(int i) { return sqlite3_column_int64(s_, i); }
    std::string textAt(int i) {
        const void* p = sqlite3_column_blob(s_, i);
        return p ? std::string(static_cast<const char*>(p), sqlite3_column_bytes(s_, i)) : std::string();
    }

private:
    Statement& check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind");
        return *this;
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    int n_ = 0;
};

void execute(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "error";
        sqlite3_free(error);
        throw StoreError("SQLite: " + message);
    }
}

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { execute(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        execute(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// Commits on this connection wait for the disk while it lasts (synchronous FULL; NORMAL else,
// which in WAL mode survives the program's crash but not the machine's).
class Durably {
public:
    explicit Durably(sqlite3* db) : db_(db) { execute(db, "PRAGMA synchronous = FULL"); }
    ~Durably() { sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_;
};

Entry entryFrom(Statement& s, bool withRecording) {
    Entry e;
    e.id = s.integerAt(0);
    e.name = s.textAt(1);
    e.score = long(s.integerAt(2));
    e.level = int(s.integerAt(3));
    e.how = s.textAt(4);
    e.at = s.integerAt(5);
    e.hash = s.textAt(6);
    if (withRecording) e.recording = s.textAt(7);
    return e;
}

class SqliteStore final : public Store {
public:
    explicit SqliteStore(std::string file)
        : file_(std::move(file)), pool_([this] { return open(); }),
          entries_([this](const std::vector<NewEntry*>& jobs) { storeEntries(jobs); }),
          checkpoints_([this] {
              auto c = pool_.take();
              sqlite3_wal_checkpoint_v2(c->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
          }) {
        auto c = pool_.take();
        migrate(c->db);
    }

    void addChallenge(const Challenge& ch) override {
        auto c = pool_.take();
        std::lock_guard writing(writing_);
        Statement(c->db, "INSERT INTO challenges (id, clock, expires_at, used) VALUES (?, ?, ?, 0)")
            .text(ch.id).text(ch.clock).integer(ch.expiresAt).step();
    }
    std::optional<Challenge> challenge(const std::string& id) override {
        auto c = pool_.take();
        Statement s(c->db, "SELECT clock, expires_at, used FROM challenges WHERE id = ?");
        s.text(id);
        if (!s.step()) return std::nullopt;
        return Challenge{id, s.textAt(0), s.integerAt(1), s.integerAt(2) != 0};
    }
    bool useChallenge(const std::string& id) override {
        auto c = pool_.take();
        std::lock_guard writing(writing_);
        Statement(c->db, "UPDATE challenges SET used = 1 WHERE id = ? AND used = 0").text(id).step();
        return sqlite3_changes(c->db) == 1;
    }
    std::optional<std::int64_t> addEntry(const std::string& challengeId, const Entry& e) override {
        NewEntry job{&challengeId, &e, std::nullopt};
        entries_.run(job);
        return job.id;
    }
    std::vector<Entry> best(int limit, int offset) override {
        auto c = pool_.take();
        Statement s(c->db, "SELECT id, name, score, level, how, at, hash FROM entries ORDER BY score DESC, id ASC LIMIT ? OFFSET ?");
        s.integer(limit).integer(offset);
        std::vector<Entry> out;
        while (s.step()) out.push_back(entryFrom(s, false));
        return out;
    }
    std::optional<Entry> entry(std::int64_t id) override {
        auto c = pool_.take();
        Statement s(c->db, "SELECT id, name, score, level, how, at, hash, recording FROM entries WHERE id = ?");
        s.integer(id);
        if (!s.step()) return std::nullopt;
        return entryFrom(s, true);
    }
    std::int64_t rank(std::int64_t id, long score) override {
        auto c = pool_.take();
        Statement s(c->db, "SELECT COUNT(*) FROM entries WHERE score > ? OR (score = ? AND id < ?)");
        s.integer(score).integer(score).integer(id).step();
        return s.integerAt(0) + 1;
    }
    std::int64_t count() override {
        auto c = pool_.take();
        Statement s(c->db, "SELECT COUNT(*) FROM entries");
        s.step();
        return s.integerAt(0);
    }
    int schemaVersion() override {
        auto c = pool_.take();
        return version(c->db);
    }

private:
    struct NewEntry {
        const std::string* challenge;
        const Entry* entry;
        std::optional<std::int64_t> id;  // nothing: the challenge was used already
    };
    // The entries of one group commit, each using its challenge and stored in one transaction.
    void storeEntries(const std::vector<NewEntry*>& jobs) {
        auto c = pool_.take();
        // An entry once answered for is on the disk, whatever happens to the machine after: its
        // commit waits for the log to be synced. Challenges need not wait so.
        std::lock_guard writing(writing_);
        Durably durably(c->db);
        Transaction t(c->db);
        for (NewEntry* job : jobs) {
            job->id.reset();
            Statement(c->db, "UPDATE challenges SET used = 1 WHERE id = ? AND used = 0").text(*job->challenge).step();
            if (sqlite3_changes(c->db) != 1) continue;
            const Entry& e = *job->entry;
            Statement(c->db, "INSERT INTO entries (challenge, name, score, level, how, at, hash, recording)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .text(*job->challenge).text(e.name).integer(e.score).integer(e.level).text(e.how).integer(e.at)
                .text(e.hash).blob(e.recording).step();
            job->id = sqlite3_last_insert_rowid(c->db);
        }
        t.commit();
    }

    std::unique_ptr<Db> open() {
        auto d = std::make_unique<Db>();
        if (sqlite3_open_v2(file_.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail(d->db, "cannot open " + file_);
        sqlite3_busy_timeout(d->db, 10'000);
        execute(d->db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
        checkpoints_.watch(d->db);
        return d;
    }
    static int version(sqlite3* db) {
        Statement s(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        s.step();
        return int(s.integerAt(0));
    }
    static void migrate(sqlite3* db) {
        execute(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        for (const Migration& m : migrations()) {
            Transaction t(db);  // IMMEDIATE: a second server starting at once waits here
            if (version(db) >= m.version) continue;
            execute(db, std::string(m.sqlite));
            Statement(db, "INSERT INTO schema_version (version) VALUES (?)").integer(m.version).step();
            t.commit();
        }
    }

    std::string file_;
    ConnectionPool<Db> pool_;
    // SQLite has one writer at a time. The writers of this server take turns here, where a turn
    // begins the moment the last one ends, rather than at SQLite's lock, where a writer that finds
    // it taken sleeps and looks again (1, 2, 5, 10 ms and longer) and so waits past its turn.
    std::mutex writing_;
    GroupCommit<NewEntry> entries_;
    WalCheckpoints checkpoints_;  // after the pool: its thread ends before the connections close
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& file) { return std::make_unique<SqliteStore>(file); }

}  // namespace board
