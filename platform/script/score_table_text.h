// The score file a recording starts from, as the text of its `scores` line: `none` when there was
// no file, `empty` for a file of no bytes, and otherwise every byte of the file escaped
// (escaped_text.h), its CR LF too (`\x0d\x0a`); a blank at either end is escaped as well, and so
// is the first letter of a file that reads `none` or `empty`, so that every file has one text
// and every text one file. Written by the recorder, read by the script's parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::script {

std::string scoreTableText(const std::optional<std::string>& file);

// The file back: the outer optional is empty when the text is malformed; the inner one when it
// says there was no file.
std::optional<std::optional<std::string>> scoreTableFromText(std::string_view text);

}  // namespace platform::script
