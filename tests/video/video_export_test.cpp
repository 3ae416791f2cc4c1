// Videos made by the export and read back with the same libraries: their size, rate, length and
// sound stream; their pictures against the harness's own pictures through the window's scaler
// (exactly for lossless VP9 and GIF, closely for H.264); the tones' sound; and what a bad name,
// a folder that refuses the file or a file that cannot grow does.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "decoded_video.h"
#include "platform/headless/replay.h"
#include "platform/media/page_scaler.h"
#include "platform/platform.h"
#include "platform/machine/screen.h"
#include "video/gif_encoder.h"
#include "video/progress.h"
#include "video/video_export.h"
#include "support/test_support.h"

namespace {

using platform::Nanos;
using testsupport::ScopedWorkDir;
using videotest::DecodedVideo;

// The title screen as it draws itself, with pictures at moments that are refreshes.
const std::string TitleScript = "clock 12:00:00.00\nwait 500\nshot a.png\nwait 500\nshot b.png\nwait 500\nshot c.png\nwait 100\n";
const std::vector<std::pair<double, std::string>> TitleShots = {{0.5, "a.png"}, {1.0, "b.png"}, {1.5, "c.png"}};

std::vector<std::uint32_t> viewOfShot(const std::string& file, int width, int height) {
    std::string error;
    const std::optional<platform::Page> page = testsupport::readPagePng(file, &error);
    if (!page) throw std::runtime_error(error);
    platform::media::PageScaler scaler(platform::egaPalette);
    scaler.resize(width, height);
    std::vector<std::uint32_t> view(static_cast<std::size_t>(width) * height);
    scaler.draw(*page, {0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 1}, view.data(), width);
    return view;
}

// Runs the game under the script with the harness program, filming into `out`.
testsupport::HarnessRun filmGame(const std::string& script, const std::string& out, const std::string& height = "") {
    testsupport::writeFile("replay.script", script);
    std::vector<std::string> args{"replay.script", "--video", out};
    if (!height.empty()) args.insert(args.end(), {"--height", height});
    return testsupport::runHarness(args);
}

// How far two pictures are apart: the mean difference of a colour channel, and the share of
// pixels that some channel gets wrong by more than a quarter of its range.
struct Distance {
    double mean = 0;
    double farShare = 0;
};

Distance distance(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Distance d;
    long far = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            const int diff = std::abs(static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255));
            d.mean += diff;
            worst = std::max(worst, diff);
        }
        far += worst > 64;
    }
    d.mean /= 3.0 * static_cast<double>(a.size());
    d.farShare = static_cast<double>(far) / static_cast<double>(a.size());
    return d;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VideoExport, Mp4IsH264AndAacAtTheRunsLengthWithPicturesCloseToTheHarnesss) {
    ScopedWorkDir dir;
    const testsupport::HarnessRun run = filmGame(TitleScript, "title.mp4");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Nothing but the progress lines, which come only when the export takes over a second of
    // real time (a slow or busy machine), so the test does not depend on that.
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.starts_with("video: ")) << line;
    const DecodedVideo video = videotest::decodeAv("title.mp4");
    EXPECT_EQ(video.videoCodec, "h264");
    EXPECT_EQ(video.audioCodec, "aac");
    EXPECT_EQ(video.width, 1280);  // 960 lines at 4:3 unless asked otherwise
    EXPECT_EQ(video.height, 960);
    EXPECT_EQ(video.frameRate, 60);
    EXPECT_NEAR(video.duration, 1.6, 0.03);
    EXPECT_EQ(video.sampleRate, 48'000);
    EXPECT_NEAR(static_cast<double>(video.sound.size()), 1.6 * 48'000, 1024);
    ASSERT_FALSE(video.pictures.empty());
    EXPECT_EQ(video.pictures.front().time, 0);
    for (const auto& [time, shot] : TitleShots) {
        const Distance d = distance(video.at(time).rgb, viewOfShot(shot, 1280, 960));
        EXPECT_LT(d.mean, 2.0) << "at " << time << " s";
        EXPECT_LT(d.farShare, 0.005) << "at " << time << " s";
    }
    // Pictures a refresh apart differ where the screen was drawn between them.
    EXPECT_GT(distance(video.at(0.5).rgb, video.at(1.0).rgb).mean, 1.0);
    EXPECT_EQ(filesIn("."), (std::vector<std::string>{"a.png", "b.png", "c.png", "harness.err", "harness.out",
                                                      "replay.script", "title.mp4"}));
}

TEST(VideoExport, WebmIsLosslessVp9AndOpusWhosePicturesAreTheHarnesssExactly) {
    ScopedWorkDir dir;
    const testsupport::HarnessRun run = filmGame(TitleScript, "title.webm", "240");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const DecodedVideo video = videotest::decodeAv("title.webm");
    EXPECT_EQ(video.videoCodec, "vp9");
    EXPECT_EQ(video.audioCodec, "opus");
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    EXPECT_EQ(video.frameRate, 60);
    EXPECT_NEAR(video.duration, 1.6, 0.03);
    EXPECT_EQ(video.sampleRate, 48'000);
    for (const auto& [time, shot] : TitleShots) EXPECT_TRUE(video.at(time).rgb == viewOfShot(shot, 320, 240)) << "at " << time << " s";
    // A refresh before a picture, while the title is still drawn, is not that picture.
    EXPECT_FALSE(video.at(0.5 - 1.0 / 60).rgb == viewOfShot("a.png", 320, 240));
}

TEST(VideoExport, GifFramesDecodeToThePicturesAndLoopWithOnlyWhatChanged) {
    ScopedWorkDir dir;
    const testsupport::HarnessRun run = filmGame(TitleScript, "title.gif", "480");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const DecodedVideo video = videotest::decodeGif("title.gif");
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 480);
    EXPECT_EQ(video.loops, 0);  // for ever
    EXPECT_NEAR(video.duration, 1.6, 0.021);
    // GIF frame j (at j / 50 s) shows the last refresh at or before then; 0.5, 1 and 1.5 s are both.
    EXPECT_EQ(platform::video::refreshForGifFrame(25), 30);
    EXPECT_EQ(platform::video::refreshForGifFrame(1), 1);
    EXPECT_EQ(platform::video::refreshForGifFrame(4), 4);
    EXPECT_EQ(platform::video::refreshForGifFrame(5), 6);
    for (const auto& [time, shot] : TitleShots) EXPECT_TRUE(video.at(time).rgb == viewOfShot(shot, 640, 480)) << "at " << time << " s";
    ASSERT_GT(video.rects.size(), 10u);
    EXPECT_EQ(video.rects.front(), (std::vector<int>{0, 0, 640, 480}));
    std::size_t partial = 0;
    for (const std::vector<int>& rect : video.rects) partial += rect[2] * rect[3] < 640 * 480 / 2;
    EXPECT_GT(partial, video.rects.size() / 2);
    EXPECT_FALSE(video.transparentFrames.empty());
}

// Films a program in this process into `out`, as the harness does.
platform::headless::ReplayResult filmProgram(const std::string& out, const std::string& script, int height,
                                             const std::function<void()>& program) {
    const platform::script::Script parsed = platform::script::parseScript(script);
    platform::video::VideoExport video(out, height, parsed.end);
    const platform::headless::ReplayResult result = platform::headless::replay(parsed, program, nullptr, &video.watcher());
    video.finish();
    return result;
}

// A tone of 880 Hz from 0.5 s to 1.5 s, and silence around it.
void beep() {
    platform::setScreenPages(0, 0);
    platform::busyPause(400);
    platform::playTone(880, 18.2);  // 601 steps: 1.03 s
    for (;;) platform::busyPause(10);
}

// The strength of `frequency` in the samples from `from` to `to` seconds (Goertzel), as an
// amplitude in the samples' own scale.
double strength(const std::vector<float>& sound, double from, double to, double frequency) {
    const std::size_t begin = static_cast<std::size_t>(from * 48'000), end = static_cast<std::size_t>(to * 48'000);
    const double w = 2 * std::numbers::pi * frequency / 48'000;
    double s1 = 0, s2 = 0;
    for (std::size_t i = begin; i < end && i < sound.size(); ++i) {
        const double s0 = sound[i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(end - begin);
}

double loudest(const std::vector<float>& sound, double from, double to) {
    float peak = 0;
    for (std::size_t i = static_cast<std::size_t>(from * 48'000); i < static_cast<std::size_t>(to * 48'000) && i < sound.size(); ++i)
        peak = std::max(peak, std::abs(sound[i]));
    return peak;
}

TEST(VideoExport, TheSoundIsSilentWithoutATuneAndHasTheTonesPitchWhileItSounds) {
    ScopedWorkDir dir;
    for (const char* out : {"beep.mp4", "beep.webm"}) {
        SCOPED_TRACE(out);
        filmProgram(out, "wait 2000\n", 240, beep);
        const DecodedVideo video = videotest::decodeAv(out);
        ASSERT_GE(video.sound.size(), 1.9 * 48'000);
        EXPECT_LT(loudest(video.sound, 0.0, 0.45), 0.005);
        EXPECT_LT(loudest(video.sound, 1.6, 1.95), 0.005);
        // The square wave's fundamental is 4/π of its level of 0.25; its third harmonic is a third of that.
        EXPECT_NEAR(strength(video.sound, 0.6, 1.4, 880), 0.25 * 4 / std::numbers::pi, 0.05);
        EXPECT_NEAR(strength(video.sound, 0.6, 1.4, 2640), 0.25 * 4 / std::numbers::pi / 3, 0.03);
        EXPECT_LT(strength(video.sound, 0.6, 1.4, 1320), 0.02);
        EXPECT_LT(strength(video.sound, 0.1, 0.4, 880), 0.002);
        // In step with the pictures: the sound starts at 0 on the pictures' clock, and the
        // tone within a millisecond or two of 0.5 s (0.5 s and the cost of two calls).
        EXPECT_NEAR(video.soundStart, 0.0, 0.0005);
        std::size_t onset = 0;
        while (onset < video.sound.size() && std::abs(video.sound[onset]) < 0.01f) ++onset;
        EXPECT_NEAR(video.soundStart + static_cast<double>(onset) / 48'000, 0.501, 0.0015);
    }
}

TEST(VideoExport, AVideoEndsAtTheRunsLastMomentNotAtTheEndOfItsRefresh) {
    ScopedWorkDir dir;
    // 1234.567 ms: 74.07 refreshes, and 59 259.2 samples.
    constexpr double Length = 1.234567;
    for (const char* out : {"end.mp4", "end.webm"}) {
        SCOPED_TRACE(out);
        const testsupport::HarnessRun run = filmGame("clock 12:00:00.00\nwait 1234.567\n", out, "240");
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const DecodedVideo video = videotest::decodeAv(out);
        ASSERT_FALSE(video.pictures.empty());
        // The last refresh that begins before the end (both containers count in milliseconds
        // or finer), shown only up to the end.
        EXPECT_NEAR(video.pictures.back().time, 74.0 / 60, 0.0005);
        if (std::string(out).ends_with(".mp4")) {
            // The file's length, kept in milliseconds; AAC decodes to whole frames of 1024.
            EXPECT_NEAR(video.duration, Length, 0.001);
            EXPECT_LT(static_cast<double>(video.sound.size()), Length * 48'000 + 1024);
        } else {
            // Opus's padding is cut off as it is decoded: the sound ends at the run's end to
            // the sample. WebM's length counts the 6.5 ms of Opus's codec delay, which the
            // sound is given late (see av_encoder.cpp), on top.
            EXPECT_NEAR(video.soundStart * 48'000 + static_cast<double>(video.sound.size()), Length * 48'000, 1.0);
            EXPECT_GE(video.duration, Length - 0.001);
            EXPECT_LE(video.duration, Length + 0.0065 + 0.001);
        }
    }
}

TEST(VideoExport, BadNamesHeightsAndFoldersAreRefusedWithStatusTwoAndNoFile) {
    ScopedWorkDir dir;
    std::filesystem::create_directory("locked");
    std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::create_directory("folder.mp4");
    const bool root = ::geteuid() == 0;  // root may write where the permissions say no
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::vector<Case> cases = {
        {{"--video", "run.avi"}, "lullaway-replay: cannot tell the kind of video from the name run.avi: end it in .mp4, .webm or .gif\n"},
        {{"--video", "run"}, "lullaway-replay: cannot tell the kind of video from the name run: end it in .mp4, .webm or .gif\n"},
        {{"--video", "run.mp4", "--height", "1000"},
         "lullaway-replay: the height must be a multiple of 6 from 240 to 2160, so that the picture is exactly 4:3 with even sides\n"},
        {{"--video", "run.gif", "--height", "234"},
         "lullaway-replay: the height must be a multiple of 6 from 240 to 2160, so that the picture is exactly 4:3 with even sides\n"},
        {{"--video", "no/such/run.mp4"}, "lullaway-replay: cannot write no/such/run.mp4: No such file or directory\n"},
        {{"--video", "folder.mp4"}, "lullaway-replay: cannot write folder.mp4: it is a folder\n"},
        {{"--height", "480"}, "lullaway-replay: --height goes with --video\n"},
    };
    if (!root) cases.push_back({{"--video", "locked/run.webm"}, "lullaway-replay: cannot write locked/run.webm: Permission denied\n"});
    testsupport::writeFile("replay.script", "wait 100\n");
    for (const Case& c : cases) {
        std::vector<std::string> args{"replay.script"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testsupport::HarnessRun run = testsupport::runHarness(args);
        EXPECT_EQ(run.exitStatus, 2) << c.message;
        EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
        EXPECT_EQ(run.out, "") << c.message;  // nothing ran
    }
    EXPECT_EQ(filesIn("."), (std::vector<std::string>{"folder.mp4", "harness.err", "harness.out", "locked", "replay.script"}));
    EXPECT_TRUE(filesIn("locked").empty());
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

TEST(VideoExport, AVideoThatCannotBeWrittenWholeLeavesNothing) {
    ScopedWorkDir dir;
    // A file size limit makes the writes fail part way, as a full disk would; the run stops.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 10'000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<testsupport::HarnessRun> runs;
    testsupport::writeFile("replay.script", TitleScript);
    for (const char* out : {"big.mp4", "big.webm", "big.gif"})
        runs.push_back(testsupport::runHarness({"replay.script", "--video", out, "--height", "240"}));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    for (const testsupport::HarnessRun& run : runs) {
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_NE(run.err.find("lullaway-replay: cannot write big."), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    }
    for (const std::string& name : filesIn(".")) EXPECT_EQ(name.find("big"), std::string::npos) << name;
}

TEST(VideoProgress, SaysHowFarAndHowFast) {
    EXPECT_EQ(platform::video::progressText(30'000'000'000, 60'000'000'000, 2.5), "video:  50% of 1:00.0, 12.0 times real time");
    EXPECT_EQ(platform::video::progressText(90'500'000'000, 90'500'000'000, 5), "video: 100% of 1:30.5, 18.1 times real time");
    EXPECT_EQ(platform::video::progressText(0, 0, 0), "video: 100% of 0:00.0");
}

}  // namespace
