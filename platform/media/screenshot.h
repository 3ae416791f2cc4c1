// Pictures of what the window shows: the visible page through the window's own scaler at
// 1280 × 960, and F12's screenshot, which writes that beside the page itself (640 × 350) under
// names from the time of day that never replace a file. Used by the window backend for F12 and
// by the harness's `view` command, so that both make the same picture of the same page.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/machine/screen.h"
#include "platform/media/png_file.h"

namespace platform::media {

inline constexpr int ViewWidth = 1280;  // the window's opening size on a full-HD desktop
inline constexpr int ViewHeight = 960;

// `page` as the window scaler draws it into a view of width × height, as 0x00RRGGBB row by row.
std::vector<std::uint32_t> scaledView(const Page& page, int width = ViewWidth, int height = ViewHeight);

// Writes scaledView(page) at 1280 × 960 to `path` as an RGB PNG, replacing what was there;
// throws FileError.
void writeViewPng(const std::string& path, const Page& page, Existing existing = Existing::Replace);

struct ScreenshotFiles {
    std::string scaled;  // "lullaway-YYYYMMDD-HHMMSS.png", 1280 × 960
    std::string native;  // "lullaway-YYYYMMDD-HHMMSS-native.png", 640 × 350
};

// The names of the `n`th screenshot taken in the second `when` (local time): the first has no
// suffix, the second "-2" and so on, before "-native" and ".png"; in `folder` unless it is empty.
ScreenshotFiles screenshotFiles(const std::string& folder, const std::tm& when, int n);

// Writes both pictures under the first names of that second of which neither file exists; a
// file already there is never replaced. Returns the names; throws FileError, leaving neither.
ScreenshotFiles saveScreenshot(const Page& page, const std::string& folder, const std::tm& when);

}  // namespace platform::media
