/*
 * Keeps challenges and entries in PostgreSQL. Each public operation hands a lambda to `with`,
 * which lends it a pooled connection; the lambda sends its SQL through `run`, and a failed
 * statement throws StoreError out of Result's constructor. Writes stand in a Transaction, so
 * leaving early by return or exception undoes them. The constructor brings the schema up to date
 * before any other method can be called.
 */
#include "board/postgres_store.h"

#include <libpq-fe.h>

#include <vector>

#include "board/connection_pool.h"
#include "board/migrations.h"

namespace board {

namespace {

struct Conn {
    PGconn* pg = nullptr;
    ~Conn() { PQfinish(pg); }
};

// The result of one statement; throws for a failed one.
class Result {
public:
    // A null result, as when memory runs out, reads as a fatal error with an empty message, so the
    // connection's message is used. The destructor does not run when a constructor throws, so the
    // result is cleared here, after its message has been copied.
    Result(PGconn* pg, PGresult* r) : r_(r) {
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQresultErrorMessage(r);
            PQclear(r);
            r_ = nullptr;
            throw StoreError("PostgreSQL: " + (message.empty() ? std::string(PQerrorMessage(pg)) : message));
        }
    }
    Result(const Result&) = delete;
    ~Result() { PQclear(r_); }
    int rows() const { return PQntuples(r_); }
    std::string text(int row, int col) const { return std::string(PQgetvalue(r_, row, col), PQgetlength(r_, row, col)); }
    // A NULL column reads as an empty string, on which stoll throws; hence the COALESCE in
    // `version`.
    std::int64_t integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
    // Only for statements that report a row count, such as UPDATE: for others the text is empty
    // and stoll throws.
    std::int64_t changed() const { return std::stoll(PQcmdTuples(r_)); }

private:
    PGresult* r_;
};

// Parameters, all sent as text except those marked binary (a recording's bytes).
struct Params {
    // Both vectors grow together: index i describes parameter $i+1.
    std::vector<std::string> values;
    std::vector<int> binary;
    Params& add(std::string v, bool isBinary = false) {
        values.push_back(std::move(v));
        binary.push_back(isBinary ? 1 : 0);
        return *this;
    }
    Params& add(std::int64_t v) { return add(std::to_string(v)); }
};

// The pointers refer to the strings in `p`, which outlive the call. Types are left to the server
// to infer. libpq uses the lengths for binary parameters only; a text one ends at its first NUL.
Result run(PGconn* pg, const char* sql, const Params& p = {}, bool binaryResult = false) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const std::string& v : p.values) {
        values.push_back(v.data());
        lengths.push_back(int(v.size()));
    }
    return Result(pg, PQexecParams(pg, sql, int(values.size()), nullptr, values.data(), lengths.data(), p.binary.data(),
                                   binaryResult ? 1 : 0));
}

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(PGconn* pg) : pg_(pg) { run(pg, "BEGIN"); }
    ~Transaction() {
        // The outcome of the rollback is ignored, as a destructor running during an exception must
        // not throw another.
        if (!done_) PQclear(PQexec(pg_, "ROLLBACK"));
    }
    void commit() {
        run(pg_, "COMMIT");
        // Set only after COMMIT succeeded; if it throws, the destructor still sends ROLLBACK.
        done_ = true;
    }

private:
    PGconn* pg_;
    bool done_ = false;
};

// Relies on the column order id, name, score, level, how, at, hash, which the SELECTs in `best`
// and `entry` must keep. The recording stays empty here.
Entry entryFrom(const Result& r, int row) {
    Entry e;
    e.id = r.integer(row, 0);
    e.name = r.text(row, 1);
    e.score = long(r.integer(row, 2));
    e.level = int(r.integer(row, 3));
    e.how = r.text(row, 4);
    e.at = r.integer(row, 5);
    e.hash = r.text(row, 6);
    return e;
}

class PostgresStore final : public Store {
public:
    explicit PostgresStore(std::string url) : url_(std::move(url)), pool_([this] { return open(); }) {
        auto c = pool_.take();
        migrate(c->pg);
    }

