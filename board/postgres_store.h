// The board's store on PostgreSQL, through libpq: many board servers may share one database.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

namespace board {

// `url` is a postgresql:// connection URL, as libpq reads it.
std::unique_ptr<Store> openPostgresStore(const std::string& url);

}  // namespace board
