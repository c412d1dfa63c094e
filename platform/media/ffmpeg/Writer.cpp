/*
 * Encodes pictures with libx264 and sound with AAC and muxes both into one file. open() sets up
 * the encoders, creates the file and writes the header, so a FileWriter that exists is ready to
 * take data. Pictures go straight to their encoder, while sound first waits in a queue until it
 * fills an encoder frame; both end in drain(), which moves finished packets to the muxer. finish()
 * has to be the last step: it empties the queue and the encoders and writes the trailer. The
 * shared state sits in State, which the destructor frees without finishing the file.
 */
#include "media/ffmpeg/Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <mutex>
#include <string>

namespace media::detail {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The log level is global to the process, so it is set once however many readers and writers call
// this.
void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

struct FileWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;       // the picture being filled
    AVFrame* audioFrame = nullptr;  // one encoder frame of sound
    AVPacket* packet = nullptr;
    AVAudioFifo* fifo = nullptr;
    SwsContext* sws = nullptr;
    // Sound time is simply the number of samples sent so far, so the sound track starts at 0 and
    // runs without gaps.
    int64_t audioPts = 0;
    bool headerWritten = false;
    bool finished = false;
    bool fileOpen = false;

    ~State() {
        if (format) {
            // avformat_free_context does not close the output, so it must be closed while format
            // still holds the handle.
            if (fileOpen) avio_closep(&format->pb);
            avformat_free_context(format);
        }
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        if (fifo) av_audio_fifo_free(fifo);
        sws_freeContext(sws);
    }
};

FileWriter::FileWriter(std::unique_ptr<State> state) : s_(std::move(state)) {}

// Defined here because unique_ptr needs the full State type to delete it, and the header does not
// have it.
FileWriter::~FileWriter() = default;

std::unique_ptr<FileWriter> FileWriter::open(const std::filesystem::path& file, const char* container,
                                             const VideoSettings& video,
                                             const std::optional<AudioSettings>& audio, std::string* error) {
    // Returning also destroys the State built so far, so no failing step has to free anything
    // itself. error may be null.
    auto fail = [&](std::string message) -> std::unique_ptr<FileWriter> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    quietLibraryLog();
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    // exportMovieFile searches for the words "not available" to report a missing encoder, so this
    // text and the next one are part of the contract.
    if (!h264) return fail("the libx264 encoder is not available");
    const AVCodec* aac = audio ? avcodec_find_encoder_by_name("aac") : nullptr;
    if (audio && !aac) return fail("the AAC encoder is not available");

    auto s = std::make_unique<State>();
    const std::string path = file.string();
    if (avformat_alloc_output_context2(&s->format, nullptr, container, path.c_str()) < 0 || !s->format) {
        return fail("no muxer for the container");
    }
    const bool globalHeader = (s->format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

    s->video = avcodec_alloc_context3(h264);
    s->video->width = video.width;
    s->video->height = video.height;
    s->video->pix_fmt = AV_PIX_FMT_YUV420P;
    s->video->time_base = toAV(video.timeBase);
    s->video->framerate = toAV(video.frameRate);
    // A key frame at least about every two seconds, using whole-number division: 30000/1001 gives
    // 29, so 58 frames.
    s->video->gop_size = 2 * (video.frameRate.den ? video.frameRate.num / video.frameRate.den : 30);
    if (video.maxBitRate > 0) {
        s->video->rc_max_rate = video.maxBitRate;
        // With no buffer size given, the rate cap is measured over two seconds: 4,000,000 bits a
        // second gives 8,000,000 bits.
        s->video->rc_buffer_size = video.bufferSize > 0 ? video.bufferSize : 2 * video.maxBitRate;
    }
    // Containers with this flag keep the codec headers in the file header rather than in the
    // stream. It must be set before avcodec_open2, which then produces the headers that are copied
    // to the stream below.
    if (globalHeader) s->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(s->video->priv_data, "preset", video.preset, 0);
    av_opt_set(s->video->priv_data, "crf", std::to_string(video.crf).c_str(), 0);
    if (int rc = avcodec_open2(s->video, h264, nullptr); rc < 0) return fail("H.264 encoder: " + avError(rc));
    s->videoStream = avformat_new_stream(s->format, nullptr);
    s->videoStream->time_base = toAV(video.timeBase);
    s->videoStream->avg_frame_rate = toAV(video.frameRate);
    avcodec_parameters_from_context(s->videoStream->codecpar, s->video);

    if (audio) {
        s->audio = avcodec_alloc_context3(aac);
        s->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s->audio->sample_rate = audio->sampleRate;
        av_channel_layout_default(&s->audio->ch_layout, audio->channels);
        s->audio->bit_rate = audio->bitRate;
        s->audio->time_base = AVRational{1, audio->sampleRate};
        if (globalHeader) s->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int rc = avcodec_open2(s->audio, aac, nullptr); rc < 0)
            return fail("AAC encoder: " + avError(rc));
        s->audioStream = avformat_new_stream(s->format, nullptr);
        s->audioStream->time_base = s->audio->time_base;
        avcodec_parameters_from_context(s->audioStream->codecpar, s->audio);
        // 4096 is just the starting size; the queue grows when more is written.
        s->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, audio->channels, 4096);
        s->audioFrame = av_frame_alloc();
    }

    s->frame = av_frame_alloc();
    s->frame->format = AV_PIX_FMT_YUV420P;
    s->frame->width = video.width;
    s->frame->height = video.height;
    if (av_frame_get_buffer(s->frame, 0) < 0) return fail("out of memory");
    s->packet = av_packet_alloc();

    // Creating the file comes after the encoders are open, so settings they refuse leave nothing
    // on disk.
    if (int rc = avio_open(&s->format->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0) {
        return fail("cannot create the file: " + avError(rc));
    }
    // Tells the State destructor that it has a file to close.
    s->fileOpen = true;
    if (int rc = avformat_write_header(s->format, nullptr); rc < 0) {
        avio_closep(&s->format->pb);
        s->fileOpen = false;
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return fail("cannot write the header: " + avError(rc));
    }
    s->headerWritten = true;
    return std::unique_ptr<FileWriter>(new FileWriter(std::move(s)));
}

