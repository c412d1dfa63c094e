// Inside the media module: a local movie re-encoded at the "MediumQuality" settings.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "media/Settings.h"
#include "media/ffmpeg/Parts.h"
#include "media/ffmpeg/Writer.h"

namespace media::detail {

namespace {

// The input's decoders and converters, freed together.
struct Input {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    // Every free call here accepts a null member, so an Input left half set up by an early return
    // is released the same way as a complete one.
    ~Input() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(sws);
        swr_free(&swr);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    // Returns nullptr both when FFmpeg has no decoder and when the decoder refuses to open,
    // because avcodec_free_context also resets ctx to null. The caller therefore tests the
    // pointer, not the stream index.
    AVCodecContext* open(int index) {
        const AVCodecParameters* par = format->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, par);
        // Zero lets FFmpeg choose the thread count. Frame threads hold pictures back inside the
        // decoder, so the closing drain in exportMovieFile is needed to get the last ones out.
        ctx->thread_count = 0;
        ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        if (avcodec_open2(ctx, codec, nullptr) < 0) avcodec_free_context(&ctx);
        return ctx;
    }
};

// Fits the picture within the preset's box (turned for portrait), never enlarging, even sides.
std::pair<int, int> fittedSize(int width, int height) {
    const bool portrait = height > width;
    const double boxW = portrait ? settings::kExportShortSide : settings::kExportLongSide;
    const double boxH = portrait ? settings::kExportLongSide : settings::kExportShortSide;
    // The 1.0 keeps small pictures at their own size. Otherwise the tighter side of the box
    // decides, and one factor for both sides keeps the proportions.
    const double scale = std::min({1.0, boxW / width, boxH / height});
    // The 4:2:0 output halves the colour planes, so both sides must be even and at least 2.
    // Rounding is to the nearest even number: 1079 at scale 1 gives 539.5, then 540, so 1080.
    auto even = [](double v) { return std::max(2, int(std::lround(v / 2)) * 2); };
    return {even(width * scale), even(height * scale)};
}

}  // namespace

