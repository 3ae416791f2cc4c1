/*
 * Decodes a whole video file into memory as pictures of 0xRRGGBB pixels with their times in
 * seconds, plus the sound as floats where there is any. decodeAv sends each packet through the
 * libav decoder of its stream and then drains the decoders; decodeGif paints giflib's frames one
 * after another on a single canvas. Both fill a DecodedVideo, whose at() searches by time and so
 * relies on the pictures being in time order. A file that cannot be opened or read ends in a
 * std::runtime_error with the library's reason.
 */
#include "decoded_video.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace videotest {

const Picture& DecodedVideo::at(double time) const {
    if (pictures.empty()) throw std::runtime_error("no pictures");
    // Finds the first picture that starts later and steps back one, to the picture on show. With
    // pictures at 0, 0.1 and 0.2, time 0.15 gives the one at 0.1, and a time past the end gives
    // the last. The tiny allowance keeps rounding from choosing the picture before when `time` is
    // meant to be a picture's exact start.
    auto after = std::upper_bound(pictures.begin(), pictures.end(), time + 1e-9,
                                  [](double t, const Picture& p) { return t < p.time; });
    if (after == pictures.begin()) throw std::runtime_error("no picture at " + std::to_string(time));
    return *(after - 1);
}

namespace {

void check(int result, const std::string& what) {
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(what + ": " + text);
    }
}

// Owns its codec context and frees it even when decoding throws. A null context means that the
// file has no such stream to decode.
struct Decoder {
    AVCodecContext* context = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&context); }
};

void open(AVFormatContext* format, AVMediaType type, Decoder& decoder) {
    const AVCodec* codec = nullptr;
    decoder.stream = av_find_best_stream(format, type, -1, -1, &codec, 0);
    // Not an error here: the caller insists on pictures but does without sound.
    if (decoder.stream < 0) return;
    decoder.context = avcodec_alloc_context3(codec);
    check(avcodec_parameters_to_context(decoder.context, format->streams[decoder.stream]->codecpar), "parameters");
    decoder.context->pkt_timebase = format->streams[decoder.stream]->time_base;  // for the times of skipped samples
    check(avcodec_open2(decoder.context, codec, nullptr), "open decoder");
}

}  // namespace