bool FileWriter::hasAudio() const {
    return s_->audio != nullptr;
}

// The encoder may still refer to the previous picture, so the frame gets its own buffer before it
// is overwritten. Fill it, then call writeVideo().
AVFrame* FileWriter::videoFrame() {
    av_frame_make_writable(s_->frame);
    return s_->frame;
}

bool FileWriter::drain(bool video, bool flushing) {
    AVCodecContext* codec = video ? s_->video : s_->audio;
    AVStream* stream = video ? s_->videoStream : s_->audioStream;
    for (;;) {
        const int rc = avcodec_receive_packet(codec, s_->packet);
        // EAGAIN means the encoder wants more input and EOF that it is empty; both are the normal
        // way out.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) {
            error_ = "encoding failed: " + avError(rc);
            return false;
        }
        // The muxer may pick its own time base when the header is written. A stamp of 3 at 1/30
        // becomes 1536 at 1/15360.
        av_packet_rescale_ts(s_->packet, codec->time_base, stream->time_base);
        s_->packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so it can be reused
        // without an unref. It also orders sound and picture packets by time.
        if (int w = av_interleaved_write_frame(s_->format, s_->packet); w < 0) {
            error_ = "writing failed: " + avError(w);
            return false;
        }
    }
    (void)flushing;
}

// pts counts in the time base given to open() and must rise from call to call.
bool FileWriter::writeVideo(int64_t pts) {
    if (s_->finished) return false;
    s_->frame->pts = pts;
    if (int rc = avcodec_send_frame(s_->video, s_->frame); rc < 0) {
        error_ = "encoding failed: " + avError(rc);
        return false;
    }
    return drain(true, false);
}

