/*
 * Gives a run a temporary folder of its own as the current one, holding the recording's score file
 * if there is one, and undoes this in the destructor. The folder is noted as a leftover from its
 * making until its removal, so a signal between the two can clear it too.
 */
#include "platform/headless/score_folder.h"

#include "platform/headless/leftovers.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform::headless {

namespace {

constexpr const char* ScoreFileName = "lullaway.scr";

std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) throw failure("cannot tell the current folder");
        // Only a path too long for the buffer gets here; 4096 bytes become 8192, and so on.
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

ScoreFolder::ScoreFolder(const std::optional<std::string>& scoreFile) : outside_(currentFolder()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lullaway-replay-XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, so pattern then holds the real
    // path.
    if (::mkdtemp(pattern.data()) == nullptr) throw failure("cannot make a folder for the score file in " + pattern);
    folder_ = pattern;
    leftover_ = noteLeftover(folder_, true);
    if (scoreFile) {
        std::ofstream file(folder_ + "/" + ScoreFileName, std::ios::binary);
        file << *scoreFile;
        file.close();
        if (!file) {
            ::rmdir(folder_.c_str());
            forgetLeftover(leftover_);
            throw failure("cannot write the recording's score file into " + folder_);
        }
    }
    if (::chdir(folder_.c_str()) != 0) {
        // Built before the cleanup, whose calls could change errno.
        const std::runtime_error error = failure("cannot work in " + folder_);
        std::remove((folder_ + "/" + ScoreFileName).c_str());
        ::rmdir(folder_.c_str());
        forgetLeftover(leftover_);
        throw error;
    }
}

ScoreFolder::~ScoreFolder() {
    // Goes back first, so that the folder being removed is no longer the current one. A destructor
    // should not throw, so a failure is only printed.
    if (::chdir(outside_.c_str()) != 0) std::perror(("lullaway-replay: cannot go back to " + outside_).c_str());
    // The score file, its lock and whatever a rewrite left.
    if (DIR* dir = ::opendir(folder_.c_str())) {
        // Names are gathered first, because deleting entries while readdir walks the folder could
        // upset the listing.
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names) std::remove((folder_ + "/" + name).c_str());
    }
    ::rmdir(folder_.c_str());
    forgetLeftover(leftover_);
}

std::optional<std::string> ScoreFolder::scoreFile() const {
    std::ifstream file(folder_ + "/" + ScoreFileName, std::ios::binary);
    // No file gives nothing, whereas an empty file gives an empty string.
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace platform::headless