    // A challenge's writes do not wait for the disk: one lost when the database's machine stops
    // only makes its player take a new one. An entry's do (the database's own synchronous_commit).
    void addChallenge(const Challenge& ch) override {
        with([&](PGconn* pg) {
            Transaction t(pg);
            // SET LOCAL ends with the transaction, so the connection returns to the pool with its
            // usual setting. That is why a single INSERT has a transaction around it.
            run(pg, "SET LOCAL synchronous_commit = off");
            run(pg, "INSERT INTO challenges (id, clock, expires_at, used) VALUES ($1, $2, $3, 0)",
                Params().add(ch.id).add(ch.clock).add(ch.expiresAt));
            t.commit();
        });
    }
    std::optional<Challenge> challenge(const std::string& id) override {
        std::optional<Challenge> out;
        with([&](PGconn* pg) {
            const Result r = run(pg, "SELECT clock, expires_at, used FROM challenges WHERE id = $1", Params().add(id));
            if (r.rows() == 1) out = Challenge{id, r.text(0, 0), r.integer(0, 1), r.integer(0, 2) != 0};
        });
        return out;
    }
    bool useChallenge(const std::string& id) override {
        bool used = false;
        with([&](PGconn* pg) {
            Transaction t(pg);
            run(pg, "SET LOCAL synchronous_commit = off");
            // The condition and the change are one statement, so of two calls with the same id
            // only one changes the row and gets true. An unknown id also gives false.
            used = run(pg, "UPDATE challenges SET used = 1 WHERE id = $1 AND used = 0", Params().add(id)).changed() == 1;
            t.commit();
        });
        return used;
    }
    std::optional<std::int64_t> addEntry(const std::string& challengeId, const Entry& e) override {
        std::optional<std::int64_t> id;
        with([&](PGconn* pg) {
            Transaction t(pg);
            // Using the challenge and storing the entry commit together: if the INSERT fails, the
            // challenge stays unused. A used or unknown challenge leaves `id` empty.
            if (run(pg, "UPDATE challenges SET used = 1 WHERE id = $1 AND used = 0", Params().add(challengeId)).changed() != 1)
                return;
            const Result r = run(pg,
                                 "INSERT INTO entries (challenge, name, score, level, how, at, hash, recording)"
                                 " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
                                 Params().add(challengeId).add(e.name).add(std::int64_t(e.score)).add(std::int64_t(e.level))
                                     .add(e.how).add(e.at).add(e.hash).add(e.recording, true));
            id = r.integer(0, 0);
            t.commit();
        });
        return id;
    }
    std::vector<Entry> best(int limit, int offset) override {
        std::vector<Entry> out;
        with([&](PGconn* pg) {
            const Result r = run(pg, "SELECT id, name, score, level, how, at, hash FROM entries ORDER BY score DESC, id ASC"
                                     " LIMIT $1 OFFSET $2",
                                 Params().add(std::int64_t(limit)).add(std::int64_t(offset)));
            for (int i = 0; i < r.rows(); ++i) out.push_back(entryFrom(r, i));
        });
        return out;
    }
    std::optional<Entry> entry(std::int64_t id) override {
        std::optional<Entry> out;
        with([&](PGconn* pg) {
            const Result r = run(pg, "SELECT id, name, score, level, how, at, hash, encode(recording, 'base64') FROM entries WHERE id = $1",
                                 Params().add(id));
            if (r.rows() != 1) return;
            out = entryFrom(r, 0);
            out->recording = fromBase64(r.text(0, 7));
        });
        return out;
    }
    // Counts the entries placed before this one, with the same tie rule as `best`: the lower id
    // first. With scores 90, 80, 80 for ids 1, 2, 3, entry 3 has two before it and gets rank 3.
    std::int64_t rank(std::int64_t id, long score) override {
        std::int64_t out = 0;
        with([&](PGconn* pg) {
            out = run(pg, "SELECT COUNT(*) FROM entries WHERE score > $1 OR (score = $1 AND id < $2)",
                      Params().add(std::int64_t(score)).add(id)).integer(0, 0) + 1;
        });
        return out;
    }
    std::int64_t count() override {
        std::int64_t out = 0;
        with([&](PGconn* pg) { out = run(pg, "SELECT COUNT(*) FROM entries").integer(0, 0); });
        return out;
    }
    int schemaVersion() override {
        int out = 0;
        with([&](PGconn* pg) { out = version(pg); });
        return out;
    }

private:
    std::unique_ptr<Conn> open() {
        auto c = std::make_unique<Conn>();
        c->pg = PQconnectdb(url_.c_str());
        // libpq hands back a connection object even when connecting failed; `c` already owns it,
        // so the throw closes it.
        if (PQstatus(c->pg) != CONNECTION_OK) throw StoreError("PostgreSQL: " + std::string(PQerrorMessage(c->pg)));
        PQclear(PQexec(c->pg, "SET client_min_messages = WARNING"));
        return c;
    }
    // Runs `work` on a pooled connection; a connection that is no longer good is not given back.
    template <typename Work>
    void with(Work&& work) {
        auto c = pool_.take();
        try {
            work(c->pg);
        } catch (...) {
            // The lambda's Transaction has been destroyed by now and its ROLLBACK sent, so after
            // an ordinary SQL error the connection is idle again and can be kept. One still inside
            // a transaction must not reach the next user.
            if (PQstatus(c->pg) != CONNECTION_OK || PQtransactionStatus(c->pg) != PQTRANS_IDLE) c.broken();
            throw;
        }
    }
    static int version(PGconn* pg) {
        return int(run(pg, "SELECT COALESCE(MAX(version), 0) FROM schema_version").integer(0, 0));
    }
    static void migrate(PGconn* pg) {
        Transaction t(pg);
        // Servers starting at once take their turns; the first brings the schema up to date.
        run(pg, "SELECT pg_advisory_xact_lock(1819047265)");
        run(pg, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        for (const Migration& m : migrations()) {
            // The version is read again for each migration, so the list must ascend: with 3 placed
            // before 2, the 2 would be skipped.
            if (version(pg) >= m.version) continue;
            // PQexec accepts several statements in one string, which PQexecParams does not. The
            // temporary Result throws if they fail, and the whole run of migrations rolls back.
            Result(pg, PQexec(pg, std::string(m.postgres).c_str()));
            run(pg, "INSERT INTO schema_version (version) VALUES ($1)", Params().add(std::int64_t(m.version)));
        }
        t.commit();
    }
    static std::string fromBase64(const std::string& text) {
        static constexpr std::string_view Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        unsigned bits = 0;
        int count = 0;
        for (char ch : text) {
            const std::size_t v = Digits.find(ch);
            if (v == std::string_view::npos) continue;  // line breaks and padding
            // Each digit adds six bits, and a byte leaves once eight are waiting. For "TWE=", T
            // and W (19, 22) make 1238, whose upper eight of twelve bits are 77, `M`; E (4)
            // completes 97, `a`, and the last two bits are dropped.
            bits = (bits << 6) | unsigned(v);
            count += 6;
            if (count >= 8) {
                count -= 8;
                out += char((bits >> count) & 0xFF);
            }
        }
        return out;
    }

    // Declared before the pool, whose connections are opened from it.
    std::string url_;
    ConnectionPool<Conn> pool_;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url) { return std::make_unique<PostgresStore>(url); }

}  // namespace board
