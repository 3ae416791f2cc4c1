// The film itself, with an encoder that keeps what it is given: refreshes at 60 a second of
// modeled time showing the page as the harness's pictures do, only the changed area marked,
// the run's length to the refresh, and the tones in step with the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/headless/replay.h"
#include "platform/media/page_scaler.h"
#include "platform/platform.h"
#include "platform/machine/screen.h"
#include "platform/machine/tone_queue.h"
#include "video/film.h"
#include "support/test_support.h"

namespace {

using platform::Nanos;
using platform::video::Film;

using testsupport::Ms;
constexpr int Width = 320, Height = 240;

struct Kept : platform::video::Encoder {
    std::vector<std::vector<std::uint32_t>> pictures;
    std::vector<platform::media::Area> areas;
    std::vector<float> samples;
    void picture(const std::uint32_t* view, const platform::media::Area& changed) override {
        pictures.emplace_back(view, view + Width * Height);
        areas.push_back(changed);
    }
    void sound(const float* more, std::size_t count) override { samples.insert(samples.end(), more, more + count); }
    void finish() override {}
};

std::vector<std::uint32_t> viewOf(const platform::Page& page) {
    platform::media::PageScaler scaler(platform::egaPalette);
    scaler.resize(Width, Height);
    std::vector<std::uint32_t> view(Width * Height);
    scaler.draw(page, {0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 1}, view.data(), Width);
    return view;
}

// Films `program` under `script`.
platform::headless::ReplayResult film(Kept& kept, const std::string& script, const std::function<void()>& program) {
    const platform::script::Script parsed = platform::script::parseScript(script);
    Film film(kept, Width, Height, parsed.end);
    return platform::headless::replay(parsed, program, nullptr, &film);
}

// Draws one more column of the page every 1.3 ms or so, in colours that change with it.
void sweep() {
    platform::setScreenPages(0, 0);
    for (int x = 0;; x = (x + 1) % platform::ScreenWidth) {
        platform::drawLine(x, 0, x, 349, 1 + x % 15);
        platform::busyPause(1);
    }
}

TEST(Film, RefreshesAreAtSixtyASecondOfModeledTime) {
    using platform::video::refreshAt;
    using platform::video::refreshesIn;
    EXPECT_EQ(refreshAt(0), 0);
    EXPECT_EQ(refreshAt(1), 16'666'667);  // 16 666 666.67 ns, the first nanosecond from then
    EXPECT_EQ(refreshAt(3), 50 * Ms);
    EXPECT_EQ(refreshAt(60), 1000 * Ms);
    EXPECT_EQ(refreshAt(216'000), 3600'000 * Ms);
    // A run shows the refreshes before its end, and at least the first.
    for (const auto& [length, count] : {std::pair{Nanos{0}, 1}, {Nanos{1}, 1}, {Nanos{16'666'666}, 1}, {Nanos{16'666'667}, 2},
                                        {50 * Ms, 3}, {50 * Ms + 1, 4}, {1000 * Ms, 60}, {1000 * Ms + 1, 61}})
        EXPECT_EQ(refreshesIn(length), count) << length;
}

TEST(Film, EachRefreshShowsThePageAsTheHarnesssPictureThen) {
    testsupport::ScopedWorkDir dir;
    // Pictures taken by the script at refresh moments (every 50 ms is every third refresh).
    std::string script;
    for (int i = 1; i <= 8; ++i) script += "wait 50\nshot p" + std::to_string(i) + ".png\n";
    Kept kept;
    film(kept, script + "wait 20\n", sweep);
    ASSERT_EQ(kept.pictures.size(), 26u);  // 0 to 25: 25 × 16.67 ms = 416.7 ms < 420 ms
    for (int i = 1; i <= 8; ++i) {
        std::string error;
        const std::optional<platform::Page> shot = testsupport::readPagePng("p" + std::to_string(i) + ".png", &error);
        ASSERT_TRUE(shot) << error;
        EXPECT_TRUE(kept.pictures[3 * i] == viewOf(*shot)) << "refresh " << 3 * i;
        EXPECT_FALSE(kept.pictures[3 * i - 1] == viewOf(*shot)) << "refresh " << 3 * i - 1;
    }
    // Every refresh of the sweep shows something new, and only a narrow band of it.
    for (std::size_t k = 1; k < kept.areas.size(); ++k) {
        EXPECT_GT(kept.areas[k].w, 0) << k;
        EXPECT_LT(kept.areas[k].w, Width / 4) << k;
        EXPECT_EQ(kept.areas[k].h, Height) << k;
    }
    EXPECT_EQ(kept.areas[0].w, Width);  // the first picture is whole
}

TEST(Film, AStillPageMarksNothingAndTheRunsEndSetsTheLength) {
    Kept kept;
    // Ends by itself at 100 ms exactly: the refresh at that very moment is not part of the run.
    const auto result = film(kept, "wait 500\n", [] {
        platform::setScreenPages(0, 0);
        platform::fillBox(10, 10, 20, 20, 4);
        platform::busyPause(80 - 1);
        platform::Machine& m = platform::Machine::current();
        m.waitUntil(100 * Ms);
        platform::endProgram();
    });
    ASSERT_EQ(result.endedAt, 100 * Ms);
    EXPECT_EQ(kept.pictures.size(), 6u);
    EXPECT_EQ(kept.samples.size(), 6u * 800);  // the sound lasts as long as the pictures
    for (std::size_t k = 2; k < kept.areas.size(); ++k) EXPECT_EQ(kept.areas[k].w, 0) << k;

    // Stopped by the script at 1 s: 60 refreshes; one nanosecond more shows a 61st.
    Kept second, third;
    film(second, "wait 1000\n", sweep);
    film(third, "wait 1000.000001\n", sweep);
    EXPECT_EQ(second.pictures.size(), 60u);
    EXPECT_EQ(second.samples.size(), 48'000u);
    EXPECT_EQ(third.pictures.size(), 61u);
}

TEST(Film, TonesSoundInStepWithThePictures) {
    Kept kept;
    Nanos queuedAt = 0;
    film(kept, "wait 1000\n", [&] {
        platform::setScreenPages(0, 0);
        platform::busyPause(400);  // 0.5 s of silence
        queuedAt = platform::Machine::current().now();
        platform::playTone(1000, 2);   // 66 steps: 113.3 ms
        platform::playTone(2000, 2);
        for (;;) platform::busyPause(10);
    });
    ASSERT_EQ(kept.samples.size(), 48'000u);
    auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0;
        for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(kept.samples[i]));
        return peak;
    };
    const std::size_t start = static_cast<std::size_t>(queuedAt * 48'000 / 1'000'000'000);
    const std::size_t end = start + static_cast<std::size_t>(2 * 66 * platform::ToneQueue::StepNanos * 48'000 / 1'000'000'000);
    EXPECT_EQ(loudest(0, start), 0.0f);
    EXPECT_GT(loudest(start, start + 72), 0.0f);  // it starts at once, fading in over 1.5 ms
    EXPECT_GT(loudest(start + 100, end - 100), 0.2f);
    EXPECT_LT(loudest(end + 80, kept.samples.size()), 1e-6f);  // and ends with its steps
    // The first tone's pitch: about 2 crossings a cycle, 1000 cycles a second.
    int crossings = 0;
    for (std::size_t i = start + 200; i < start + 200 + 4800; ++i) crossings += (kept.samples[i] < 0) != (kept.samples[i + 1] < 0);
    EXPECT_NEAR(crossings, 200, 2);
}

}  // namespace
