// Inside the media module: a movie probed and decoded for playback.
#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "media/ffmpeg/Parts.h"
#include "media/ffmpeg/Writer.h"

namespace media::detail {

// Reads the stream headers without opening a decoder. Failures are told through probe.error, and
// the fields found up to then stay filled in.
MovieProbe probeMovieFile(const std::filesystem::path& file) {
    quietLibraryLog();
    MovieProbe probe;
    AVFormatContext* format = nullptr;
    const std::string path = file.string();
    // A failed open frees the context itself, while the failure after it has to close the file by
    // hand.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        probe.error = "the movie cannot be opened";
        return probe;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        probe.error = "the movie cannot be read";
        return probe;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        // Streams FFmpeg has no decoder for are passed over, so video and audio mean playable
        // here, not merely present.
        if (!avcodec_find_decoder(par->codec_id)) continue;
        // The first video stream with a known width supplies the size and frame rate; later ones
        // are ignored.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !probe.video && par->width > 0) {
            probe.video = true;
            probe.width = par->width;
            probe.height = par->height;
            const AVRational rate = format->streams[i]->avg_frame_rate;
            if (rate.num > 0 && rate.den > 0) probe.frameRate = av_q2d(rate);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            probe.audio = true;
        }
    }
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        // The container counts in microseconds: 12,500,000 becomes 12.5 seconds.
        probe.duration = double(format->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    if (!probe.video && !probe.audio) {
        probe.error = "the movie holds no picture or sound to play";
    } else if (probe.duration <= 0) {
        probe.error = "the movie has no length";
    }
    return probe;
}

namespace {

// Reads one file forward for picture and sound together. The caller pulls pictures with
// nextPicture(), and the sound packets met on the way are decoded and pushed to soundOut_ within
// the same call. Without a picture stream the caller drives the reader with nextSound() instead.
class FfmpegMovieReader final : public MovieReader {
  public:
    explicit FfmpegMovieReader(SoundOut sound) : soundOut_(std::move(sound)) {}

    ~FfmpegMovieReader() override {
        swr_free(&swr_);
        sws_freeContext(sws_);
        av_frame_free(&frame_);
        av_frame_free(&soundFrame_);
        av_packet_free(&packet_);
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        avformat_close_input(&format_);
    }

    // Succeeds as soon as the container can be read, even if neither stream can be decoded;
    // hasPicture() and hasSound() tell what is usable. After a false result the destructor
    // releases whatever was opened.
    bool open(const std::filesystem::path& file) {
        quietLibraryLog();
        const std::string path = file.string();
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ >= 0) video_ = openCodec(videoIndex_);
        // An index of -1 marks a stream as unusable. Packet indexes start at 0, so the comparisons
        // in the reading methods then match nothing.
        if (!video_) videoIndex_ = -1;
        if (soundOut_) {
            audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
            if (audioIndex_ >= 0) audio_ = openCodec(audioIndex_);
            // If just the converter fails, audio_ stays allocated while audioIndex_ says there is
            // no sound, so the index is the one to test.
            if (!audio_ || !openSound()) audioIndex_ = -1;
        }
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        soundFrame_ = av_frame_alloc();
        return true;
    }

    bool hasPicture() const override { return videoIndex_ >= 0; }
    bool hasSound() const override { return audioIndex_ >= 0; }
    double frameRate() const override {
        return videoIndex_ >= 0 ? av_q2d(format_->streams[videoIndex_]->avg_frame_rate) : 0;
    }
    // Becomes true when reading stops, which can be before the last picture: the decoder may still
    // hold some for nextPicture().
    bool atEnd() const override { return eof_; }

