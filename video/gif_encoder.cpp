#include "video/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/machine/screen.h"

namespace platform::video {

namespace {

constexpr int MaxDelay = 65535;  // hundredths: the most one frame can say
constexpr int HundredthsPerFrame = 100 / GifFrameRate;
constexpr std::uint32_t NoColour = 0xFF000000;  // no picture's pixel: the canvas before the first frame

// The smallest power of two, at least 2, that holds `count` entries, and its bits.
int tableBits(int count) {
    int bits = 1;
    while ((1 << bits) < count) ++bits;
    return bits;
}

GifColorType rgbOf(std::uint32_t colour) {
    return {static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8), static_cast<GifByteType>(colour)};
}

// One frame, made when its picture is due and written when the next one shows how long it lasts.
struct Frame {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::uint32_t> colours;   // its own table; empty: the global one
    int transparent = -1;
    std::vector<GifByteType> pixels;      // w × h indices
    std::int64_t start = 0;               // its first GIF frame slot
};

class GifEncoder final : public Encoder {
public:
    GifEncoder(const std::string& path, const std::string& name, int width, int height);
    ~GifEncoder() override;

    void picture(const std::uint32_t* view, const media::Area& changed) override;
    void sound(const float*, std::size_t) override {}  // GIF is silent
    void finish() override;

private:
    void frameAt(std::int64_t slot, const std::uint32_t* view);
    void write(const Frame& frame, std::int64_t hundredths);
    void writeImage(const Frame& frame, int delay);
    // The file's header: the screen, the global colours, and the loop for ever.
    void begin(int width, int height);
    [[noreturn]] void fail(int error) const;

    const std::string name_;  // the file as the messages name it
    const int width_, height_;
    GifFileType* gif_ = nullptr;
    std::vector<std::uint32_t> canvas_;   // what a player shows after the frames written so far
    std::unordered_map<std::uint32_t, int> egaIndex_;
    media::Area dirty_;                   // what changed since the last frame was made
    std::int64_t refreshes_ = 0;
    std::int64_t slots_ = 0;              // GIF frame slots reached so far
    std::optional<Frame> pending_;
};

}  // namespace

std::int64_t refreshForGifFrame(std::int64_t j) { return j * 60 / GifFrameRate; }

namespace {

// The first slot whose refresh is at least k: slots [slotFrom(k), slotFrom(k + 1)) show refresh k.
std::int64_t slotFrom(std::int64_t k) { return (k * GifFrameRate + 59) / 60; }

GifEncoder::GifEncoder(const std::string& path, const std::string& name, int width, int height)
    : name_(name), width_(width), height_(height), canvas_(static_cast<std::size_t>(width) * height, NoColour) {
    for (int i = 0; i < 16; ++i) egaIndex_[egaPalette[i] & 0xFFFFFF] = i;
    int error = 0;
    gif_ = EGifOpenFileName(path.c_str(), false, &error);
    if (gif_ == nullptr) fail(error);
    try {
        begin(width, height);
    } catch (...) {
        // No destructor runs for a constructor that throws: the file is closed here.
        EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        throw;
    }
}

void GifEncoder::begin(int width, int height) {
    EGifSetGifVersion(gif_, true);
    // The global table: the 16 colours and one more for the transparent pixels.
    std::array<GifColorType, 32> global{};
    for (int i = 0; i < 16; ++i) global[i] = rgbOf(egaPalette[i]);
    ColorMapObject* map = GifMakeMapObject(32, global.data());
    const int described = map == nullptr ? GIF_ERROR : EGifPutScreenDesc(gif_, width, height, 8, 0, map);
    GifFreeMapObject(map);
    if (described == GIF_ERROR) fail(gif_->Error);
    // Loop for ever (the application extension that players know).
    const GifByteType loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR || EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
        fail(gif_->Error);
}

GifEncoder::~GifEncoder() {
    if (gif_ != nullptr) {
        int error = 0;
        EGifCloseFile(gif_, &error);
    }
}

void GifEncoder::fail(int error) const {
    // A failed write is the system's to explain (a full disk, a file too large).
    if ((error == E_GIF_ERR_WRITE_FAILED || error == E_GIF_ERR_CLOSE_FAILED) && errno != 0)
        throw VideoError("cannot write " + name_ + ": " + std::strerror(errno));
    const char* reason = GifErrorString(error);
    throw VideoError("cannot write " + name_ + ": " + (reason != nullptr ? reason : "GIF error"));
}

void GifEncoder::picture(const std::uint32_t* view, const media::Area& changed) {
    dirty_.include(changed);
    const std::int64_t k = refreshes_++;
    const std::int64_t first = slotFrom(k), end = slotFrom(k + 1);
    slots_ = end;
    if (first < end && (dirty_.w > 0 || !pending_)) frameAt(first, view);
}

void GifEncoder::frameAt(std::int64_t slot, const std::uint32_t* view) {
    if (dirty_.w <= 0 || dirty_.h <= 0) dirty_ = {0, 0, width_, height_};
    // The rectangle within what changed where the picture differs from the canvas.
    int x1 = width_, y1 = height_, x2 = -1, y2 = -1;
    for (int y = dirty_.y; y < dirty_.y + dirty_.h; ++y) {
        const std::uint32_t* row = view + static_cast<std::ptrdiff_t>(y) * width_;
        const std::uint32_t* shown = canvas_.data() + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = dirty_.x; x < dirty_.x + dirty_.w; ++x) {
            if ((row[x] & 0xFFFFFF) == shown[x]) continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = y;
        }
    }
    dirty_ = {};
    if (x2 < 0) return;  // changed and changed back: nothing to show

