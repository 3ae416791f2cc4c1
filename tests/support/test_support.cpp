/*
 * Does the file, picture and process work behind the shared test helpers. A page is checked by
 * turning the fixture's PNG back into colour numbers and comparing pixel by pixel, and a differing
 * page is left as a PNG to look at. Programs run through the shell, and their output is read back
 * from files. Those files have relative names and so land in the current directory, which belongs
 * to the whole process; a ScopedWorkDir made beforehand keeps them out of the place the tests were
 * started from.
 */
#include "support/test_support.h"

#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/media/png_file.h"

namespace testsupport {

namespace fs = std::filesystem;

ScopedWorkDir::ScopedWorkDir() {
    // Taken before the directory changes, since the destructor needs it to find the way back.
    previous_ = fs::current_path().string();
    // mkdtemp writes the real name over the six X's in place, so the string must be modifiable and
    // afterwards holds the path.
    std::string pattern = (fs::path(::testing::TempDir()) / "lullaway-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
    fs::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
    // The error-code overloads keep the destructor from throwing. It leaves the directory before
    // removing it, so the process is not left standing in a deleted one.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

std::string fixturePath(const std::string& name) {
    return name.starts_with("/") ? name : std::string(LULLAWAY_FIXTURES) + "/" + name;
}

ino_t inodeOf(const char* path) {
    struct stat info {};
    stat(path, &info);
    return info.st_ino;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    // Inserting an empty file's buffer sets the fail bit on `text`, but str() still gives "", so
    // an empty file is no error.
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
    // Flushing brings a write error to light here, where the destructor would swallow it. A file
    // that could not be opened is caught here too.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

std::optional<platform::Page> readPagePng(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = path + ": " + why;
        return std::nullopt;
    };
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return fail(image.message);
    if (image.width != platform::ScreenWidth || image.height != platform::ScreenHeight) {
        // png_image_finish_read would release the image; leaving before it means releasing it by
        // hand.
        png_image_free(&image);
        return fail("not 640 x 350 but " + std::to_string(image.width) + " x " + std::to_string(image.height));
    }
    // Asks libpng for three bytes a pixel however the file stores them. It must be set before
    // PNG_IMAGE_SIZE, which works the buffer size out from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return fail(image.message);

    platform::Page page{};
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Packs the bytes as 0xRRGGBB to match the palette: 255, 85, 85 becomes 0xFF5555. Only an
        // exact match counts, with no nearest colour.
        const std::uint32_t colour = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                                     std::uint32_t{rgb[3 * i + 2]};
        int number = -1;
        for (int c = 0; c < 16 && number < 0; ++c) {
            if (platform::egaPalette[c] == colour) number = c;
        }
        if (number < 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(colour));
            return fail("pixel (" + std::to_string(i % platform::ScreenWidth) + ", " +
                        std::to_string(i / platform::ScreenWidth) + ") has #" + hex + ", not an EGA colour");
        }
        page[i] = static_cast<std::uint8_t>(number);
    }
    return page;
}

::testing::AssertionResult pageMatchesFixture(const platform::Page& page, const std::string& fixture) {
    const std::string path = fixturePath(fixture);
    const char* update = std::getenv("LULLAWAY_UPDATE_FIXTURES");
    // Only the value "1" switches to writing; the test then passes without any comparison.
    if (update != nullptr && std::string(update) == "1") {
        platform::media::writePagePng(path, page);
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    std::string error;
    const std::optional<platform::Page> expected = readPagePng(path, &error);
    if (!expected) return ::testing::AssertionFailure() << error;

    // The box starts inside out, so the first differing pixel sets all four sides. With 640 pixels
    // a row, index 1290 is x = 10, y = 2.
    int differing = 0, x1 = platform::ScreenWidth, y1 = platform::ScreenHeight, x2 = -1, y2 = -1;
    std::size_t first = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == (*expected)[i]) continue;
        if (differing++ == 0) first = i;
        const int x = static_cast<int>(i % platform::ScreenWidth), y = static_cast<int>(i / platform::ScreenWidth);
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    if (differing == 0) return ::testing::AssertionSuccess();

    const std::string actual = (fs::path(::testing::TempDir()) / (fs::path(fixture).stem().string() + ".actual.png")).string();
    platform::media::writePagePng(actual, page);
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << fixture << " within (" << x1 << ", " << y1 << ")-(" << x2
           << ", " << y2 << "); first at (" << first % platform::ScreenWidth << ", " << first / platform::ScreenWidth
           << "): expected colour " << int{(*expected)[first]} << ", got " << int{page[first]}
           << "; the page got is in " << actual;
}

namespace {

// Wraps a word for the shell in single quotes, where only the quote itself is special: it closes
// the quoting, adds an escaped quote and opens again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace

HarnessRun runHarness(const std::vector<std::string>& args) { return runProgram(LULLAWAY_REPLAY, args); }

HarnessRun runProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = quoted(program);
    for (const std::string& arg : args) command += " " + quoted(arg);
    // Input from /dev/null gives the program an end of file at once, so it cannot wait on the
    // terminal.
    command += " >harness.out 2>harness.err </dev/null";
    const int status = std::system(command.c_str());
    HarnessRun run;
    // The status is the shell's, which passes on the program's own; a program it cannot find gives
    // 127.
    if (status != -1 && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    run.out = readFile("harness.out");
    run.err = readFile("harness.err");
    return run;
}

HarnessRun runHarnessScript(const std::string& script) {
    writeFile("replay.script", script);
    return runHarness({"replay.script"});
}

std::vector<Tone> tonesOf(const std::string& events) {
    std::vector<Tone> tones;
    std::istringstream lines(events);
    std::string word;
    long long ms = 0;
    Tone tone;
    while (lines >> word) {
        // "tone 120 440 18" gives {440, 18}; the time is read only to step over it. A number that
        // cannot be read fails the stream and ends the loop, keeping the tones found so far.
        if (word == "tone" && lines >> ms >> tone.frequency >> tone.steps) tones.push_back(tone);
    }
    return tones;
}

}  // namespace testsupport
