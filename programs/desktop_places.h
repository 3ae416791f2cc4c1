// Where the game keeps its files when the desktop menu starts it (lullaway --desktop): the score
// file in the player's data folder, $XDG_DATA_HOME/lullaway/, and screenshots in the pictures
// folder that xdg-user-dir names. The rules are pure functions of the environment and of
// user-dirs.dirs, so tests give them any; findDesktopPlaces reads the real ones for main.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace programs {

// The variables that decide the places; an unset one is nothing.
struct Environment {
    std::string home;                         // HOME, or the password entry's home when unset
    std::optional<std::string> dataHome;      // XDG_DATA_HOME
    std::optional<std::string> configHome;    // XDG_CONFIG_HOME
    std::optional<std::string> picturesDir;   // XDG_PICTURES_DIR, which user-dirs.dirs overrides
};

// $XDG_DATA_HOME/lullaway, or ~/.local/share/lullaway when it is unset, empty or relative
// (a relative one is not valid and is ignored).
std::string scoreFolder(const Environment& env);

// $XDG_CONFIG_HOME/user-dirs.dirs, or ~/.config/user-dirs.dirs likewise.
std::string userDirsFile(const Environment& env);

// What `xdg-user-dir PICTURES` answers: XDG_PICTURES_DIR as user-dirs.dirs (`userDirs`, its
// text; empty when there is no file) sets it, else as the environment has it, else home. The
// file holds shell assignments; a value is "$HOME/..." or an absolute path, others are ignored.
std::string picturesFolder(const Environment& env, std::string_view userDirs);

struct DesktopPlaces {
    std::string scoreFolder;     // made when missing
    std::string picturesFolder;
};

// Reads the environment and user-dirs.dirs and makes the score folder (and the folders above
// it) when missing, as 0700. On failure nothing, with the reason in `error`.
std::optional<DesktopPlaces> findDesktopPlaces(std::string& error);

// Makes `path` and every missing folder above it with `mode`; true when it is a folder now.
bool makeFolders(const std::string& path, unsigned mode, std::string& error);

}  // namespace programs
