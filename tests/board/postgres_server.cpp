/*
 * Starts a throwaway PostgreSQL server through shell commands at the first call of shared() and
 * hands out numbered databases on it. A start that fails leaves its reason in whyNot for why() to
 * return, and is not tried again. The folder in dir_ holds the data, the socket and the logs; a
 * dir_ that is not empty tells the destructor that there is a server to stop.
 */
#include "postgres_server.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace boardtest {

namespace {

std::string whyNot;

int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

PostgresServer* PostgresServer::shared() {
    static std::unique_ptr<PostgresServer> server;
    static std::once_flag once;
    std::call_once(once, [] {
        auto s = std::unique_ptr<PostgresServer>(new PostgresServer);
        if (s->start()) server = std::move(s);
    });
    return server.get();
}

const std::string& PostgresServer::why() { return whyNot; }

bool PostgresServer::start() {
    namespace fs = std::filesystem;
    for (const char* version : {"17", "16", "15", "14", "13"}) {
        const std::string bin = std::string("/usr/lib/postgresql/") + version + "/bin";
        if (fs::exists(bin + "/initdb") && fs::exists(bin + "/pg_ctl")) {
            bin_ = bin;
            break;
        }
    }
    if (bin_.empty()) {
        whyNot = "PostgreSQL's initdb is not installed (tools/install-deps.sh installs it)";
        return false;
    }
    char pattern[] = "/tmp/lullaway-board-pg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        whyNot = "no temporary folder";
        return false;
    }
    dir_ = pattern;
    // mkdtemp gives the folder to its maker alone, so under root it must change hands before
    // initdb, running as nobody, can write there.
    if (geteuid() == 0) {
        run("chown nobody: " + dir_);
        runAs_ = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    const std::string quiet = " >>" + dir_ + "/setup.log 2>&1";
    // With -w, pg_ctl returns once the server takes connections, waiting up to 60 s, so the first
    // psql does not come too early.
    if (run(runAs_ + bin_ + "/initdb -D " + dir_ + "/data -U board --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync" + quiet) != 0 ||
        run(runAs_ + bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -t 60 -o \"-k " + dir_ +
            " -c listen_addresses='' -c fsync=" + (syncs ? "on" : "off") + " -c max_connections=200\" start" + quiet) != 0) {
        whyNot = "PostgreSQL did not start; see " + dir_ + "/setup.log and server.log";
        dir_.clear();  // kept for a look
        return false;
    }
    return true;
}

std::string PostgresServer::freshDatabase() {
    const std::string name = "board" + std::to_string(++databases_);
    run(bin_ + "/psql -q -h " + dir_ + " -U board -d postgres -c 'CREATE DATABASE " + name + "' >/dev/null");
    return "postgresql:///" + name + "?host=" + dir_ + "&user=board";
}

PostgresServer::~PostgresServer() {
    if (dir_.empty()) return;
    // The server must be down before its folder is removed; an immediate stop will do, as the data
    // is thrown away.
    run(runAs_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1");
    std::filesystem::remove_all(dir_);
}

}  // namespace boardtest
