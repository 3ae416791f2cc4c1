#include "video/av_encoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "video/picture_planes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace platform::video {

namespace {

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Throws VideoError("what: FFmpeg's reason") for a negative result.
int check(int result, const std::string& what) {
    if (result < 0) throw VideoError(what + ": " + errorText(result));
    return result;
}

constexpr int KeyEvery = 4 * FrameRate;  // refreshes

struct Settings {
    const char* muxer;
    const char* videoEncoder;
    const char* videoName;
    AVPixelFormat pixels;
    const char* audioEncoder;
    const char* audioName;
    std::int64_t audioBitRate;
};

// MP4: H.264 at crf 18 in the widely played 4:2:0 form, BT.709 colours. WebM: VP9 without loss,
// in RGB itself (4:4:4), so that every pixel decodes as it was given.
Settings settingsFor(AvContainer container) {
    if (container == AvContainer::Mp4)
        return {"mp4", "libx264", "H.264 (libx264)", AV_PIX_FMT_YUV420P, "aac", "AAC", 128'000};
    return {"webm", "libvpx-vp9", "VP9 (libvpx-vp9)", AV_PIX_FMT_GBRP, "libopus", "Opus (libopus)", 96'000};
}

class AvEncoder final : public Encoder {
public:
    AvEncoder(AvContainer container, const std::string& path, const std::string& name, int width, int height);
    ~AvEncoder() override;

    void picture(const std::uint32_t* view, const media::Area& changed) override;
    void sound(const float* samples, std::size_t count) override;
    void endsAt(Nanos at) override { endsAt_ = at; }
    void finish() override;

private:
    void release();
    void openVideo(int width, int height);
    void openAudio();
    void code(std::int64_t refresh);
    void sendAudioFrame(int count);
    // Sends a frame (nullptr: the end) and writes every packet the encoder has ready; each
    // stream's latest packet is held back, so that the last can be made to end with the run.
    void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, const std::string& name);
    void writeHeld(int stream);
    void endHeldAtTheRunsEnd(AVStream* stream);

    const Settings settings_;
    const std::string name_;  // the file as the messages name it
    const int width_, height_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* samples_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVPacket* held_[2] = {nullptr, nullptr};  // by stream: its latest packet, not yet written
    bool holding_[2] = {false, false};
    Nanos endsAt_ = -1;           // the run's last moment; -1: the end of the last refresh
    std::int64_t pictures_ = 0;   // refreshes handed over
    std::int64_t coded_ = -1;     // the last one given to the encoder
    std::int64_t keyAt_ = -1;     // the last one made a key frame
    std::int64_t soundPts_ = 0;
    std::vector<float> pending_;  // sound not yet a whole frame of the audio encoder
    bool finished_ = false;
};

AvEncoder::AvEncoder(AvContainer container, const std::string& path, const std::string& name, int width, int height)
    : settings_(settingsFor(container)), name_(name), width_(width), height_(height) {
    // FFmpeg's own chatter stays out of the harness's messages; its errors still show.
    av_log_set_level(AV_LOG_ERROR);
    try {
        check(avformat_alloc_output_context2(&format_, nullptr, settings_.muxer, path.c_str()),
              "cannot make the " + std::string(settings_.muxer) + " file");
        openVideo(width, height);
        openAudio();
        packet_ = av_packet_alloc();
        held_[0] = av_packet_alloc();
        held_[1] = av_packet_alloc();
        if (packet_ == nullptr || held_[0] == nullptr || held_[1] == nullptr) throw VideoError("out of memory");
        check(avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot write " + name);
        AVDictionary* options = nullptr;
        // The index goes to the front, so that the video plays while it downloads.
        if (container == AvContainer::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
        const int written = avformat_write_header(format_, &options);
        av_dict_free(&options);
        check(written, "cannot write " + name);
    } catch (...) {
        release();  // a constructor that throws has no destructor run
        throw;
    }
}

void AvEncoder::openVideo(int width, int height) {
    const AVCodec* codec = avcodec_find_encoder_by_name(settings_.videoEncoder);
    if (codec == nullptr) throw VideoError(std::string("this FFmpeg has no ") + settings_.videoName + " encoder");
    videoStream_ = avformat_new_stream(format_, nullptr);
    video_ = avcodec_alloc_context3(codec);
    picture_ = av_frame_alloc();
    if (videoStream_ == nullptr || video_ == nullptr || picture_ == nullptr) throw VideoError("out of memory");
    video_->width = width;
    video_->height = height;
    video_->time_base = {1, FrameRate};
    video_->framerate = {FrameRate, 1};
    video_->pix_fmt = settings_.pixels;
    video_->gop_size = KeyEvery;
    if (settings_.pixels == AV_PIX_FMT_GBRP) {
        video_->colorspace = AVCOL_SPC_RGB;
        video_->color_range = AVCOL_RANGE_JPEG;
    } else {
        video_->colorspace = AVCOL_SPC_BT709;
        video_->color_range = AVCOL_RANGE_MPEG;
    }
    video_->color_primaries = AVCOL_PRI_BT709;
    video_->color_trc = AVCOL_TRC_IEC61966_2_1;  // the page's colours are sRGB
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    if (settings_.pixels == AV_PIX_FMT_GBRP) {
        av_dict_set(&options, "lossless", "1", 0);
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "lag-in-frames", "0", 0);  // smaller, and a third of the memory
    } else {
        // The fastest search with CABAC's tighter coding: the pictures are flat colours that
        // mostly stand still, and the export must go well beyond real time on one core.
        av_dict_set(&options, "crf", "18", 0);
        av_dict_set(&options, "preset", "ultrafast", 0);
        av_dict_set(&options, "x264-params", "cabac=1", 0);
    }
    const int opened = avcodec_open2(video_, codec, &options);
    av_dict_free(&options);
    check(opened, std::string("the ") + settings_.videoName + " encoder refused " + std::to_string(width) + " x " +
                      std::to_string(height));
    check(avcodec_parameters_from_context(videoStream_->codecpar, video_), "cannot describe the video");
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;

    picture_->format = video_->pix_fmt;
    picture_->width = width;
    picture_->height = height;
    picture_->colorspace = video_->colorspace;
    picture_->color_range = video_->color_range;
    check(av_frame_get_buffer(picture_, 0), "out of memory for a picture");
}

void AvEncoder::openAudio() {
    const AVCodec* codec = avcodec_find_encoder_by_name(settings_.audioEncoder);
    if (codec == nullptr) throw VideoError(std::string("this FFmpeg has no ") + settings_.audioName + " encoder");
    audioStream_ = avformat_new_stream(format_, nullptr);
    audio_ = avcodec_alloc_context3(codec);
    samples_ = av_frame_alloc();
    if (audioStream_ == nullptr || audio_ == nullptr || samples_ == nullptr) throw VideoError("out of memory");
    // Mono floats: planar and interleaved are the same thing for one channel.
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    for (const AVSampleFormat* f = codec->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP) format = *f;
    }
    if (format == AV_SAMPLE_FMT_NONE)
        throw VideoError(std::string("the ") + settings_.audioName + " encoder takes no floating-point sound");
    audio_->sample_fmt = format;
    audio_->sample_rate = SampleRate;
    av_channel_layout_default(&audio_->ch_layout, 1);
    audio_->bit_rate = settings_.audioBitRate;
    audio_->time_base = {1, SampleRate};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(audio_, codec, nullptr),
          std::string("the ") + settings_.audioName + " encoder refused mono at 48 kHz");
    check(avcodec_parameters_from_context(audioStream_->codecpar, audio_), "cannot describe the sound");
    // Readers of WebM take the codec delay off every Opus block's time, but this FFmpeg's WebM
    // writer does not add it: the sound is given that much later, so that it plays in step
    // with the pictures and no time before 0 makes the writer move every stream.
    if (std::string(settings_.muxer) == "webm") soundPts_ = audio_->initial_padding;
    audioStream_->time_base = audio_->time_base;
}

AvEncoder::~AvEncoder() { release(); }

void AvEncoder::release() {
    if (format_ != nullptr && format_->pb != nullptr) avio_closep(&format_->pb);
    av_packet_free(&packet_);
    av_packet_free(&held_[0]);
    av_packet_free(&held_[1]);
    av_frame_free(&picture_);
    av_frame_free(&samples_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_free_context(format_);
    format_ = nullptr;
}

void AvEncoder::picture(const std::uint32_t* view, const media::Area& changed) {
    const std::int64_t refresh = pictures_++;
    // A refresh that shows what the one before showed is not coded: the picture before lasts
    // until the next change (the stream's time base is one refresh). The last refresh is coded
    // in any case, at finish(), so that the video lasts to its end.
    if (changed.w <= 0 || changed.h <= 0) return;
    check(av_frame_make_writable(picture_), "out of memory for a picture");
    const Planes planes{{picture_->data[0], picture_->data[1], picture_->data[2]},
                        {picture_->linesize[0], picture_->linesize[1], picture_->linesize[2]}};
    if (settings_.pixels == AV_PIX_FMT_GBRP) toGbr(view, width_, changed, planes);
    else toYuv420(view, width_, height_, changed, planes);
    code(refresh);
}

void AvEncoder::code(std::int64_t refresh) {
    // A key frame at least every 4 s of the video, to seek to.
    const bool key = keyAt_ < 0 || refresh - keyAt_ >= KeyEvery;
    if (key) keyAt_ = refresh;
    picture_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    picture_->pts = refresh;
    coded_ = refresh;
    encode(video_, videoStream_, picture_, settings_.videoName);
}

void AvEncoder::sound(const float* samples, std::size_t count) {
    pending_.insert(pending_.end(), samples, samples + count);
    const std::size_t frame = audio_->frame_size > 0 ? static_cast<std::size_t>(audio_->frame_size) : 1024;
    while (pending_.size() >= frame) {
        sendAudioFrame(static_cast<int>(frame));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frame));
    }
}