    // Lands on a key frame at or before the target, so the next pictures may be earlier than asked
    // for. The caller has to compare pictureTime() with the target.
    void seek(double target) override {
        if (videoIndex_ < 0) {
            // Stream -1 makes FFmpeg take the time in microseconds: 1.5 seconds becomes 1,500,000.
            av_seek_frame(format_, -1, int64_t(target * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
            eof_ = false;
            if (audio_) avcodec_flush_buffers(audio_);
            return;
        }
        const AVStream* stream = format_->streams[videoIndex_];
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        // Seconds are turned into stream ticks and moved by the stream's start. With a time base
        // of 1/16384 and a start of 512, 2 seconds gives 512 + 32768 = 33280; pictureTime() does
        // the reverse.
        const int64_t ts = start + int64_t(target / av_q2d(stream->time_base));
        av_seek_frame(format_, videoIndex_, ts, AVSEEK_FLAG_BACKWARD);
        // Flushing drops frames from the old position and also takes a decoder out of its
        // end-of-stream state, so playback can go on after the end was reached.
        avcodec_flush_buffers(video_);
        if (audio_) avcodec_flush_buffers(audio_);
        eof_ = false;
    }

    // Asks the decoder first and reads another packet only when it has no picture ready, since one
    // packet may yield none or several. The picture stays in frame_ until the next call.
    bool nextPicture() override {
        if (videoIndex_ < 0) return false;
        for (;;) {
            const int rc = avcodec_receive_frame(video_, frame_);
            if (rc == 0) return true;
            // With eof_ set there are no packets left to feed, so any result other than a picture
            // means the end.
            if (rc == AVERROR_EOF || eof_) return false;
            if (av_read_frame(format_, packet_) < 0) {
                eof_ = true;
                // The null packet makes the decoder release the pictures it kept for reordering;
                // continue then collects them one per call.
                avcodec_send_packet(video_, nullptr);
                drainSound();
                continue;
            }
            if (packet_->stream_index == videoIndex_) {
                avcodec_send_packet(video_, packet_);
            } else if (packet_->stream_index == audioIndex_ && audio_) {
                if (avcodec_send_packet(audio_, packet_) == 0) {
                    while (avcodec_receive_frame(audio_, soundFrame_) == 0) queueSound(soundFrame_);
                }
            }
            av_packet_unref(packet_);
        }
    }

    // Seconds from the start of the picture stream, or 0 when the picture carries no time stamp.
    double pictureTime() const override {
        const int64_t pts = frame_->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE || videoIndex_ < 0) return 0;
        const AVStream* stream = format_->streams[videoIndex_];
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        return double(pts - start) * av_q2d(stream->time_base);
    }
    int pictureWidth() const override { return frame_->width; }
    int pictureHeight() const override { return frame_->height; }

    // Needs a picture from a successful nextPicture(). The output is 4 bytes a pixel in B, G, R, A
    // order, so a width of 1920 needs a stride of at least 7680 and a buffer of stride times
    // height bytes.
    bool copyPicture(uint8_t* pixels, int stride) override {
        const int w = frame_->width;
        const int h = frame_->height;
        sws_ = sws_getCachedContext(sws_, w, h, AVPixelFormat(frame_->format), w, h, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        uint8_t* dst[1] = {pixels};
        const int dstStride[1] = {stride};
        sws_scale(sws_, frame_->data, frame_->linesize, 0, h, dst, dstStride);
        return true;
    }

    // Handles one packet a call, which may produce no sound at all. Picture packets read here are
    // dropped, so it suits files without a picture.
    void nextSound() override {
        if (av_read_frame(format_, packet_) < 0) {
            eof_ = true;
            drainSound();
            return;
        }
        if (packet_->stream_index == audioIndex_ && avcodec_send_packet(audio_, packet_) == 0) {
            while (avcodec_receive_frame(audio_, soundFrame_) == 0) queueSound(soundFrame_);
        }
        av_packet_unref(packet_);
    }

  private:
    AVCodecContext* openCodec(int index) {
        const AVCodecParameters* par = format_->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, par);
        // One thread avoids the delay of frame threading, where pictures come out several packets
        // late.
        ctx->thread_count = 1;
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return nullptr;
        }
        return ctx;
    }

    // soundOut_ receives interleaved 16-bit stereo at 44100 Hz, whatever the movie holds.
    bool openSound() {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        return swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, 44100, &audio_->ch_layout,
                                   audio_->sample_fmt, audio_->sample_rate, 0, nullptr) >= 0 &&
               swr_init(swr_) >= 0;
    }

    void queueSound(AVFrame* decoded) {
        const int out = swr_get_out_samples(swr_, decoded->nb_samples);
        // Two values for each sample, left and right in a single plane: room for 940 samples takes
        // 1880 values.
        std::vector<int16_t> buffer(size_t(std::max(out, 0)) * 2);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(buffer.data())};
        const int made = swr_convert(swr_, planes, out, const_cast<const uint8_t**>(decoded->extended_data),
                                     decoded->nb_samples);
        // made counts samples per channel, not values. The buffer dies with this call, so
        // soundOut_ must use or copy the data before it returns.
        if (made > 0) soundOut_(buffer.data(), made);
    }

    // The sound decoder's last samples, held back until it hears the movie has ended.
    void drainSound() {
        // Without a usable index the converter may not be set up, and queueSound() depends on it.
        if (!audio_ || audioIndex_ < 0) return;
        avcodec_send_packet(audio_, nullptr);
        while (avcodec_receive_frame(audio_, soundFrame_) == 0) queueSound(soundFrame_);
    }

    SoundOut soundOut_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* soundFrame_ = nullptr;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    bool eof_ = false;
};

}  // namespace

// A reader exists only for a file that opened; nullptr carries no reason.
std::unique_ptr<MovieReader> openMovieReader(const std::filesystem::path& file, SoundOut sound) {
    auto reader = std::make_unique<FfmpegMovieReader>(std::move(sound));
    if (!reader->open(file)) return nullptr;
    return reader;
}

}  // namespace media::detail
