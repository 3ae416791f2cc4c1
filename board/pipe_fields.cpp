/*
 * Carries strings over file descriptors as length-prefixed fields. A sender collects fields with
 * `putField` and sends them with `writeAll`; the receiver calls `getField` once per field, in the
 * same order, since nothing in the bytes names a field. The length goes out in the machine's own
 * byte order, so both ends must share it.
 */
#include "board/pipe_fields.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace board {

namespace {

// Reads exactly n bytes, waiting at most until `deadline` when one is given.
bool readAll(int fd, char* into, std::size_t n, std::chrono::steady_clock::time_point* deadline) {
    while (n > 0) {
        if (deadline != nullptr) {
            // The cast drops fractions, so less than a whole millisecond left counts as expired.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(std::min<long long>(left.count(), 1'000'000)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
        }
        const ssize_t got = ::read(fd, into, n);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the stream: the other side closed before all n bytes came.
        if (got <= 0) return false;
        into += got;
        n -= std::size_t(got);
    }
    return true;
}

}  // namespace

void putField(std::string& message, std::string_view field) {
    const std::uint32_t n = std::uint32_t(field.size());
    message.append(reinterpret_cast<const char*>(&n), 4);
    message.append(field);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool getField(int fd, std::string& field, std::chrono::steady_clock::time_point* deadline) {
    std::uint32_t n = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&n), 4, deadline)) return false;
    // Checked before the resize, so a length over 64 MiB allocates nothing.
    if (n > (64u << 20)) return false;
    field.resize(n);
    return readAll(fd, field.data(), n, deadline);
}

}  // namespace board
