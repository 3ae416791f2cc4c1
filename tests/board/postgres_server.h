// A PostgreSQL server of the test's own: initdb and pg_ctl from Debian's postgresql package, in a
// temporary folder, reached only through a Unix socket in that folder (no port is opened). Run
// as nobody when the test runs as root, since PostgreSQL refuses root. Stopped and removed at
// the end of the test program.
#pragma once

#include <string>

namespace boardtest {

class PostgresServer {
public:
    // The one server of this test program, started on first use; nullptr when PostgreSQL is not
    // installed (why() says so).
    static PostgresServer* shared();
    static const std::string& why();
    // The tests' server does not wait for the disk (fsync off), which proves nothing they test;
    // a measurement asks for one that does, before the first shared().
    static void waitForTheDisk() { syncs = true; }

    // A fresh database of its own, as a postgresql:// URL.
    std::string freshDatabase();

    ~PostgresServer();

private:
    PostgresServer() = default;
    bool start();
    std::string dir_;
    std::string bin_;
    std::string runAs_;
    int databases_ = 0;
    static inline bool syncs = false;
};

}  // namespace boardtest
