// Pictures of the page as PNG files: the page itself at 640 × 350 in the 16 EGA colours (8-bit
// palette, one pixel per pixel), a scaled view in RGB, and pictures with transparency. The
// harness writes its `shot`, `page` and `view` pictures with them, the window its F12
// screenshots, the tests their fixtures, the build the game's icons.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/machine/screen.h"

namespace platform::media {

// A picture that could not be written; what() names the file and the reason, code() is the
// system's error number (EEXIST for a file that was not to be replaced), or 0.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// What to do with a file already at the path: replace it, refuse with EEXIST, or replace it only
// when it is a regular file (a link is not followed, and anything else is refused with EEXIST).
enum class Existing { Replace, Keep, ReplaceRegular };

// Writes `page` to `path`; throws FileError on any failure, after removing what it had begun to
// write (never a file it was told to keep).
void writePagePng(const std::string& path, const Page& page, Existing existing = Existing::Replace);

// Writes `width` × `height` pixels of 0xXXRRGGBB (the high byte is ignored), row by row, as an
// RGB PNG; failures as for writePagePng.
void writeRgbPng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height,
                 Existing existing = Existing::Replace);

// The same with each pixel's high byte as its opacity (0xAARRGGBB), as an RGBA PNG.
void writeRgbaPng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height,
                  Existing existing = Existing::Replace);

}  // namespace platform::media