void AvEncoder::sendAudioFrame(int count) {
    av_frame_unref(samples_);
    samples_->format = audio_->sample_fmt;
    samples_->sample_rate = SampleRate;
    samples_->nb_samples = count;
    check(av_channel_layout_copy(&samples_->ch_layout, &audio_->ch_layout), "out of memory for sound");
    check(av_frame_get_buffer(samples_, 0), "out of memory for sound");
    std::memcpy(samples_->data[0], pending_.data(), static_cast<std::size_t>(count) * sizeof(float));
    samples_->pts = soundPts_;
    soundPts_ += count;
    encode(audio_, audioStream_, samples_, settings_.audioName);
}

void AvEncoder::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, const std::string& name) {
    check(avcodec_send_frame(codec, frame), "the " + name + " encoder failed");
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet_);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        check(received, "the " + name + " encoder failed");
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        writeHeld(stream->index);
        av_packet_move_ref(held_[stream->index], packet_);
        holding_[stream->index] = true;
    }
}

void AvEncoder::writeHeld(int stream) {
    if (!holding_[stream]) return;
    holding_[stream] = false;
    check(av_interleaved_write_frame(format_, held_[stream]), "cannot write " + name_);
}

void AvEncoder::endHeldAtTheRunsEnd(AVStream* stream) {
    AVPacket* last = held_[stream->index];
    if (!holding_[stream->index] || endsAt_ < 0 || last->pts == AV_NOPTS_VALUE) return;
    const std::int64_t end = av_rescale_q(endsAt_, {1, static_cast<int>(NanosPerSecond)}, stream->time_base);
    // Only ever shorter: a picture's packet may come without a length (its refresh, to the muxer).
    if (end > last->pts && (last->duration <= 0 || end - last->pts < last->duration)) last->duration = end - last->pts;
}

