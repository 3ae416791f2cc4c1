/*
 * Picks the store by the prefix of `where`: either PostgreSQL URL scheme, otherwise an SQLite file
 * name.
 */
#include "board/postgres_store.h"
#include "board/sqlite_store.h"
#include "board/store.h"

namespace board {

std::unique_ptr<Store> openStore(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) return openPostgresStore(where);
    return openSqliteStore(where);
}

}  // namespace board
