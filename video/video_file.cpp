#include "video/video_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/headless/leftovers.h"
#include "video/encoder.h"

namespace platform::video {

namespace {

std::string failure(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

}  // namespace

VideoFile::VideoFile(const std::string& path) : path_(path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw VideoError("cannot write " + path + ": it is a folder");
    // A hidden name beside it, in the same folder, so that the rename at the end cannot fail
    // for crossing file systems.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) throw VideoError(failure(path));
    ::close(fd);
    temporary_ = buffer.data();
    // By its whole path: the run may work in a folder of its own (a recording's score table).
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(temporary_, error);
    if (!error) temporary_ = whole.string();
    leftover_ = headless::noteLeftover(temporary_);
}

VideoFile::~VideoFile() {
    if (!kept_) ::unlink(temporary_.c_str());
    headless::forgetLeftover(leftover_);
}

void VideoFile::keep() {
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) throw VideoError(failure(path_));
    // The new file gets the usual permissions of a new file, not mkstemp's private ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary_.c_str(), 0666 & ~mask);
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) throw VideoError(failure(path_));
    kept_ = true;
    headless::forgetLeftover(leftover_);
}

}  // namespace platform::video
