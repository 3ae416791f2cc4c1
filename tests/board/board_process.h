// The real lullaway-board program, started on a free port of 127.0.0.1 with no rate limit, its
// standard error in `log`. Used by the tests of its stop and by the load benchmark.
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace boardtest {

inline int freeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

class BoardProcess {
public:
    BoardProcess(const std::string& db, std::vector<std::string> extra = {}, const char* log = "/dev/null")
        : port_(freeLoopbackPort()) {
        std::vector<std::string> args = {LULLAWAY_BOARD, "--listen", "127.0.0.1:" + std::to_string(port_), "--db", db,
                                         "--rate-limit", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        httplib::Client c("127.0.0.1", port_);
        for (int i = 0; pid_ > 0 && i < 250 && !c.Get("/api/scores"); ++i) usleep(20'000);  // at most 5 s
    }
    ~BoardProcess() { end(SIGKILL); }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    // Sends the signal and waits for the end: the exit status, or minus the signal.
    int end(int signal) {
        if (pid_ <= 0) return 0;
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30);
        c.set_tcp_nodelay(true);
        return c;
    }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

private:
    int port_;
    pid_t pid_ = 0;
};

}  // namespace boardtest