// Decodes the input packet by packet and feeds a FileWriter that works on a temporary file, which
// takes the output name once it is complete. An existing file at the output is reported as
// FileExists, not overwritten. Returns nullopt on success.
std::optional<Error> exportMovieFile(const std::filesystem::path& input,
                                     const std::filesystem::path& output) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    quietLibraryLog();
    Input in;
    const std::string inputPath = input.string();
    // The check runs first, so a folder, a pipe or a missing path is refused before FFmpeg tries
    // to open it.
    if (!fs::is_regular_file(input, ec) ||
        avformat_open_input(&in.format, inputPath.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(in.format, nullptr) < 0) {
        return Error{ErrorCode::InputUnreadable, "cannot read " + inputPath};
    }
    in.videoIndex = av_find_best_stream(in.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (in.videoIndex >= 0) in.video = in.open(in.videoIndex);
    in.audioIndex = av_find_best_stream(in.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Sound that cannot be decoded leaves in.audio null, and the export goes on with the picture
    // alone.
    if (in.audioIndex >= 0) in.audio = in.open(in.audioIndex);
    if (!in.video || in.video->width <= 0)
        return Error{ErrorCode::InputUnreadable, "no picture in " + inputPath};

    const AVStream* vstream = in.format->streams[in.videoIndex];
    const auto fitted = fittedSize(in.video->width, in.video->height);
    const int width = fitted.first;
    const int height = fitted.second;
    AVRational rate = vstream->avg_frame_rate;
    // An unknown rate is reported as 0/0 or 0/1, and either is replaced by the maximum. The rate
    // goes into the encoder settings; picture times still come from the stream's own time stamps.
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > settings::kExportMaxFrameRate) {
        rate = {settings::kExportMaxFrameRate, 1};
    }
    VideoSettings video;
    video.width = width;
    video.height = height;
    // Keeping the input's time base lets takeVideo pass stamps to the writer without converting
    // them.
    video.timeBase = {vstream->time_base.num, vstream->time_base.den};
    video.frameRate = {rate.num, rate.den};
    video.preset = settings::kExportX264Preset;
    video.crf = settings::kExportCrf;
    video.maxBitRate = settings::kExportMaxVideoBitRate;
    video.bufferSize = settings::kExportVideoBufferSize;
    std::optional<AudioSettings> audio;
    // Mono stays mono and anything wider becomes stereo: 6 channels clamp to 2. Zero means there
    // is no sound, and the channel loops then have nothing to do.
    const int channels = in.audio ? std::clamp(in.audio->ch_layout.nb_channels, 1, 2) : 0;
    if (in.audio) audio = AudioSettings{settings::kAudioSampleRate, channels, settings::kExportAudioBitRate};

    // The temporary file sits in the output's own folder because neither a rename nor a hard link
    // can cross file systems.
    std::string pattern = (folder / ("." + output.filename().string() + ".part-XXXXXX")).string();
    // mkstemp replaces the six X characters inside pattern and creates the file. The descriptor is
    // not needed after that, since the writer opens the file by path.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return Error{ErrorCode::WriteFailed, "cannot create a file in " + folder.string()};
    ::close(fd);
    const fs::path temporary = pattern;
    // From here on every failing exit must go through fail(), or the temporary file stays in the
    // user's folder.
    auto fail = [&](ErrorCode code, std::string message) -> std::optional<Error> {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Error{code, std::move(message)};
    };

    std::string message;
    // The container is named outright because the temporary file's random ending gives FFmpeg no
    // format to go by.
    auto writer = FileWriter::open(temporary, "mov", video, audio, &message);
    if (!writer) {
        // Relies on the wording of the two missing-encoder messages in FileWriter::open; change
        // them together.
        return fail(message.find("not available") != std::string::npos ? ErrorCode::EncoderMissing
                                                                       : ErrorCode::WriteFailed,
                    message);
    }
    if (in.audio) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, channels);
        // Planar float at this rate and channel count is what the writer's queue and encoder are
        // set up to take.
        if (swr_alloc_set_opts2(&in.swr, &layout, AV_SAMPLE_FMT_FLTP, settings::kAudioSampleRate,
                                &in.audio->ch_layout, in.audio->sample_fmt, in.audio->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(in.swr) < 0) {
            return fail(ErrorCode::InputUnreadable, "the sound cannot be converted");
        }
    }

    const int64_t startPts = vstream->start_time == AV_NOPTS_VALUE ? 0 : vstream->start_time;
    // INT64_MIN means no picture has been accepted yet; the check after the loops uses it too.
    int64_t lastPts = INT64_MIN;
    std::vector<float> planeData[2];
    bool ok = true;

    auto takeVideo = [&](AVFrame* frame) {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = lastPts == INT64_MIN ? startPts : lastPts + 1;
        pts -= startPts;
        if (pts <= lastPts) return true;  // a repeated or out-of-order stamp: keep the stream increasing
        lastPts = pts;
        // The source size and pixel format may change in mid-stream, so they are compared for each
        // picture and the converter is rebuilt when they differ. The output size stays fixed.
        in.sws =
            sws_getCachedContext(in.sws, frame->width, frame->height, AVPixelFormat(frame->format), width,
                                 height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!in.sws) return false;
        AVFrame* out = writer->videoFrame();
        sws_scale(in.sws, frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
        return writer->writeVideo(pts);
    };
    // A null frame asks the resampler for the samples it still holds at the end.
    auto takeAudio = [&](AVFrame* frame) {
        // This is an upper bound that includes samples buffered from earlier calls; swr_convert
        // reports in made how many were really produced.
        const int capacity = swr_get_out_samples(in.swr, frame ? frame->nb_samples : 0);
        if (capacity <= 0) return true;
        float* planes[2];
        for (int c = 0; c < channels; ++c) {
            planeData[c].resize(size_t(capacity));
            planes[c] = planeData[c].data();
        }
        const int made = swr_convert(in.swr, reinterpret_cast<uint8_t**>(planes), capacity,
                                     frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                     frame ? frame->nb_samples : 0);
        if (made < 0) return false;
        return writer->writeAudio(planes, made);
    };
    auto drain = [&](AVCodecContext* codec, bool isVideo) {
        while (avcodec_receive_frame(codec, in.frame) == 0) {
            const bool done = isVideo ? takeVideo(in.frame) : takeAudio(in.frame);
            // Released before the result is checked, so a failure does not leave the frame holding
            // its buffers.
            av_frame_unref(in.frame);
            if (!done) return false;
        }
        return true;
    };

    while (ok && av_read_frame(in.format, in.packet) >= 0) {
        if (in.packet->stream_index == in.videoIndex) {
            // A packet the decoder rejects is skipped, so one damaged spot does not end the
            // export. Only a failure in converting or writing clears ok.
            if (avcodec_send_packet(in.video, in.packet) >= 0) ok = drain(in.video, true);
        } else if (in.audio && in.packet->stream_index == in.audioIndex) {
            if (avcodec_send_packet(in.audio, in.packet) >= 0) ok = drain(in.audio, false);
        }
        av_packet_unref(in.packet);
    }
    if (ok) {
        // A null packet tells the decoder that the input has ended, and it then hands out the
        // pictures it held back.
        avcodec_send_packet(in.video, nullptr);
        ok = drain(in.video, true);
    }
    if (ok && in.audio) {
        avcodec_send_packet(in.audio, nullptr);
        // The decoder must be emptied before the resampler, since its last frames still pass
        // through it.
        ok = drain(in.audio, false) && takeAudio(nullptr);
    }
    if (!ok) return fail(ErrorCode::WriteFailed, "re-encoding failed: " + writer->lastError());
    if (lastPts == INT64_MIN) return fail(ErrorCode::InputUnreadable, "no picture could be decoded");
    // finish() writes the index and closes the file, so it has to succeed before the movie gets
    // its final name.
    if (!writer->finish()) return fail(ErrorCode::WriteFailed, writer->lastError());
    writer.reset();
    // Never replace a file that appeared meanwhile.
    if (fs::exists(fs::symlink_status(output, ec))) {
        return fail(ErrorCode::FileExists, "a file exists at " + output.string());
    }
    // Renamed without ever replacing what stands there (a hard link where the file system has no
    // such rename).
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, output.c_str(), RENAME_NOREPLACE) == 0) {
        return std::nullopt;
    }
    // Any other error leads to the hard link, which also fails with EEXIST if the name is taken.
    if (errno == EEXIST) return fail(ErrorCode::FileExists, "a file exists at " + output.string());
    if (::link(temporary.c_str(), output.c_str()) != 0) {
        return fail(errno == EEXIST ? ErrorCode::FileExists : ErrorCode::WriteFailed,
                    "cannot rename the movie to " + output.string());
    }
    // After link() both names refer to the same data, so removing the temporary name leaves the
    // movie in place.
    fs::remove(temporary, ec);
    return std::nullopt;
}

}  // namespace media::detail