DecodedVideo decodeAv(const std::string& path) {
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    check(avformat_open_input(&format, path.c_str(), nullptr, nullptr), "open " + path);
    // Closes the input on each way out, exceptions included. It is made only after opening
    // succeeded, because avformat_open_input cleans up after its own failure.
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closeFormat(&format, avformat_close_input);
    check(avformat_find_stream_info(format, nullptr), "stream info");
    video.container = format->iformat->name;
    // libav counts the duration in microseconds, so 2500000 is 2.5 s; an unknown duration is a
    // negative marker and becomes 0.
    video.duration = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;

    Decoder pictures, sound;
    open(format, AVMEDIA_TYPE_VIDEO, pictures);
    open(format, AVMEDIA_TYPE_AUDIO, sound);
    if (pictures.context == nullptr) throw std::runtime_error("no video stream in " + path);
    const AVStream* videoStream = format->streams[pictures.stream];
    video.videoCodec = avcodec_get_name(videoStream->codecpar->codec_id);
    video.width = videoStream->codecpar->width;
    video.height = videoStream->codecpar->height;
    video.frameRate = av_q2d(videoStream->r_frame_rate);
    if (sound.context != nullptr) {
        video.audioCodec = avcodec_get_name(format->streams[sound.stream]->codecpar->codec_id);
        video.sampleRate = sound.context->sample_rate;
    }

    SwsContext* toRgb = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes out whatever frames the decoder has ready. A packet may yield none or several, so it
    // loops until the decoder asks for more input (EAGAIN) or is drained (EOF).
    auto take = [&](Decoder& decoder) {
        for (;;) {
            const int got = avcodec_receive_frame(decoder.context, frame);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
            check(got, "decode");
            const AVStream* stream = format->streams[decoder.stream];
            if (decoder.stream == pictures.stream) {
                Picture picture;
                // Timestamps count ticks of the stream's time base: 512 ticks of 1/12800 s are
                // 0.04 s.
                picture.time = static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base);
                picture.rgb.resize(static_cast<std::size_t>(frame->width) * frame->height);
                // BGR0 puts blue in the lowest byte, which a little-endian machine reads as
                // 0xRRGGBB in one 32-bit number. The cached context is reused while size and
                // format stay the same.
                toRgb = sws_getCachedContext(toRgb, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                             frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
                if (frame->format == AV_PIX_FMT_YUV420P) {
                    const int* rgb = sws_getCoefficients(SWS_CS_DEFAULT);
                    // Reads the YUV as BT.709 in limited range and gives full-range RGB, with
                    // brightness, contrast and saturation unchanged (1 << 16 is 1.0). The scaler's
                    // default matrix would shift the colours. It comes after the context call,
                    // which may have returned a new scaler.
                    sws_setColorspaceDetails(toRgb, sws_getCoefficients(SWS_CS_ITU709), 0, rgb, 1, 0, 1 << 16, 1 << 16);
                }
                std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(picture.rgb.data())};
                const int pitch[1] = {frame->width * 4};
                sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, out, pitch);
                // Clears the unused fourth byte so that pixels compare equal to plain 0xRRGGBB
                // values.
                for (std::uint32_t& p : picture.rgb) p &= 0xFFFFFF;
                video.pictures.push_back(std::move(picture));
            } else {
                const float* samples = reinterpret_cast<const float*>(frame->data[0]);
                if (frame->format != AV_SAMPLE_FMT_FLT && frame->format != AV_SAMPLE_FMT_FLTP)
                    throw std::runtime_error("sound not in floats");
                // Only the first frame's time is kept. Later samples are simply appended, so
                // sample n is taken to lie n / sampleRate seconds after soundStart.
                if (video.sound.empty()) {
                    const std::int64_t pts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
                    video.soundStart = static_cast<double>(pts) * av_q2d(stream->time_base);
                }
                video.sound.insert(video.sound.end(), samples, samples + frame->nb_samples);
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // Without sound its stream number is negative and matches no packet. Packets of other
        // streams are passed over, but still released below.
        Decoder* decoder = packet->stream_index == pictures.stream ? &pictures
                           : packet->stream_index == sound.stream  ? &sound
                                                                   : nullptr;
        if (decoder != nullptr) {
            check(avcodec_send_packet(decoder->context, packet), "send packet");
            take(*decoder);
        }
        av_packet_unref(packet);
    }
    for (Decoder* decoder : {&pictures, &sound}) {
        if (decoder->context == nullptr) continue;
        // A null packet tells the decoder that the input is over, so it hands out the frames it
        // was holding back; without it the last pictures could be missing.
        avcodec_send_packet(decoder->context, nullptr);
        take(*decoder);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(toRgb);
    // The binary search in at() needs this order.
    std::sort(video.pictures.begin(), video.pictures.end(), [](const Picture& a, const Picture& b) { return a.time < b.time; });
    return video;
}

DecodedVideo decodeGif(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) throw std::runtime_error("cannot open " + path + ": " + GifErrorString(error));
    if (DGifSlurp(gif) == GIF_ERROR) {
        // The reason is fetched before closing, which frees `gif`.
        const std::string reason = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        throw std::runtime_error("cannot read " + path + ": " + reason);
    }
    DecodedVideo video;
    video.container = "gif";
    video.videoCodec = "gif";
    video.width = gif->SWidth;
    video.height = gif->SHeight;
    // Kept from frame to frame: a GIF frame may cover only a part of the picture, and what it
    // leaves out or marks transparent shows what was there before. It starts black.
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(video.width) * video.height, 0);
    double time = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // These defaults stand for a frame without a graphics control block: nothing transparent
        // and no delay.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        if (control.TransparentColor != NO_TRANSPARENT_COLOR) video.transparentFrames.push_back(i);
        // A frame's own colour map takes precedence over the file's shared one.
        const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& at = image.ImageDesc;
        video.rects.push_back({at.Left, at.Top, at.Width, at.Height});
        for (int y = 0; y < at.Height; ++y) {
            for (int x = 0; x < at.Width; ++x) {
                const int index = image.RasterBits[y * at.Width + x];
                if (index == control.TransparentColor) continue;
                const GifColorType& c = map->Colors[index];
                // Moves the pixel from the frame's rectangle to the canvas: on a canvas 640 wide,
                // pixel (3, 2) of a frame at left 10, top 20 goes to 22 * 640 + 13 = 14093.
                canvas[static_cast<std::size_t>(at.Top + y) * video.width + at.Left + x] =
                    (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
            }
        }
        // A copy of the canvas, timed by the sum of the delays before it. Delays are in hundredths
        // of a second: 10 and then 5 put the pictures at 0 and 0.1 and make the duration 0.15.
        video.pictures.push_back({time, canvas});
        time += control.DelayTime / 100.0;
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
                // The loop count follows the NETSCAPE2.0 block in a block of three bytes, low byte
                // before high after the first: 5 and 1 give 5 + 256 = 261.
                if (loop.ByteCount == 3) video.loops = loop.Bytes[1] | (loop.Bytes[2] << 8);
            }
        }
    }
    video.duration = time;
    DGifCloseFile(gif, &error);
    return video;
}

}  // namespace videotest
