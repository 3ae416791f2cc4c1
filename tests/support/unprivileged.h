// Permission cases need a player whom permissions bind: root may make files in any directory.
// A test that runs as root does the game's part in a child process that has become nobody
// (uid and gid 65534), in a scratch directory opened for it; run as anyone else, the test's
// own user is that player already.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

inline constexpr uid_t Nobody = 65534;

// In a child process: drops root to nobody, for good. Returns false when that failed.
inline bool becomeUnprivileged() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
           ::setresuid(Nobody, Nobody, Nobody) == 0;
}

// Lets the player of becomeUnprivileged() reach into `directory` (the scratch directory is 0700).
inline void openToPlayer(const std::filesystem::path& directory) { ::chmod(directory.c_str(), 0755); }

}  // namespace testsupport
