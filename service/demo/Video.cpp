extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "service/demo/DemoData.h"

// Short demo videos: a moving colour pattern with a soft tone, H.264 and AAC in an MP4 made in memory.
namespace service::demo {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 12;
// The picture count sets the clip's length, and the audio length in makeVideo is derived from it
// too.
constexpr int kFrames = 30;  // 2.5 s
constexpr int kSampleRate = 22050;

// An MP4 written into memory: the muxer writes and seeks back to patch sizes.
struct MemoryFile {
    std::string bytes;
    size_t pos = 0;

    static int write(void* opaque, uint8_t* buf, int size) {
        auto* f = static_cast<MemoryFile*>(opaque);
        size_t n = static_cast<size_t>(size);
        // Writing inside the existing bytes overwrites them, and only the part past the end grows
        // the string. After a seek beyond the end, resize fills the gap with zeros.
        if (f->pos + n > f->bytes.size()) f->bytes.resize(f->pos + n);
        std::memcpy(f->bytes.data() + f->pos, buf, n);
        f->pos += n;
        return size;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* f = static_cast<MemoryFile*>(opaque);
        int64_t base = 0;
        // AVSEEK_FORCE is only a hint that may be combined with the mode, so it is masked off
        // before the comparison.
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                base = 0;
                break;
            case SEEK_CUR:
                base = static_cast<int64_t>(f->pos);
                break;
            case SEEK_END:
                base = static_cast<int64_t>(f->bytes.size());
                break;
            case AVSEEK_SIZE:
                // A size query answers without moving the position.
                return static_cast<int64_t>(f->bytes.size());
            default:
                return -1;
        }
        int64_t to = base + offset;
        if (to < 0) return -1;
        f->pos = static_cast<size_t>(to);
        return to;
    }
};

struct CodecFree {
    // FFmpeg's free functions take the address of a pointer and null it; here that is just the
    // deleter's own copy.
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// The muxer and its memory output, released in the right order.
struct Output {
    MemoryFile file;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;

    // With custom IO, freeing the format context leaves io alone, so io is released separately.
    // The buffer is freed through io->buffer because the IO layer may have replaced the one it was
    // given. The destructor also copes with a setup that stopped halfway, as both pointers start
    // null.
    ~Output() {
        if (format) avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

// Sends one frame (or the flush, for nullptr) and writes every packet that comes out.
bool drain(AVCodecContext* codec, AVFrame* frame, AVStream* stream, AVFormatContext* format,
           AVPacket* packet) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
        int got = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another frame first, and EOF that the flush is complete.
        // Both are normal ends, so a frame that yields no packet yet still counts as success.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // The encoder counts in its own time base, while the muxer may have chosen another one for
        // the stream when the header was written.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's reference and leaves it blank, so the caller's one
        // packet serves for every call.
        if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
}

void drawFrame(gfx::Canvas& canvas, int n, int index) {
    double t = static_cast<double>(index) / kFrames;
    // The hue moves a quarter of the wheel over the clip, and n shifts the starting point. For n =
    // -1 it is negative, which does no harm as the cosines below are periodic.
    double hue = std::fmod(n * 0.13 + t * 0.25, 1.0);
    auto colour = [](double h, double light) {
        // A simple hue wheel, mixed towards white by `light`.
        double r = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * (h + 0.0));
        double g = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * (h + 0.33));
        double b = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * (h + 0.67));
        return gfx::Color(r + (1 - r) * light, g + (1 - g) * light, b + (1 - b) * light);
    };
    cairo_t* cr = canvas.painter().cairo();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    gfx::Color a = colour(hue, 0.2), b = colour(hue + 0.3, 0.1);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r(), a.g(), a.b());
    cairo_pattern_add_color_stop_rgb(p, 1, b.r(), b.g(), b.b());
    cairo_set_source(cr, p);
    // The opaque gradient covers the whole canvas, which is what wipes out the previous picture,
    // since makeVideo reuses one canvas.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    auto& painter = canvas.painter();
    for (int k = 0; k < 3; ++k) {
        double phase = t * 2 * std::numbers::pi + k * 2.1;
        // The orbits widen with k: for k = 2 the centre swings 120 either side of the middle, with
        // radius 42.
        double x = kWidth / 2.0 + std::cos(phase) * (60 + k * 30);
        double y = kHeight / 2.0 + std::sin(phase * 1.5) * (40 + k * 10);
        double r = 26 + k * 8;
        painter.fillEllipse(gfx::Rect(x - r, y - r, 2 * r, 2 * r),
                            gfx::Color::white().withAlpha(0.25 + 0.1 * k));
    }
    gfx::TextLayout label;
    label.text = n < 0 ? "企业宣传片" : "视频简历";
    label.font = gfx::Font::boldSystem(28);
    label.color = gfx::Color::white();
    label.align = gfx::TextAlign::Center;
    label.draw(painter, gfx::Rect(0, 180, kWidth, 50));
}

