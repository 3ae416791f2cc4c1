// The board on HTTP (cpp-httplib): the routes of docs/BOARD.md over a BoardService, one log line
// per request, 429 for an address over its rate, 413 for a body over the bound.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "board/board_service.h"

namespace board {

struct ServerSettings {
    int rateLimit = 20;       // requests a second per address; 0: no limit
    int threads = 0;          // 0: one per processor
    std::string pageDir;      // the browser build to serve at /play/, or empty
    std::ostream* log = nullptr;  // where the request lines go
};

class HttpServer {
public:
    HttpServer(BoardService& service, ServerSettings settings);
    ~HttpServer();

    // Binds to host:port (port 0: any free one); gives the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); the requests under way finish first.
    void serve();
    // May be called from any thread once running() (or from a signal's thread at any time).
    void stop();
    bool running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace board
