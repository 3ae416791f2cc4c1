/*
 * Judges a picture's path name by name from left to right, asking the file system about each
 * longer prefix, and returns the first reason to refuse it, or nothing. checkPicturePaths puts
 * every picture of a script through the same test and turns a refusal into a ScriptError.
 */
#include "platform/headless/picture_paths.h"

#include <sys/stat.h>

#include <string_view>

namespace platform::headless {

std::optional<std::string> pictureRefusal(const std::string& path, const std::string& folder) {
    if (path.empty() || path.front() == '/') return "a picture's path is relative to the folder the replay runs in";
    // Each name on the way: a folder (not a link to one), and at the end a regular file or nothing.
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type slash = path.find('/', from);
        const std::string_view name = std::string_view(path).substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (name == "..") return "a picture's path may not leave the folder the replay runs in (\"..\")";
        // For "shots/a.png" the prefixes are "shots", which must be a folder, then, with slash at
        // npos, the whole path, which may name nothing yet.
        const std::string sofar = path.substr(0, slash);
        struct stat info {};
        const std::string at = folder.empty() ? sofar : folder + "/" + sofar;
        // lstat describes a link itself, where stat would describe its target and hide it from the
        // next test.
        const bool there = ::lstat(at.c_str(), &info) == 0;
        if (there && S_ISLNK(info.st_mode)) return sofar + " is a symbolic link";
        if (slash == std::string::npos) {
            if (there && !S_ISREG(info.st_mode)) return sofar + " is there and not a regular file";
            return std::nullopt;
        }
        if (!there || !S_ISDIR(info.st_mode)) return "no folder " + sofar;
        from = slash + 1;
    }
}

void checkPicturePaths(const script::Script& script) {
    for (const script::Command& command : script.commands) {
        if (command.kind != script::Command::Kind::Picture) continue;
        if (const std::optional<std::string> refusal = pictureRefusal(command.file))
            throw script::ScriptError(command.line, "cannot write " + command.file + ": " + *refusal);
    }
}

}  // namespace platform::headless
