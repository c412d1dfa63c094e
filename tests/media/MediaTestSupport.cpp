/*
 * Films movies for the media tests and reads them back. makeRig builds a running capture session,
 * recordTake drives one take through it on the manual clock, and RecordingLog gathers the
 * callbacks that tell when the take is over. runUntil ties that clock to work done on other
 * threads in real time. inspect and decodeFrame open files with FFmpeg directly instead of through
 * the media library, so they check its output independently.
 */
#include "MediaTestSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/Queue.h"
#include "base/RunLoop.h"

namespace mediatest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "media-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // finished name is copied into path.
    path = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the program.
    std::filesystem::remove_all(path, ignored);
}

MovieInfo inspect(const std::filesystem::path& file) {
    MovieInfo info;
    std::ifstream in(file, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    // The first box holds its size in bytes 0 to 3, its type in 4 to 7 and the major brand in 8 to
    // 11. A file shorter than twelve bytes fails the read and leaves the brand empty.
    if (in && std::string(head + 4, 4) == "ftyp") info.brand = std::string(head + 8, 4);
    AVFormatContext* format = nullptr;
    const std::string path = file.string();
    // A failed open leaves no context to close, so returning here leaks nothing; opened stays
    // false, though the brand may already be set.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return info;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        info.opened = true;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVCodecParameters* par = format->streams[i]->codecpar;
            if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
                info.videoCodec = avcodec_get_name(par->codec_id);
                info.width = par->width;
                info.height = par->height;
            } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
                info.audioCodec = avcodec_get_name(par->codec_id);
            }
        }
        info.duration = double(format->duration) / AV_TIME_BASE;
        // Each stream's end: the latest packet end, its start taken off.
        std::vector<double> end(format->nb_streams, 0), first(format->nb_streams, -1);
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            const unsigned i = unsigned(packet->stream_index);
            const double tb = av_q2d(format->streams[i]->time_base);
            if (packet->pts != AV_NOPTS_VALUE) {
                // Times count in units of the stream's time base: at 1/600, a pts of 300 with a
                // duration of 20 runs from 0.5 to about 0.533 seconds. Packets arrive in decoding
                // order, which can differ from showing order, so the smallest start and largest
                // end are kept.
                const double at = double(packet->pts) * tb;
                if (first[i] < 0 || at < first[i]) first[i] = at;
                end[i] = std::max(end[i], at + double(packet->duration) * tb);
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            // Packets from 0.5 to 3.0 give 2.5. With no timed packet, the -1 counts as 0 and the
            // length is 0.
            const double length = end[i] - std::max(first[i], 0.0);
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) info.videoDuration = length;
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) info.audioDuration = length;
        }
    }
    avformat_close_input(&format);
    return info;
}

