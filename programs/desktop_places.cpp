/*
 * Works out the folders for the score file and the screenshots from the environment, the password
 * entry and the text of user-dirs.dirs. findDesktopPlaces takes the snapshot: it settles home
 * first, because the fallback paths are built on it, then the XDG variables, and then reads the
 * user-dirs file, whose path depends on both. The path rules compute on that snapshot alone. Of
 * the two places, the score folder is made on the disk, while the pictures folder is only named.
 */
#include "programs/desktop_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace programs {

namespace {

// Leaves at least one character, so the root folder stays "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isAbsolute(const std::optional<std::string>& path) { return path && !path->empty() && path->front() == '/'; }

// A base of "/data/" with the leaf "lullaway" gives "/data/lullaway"; a base of "data" is passed
// over for the fallback under home.
std::string under(const std::optional<std::string>& base, const std::string& home, std::string_view fallback,
                  std::string_view leaf) {
    const std::string root = isAbsolute(base) ? withoutTrailingSlashes(*base) : home + "/" + std::string(fallback);
    return root + "/" + std::string(leaf);
}

// The result views the caller's text. Dropping "\r" lets a file with CRLF line ends be read as
// well.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The folder a user-dirs.dirs value names: "$HOME/..." or "/...", with backslash escapes;
// nothing for a value that would need more of the shell than that.
std::optional<std::string> folderOfValue(std::string_view value, const std::string& home) {
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string folder;
    // HOME has to end there or go on with a slash: "$HOMEWORK/x" is another variable and is
    // refused by the next branch.
    if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
        folder = home;
        value.remove_prefix(5);
    } else if (!value.starts_with("/")) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The character after a backslash is copied untested, which is how an escaped quote or
        // dollar sign gets into the folder's name.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        else if (value[i] == '"' || value[i] == '$' || value[i] == '`') return std::nullopt;
        folder += value[i];
    }
    return withoutTrailingSlashes(folder);
}

}  // namespace

std::string scoreFolder(const Environment& env) { return under(env.dataHome, env.home, ".local/share", "lullaway"); }

std::string userDirsFile(const Environment& env) { return under(env.configHome, env.home, ".config", "user-dirs.dirs"); }

std::string picturesFolder(const Environment& env, std::string_view userDirs) {
    constexpr std::string_view Name = "XDG_PICTURES_DIR=";
    std::optional<std::string> folder;
    if (isAbsolute(env.picturesDir)) folder = withoutTrailingSlashes(*env.picturesDir);
    // The file is read as the shell reads it: the last assignment counts.
    std::size_t start = 0;
    while (start < userDirs.size()) {
        std::size_t end = userDirs.find('\n', start);
        if (end == std::string_view::npos) end = userDirs.size();
        const std::string_view line = trimmed(userDirs.substr(start, end - start));
        start = end + 1;
        if (!line.starts_with(Name)) continue;
        // A value that cannot be read leaves the folder found so far standing, be it from an
        // earlier line or from the environment.
        if (std::optional<std::string> named = folderOfValue(line.substr(Name.size()), env.home)) folder = named;
    }
    return folder ? *folder : env.home;
}

// Climbs until it meets a folder that exists, then makes the missing ones on the way back down.
// With only /a there, "/a/b/c" makes /a/b first and then /a/b/c. The climb ends below "/" or at a
// relative path's first part.
bool makeFolders(const std::string& path, unsigned mode, std::string& error) {
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        error = path + " is not a folder";
        return false;
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), mode, error)) return false;
    // Another process may make the folder between the stat and the mkdir, so EEXIST is no failure.
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
        error = "cannot make the folder " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<DesktopPlaces> findDesktopPlaces(std::string& error) {
    const auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    Environment env;
    if (std::optional<std::string> home = variable("HOME"); home && !home->empty()) {
        env.home = *home;
    } else {
        // getpwuid_r keeps the entry's texts in this buffer, so pw_dir is copied into env.home
        // while the buffer still lives.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] != '\0')
            env.home = found->pw_dir;
    }
    if (env.home.empty()) {
        error = "cannot find the home folder (HOME is not set)";
        return std::nullopt;
    }
    env.dataHome = variable("XDG_DATA_HOME");
    env.configHome = variable("XDG_CONFIG_HOME");
    env.picturesDir = variable("XDG_PICTURES_DIR");

    std::ostringstream userDirs;
    // A file that cannot be opened leaves the text empty, and picturesFolder then falls back on
    // the environment or home.
    if (std::ifstream file(userDirsFile(env)); file) userDirs << file.rdbuf();

    DesktopPlaces places{scoreFolder(env), picturesFolder(env, userDirs.str())};
    if (!makeFolders(places.scoreFolder, 0700, error)) {
        error = "no folder for the score file: " + error;
        return std::nullopt;
    }
    return places;
}

}  // namespace programs