// The bytes in memory are B, G, R, A, which is 32-bit ARGB on a little-endian machine. The picture
// must have exactly the size given to open(), as nothing is scaled here.
bool FileWriter::writeVideoArgb(const uint8_t* argb, int stride, int64_t pts) {
    const int w = s_->video->width;
    const int h = s_->video->height;
    s_->sws = sws_getCachedContext(s_->sws, w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
    if (!s_->sws) return false;
    AVFrame* frame = videoFrame();
    const uint8_t* src[1] = {argb};
    const int srcStride[1] = {stride};
    sws_scale(s_->sws, src, srcStride, 0, h, frame->data, frame->linesize);
    return writeVideo(pts);
}

// Cuts the queue into encoder frames. With frames of 1024, 2500 queued samples give two frames and
// leave 452 waiting; flushing sends those as well.
bool FileWriter::sendAudioFrames(bool flushing) {
    const int frameSize = s_->audio->frame_size > 0 ? s_->audio->frame_size : 1024;
    const bool smallLast = (s_->audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    while (av_audio_fifo_size(s_->fifo) >= frameSize || (flushing && av_audio_fifo_size(s_->fifo) > 0)) {
        const int available = av_audio_fifo_size(s_->fifo);
        const int take = available < frameSize ? available : frameSize;
        AVFrame* f = s_->audioFrame;
        // A new buffer for each frame, since the encoder may still hold the one sent before.
        av_frame_unref(f);
        f->format = AV_SAMPLE_FMT_FLTP;
        f->sample_rate = s_->audio->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &s_->audio->ch_layout);
        // An encoder that cannot take a short last frame gets a full one: 452 samples are followed
        // by 572 of silence, which the fill below provides.
        f->nb_samples = (take < frameSize && !smallLast) ? frameSize : take;
        if (av_frame_get_buffer(f, 0) < 0) return false;
        av_samples_set_silence(f->data, 0, f->nb_samples, f->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
        av_audio_fifo_read(s_->fifo, reinterpret_cast<void**>(f->data), take);
        f->pts = s_->audioPts;
        s_->audioPts += f->nb_samples;
        if (int rc = avcodec_send_frame(s_->audio, f); rc < 0) {
            error_ = "sound encoding failed: " + avError(rc);
            return false;
        }
        if (!drain(false, false)) return false;
    }
    return true;
}

// Expects one plane of floats per channel, at the rate and channel count given to open(). Any
// number of samples will do, as the queue evens them out.
bool FileWriter::writeAudio(const float* const* planes, int samples) {
    if (!s_->audio || s_->finished) return false;
    if (samples <= 0) return true;
    void* const* data = reinterpret_cast<void* const*>(const_cast<float* const*>(planes));
    if (av_audio_fifo_write(s_->fifo, const_cast<void**>(data), samples) < samples) return false;
    return sendAudioFrames(false);
}

bool FileWriter::finish() {
    if (s_->finished) return error_.empty();
    // Set before the flushing so that writeVideo() and writeAudio() refuse new data, while the
    // internal helpers below still work.
    s_->finished = true;
    bool ok = true;
    if (s_->audio) {
        // The queue must be emptied before the encoder gets its null frame, because it accepts no
        // sound after that.
        ok = sendAudioFrames(true) && ok;
        avcodec_send_frame(s_->audio, nullptr);
        ok = drain(false, true) && ok;
    }
    avcodec_send_frame(s_->video, nullptr);
    ok = drain(true, true) && ok;
    // The trailer also writes out packets still waiting to be interleaved. In a mov file it holds
    // the index, without which the movie cannot be played.
    if (int rc = av_write_trailer(s_->format); rc < 0) {
        error_ = "finishing the file failed: " + avError(rc);
        ok = false;
    }
    // Buffered data reaches the disk here, so a full disk may show up only now and has to count as
    // a failure.
    if (int rc = avio_closep(&s_->format->pb); rc < 0) {
        error_ = "closing the file failed: " + avError(rc);
        ok = false;
    }
    s_->fileOpen = false;
    return ok;
}

}  // namespace media::detail
