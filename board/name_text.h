// Names between the game's bytes (code page 437, as the score file holds them) and the web's
// text (UTF-8), and text made safe for the board page's HTML.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace board {

// The characters the game shows for these bytes, in UTF-8 (NUL bytes are dropped, as the
// score file's reader drops them).
std::string utf8FromCp437(std::string_view bytes);
// The bytes that show this UTF-8 text, or nothing when it is not UTF-8, holds a character that
// code page 437 cannot show, a control character or a double quote (which the score file cannot
// hold).
std::optional<std::string> cp437FromUtf8(std::string_view text);
// & < > " ' as character references.
std::string htmlEscaped(std::string_view text);

}  // namespace board