    Frame frame;
    frame.x = x1;
    frame.y = y1;
    frame.w = x2 - x1 + 1;
    frame.h = y2 - y1 + 1;
    frame.start = slot;
    // The colours it needs: the global table's 16 if they do, else a table of its own.
    std::unordered_map<std::uint32_t, int> index = egaIndex_;
    bool own = false;
    bool unchanged = false;
    for (int y = y1; y <= y2 && !own; ++y) {
        const std::uint32_t* row = view + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = x1; x <= x2; ++x) {
            if (!egaIndex_.contains(row[x] & 0xFFFFFF)) {
                own = true;
                break;
            }
        }
    }
    if (own) {
        index.clear();
        for (int y = y1; y <= y2; ++y) {
            const std::uint32_t* row = view + static_cast<std::ptrdiff_t>(y) * width_;
            const std::uint32_t* shown = canvas_.data() + static_cast<std::ptrdiff_t>(y) * width_;
            for (int x = x1; x <= x2; ++x) {
                const std::uint32_t colour = row[x] & 0xFFFFFF;
                if (colour == shown[x]) continue;
                if (!index.contains(colour) && index.size() < 255) {
                    index.emplace(colour, static_cast<int>(frame.colours.size()));
                    frame.colours.push_back(colour);
                }
            }
        }
    }
    const int transparent = own ? static_cast<int>(frame.colours.size()) : 16;
    frame.pixels.resize(static_cast<std::size_t>(frame.w) * frame.h);
    GifByteType* out = frame.pixels.data();
    for (int y = y1; y <= y2; ++y) {
        const std::uint32_t* row = view + static_cast<std::ptrdiff_t>(y) * width_;
        std::uint32_t* shown = canvas_.data() + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = x1; x <= x2; ++x) {
            const std::uint32_t colour = row[x] & 0xFFFFFF;
            if (colour == shown[x]) {
                *out++ = static_cast<GifByteType>(transparent);
                unchanged = true;
                continue;
            }
            auto found = index.find(colour);
            if (found == index.end()) {
                // More than 255 colours in one frame (no page of the game has them): the nearest.
                int best = 0;
                long bestDistance = -1;
                for (std::size_t i = 0; i < frame.colours.size(); ++i) {
                    const long dr = static_cast<long>((colour >> 16) & 255) - ((frame.colours[i] >> 16) & 255);
                    const long dg = static_cast<long>((colour >> 8) & 255) - ((frame.colours[i] >> 8) & 255);
                    const long db = static_cast<long>(colour & 255) - (frame.colours[i] & 255);
                    const long distance = dr * dr + dg * dg + db * db;
                    if (bestDistance < 0 || distance < bestDistance) {
                        bestDistance = distance;
                        best = static_cast<int>(i);
                    }
                }
                found = index.emplace(colour, best).first;
            }
            *out++ = static_cast<GifByteType>(found->second);
            shown[x] = own ? frame.colours[static_cast<std::size_t>(found->second)] : colour;
        }
    }
    frame.transparent = unchanged ? transparent : -1;
    if (pending_) write(*pending_, (slot - pending_->start) * HundredthsPerFrame);
    pending_ = std::move(frame);
}

void GifEncoder::write(const Frame& frame, std::int64_t hundredths) {
    writeImage(frame, static_cast<int>(std::min<std::int64_t>(hundredths, MaxDelay)));
    // A still picture longer than one frame can say goes on in frames of one clear pixel.
    for (hundredths -= MaxDelay; hundredths > 0; hundredths -= MaxDelay) {
        Frame clear;
        clear.w = clear.h = 1;
        clear.transparent = 16;
        clear.pixels = {16};
        writeImage(clear, static_cast<int>(std::min<std::int64_t>(hundredths, MaxDelay)));
    }
}

void GifEncoder::writeImage(const Frame& frame, int delay) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;  // each frame is drawn over the ones before
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = frame.transparent < 0 ? NO_TRANSPARENT_COLOR : frame.transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) fail(gif_->Error);

    ColorMapObject* map = nullptr;
    if (!frame.colours.empty()) {
        const int size = 1 << tableBits(static_cast<int>(frame.colours.size()) + 1);
        std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < frame.colours.size(); ++i) colours[i] = rgbOf(frame.colours[i]);
        map = GifMakeMapObject(size, colours.data());
        if (map == nullptr) throw VideoError("out of memory for a GIF frame");
    }
    const int described = EGifPutImageDesc(gif_, frame.x, frame.y, frame.w, frame.h, false, map);
    GifFreeMapObject(map);
    if (described == GIF_ERROR) fail(gif_->Error);
    std::vector<GifByteType> line(static_cast<std::size_t>(frame.w));
    for (int y = 0; y < frame.h; ++y) {
        std::memcpy(line.data(), frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * frame.w, line.size());
        if (EGifPutLine(gif_, line.data(), frame.w) == GIF_ERROR) fail(gif_->Error);
    }
}

void GifEncoder::finish() {
    if (pending_) write(*pending_, (slots_ - pending_->start) * HundredthsPerFrame);
    pending_.reset();
    int error = 0;
    GifFileType* gif = gif_;
    gif_ = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) fail(error);
}

}  // namespace

std::unique_ptr<Encoder> openGifEncoder(const std::string& path, const std::string& name, int width, int height) {
    return std::make_unique<GifEncoder>(path, name, width, height);
}

}  // namespace platform::video
