// F12's screenshot files: their names by the second, the suffix for more in one second, that no
// file is ever replaced, that each picture holds what it should, and failures that leave nothing.
#include "platform/media/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/png_file.h"

namespace {

namespace fs = std::filesystem;
using platform::Page;
using platform::ScreenHeight;
using platform::ScreenWidth;
using platform::media::FileError;
using platform::media::saveScreenshot;
using platform::media::ScreenshotFiles;
using platform::media::screenshotFiles;

// A decoded PNG in a form the tests can compare whole. Rows run top to bottom with no padding, so
// pixel (x, y) is pixels[y * width + x]. The top byte stays zero, as it must for the comparison
// with scaledView to hold.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

// Decodes through libpng's simplified API rather than the project's own code, so a mistake in the
// writer can't cancel itself out here. A missing file or a damaged one gives nullopt, which the
// tests turn into a fatal failure before they touch the picture.
std::optional<Picture> readPicture(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // The format has to be set between the two calls: PNG_IMAGE_SIZE depends on it, and libpng
    // converts whatever the file stores to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed tightly, which lets the loop below step through the
    // buffer three bytes at a time.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        picture.pixels.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    return picture;
}

// Binary mode keeps every byte as stored. A file that can't be opened reads as an empty string, so
// equal contents alone don't prove that two files exist.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test a new folder of its own, so the exact file lists hold whatever else is in the
// temporary directory.
class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "lullaway-shot-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs a buffer it may change;
        // dir is set only once the folder exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
};

// std::tm counts years from 1900 and months from 0: March 2024 is stored as tm_year 124 and tm_mon
// 2.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

// A page with every colour in it, in stripes that the scaler blends at their edges.
Page stripes() {
    Page page{};
    // Stripes are 7 columns wide and move on one colour every 5 rows: x 14, y 5 gives 2 + 1 =
    // colour 3. One row runs through all 16 colours in 112 columns.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) page[y * ScreenWidth + x] = static_cast<std::uint8_t>((x / 7 + y / 5) % 16);
    return page;
}

TEST(ScreenshotNames, ComeFromTheLocalSecondWithASuffixFromTheSecondOn) {
    struct Case {
        std::string folder;
        std::tm when;
        int n;
        std::string scaled, native;
    };
    // The cases cover zero padding, no suffix for n = 1, the suffix placed before "-native", and a
    // folder with or without a closing slash, which must not be doubled.
    const Case cases[] = {
        {"", at(2024, 3, 7, 9, 5, 1), 1, "lullaway-20240307-090501.png", "lullaway-20240307-090501-native.png"},
        {"", at(1999, 12, 31, 23, 59, 59), 2, "lullaway-19991231-235959-2.png", "lullaway-19991231-235959-2-native.png"},
        {"/home/ann/Pictures", at(2030, 1, 1, 0, 0, 0), 1, "/home/ann/Pictures/lullaway-20300101-000000.png",
         "/home/ann/Pictures/lullaway-20300101-000000-native.png"},
        {"pics/", at(2030, 1, 1, 0, 0, 0), 12, "pics/lullaway-20300101-000000-12.png",
         "pics/lullaway-20300101-000000-12-native.png"},
    };
    for (const Case& c : cases) {
        const ScreenshotFiles files = screenshotFiles(c.folder, c.when, c.n);
        EXPECT_EQ(files.scaled, c.scaled);
        EXPECT_EQ(files.native, c.native);
    }
}

TEST_F(Screenshots, AScreenshotIsTheScaledViewAndThePageItself) {
    const Page page = stripes();
    const ScreenshotFiles files = saveScreenshot(page, dir, at(2024, 3, 7, 9, 5, 1));
    EXPECT_EQ(files.scaled, dir + "/lullaway-20240307-090501.png");
    EXPECT_EQ(files.native, dir + "/lullaway-20240307-090501-native.png");

    const std::optional<Picture> scaled = readPicture(files.scaled);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width, 1280);
    EXPECT_EQ(scaled->height, 960);
    EXPECT_EQ(scaled->pixels, platform::media::scaledView(page));

    // The page itself is the harness's own picture of it, byte for byte.
    const std::optional<Picture> native = readPicture(files.native);
    ASSERT_TRUE(native);
    EXPECT_EQ(native->width, ScreenWidth);
    EXPECT_EQ(native->height, ScreenHeight);
    platform::media::writePagePng(dir + "/page.png", page);
    // Both files are known to hold something by now, since the native one has already been
    // decoded.
    EXPECT_EQ(contents(files.native), contents(dir + "/page.png"));
}

