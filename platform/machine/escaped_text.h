// Bytes of any value written as printable ASCII, so that a name typed in code page 437 or a
// score file edited by hand fits on one line of a script or of the harness's output: a
// backslash is written `\\`, a byte outside 32 to 126 `\xHH` (two hex digits), every other
// byte as itself. Used by the outcome lines, the recording's score table and its reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string escapedText(std::string_view bytes);

// 0 to 15 for a hex digit (either case), or -1.
int hexDigitValue(char c);

// The bytes back; nothing when the text holds a character outside 32 to 126 or a backslash
// that is not `\\` or `\x` with two hex digits (either case).
std::optional<std::string> unescapedText(std::string_view text);

}  // namespace platform
