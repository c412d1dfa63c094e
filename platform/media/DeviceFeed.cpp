#include "media/DeviceFeed.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/Clock.h"
#include "media/MovieWriter.h"
#include "media/Settings.h"

namespace media::detail {

namespace {

// A device timestamp this close to the system clock is taken to be on it.
constexpr double kAbsoluteWithin = 10.0;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void registerDevices() {
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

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

int interrupted(void* opaque) {
    return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

// Fills the capture size with the picture (scaled to cover it, the overflow cut evenly on both sides).
class PictureConverter {
  public:
    ~PictureConverter() { sws_freeContext(sws_); }
    std::shared_ptr<const std::vector<uint8_t>> convert(const AVFrame* frame) {
        const int w = settings::kCaptureWidth;
        const int h = settings::kCaptureHeight;
        if (frame->width <= 0 || frame->height <= 0) return nullptr;
        const double scale = std::max(double(w) / frame->width, double(h) / frame->height);
        const int sw = std::max(w, int(std::ceil(frame->width * scale)));
        const int sh = std::max(h, int(std::ceil(frame->height * scale)));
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

std::shared_ptr<DeviceFeed> DeviceFeed::make(DeviceInput input, MediaType type) {
    return std::shared_ptr<DeviceFeed>(new DeviceFeed(std::move(input), type));
}

DeviceFeed::~DeviceFeed() {
    stop();
}

void DeviceFeed::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable() || ended_) return;
    thread_ = std::thread([this] { run(); });
}

void DeviceFeed::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void DeviceFeed::addSink(const std::shared_ptr<FeedSink>& sink) {
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        ended = ended_;
        if (!ended) sinks_.push_back(sink);
    }
    if (ended) sink->ended(type_);
}

std::optional<FeedPicture> DeviceFeed::latestPicture() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

std::string DeviceFeed::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

template <class F>
void DeviceFeed::forEachSink(F f) {
    std::vector<std::shared_ptr<FeedSink>> live;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(sinks_, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : sinks_) {
            if (auto sink = weak.lock()) live.push_back(std::move(sink));
        }
    }
    for (const auto& sink : live) f(*sink);
}

void DeviceFeed::run() {
    std::atomic<bool> abort{false};
    const AVIOInterruptCB interrupt{interrupted, &abort};
    auto stopRequested = [&] {
        std::lock_guard lock(mutex_);
        if (stopping_) abort = true;
        return stopping_;
    };
    auto finish = [&](std::string error) {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
            if (!error.empty()) error_ = std::move(error);
        }
        forEachSink([this](FeedSink& sink) { sink.ended(type_); });
        std::lock_guard lock(mutex_);
        sinks_.clear();
    };

    Opened opened;
    std::string error;
    if (stopRequested() || !openInput(input_, type_, opened, &error, &interrupt)) {
        finish(error);
        return;
    }
    const AVStream* stream = opened.format->streams[opened.stream];
    const double timeBase = av_q2d(stream->time_base);
    std::optional<double> offset;
    PictureConverter pictures;
    SoundConverter sounds;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    // Places a timestamp on the capture clock and waits until then (a source faster than real time).
    auto stamp = [&](int64_t ts) -> std::optional<double> {
        const double now = base::now();
        const double t = ts == AV_NOPTS_VALUE ? now : double(ts) * timeBase;
        if (!offset) offset = std::abs(t - now) < kAbsoluteWithin ? 0.0 : now - t;
        const double at = t + *offset;
        if (at > now) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::duration<double>(at - now), [&] { return stopping_; });
            if (stopping_) return std::nullopt;
        }
        return at;
    };

    while (!stopRequested()) {
        const int rc = av_read_frame(opened.format, packet);
        if (rc == AVERROR(EAGAIN)) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(5), [&] { return stopping_; });
            continue;
        }
        if (rc < 0) {
            if (!stopRequested() && rc != AVERROR_EOF) error = "reading failed: " + avError(rc);
            break;
        }
        if (packet->stream_index != opened.stream || avcodec_send_packet(opened.codec, packet) < 0) {
            av_packet_unref(packet);
            continue;
        }
        av_packet_unref(packet);
        bool stop = false;
        while (!stop && avcodec_receive_frame(opened.codec, frame) == 0) {
            const auto at = stamp(frame->best_effort_timestamp);
            if (!at) {
                stop = true;
            } else if (type_ == MediaType::Video) {
                if (auto argb = pictures.convert(frame)) {
                    const FeedPicture picture{*at, std::move(argb)};
                    {
                        std::lock_guard lock(mutex_);
                        latest_ = picture;
                    }
                    forEachSink([&](FeedSink& sink) { sink.picture(picture); });
                }
            } else {
                FeedSound sound{*at, sounds.convert(frame, opened.codec)};
                if (!sound.samples.empty()) forEachSink([&](FeedSink& sink) { sink.sound(sound); });
            }
            av_frame_unref(frame);
        }
        if (stop) break;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    finish(error);
}

bool probeDevice(const DeviceInput& input, MediaType type, std::string* error) {
    Opened opened;
    return openInput(input, type, opened, error, nullptr);
}

}  // namespace media::detail
