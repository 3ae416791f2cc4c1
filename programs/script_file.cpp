#include "programs/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace programs {

std::string readScriptFile(const std::string& path, std::string& text) {
    // Not blocking on open: a pipe with no writer would otherwise hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    std::string why;
    if (::fstat(fd, &info) != 0) why = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) why = "not a regular file";
    else if (static_cast<unsigned long long>(info.st_size) > ScriptLimit) why = "larger than 64 MiB";
    char buffer[65536];
    while (why.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        // A file that grows while it is read is held to the same bound.
        if (text.size() + static_cast<std::size_t>(n) > ScriptLimit) why = "larger than 64 MiB";
        else text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return why;
}

}  // namespace programs
