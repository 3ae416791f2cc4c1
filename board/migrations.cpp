/*
 * Keeps the schema as a constant table of steps in rising version order, each written once for
 * SQLite and once for PostgreSQL.
 */
#include "board/migrations.h"

namespace board {

namespace {

// UNIQUE on challenge lets the database itself hold a challenge to one entry, even between two
// servers. PostgreSQL's INTEGER has 32 bits, so scores and times are BIGINT there, while SQLite's
// INTEGER holds 64.
constexpr Migration Steps[] = {
    {1,
     "CREATE TABLE challenges (id TEXT PRIMARY KEY, clock TEXT NOT NULL, expires_at INTEGER NOT NULL,"
     " used INTEGER NOT NULL DEFAULT 0);"
     "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, challenge TEXT NOT NULL UNIQUE REFERENCES challenges(id),"
     " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL, how TEXT NOT NULL, at INTEGER NOT NULL,"
     " hash TEXT NOT NULL, recording BLOB NOT NULL)",
     "CREATE TABLE challenges (id TEXT PRIMARY KEY, clock TEXT NOT NULL, expires_at BIGINT NOT NULL,"
     " used INTEGER NOT NULL DEFAULT 0);"
     "CREATE TABLE entries (id BIGSERIAL PRIMARY KEY, challenge TEXT NOT NULL UNIQUE REFERENCES challenges(id),"
     " name TEXT NOT NULL, score BIGINT NOT NULL, level INTEGER NOT NULL, how TEXT NOT NULL, at BIGINT NOT NULL,"
     " hash TEXT NOT NULL, recording BYTEA NOT NULL)"},
    // The board's order, read at every page and every rank.
    {2, "CREATE INDEX entries_order ON entries (score DESC, id ASC)",
     "CREATE INDEX entries_order ON entries (score DESC, id ASC)"},
};

}  // namespace

// The span points at static data and stays valid throughout.
std::span<const Migration> migrations() { return Steps; }

}  // namespace board
