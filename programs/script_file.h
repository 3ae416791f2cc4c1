// Reading lullaway-replay's script: only a regular file, and only up to a bound, so that a
// directory, a device or a pipe named as the script is a clear error rather than an empty script,
// a hang or a read without end (/dev/zero).
#pragma once

#include <cstddef>
#include <string>

namespace programs {

// The longest script lullaway-replay reads: far beyond any recording (a key and a wait a line,
// an hour of typing is a few megabytes), and small enough to hold in memory anywhere.
inline constexpr std::size_t ScriptLimit = std::size_t{64} << 20;  // 64 MiB

// Reads the whole script at `path` into `text`. Returns "" or why it cannot be read
// ("not a regular file", "larger than 64 MiB", or the system's reason).
std::string readScriptFile(const std::string& path, std::string& text);

}  // namespace programs