TEST_F(Screenshots, MoreInOneSecondGetASuffixAndNothingIsReplaced) {
    const Page page = stripes();
    const std::tm when = at(2024, 3, 7, 9, 5, 1);
    // Someone's file has the second screenshot's native name, another the third's scaled one.
    const std::string base = dir + "/lullaway-20240307-090501";
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // screenshot is taken.
    std::ofstream(base + "-2-native.png") << "keep me";
    std::ofstream(base + "-3.png") << "keep me too";

    EXPECT_EQ(saveScreenshot(page, dir, when).scaled, base + ".png");
    // A number counts only if both its names are free: 1 was just used, 2 has its native name
    // taken, 3 its scaled one, so the pair gets 4.
    EXPECT_EQ(saveScreenshot(page, dir, when).scaled, base + "-4.png");
    EXPECT_EQ(saveScreenshot(page, dir, when).native, base + "-5-native.png");
    EXPECT_EQ(contents(base + "-2-native.png"), "keep me");
    EXPECT_EQ(contents(base + "-3.png"), "keep me too");
    // The names that were taken half leave no picture of ours behind.
    EXPECT_EQ(files(), (std::vector<std::string>{
                           "lullaway-20240307-090501-2-native.png", "lullaway-20240307-090501-3.png",
                           "lullaway-20240307-090501-4-native.png", "lullaway-20240307-090501-4.png",
                           "lullaway-20240307-090501-5-native.png", "lullaway-20240307-090501-5.png",
                           "lullaway-20240307-090501-native.png", "lullaway-20240307-090501.png"}));
}

TEST_F(Screenshots, AFolderThatCannotTakeThePicturesGivesTheReasonAndLeavesNothing) {
    const Page page{};
    const std::tm when = at(2024, 3, 7, 9, 5, 1);
    struct Case {
        std::string folder;
        std::string reason;
    };
    std::ofstream(dir + "/plain") << "";
    for (const Case& c : {Case{dir + "/missing", "No such file or directory"}, Case{dir + "/plain", "Not a directory"}}) {
        try {
            saveScreenshot(page, c.folder, when);
            // Not fatal, so the second folder is still tried.
            ADD_FAILURE() << c.folder << " took a screenshot";
        } catch (const FileError& error) {
            // The message names the unsuffixed scaled picture: it is written first, and an error
            // other than a taken name ends the attempt instead of moving to the next number.
            EXPECT_EQ(std::string(error.what()),
                      "cannot write " + c.folder + "/lullaway-20240307-090501.png: " + c.reason);
        }
    }
    EXPECT_EQ(files(), std::vector<std::string>{"plain"});
}

TEST_F(Screenshots, AFailureOnThePageTakesBackTheScaledPicture) {
    // A folder whose path is so long that the scaled picture's name fits the system's limit of
    // 4096 bytes and the page's longer name does not.
    std::string folder = dir;
    // Each round adds a slash and 249 letters, a name short enough for common file systems. The
    // loop stops with at most 250 bytes to go, which the last folder fills exactly.
    while (folder.size() + 250 < 4063) {
        folder += "/" + std::string(249, 'd');
        ASSERT_TRUE(fs::create_directory(folder)) << folder.size();
    }
    folder += "/" + std::string(4063 - folder.size() - 1, 'e');
    ASSERT_TRUE(fs::create_directory(folder));
    // The scaled name adds 29 bytes with its slash, making 4092, which fits with the closing zero
    // byte. "-native" adds 7 more, making 4099, which doesn't.
    ASSERT_EQ(folder.size(), 4063u);
    const ScreenshotFiles names = screenshotFiles(folder, at(2024, 3, 7, 9, 5, 1), 1);
    try {
        saveScreenshot(Page{}, folder, at(2024, 3, 7, 9, 5, 1));
        ADD_FAILURE() << "the page's picture was written";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + names.native + ": " + std::strerror(ENAMETOOLONG));
    }
    // The scaled picture could be written, so an empty folder shows that it was removed when the
    // second write failed.
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
