// Writes a display page as an 8-bit palette PNG of 640 × 350 in the 16 EGA colours, one pixel
// per pixel. Used by the headless backend for `shot` and `page`, and by tests to keep fixtures.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/screen.h"

namespace platform::headless {

// A picture that could not be written; what() names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `page` to `path`, replacing what was there; throws FileError on any failure, after
// removing what it had begun to write.
void writePagePng(const std::string& path, const Page& page);

}  // namespace platform::headless
