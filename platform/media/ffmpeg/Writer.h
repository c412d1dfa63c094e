#pragma once
// Inside the media module: the movie writer on FFmpeg, and what the module's parts share.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

#include "media/Engine.h"

struct AVFrame;

namespace media::detail {

// Keeps FFmpeg's own log to errors (encoders print statistics otherwise). Any thread, any number of times.
void quietLibraryLog();

// FFmpeg's own words for one of its error codes.
std::string avError(int code);

inline AVRational toAV(Rational r) {
    return AVRational{r.num, r.den};
}

// An H.264 + AAC file writer (see MovieWriter) that also takes pictures already in YUV 4:2:0.
class FileWriter final : public MovieWriter {
  public:
    static std::unique_ptr<FileWriter> open(const std::filesystem::path& file, const char* container,
                                            const VideoSettings& video,
                                            const std::optional<AudioSettings>& audio, std::string* error);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // A frame to fill (YUV 4:2:0 at the writer's size), made writable.
    AVFrame* videoFrame();
    // Encodes the frame from videoFrame() with this pts (in the video time base; increasing).
    bool writeVideo(int64_t pts);

    bool writeVideoArgb(const uint8_t* argb, int stride, int64_t pts) override;
    bool writeAudio(const float* const* planes, int samples) override;
    bool hasAudio() const override;
    bool finish() override;
    const std::string& lastError() const override { return error_; }

  private:
    struct State;
    explicit FileWriter(std::unique_ptr<State> state);
    bool drain(bool video, bool flushing);
    bool sendAudioFrames(bool flushing);
    std::unique_ptr<State> s_;
    std::string error_;
};

}  // namespace media::detail
