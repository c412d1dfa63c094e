/*
 * Reads a capture device through FFmpeg and turns what it gives into pictures of the capture size
 * or mono sound. Opening finds the device, picks its best stream of the wanted type and opens a
 * decoder for it. After that, read hands one packet at a time to the decoder, and nextFrame takes
 * decoded frames out, each into the same reused frame. The picture and sound calls convert that
 * current frame, so they belong after a nextFrame that returned true and before the next one.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "media/Device.h"
#include "media/Settings.h"
#include "media/ffmpeg/Parts.h"
#include "media/ffmpeg/Writer.h"

namespace media::detail {

namespace {

void registerDevices() {
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

// Owns both contexts, so openInput can return at any step and leave the cleanup to this
// destructor. The codec may still be null then, which avcodec_free_context accepts.
struct Opened {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    ~Opened() {
        avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
    }
};

bool openInput(const DeviceInput& input, MediaType type, Opened& opened, std::string* error,
               const AVIOInterruptCB* interrupt) {
    auto fail = [&](std::string message) {
        if (error) *error = input.format + " " + input.name + ": " + std::move(message);
        return false;
    };
    registerDevices();
    quietLibraryLog();
    const AVInputFormat* format = av_find_input_format(input.format.c_str());
    if (!format) return fail("no such input format in the device layer");
    opened.format = avformat_alloc_context();
    if (!opened.format) return fail("out of memory");
    // The context is allocated by hand so that the callback is in place before
    // avformat_open_input, which can itself block. The struct is copied, so the caller's may be a
    // local.
    if (interrupt) opened.format->interrupt_callback = *interrupt;
    if (int rc = avformat_open_input(&opened.format, input.name.c_str(), format, nullptr); rc < 0) {
        opened.format = nullptr;  // freed by the failed open
        return fail("cannot be opened: " + avError(rc));
    }
    if (int rc = avformat_find_stream_info(opened.format, nullptr); rc < 0) {
        return fail("cannot be read: " + avError(rc));
    }
    const AVMediaType wanted = type == MediaType::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    opened.stream = av_find_best_stream(opened.format, wanted, -1, -1, nullptr, 0);
    if (opened.stream < 0) return fail(type == MediaType::Video ? "gives no picture" : "gives no sound");
    const AVCodecParameters* par = opened.format->streams[opened.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return fail("no decoder for what it gives");
    opened.codec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(opened.codec, par);
    if (int rc = avcodec_open2(opened.codec, codec, nullptr); rc < 0) {
        return fail("its decoder does not open: " + avError(rc));
    }
    return true;
}

// Fills the capture size with the picture (scaled to cover it, the overflow cut evenly on both sides).
class PictureConverter {
  public:
    ~PictureConverter() { sws_freeContext(sws_); }
    std::shared_ptr<const std::vector<uint8_t>> convert(const AVFrame* frame) {
        const int w = settings::kCaptureWidth;
        const int h = settings::kCaptureHeight;
        if (frame->width <= 0 || frame->height <= 0) return nullptr;
        // The larger ratio makes the picture cover both sides. A 1280 x 720 frame gives 0.375 and
        // 0.5, so it is scaled by 0.5 to 640 x 360, and x0 = 80 columns are cut on each side. The
        // lower bounds on sw and sh keep rounding from making the scaled picture smaller than the
        // copy below reads.
        const double scale = std::max(double(w) / frame->width, double(h) / frame->height);
        const int sw = std::max(w, int(std::ceil(frame->width * scale)));
        const int sh = std::max(h, int(std::ceil(frame->height * scale)));
        // Returns the same context while sizes and format stay the same and replaces it when they
        // change, so sws_ must take the result each time.
        sws_ = sws_getCachedContext(sws_, frame->width, frame->height, AVPixelFormat(frame->format), sw, sh,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return nullptr;
        scaled_.resize(size_t(sw) * size_t(sh) * 4);
        uint8_t* dst[1] = {scaled_.data()};
        const int dstStride[1] = {sw * 4};
        sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        auto out = std::make_shared<std::vector<uint8_t>>(size_t(w) * size_t(h) * 4);
        const int x0 = (sw - w) / 2;
        const int y0 = (sh - h) / 2;
        for (int y = 0; y < h; ++y) {
            std::memcpy(out->data() + size_t(y) * size_t(w) * 4,
                        scaled_.data() + (size_t(y + y0) * size_t(sw) + size_t(x0)) * 4, size_t(w) * 4);
        }
        return out;
    }

  private:
    SwsContext* sws_ = nullptr;
    std::vector<uint8_t> scaled_;
};

// Turns any sound into mono float samples at the capture rate.
class SoundConverter {
  public:
    ~SoundConverter() { swr_free(&swr_); }
    std::vector<float> convert(const AVFrame* frame, const AVCodecContext* codec) {
        // Made from the first frame and then kept, because the resampler can hold samples back
        // from one call for the next. If setup fails, swr_ is null again and the next frame makes
        // a new attempt.
        if (!swr_) {
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            AVChannelLayout in{};
            av_channel_layout_copy(&in,
                                   frame->ch_layout.nb_channels > 0 ? &frame->ch_layout : &codec->ch_layout);
            const int rate = frame->sample_rate > 0 ? frame->sample_rate : codec->sample_rate;
            const bool made =
                swr_alloc_set_opts2(&swr_, &mono, AV_SAMPLE_FMT_FLT, settings::kAudioSampleRate, &in,
                                    AVSampleFormat(frame->format), rate, 0, nullptr) >= 0 &&
                swr_init(swr_) >= 0;
            av_channel_layout_uninit(&in);
            if (!made) {
                swr_free(&swr_);
                return {};
            }
        }
        // This count is an upper bound that includes samples still held in the resampler; the
        // buffer is cut to the number really written afterwards. A negative error code from either
        // call counts as zero.
        std::vector<float> out(size_t(std::max(swr_get_out_samples(swr_, frame->nb_samples), 0)));
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int made = swr_convert(swr_, planes, int(out.size()),
                                     const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        out.resize(size_t(std::max(made, 0)));
        return out;
    }

  private:
    SwrContext* swr_ = nullptr;
};

}  // namespace

namespace {

class FfmpegDeviceReader final : public DeviceReader {
  public:
    FfmpegDeviceReader(MediaType type, const std::atomic<bool>* abort) : type_(type), abort_(abort) {
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
    }
    ~FfmpegDeviceReader() override {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
    }

    bool open(const DeviceInput& input, std::string* error) {
        // The context keeps the pointer to the flag, not its value, so the flag must outlive the
        // reader. FFmpeg polls it during blocking calls, and setting it makes them give up.
        const AVIOInterruptCB interrupt{interrupted, const_cast<std::atomic<bool>*>(abort_)};
        if (!openInput(input, type_, opened_, error, abort_ ? &interrupt : nullptr)) return false;
        timeBase_ = av_q2d(opened_.format->streams[opened_.stream]->time_base);
        return true;
    }

    Step read(std::string* error) override {
        const int rc = av_read_frame(opened_.format, packet_);
        if (rc == AVERROR(EAGAIN)) return Step::Again;
        if (rc < 0) {
            // A plain end of input leaves the error text untouched, which lets the caller tell it
            // from a failed read.
            if (rc != AVERROR_EOF && error) *error = "reading failed: " + avError(rc);
            return Step::End;
        }
        // Packets of other streams, and those the decoder refuses, count as skipped. The decoder
        // keeps its own reference to what it accepts, so the packet can be released either way.
        const bool sent =
            packet_->stream_index == opened_.stream && avcodec_send_packet(opened_.codec, packet_) >= 0;
        av_packet_unref(packet_);
        return sent ? Step::Sent : Step::Skipped;
    }

    // One packet may yield no frame or several, so this is meant to be called until it returns
    // false.
    bool nextFrame(std::optional<double>* time) override {
        av_frame_unref(frame_);
        if (avcodec_receive_frame(opened_.codec, frame_) != 0) return false;
        // Stream ticks times the time base give seconds: with a base of 1/1000, a timestamp of
        // 1500 is 1.5. A frame without a timestamp gives no time rather than zero.
        const int64_t ts = frame_->best_effort_timestamp;
        *time = ts == AV_NOPTS_VALUE ? std::nullopt : std::optional<double>(double(ts) * timeBase_);
        return true;
    }

    std::shared_ptr<const std::vector<uint8_t>> picture() override { return pictures_.convert(frame_); }
    std::vector<float> sound() override { return sounds_.convert(frame_, opened_.codec); }

  private:
    static int interrupted(void* opaque) { return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0; }

    const MediaType type_;
    const std::atomic<bool>* abort_;
    Opened opened_;
    double timeBase_ = 0;
    PictureConverter pictures_;
    SoundConverter sounds_;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

}  // namespace

std::unique_ptr<DeviceReader> openDeviceReader(const DeviceInput& input, MediaType type,
                                               const std::atomic<bool>* abort, std::string* error) {
    auto reader = std::make_unique<FfmpegDeviceReader>(type, abort);
    if (!reader->open(input, error)) return nullptr;
    return reader;
}

}  // namespace media::detail
