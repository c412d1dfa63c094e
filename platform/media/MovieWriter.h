#pragma once
// Internal to the media library: an H.264 + AAC file writer on FFmpeg.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFrame;

namespace media::detail {

// Keeps FFmpeg's own log to errors (encoders print statistics otherwise). Any thread, any number of times.
void quietLibraryLog();

struct VideoSettings {
    int width = 0;
    int height = 0;
    AVRational timeBase{1, 30};   // of the pts handed to writeVideo
    AVRational frameRate{30, 1};  // nominal, for rate control
    const char* preset = "veryfast";
    int crf = 23;
    int maxBitRate = 0;  // 0: no cap
    int bufferSize = 0;
};

struct AudioSettings {
    int sampleRate = 44100;
    int channels = 1;
    int bitRate = 64000;
};

// Writes one movie: a YUV 4:2:0 picture stream encoded with libx264 and, optionally, a sound stream
// encoded with FFmpeg's AAC encoder. Not thread-safe: one thread at a time.
class MovieWriter {
  public:
    // container: an FFmpeg muxer name ("mp4", "mov"). Returns nullptr and sets *error on failure
    // (no encoder, the file cannot be made).
    static std::unique_ptr<MovieWriter> open(const std::filesystem::path& file, const char* container,
                                             const VideoSettings& video,
                                             const std::optional<AudioSettings>& audio, std::string* error);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // A frame to fill (YUV 4:2:0 at the writer's size), made writable.
    AVFrame* videoFrame();
    // Encodes the frame from videoFrame() with this pts (in the video time base; increasing).
    bool writeVideo(int64_t pts);
    // Converts a picture in cairo's ARGB32 layout (the writer's size) and encodes it.
    bool writeVideoArgb(const uint8_t* argb, int stride, int64_t pts);
    // Appends planar float samples (one plane per channel) at the writer's rate.
    bool writeAudio(const float* const* planes, int samples);
    bool hasAudio() const;
    // Flushes the encoders and completes the file. After it, the writer takes nothing more.
    bool finish();
    const std::string& lastError() const { return error_; }

  private:
    struct State;
    explicit MovieWriter(std::unique_ptr<State> state);
    bool drain(bool video, bool flushing);
    bool sendAudioFrames(bool flushing);
    std::unique_ptr<State> s_;
    std::string error_;
};

}  // namespace media::detail