// Builds the whole clip in memory: open both encoders, add a stream for each, write the header,
// alternate pictures and sound, flush, then write the trailer. Every failure returns an empty
// string and leaves the cleanup to the owning objects. The codecs, frames and packet are declared
// after out, so they are destroyed before it.
std::string makeVideo(int n) {
    // The encoders' banners and statistics would fill the service's log at every seeding.
    static std::once_flag quiet;
    // The log level is global to the process, so this quietens other FFmpeg use in the service as
    // well.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!videoCodec || !audioCodec) return "";

    Output out;
    if (avformat_alloc_output_context2(&out.format, nullptr, "mp4", nullptr) < 0) return "";
    constexpr int kIoBuffer = 1 << 16;
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!ioBuffer) return "";
    out.io =
        avio_alloc_context(ioBuffer, kIoBuffer, 1, &out.file, nullptr, MemoryFile::write, MemoryFile::seek);
    if (!out.io) {
        // Until the IO context exists nothing else owns this buffer, so it has to be freed by
        // hand.
        av_free(ioBuffer);
        return "";
    }
    out.format->pb = out.io;
    out.format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;

    CodecPtr video(avcodec_alloc_context3(videoCodec));
    if (!video) return "";
    video->width = kWidth;
    video->height = kHeight;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, kFps};
    video->framerate = AVRational{kFps, 1};
    video->gop_size = kFps;
    video->thread_count = 1;
    video->flags |= AV_CODEC_FLAG_BITEXACT;
    av_opt_set(video->priv_data, "preset", "veryfast", 0);
    av_opt_set(video->priv_data, "crf", "30", 0);
    av_opt_set(video->priv_data, "profile", "main", 0);
    av_opt_set(video->priv_data, "x264-params", "log=-1", 0);  // no encoder statistics in the service log
    // Such a container keeps the codec headers in its own header rather than in the packets. The
    // flag only takes effect if it is set before avcodec_open2.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(video.get(), videoCodec, nullptr) < 0) return "";

    CodecPtr audio(avcodec_alloc_context3(audioCodec));
    if (!audio) return "";
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = kSampleRate;
    av_channel_layout_default(&audio->ch_layout, 1);
    audio->bit_rate = 32000;
    audio->time_base = AVRational{1, kSampleRate};
    audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(audio.get(), audioCodec, nullptr) < 0) return "";

    AVStream* videoStream = avformat_new_stream(out.format, nullptr);
    AVStream* audioStream = avformat_new_stream(out.format, nullptr);
    if (!videoStream || !audioStream) return "";
    // This must follow avcodec_open2, which fills in the codec headers that are copied here.
    if (avcodec_parameters_from_context(videoStream->codecpar, video.get()) < 0) return "";
    if (avcodec_parameters_from_context(audioStream->codecpar, audio.get()) < 0) return "";
    videoStream->time_base = video->time_base;
    audioStream->time_base = audio->time_base;

    if (avformat_write_header(out.format, nullptr) < 0) return "";

    PacketPtr packet(av_packet_alloc());
    FramePtr picture(av_frame_alloc());
    FramePtr sound(av_frame_alloc());
    if (!packet || !picture || !sound) return "";
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = kWidth;
    picture->height = kHeight;
    if (av_frame_get_buffer(picture.get(), 0) < 0) return "";
    // The encoder dictates how many samples a frame holds; 0 means it has no fixed size, and then
    // 1024 is used.
    int samplesPerFrame = audio->frame_size > 0 ? audio->frame_size : 1024;
    sound->format = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = kSampleRate;
    sound->nb_samples = samplesPerFrame;
    if (av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout) < 0) return "";
    if (av_frame_get_buffer(sound.get(), 0) < 0) return "";

    std::unique_ptr<SwsContext, SwsFree> scale(
        sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                       SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr));
    if (!scale) return "";

    gfx::Canvas canvas(gfx::Size(kWidth, kHeight));
    // 22050 * 30 / 12 = 55125 samples, exactly as long as the pictures.
    const int totalSamples = kSampleRate * kFrames / kFps;
    // One of seven semitone steps above 330 Hz. The double modulo handles n = -1, which becomes
    // step 6, about 467 Hz; n = 7 is back at 330 Hz.
    const double pitch = 330.0 * std::pow(2.0, (((n % 7) + 7) % 7) / 12.0);
    int64_t samplesDone = 0;
    for (int index = 0; index < kFrames; ++index) {
        drawFrame(canvas, n, index);
        // The encoder may still hold a reference to the previous picture's buffer. This gives the
        // frame a fresh one in that case, so the data being encoded is not overwritten.
        if (av_frame_make_writable(picture.get()) < 0) return "";
        const uint8_t* src[1] = {canvas.data()};
        int srcStride[1] = {canvas.stride()};
        sws_scale(scale.get(), src, srcStride, 0, kHeight, picture->data, picture->linesize);
        picture->pts = index;
        if (!drain(video.get(), picture.get(), videoStream, out.format, packet.get())) return "";

        // Audio up to the end of this picture.
        int64_t until = static_cast<int64_t>(index + 1) * kSampleRate / kFps;
        while (samplesDone < until && samplesDone < totalSamples) {
            if (av_frame_make_writable(sound.get()) < 0) return "";
            auto* samples = reinterpret_cast<float*>(sound->data[0]);
            for (int i = 0; i < samplesPerFrame; ++i) {
                int64_t s = samplesDone + i;
                double sec = static_cast<double>(s) / kSampleRate;
                // The tone rises over the first eighth of a second and falls over the last. The
                // last frame may run past totalSamples, where the inner max holds the level at 0
                // instead of letting it go negative.
                double fade =
                    std::min({1.0, sec * 8, std::max(0.0, (totalSamples - s) / (kSampleRate / 8.0))});
                samples[i] = static_cast<float>(0.2 * fade * std::sin(2 * std::numbers::pi * pitch * sec));
            }
            // Timestamps count samples here and pictures above, matching each encoder's time base.
            sound->pts = samplesDone;
            samplesDone += samplesPerFrame;
            if (!drain(audio.get(), sound.get(), audioStream, out.format, packet.get())) return "";
        }
    }
    // Encoders hold frames back, so both must be flushed before the trailer or the end of the clip
    // would be lost.
    if (!drain(video.get(), nullptr, videoStream, out.format, packet.get())) return "";
    if (!drain(audio.get(), nullptr, audioStream, out.format, packet.get())) return "";
    if (av_write_trailer(out.format) < 0) return "";
    // Bytes may still sit in the IO buffer; they must reach file.bytes before that string is moved
    // out.
    avio_flush(out.io);
    return std::move(out.file.bytes);
}

}  // namespace

std::string videoMp4(int n) {
    // -1 selects the company clip, 0 to 20 the video résumés.
    if (n < -1 || n > 20) return "";
    return makeVideo(n);
}

}  // namespace service::demo
