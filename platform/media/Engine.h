#pragma once
// Internal to the media library: what it asks of FFmpeg, behind plain C++ types. The FFmpeg code is
// a module of its own (libkelvaro_media_ffmpeg.so) that engine() opens the first time a movie is
// probed, played, recorded or re-encoded or a device is read, so that a process which never touches
// a movie never maps FFmpeg and the codec libraries it pulls in. No FFmpeg type appears here.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/Device.h"
#include "media/Error.h"

namespace media::detail {

// The file name of the module and the name of its entry point.
inline constexpr const char* kEngineModuleName = "libkelvaro_media_ffmpeg.so";
inline constexpr const char* kEngineEntryName = "kelvaro_media_engine";
// Raised whenever the interface below changes: a module of another version is refused.
inline constexpr int kEngineVersion = 1;

struct Rational {
    int num = 0;
    int den = 1;
};

struct VideoSettings {
    int width = 0;
    int height = 0;
    Rational timeBase{1, 30};   // of the pts handed to the writer
    Rational frameRate{30, 1};  // nominal, for rate control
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
    virtual ~MovieWriter() = default;
    // Converts a picture in cairo's ARGB32 layout (the writer's size) and encodes it with this pts (in
    // the video time base; increasing).
    virtual bool writeVideoArgb(const uint8_t* argb, int stride, int64_t pts) = 0;
    // Appends planar float samples (one plane per channel) at the writer's rate.
    virtual bool writeAudio(const float* const* planes, int samples) = 0;
    virtual bool hasAudio() const = 0;
    // Flushes the encoders and completes the file. After it, the writer takes nothing more.
    virtual bool finish() = 0;
    virtual const std::string& lastError() const = 0;
};

// What a movie file holds. `error` is empty when it can be played.
struct MovieProbe {
    std::string error;
    double duration = 0;
    bool video = false;
    bool audio = false;
    int width = 0;
    int height = 0;
    double frameRate = 30;
};

// Takes stereo 16-bit samples at 44.1 kHz (`frames` pairs), on the reading thread.
using SoundOut = std::function<void(const int16_t* samples, int frames)>;

// One movie decoded for playback, on one thread at a time.
class MovieReader {
  public:
    virtual ~MovieReader() = default;
    // Whether a picture stream and a sound stream (the latter only with a sound out) are decoded.
    virtual bool hasPicture() const = 0;
    virtual bool hasSound() const = 0;
    // The picture stream's nominal rate (0 when unknown).
    virtual double frameRate() const = 0;
    // Whether everything was read.
    virtual bool atEnd() const = 0;
    // Moves back to the last key point at or before `seconds` (the sound alone: to `seconds`) and
    // empties the decoders.
    virtual void seek(double seconds) = 0;
    // Decodes the next picture; sound met on the way goes to the sound out. False at the end.
    virtual bool nextPicture() = 0;
    // The last decoded picture: its time in seconds from the start of the stream, its size.
    virtual double pictureTime() const = 0;
    virtual int pictureWidth() const = 0;
    virtual int pictureHeight() const = 0;
    // Writes the last decoded picture in cairo's RGB24 layout (four bytes a pixel) into `pixels`.
    virtual bool copyPicture(uint8_t* pixels, int stride) = 0;
    // Reads on in a movie without a picture: the next packet's sound goes to the sound out.
    virtual void nextSound() = 0;
};

// One device read packet by packet, on one thread at a time.
class DeviceReader {
  public:
    enum class Step {
        Sent,     // a packet of the stream went to the decoder: frames may be waiting
        Skipped,  // a packet of another stream, or one the decoder refused
        Again,    // nothing yet: try again shortly
        End,      // the end of the input, or a failure (*error set)
    };
    virtual ~DeviceReader() = default;
    virtual Step read(std::string* error) = 0;
    // Moves to the next decoded frame; false when none is waiting. `time` is its timestamp in seconds
    // on the device's clock (none when it has none).
    virtual bool nextFrame(std::optional<double>* time) = 0;
    // The current frame as a picture at the capture size (cairo's ARGB32 layout, filled and centred),
    // or as mono float samples at the capture rate.
    virtual std::shared_ptr<const std::vector<uint8_t>> picture() = 0;
    virtual std::vector<float> sound() = 0;
};

// The FFmpeg side of the media library. Every call may come from any thread.
class Engine {
  public:
    virtual ~Engine() = default;
    virtual MovieProbe probeMovie(const std::filesystem::path& file) = 0;
    // nullptr when the movie cannot be opened. A null sound out decodes no sound.
    virtual std::unique_ptr<MovieReader> openMovie(const std::filesystem::path& file, SoundOut sound) = 0;
    // container: an FFmpeg muxer name ("mp4", "mov"). Returns nullptr and sets *error on failure (no
    // encoder: the message says "not available"; the file cannot be made).
    virtual std::unique_ptr<MovieWriter> openWriter(const std::filesystem::path& file, const char* container,
                                                    const VideoSettings& video,
                                                    const std::optional<AudioSettings>& audio,
                                                    std::string* error) = 0;
    // Re-encodes a readable local movie at the "MediumQuality" settings into `output` (in an existing
    // folder, nothing standing there yet): written under a temporary name in that folder and renamed,
    // never replacing a file.
    virtual std::optional<Error> exportMovie(const std::filesystem::path& input,
                                             const std::filesystem::path& output) = 0;
    // nullptr and *error when the device cannot be opened or gives no stream of the type. `abort`,
    // when given, interrupts a blocking open or read once it turns true.
    virtual std::unique_ptr<DeviceReader> openDevice(const DeviceInput& input, MediaType type,
                                                     const std::atomic<bool>* abort, std::string* error) = 0;
};

// The module's engine, loaded on the first call. Without the module: nullptr, *error says why (and
// the first failure is also written to standard error once). Any thread.
Engine* engine(std::string* error = nullptr);

// Where the module is looked for, in order: $KELVARO_MEDIA_MODULE when set; next to the program;
// where the build put it.
std::vector<std::filesystem::path> engineModuleCandidates();

// Opens the module from the first of these files that loads; nullptr and *error (naming the files
// tried) when none does. The module stays loaded for the rest of the process.
Engine* loadEngine(const std::vector<std::filesystem::path>& candidates, std::string* error);

// For tests: makes engine() answer as if the module were missing (the reason given), or, with none,
// as usual again.
void simulateMissingEngine(std::optional<std::string> reason);

}  // namespace media::detail
