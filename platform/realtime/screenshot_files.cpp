/*
 * Copies the page and hands it to a writer thread, which saves it and reports the result on
 * standard error. At most one writer exists: take and the destructor both join the earlier one
 * first.
 */
#include "platform/realtime/screenshot_files.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <system_error>

#include "platform/media/png_file.h"
#include "platform/media/screenshot.h"

namespace platform::realtime {

namespace {

void save(const Page& page, const std::string& folder, const std::tm& when) {
    try {
        const media::ScreenshotFiles files = media::saveScreenshot(page, folder, when);
        std::fprintf(stderr, "lullaway: screenshot saved as %s and %s\n", files.scaled.c_str(), files.native.c_str());
    } catch (const media::FileError& error) {
        std::fprintf(stderr, "lullaway: no screenshot: %s\n", error.what());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lullaway: no screenshot: out of memory\n");
    }
}

}  // namespace

Screenshots::~Screenshots() {
    if (writer_.joinable()) writer_.join();
}

void Screenshots::take(const Page& page) {
    // The time is read before the join, so that waiting for an earlier picture does not shift this
    // one's name.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Assigning to a thread that is still joinable would terminate the program. The caller waits
    // here while the earlier picture is unfinished.
    if (writer_.joinable()) writer_.join();
    try {
        auto copy = std::make_unique<Page>(page);
        writer_ = std::thread([copy = std::move(copy), folder = folder_, local] { save(*copy, folder, local); });
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lullaway: no screenshot: out of memory\n");
    } catch (const std::system_error&) {
        // No thread to spare: the picture is written here instead.
        save(page, folder_, local);
    }
}

}  // namespace platform::realtime
