/*
 * Walks a recording line by line, with `command` splitting each into its word and the rest. Header
 * fields are taken until the first word that is not a header word, but the walk goes on to the
 * end, because `ended` depends on the last command.
 */
#include "board/recording_header.h"

#include <vector>

namespace board {

namespace {

// The line's command word and the rest after its one blank, without comments (a `#` after a
// blank) and trailing blanks or CR.
std::pair<std::string_view, std::string_view> command(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') return {};
    line.remove_prefix(start);
    // Cuts at the first `#` that follows a blank; the shortened line then ends the loop. `version
    // a#b # c` keeps `a#b`.
    for (std::size_t i = 1; i < line.size(); ++i)
        if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) line = line.substr(0, i);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    const std::size_t blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos) return {line, {}};
    std::string_view rest = line.substr(blank + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    return {line.substr(0, blank), rest};
}

}  // namespace

RecordingHeader readRecordingHeader(std::string_view recording) {
    RecordingHeader header;
    bool inHeader = true;
    std::string_view last;
    while (!recording.empty()) {
        const std::size_t newline = recording.find('\n');
        const std::string_view line = recording.substr(0, newline);
        recording.remove_prefix(newline == std::string_view::npos ? recording.size() : newline + 1);
        const auto [word, rest] = command(line);
        if (word.empty()) continue;
        // Recorded before the header test, so commands after the header count too.
        last = word;
        if (!inHeader) continue;
        // A repeated line replaces the earlier value. `scores` and `check` may stand among the
        // header lines without ending the header.
        if (word == "version") header.version = std::string(rest);
        else if (word == "clock") header.clock = std::string(rest);
        else if (word != "scores" && word != "check") inHeader = false;
    }
    header.ended = last == "end";
    return header;
}

}  // namespace board