bool Rgb::isRed(int x, int y) const {
    // Rows are packed without padding, three bytes a pixel: at width 480, pixel (2, 1) starts at
    // (480 + 2) * 3 = 1446. The caller must keep x and y inside the picture.
    const uint8_t* p = &data[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return p[0] > 170 && p[1] < 90 && p[2] < 90;
}

// Decodes from the start of the file without seeking and drops pictures until the wanted time. The
// result is empty when the file does not open, has no picture stream or ends before `seconds`.
std::optional<Rgb> decodeFrame(const std::filesystem::path& file, double seconds) {
    AVFormatContext* format = nullptr;
    const std::string path = file.string();
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::optional<Rgb> result;
    if (index >= 0) {
        const AVStream* stream = format->streams[index];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, stream->codecpar);
        avcodec_open2(ctx, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool draining = false;
        while (!result) {
            int rc = avcodec_receive_frame(ctx, frame);
            if (rc == 0) {
                const double t = double(frame->best_effort_timestamp) * av_q2d(stream->time_base);
                // The millisecond of slack absorbs rounding: a picture at 0.4999 still counts for
                // 0.5. An earlier one is skipped without reading a packet, as the decoder may have
                // more ready.
                if (t + 1e-3 < seconds) continue;
                Rgb rgb;
                rgb.width = frame->width;
                rgb.height = frame->height;
                rgb.data.resize(size_t(rgb.width) * size_t(rgb.height) * 3);
                SwsContext* sws =
                    sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* dst[1] = {rgb.data.data()};
                // A stride of exactly three bytes a pixel gives the unpadded rows that isRed
                // indexes.
                const int stride[1] = {rgb.width * 3};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                sws_freeContext(sws);
                result = std::move(rgb);
                break;
            }
            // Once draining, no further input can come, so a receive that yields no picture ends
            // the search.
            if (rc == AVERROR_EOF || draining) break;
            if (av_read_frame(format, packet) < 0) {
                draining = true;
                // The null packet tells the decoder that input is over, so it releases the
                // pictures it held back for reordering; the loop then collects them.
                avcodec_send_packet(ctx, nullptr);
                continue;
            }
            if (packet->stream_index == index) avcodec_send_packet(ctx, packet);
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&ctx);
    }
    avformat_close_input(&format);
    return result;
}

bool runUntil(testsupport::MainLoop& loop, const std::function<bool()>& done, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    for (;;) {
        loop.runUntilIdle();
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with no time allowed.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        // What `done` looks at may change on another thread that tells the main loop nothing (a
        // device's newest picture), so it is looked at again after a millisecond, up to the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void RecordingLog::didStartRecording(media::CaptureMovieFileOutput&, const std::filesystem::path&) {
    if (!base::isMainThread()) offMainThread = true;
    events.push_back("start");
}

void RecordingLog::didFinishRecording(media::CaptureMovieFileOutput&, const std::filesystem::path&,
                                      const std::optional<media::Error>& e) {
    // The flag is raised but not lowered here, so one callback on a wrong thread stays visible
    // after later correct ones.
    if (!base::isMainThread()) offMainThread = true;
    error = e;
    events.push_back(e ? std::string("finish:") + media::describe(e->code) : "finish");
}

bool RecordingLog::finished() const {
    for (const auto& event : events) {
        // Searching backwards from position 0 can match only at the start, so both "finish" and
        // "finish:media unavailable" count.
        if (event.rfind("finish", 0) == 0) return true;
    }
    return false;
}

Rig makeRig(media::DevicePosition position, bool microphone) {
    Rig rig;
    rig.session = media::CaptureSession::make();
    std::shared_ptr<media::CaptureDevice> camera;
    for (const auto& device : media::CaptureDevice::devices(media::MediaType::Video)) {
        // The search goes on after a match, so the last camera at the position is the one used.
        if (device->position() == position) camera = device;
    }
    rig.session->beginConfiguration();
    rig.session->addInput(media::CaptureDeviceInput::make(camera));
    if (microphone) {
        rig.session->addInput(
            media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Audio)));
    }
    rig.output = media::CaptureMovieFileOutput::make();
    rig.session->addOutput(rig.output);
    rig.session->setSessionPreset(media::kSessionPresetMedium);
    rig.session->commitConfiguration();
    rig.session->startRunning();
    return rig;
}

std::shared_ptr<RecordingLog> recordTake(testsupport::MainLoop& loop, Rig& rig,
                                         const std::filesystem::path& file, double seconds) {
    auto log = std::make_shared<RecordingLog>();
    rig.output->startRecording(file, log);
    EXPECT_TRUE(log->events.empty()) << "a callback came inside startRecording";
    // Waits for either kind of event, because a refused take finishes without a start. The manual
    // clock stands still meanwhile, so `seconds` is counted from that first callback.
    runUntil(loop, [&] { return !log->events.empty(); });
    loop.advance(seconds);
    rig.output->stopRecording();
    EXPECT_TRUE(runUntil(loop, [&] { return log->finished(); })) << "no finish";
    // Settling after the finish lets late callbacks reach the log, so a second finish would show
    // up in a test that compares the events.
    loop.settle();
    return log;
}

}  // namespace mediatest
