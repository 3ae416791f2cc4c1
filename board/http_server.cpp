/*
 * Puts BoardService on HTTP: the constructor sets up the server's limits, handlers and routes, and
 * each route turns a request into a service call and its Answer into a response. A request first
 * meets the rate limiter, then its route; error answers without a body get a JSON one from the
 * error handler. The calls go in the order bind(), serve(), stop(). The handlers run on many
 * threads at once and share the Impl, whose log is guarded by a mutex of its own.
 */
#include "board/http_server.h"

#include <httplib.h>

#include <charconv>
#include <mutex>
#include <ostream>
#include <thread>

#include "board/board_page.h"
#include "board/rate_limiter.h"

namespace board {

namespace {

// A query parameter as a whole number within bounds, or `fallback` when absent; nothing when wrong.
std::optional<long> parameter(const httplib::Request& req, const char* name, long fallback, long lowest, long highest) {
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number: "10x", "+10" and an empty value are refused, and so is a
    // number too large for a long.
    if (error != std::errc() || end != text.data() + text.size() || v < lowest || v > highest) return std::nullopt;
    return v;
}

void answer(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    res.set_content(a.body, "application/json");
}

}  // namespace

// Lives on the heap, so the reference the handlers capture stays good. settings must be declared
// before limiter, which is built from it.
struct HttpServer::Impl {
    BoardService& service;
    ServerSettings settings;
    RateLimiter limiter;
    httplib::Server server;
    std::mutex logMutex;
    std::atomic<bool> stopped{false};

    Impl(BoardService& s, ServerSettings st) : service(s), settings(std::move(st)), limiter(settings.rateLimit) {}
};

HttpServer::HttpServer(BoardService& service, ServerSettings settings)
    : impl_(std::make_unique<Impl>(service, std::move(settings))) {
    Impl& m = *impl_;
    httplib::Server& svr = m.server;
    // A kept-alive connection holds its thread while it lasts, so there are threads for many
    // connections; the verifiers, not these threads, bound the work done at once.
    const int threads = m.settings.threads > 0 ? m.settings.threads : int(std::max(64u, 8 * std::thread::hardware_concurrency()));
    // httplib owns the pool it gets here. Without a setting there are 8 threads per processor but
    // at least 64: 4 processors give 64, 16 give 128.
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    svr.set_payload_max_length(service.limits().maxBodyBytes);
    // An idle connection gives its thread back after two seconds.
    svr.set_keep_alive_timeout(2);
    svr.set_keep_alive_max_count(10'000);
    svr.set_tcp_nodelay(true);  // an answer goes out whole at once, not after the client's delayed ack
    // A page served elsewhere and told the board's address (?board=) reads the answers too: the
    // board keeps no cookies and no logins, so a stranger's page gains nothing a player has. The
    // page posts its bodies as text/plain, which needs no preflight.
    svr.set_default_headers({{"Access-Control-Allow-Origin", "*"}});

    // Runs ahead of routing, so the files under /play count towards an address's rate too.
    svr.set_pre_routing_handler([&m](const httplib::Request& req, httplib::Response& res) {
        if (m.limiter.allow(req.remote_addr, steadyNanos())) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 429;
        res.set_content(errorBody("too-many-requests", "slow down: too many requests from this address"), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
    svr.set_logger([&m](const httplib::Request& req, const httplib::Response& res) {
        if (m.settings.log == nullptr) return;
        // Worker threads log at the same time; the lock keeps each line whole.
        std::lock_guard lock(m.logMutex);
        *m.settings.log << req.remote_addr << " " << req.method << " " << req.path << " " << res.status << " "
                        << res.body.size() << "\n" << std::flush;
    });
    svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib also comes here for error answers a route has already written; those keep their
        // own body.
        if (!res.body.empty()) return;
        const char* code = res.status == 413 ? "too-large" : res.status == 404 ? "not-found" : res.status == 400 ? "bad-request" : "error";
        res.set_content(errorBody(code, res.status == 413 ? "the request is larger than the board takes" : "the request cannot be taken (a POST needs a Content-Length)"), "application/json");
    });
    svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
        // Stays as the message when what was thrown is not a std::exception.
        std::string what = "internal error";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            what = x.what();
        } catch (...) {
        }
        res.status = 500;
        res.set_content(errorBody("server-error", what), "application/json");
    });

    svr.Post("/api/challenge", [&m](const httplib::Request&, httplib::Response& res) { answer(res, m.service.challenge()); });
    svr.Post("/api/games", [&m](const httplib::Request& req, httplib::Response& res) { answer(res, m.service.submit(req.body)); });
    svr.Get("/api/scores", [&m](const httplib::Request& req, httplib::Response& res) {
        const auto limit = parameter(req, "limit", 10, 1, 100);
        // The upper bound keeps the offset within a 32-bit int for the casts below.
        const auto offset = parameter(req, "offset", 0, 0, 1'000'000'000);
        if (!limit || !offset) return answer(res, {400, errorBody("bad-request", "limit is 1 to 100, offset 0 or more")});
        answer(res, m.service.scores(int(*limit), int(*offset)));
    });
    // At most 18 digits, so the id fits in 64 bits and stoll cannot overflow; a longer number
    // matches no route and ends as 404.
    svr.Get(R"(/api/games/(\d{1,18}))", [&m](const httplib::Request& req, httplib::Response& res) {
        answer(res, m.service.game(std::stoll(req.matches[1])));
    });
    // The id is not looked up here, so an unknown game still gets the page, and the page's own
    // fetch meets the 404.
    svr.Get(R"(/games/(\d{1,18}))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(replayPage(std::stoll(req.matches[1])), "text/html; charset=utf-8");
    });
    // A wrong offset shows the first page instead of an error. Ranks start at 1, hence offset + 1;
    // with 100 entries a page, offset 0 is served from memory and later pages from the store.
    svr.Get("/", [&m](const httplib::Request& req, httplib::Response& res) {
        const long offset = parameter(req, "offset", 0, 0, 1'000'000'000).value_or(0);
        res.set_content(boardPage(m.service.best(100, int(offset)), offset + 1), "text/html; charset=utf-8");
    });
    if (!m.settings.pageDir.empty()) svr.set_mount_point("/play", m.settings.pageDir);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
    if (port == 0) return impl_->server.bind_to_any_port(host);
    return impl_->server.bind_to_port(host, port) ? port : -1;
}

// Needs a successful bind() first. After an earlier stop() it returns at once.
void HttpServer::serve() {
    if (!impl_->stopped) impl_->server.listen_after_bind();
}

bool HttpServer::running() const { return impl_->server.is_running(); }

void HttpServer::stop() {
    // Set first, because httplib's stop does nothing to a server that is not yet running; a later
    // serve() sees this flag instead. Submissions are refused next, so those arriving during the
    // shutdown get 503.
    impl_->stopped = true;
    impl_->service.refuseNewSubmissions();
    impl_->server.stop();
}

}  // namespace board
