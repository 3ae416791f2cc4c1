// Helpers shared by every room's tests: a scratch current directory, PNG fixtures of whole
// pages (read, compared, regenerated), and running the lullaway-replay program itself.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/machine/nanos.h"
#include "platform/machine/screen.h"

namespace testsupport {

// A millisecond of modeled time, the unit the tests' scripts and waits are written in.
inline constexpr platform::Nanos Ms = platform::NanosPerMilli;

// A tone of a run's event lines ("tone MS FREQUENCY STEPS"): its pitch and its length.
struct Tone {
    int frequency = 0, steps = 0;
    bool operator==(const Tone&) const = default;
};
// The tones of a run's event lines, in order.
std::vector<Tone> tonesOf(const std::string& events);

// A fresh empty directory made the current one for the object's life (the game and the
// harness work in the current directory); removed with everything in it afterwards.
class ScopedWorkDir {
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// The path of a file in tests/fixtures (an absolute path stays as it is).
std::string fixturePath(const std::string& name);

std::string readFile(const std::string& path);
// The file's inode number, to tell a file rewritten by rename from the same file left alone.
ino_t inodeOf(const char* path);
void writeFile(const std::string& path, const std::string& contents);

// Reads a 640 × 350 PNG whose colours are all EGA colours into colour numbers; on failure
// nothing, with the reason in `error`.
std::optional<platform::Page> readPagePng(const std::string& path, std::string* error = nullptr);

// Whether `page` equals the picture in tests/fixtures/<fixture>. On a difference it tells how
// many pixels differ, where, and writes the page it got beside the test's temporary files.
// With LULLAWAY_UPDATE_FIXTURES=1 in the environment it writes the fixture instead.
::testing::AssertionResult pageMatchesFixture(const platform::Page& page, const std::string& fixture);

// Colour number at (x, y) of a page.
inline std::uint8_t pixelOf(const platform::Page& page, int x, int y) {
    return page[y * platform::ScreenWidth + x];
}

struct HarnessRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string out;      // standard output
    std::string err;      // standard error
};

// Runs `program` in the current directory with these arguments; its output goes through the
// files harness.out and harness.err there.
HarnessRun runProgram(const std::string& program, const std::vector<std::string>& args);
// Runs lullaway-replay in the current directory with these arguments.
HarnessRun runHarness(const std::vector<std::string>& args);
// Writes `script` to replay.script in the current directory and runs the harness on it.
HarnessRun runHarnessScript(const std::string& script);

}  // namespace testsupport