void AvEncoder::finish() {
    if (finished_) return;
    finished_ = true;
    // The last sound is a shorter frame where the encoder takes one, else filled with silence.
    if (!pending_.empty()) {
        const int frame = audio_->frame_size > 0 ? audio_->frame_size : static_cast<int>(pending_.size());
        const bool shorter = (audio_->codec->capabilities &
                              (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
        const int count = shorter ? static_cast<int>(pending_.size()) : frame;
        pending_.resize(static_cast<std::size_t>(std::max(count, static_cast<int>(pending_.size()))), 0.0f);
        sendAudioFrame(count);
        pending_.clear();
    }
    if (coded_ < pictures_ - 1) code(pictures_ - 1);
    encode(video_, videoStream_, nullptr, settings_.videoName);
    encode(audio_, audioStream_, nullptr, settings_.audioName);
    // The last picture shows until the run's last moment, which may come before its refresh
    // ends, and the last sound ends there too (WebM's Opus is given its codec delay late).
    for (AVStream* stream : {videoStream_, audioStream_}) {
        endHeldAtTheRunsEnd(stream);
        writeHeld(stream->index);
    }
    check(av_write_trailer(format_), "cannot write " + name_);
    check(avio_closep(&format_->pb), "cannot write " + name_);
}

}  // namespace

std::unique_ptr<Encoder> openAvEncoder(AvContainer container, const std::string& path, const std::string& name, int width,
                                       int height) {
    return std::make_unique<AvEncoder>(container, path, name, width, height);
}

}  // namespace platform::video
