/*
 * Renders a page through PageScaler and saves it as PNG files. saveScreenshot() renders once, then
 * tries numbered names from screenshotFiles() until both the scaled and the native picture can be
 * created, so the two share one number. A name already taken moves it on to the next number, while
 * another failure ends the attempt at once.
 */
#include "platform/media/screenshot.h"

#include <cerrno>
#include <cstdio>

#include "platform/media/page_scaler.h"
#include "platform/media/png_file.h"

namespace platform::media {

namespace {

// More screenshots than this in one second means something is wrong with the folder.
constexpr int MostInOneSecond = 1000;

}  // namespace

std::vector<std::uint32_t> scaledView(const Page& page, int width, int height) {
    PageScaler scaler(egaPalette);
    scaler.resize(width, height);
    std::vector<std::uint32_t> view(static_cast<std::size_t>(width) * height);
    // The corners are inclusive, so this covers the whole page and every view pixel is written. At
    // 1280 × 960 the columns double exactly and only rows are blended.
    scaler.draw(page, {0, 0, ScreenWidth - 1, ScreenHeight - 1}, view.data(), width);
    return view;
}

void writeViewPng(const std::string& path, const Page& page, Existing existing) {
    writeRgbPng(path, scaledView(page), ViewWidth, ViewHeight, existing);
}

ScreenshotFiles screenshotFiles(const std::string& folder, const std::tm& when, int n) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "lullaway-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string base = stamp;
    if (n > 1) base += "-" + std::to_string(n);
    if (!folder.empty()) base = (folder.back() == '/' ? folder : folder + "/") + base;
    return {base + ".png", base + "-native.png"};
}

ScreenshotFiles saveScreenshot(const Page& page, const std::string& folder, const std::tm& when) {
    const std::vector<std::uint32_t> view = scaledView(page);
    for (int n = 1; n <= MostInOneSecond; ++n) {
        const ScreenshotFiles files = screenshotFiles(folder, when, n);
        try {
            writeRgbPng(files.scaled, view, ViewWidth, ViewHeight, Existing::Keep);
        } catch (const FileError& error) {
            if (error.code() == EEXIST) continue;
            throw;
        }
        try {
            writePagePng(files.native, page, Existing::Keep);
        } catch (const FileError& error) {
            // The scaled picture was created in this round, so removing it loses no older file and
            // leaves no half of a pair behind.
            std::remove(files.scaled.c_str());
            if (error.code() == EEXIST) continue;
            throw;
        }
        return files;
    }
    throw FileError("cannot write " + screenshotFiles(folder, when, MostInOneSecond).scaled +
                        ": too many screenshots in one second",
                    EEXIST);
}

}  // namespace platform::media
