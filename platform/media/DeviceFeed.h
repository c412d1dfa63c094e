#pragma once
// Internal to the media library: a camera or a microphone read through FFmpeg's device layer
// (libavdevice), on a thread of its own. No FFmpeg type appears here.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/Capture.h"

namespace media::detail {

// A picture at the capture size (settings::kCaptureWidth x kCaptureHeight), cairo's ARGB32 layout
// with a stride of four bytes a pixel, the camera's picture filled into it and centred.
struct FeedPicture {
    double time = 0;  // the capture clock's time (base::now()) at which the camera took it
    std::shared_ptr<const std::vector<uint8_t>> argb;
};

// Mono samples at settings::kAudioSampleRate; `time` is that of the first sample.
struct FeedSound {
    double time = 0;
    std::vector<float> samples;
};

// Receives what a feed reads, on the feed's thread.
class FeedSink {
  public:
    virtual ~FeedSink() = default;
    virtual void picture(const FeedPicture& picture) = 0;
    virtual void sound(const FeedSound& sound) = 0;
    // The feed will deliver nothing more (stopped, failed or at the end of its input).
    virtual void ended(MediaType type) = 0;
};

// Reads one device from start() until stop() or its end. Each picture and each run of sound is
// stamped with the capture clock: the device's own timestamps when they are the system clock's (V4L2,
// ALSA and PulseAudio give them so), else its timestamps placed on the clock at the first packet and
// read no faster than they run (a test source such as lavfi's testsrc2 or sine).
class DeviceFeed : public std::enable_shared_from_this<DeviceFeed> {
  public:
    static std::shared_ptr<DeviceFeed> make(DeviceInput input, MediaType type);
    ~DeviceFeed();
    DeviceFeed(const DeviceFeed&) = delete;
    DeviceFeed& operator=(const DeviceFeed&) = delete;

    const DeviceInput& input() const { return input_; }
    MediaType mediaType() const { return type_; }

    void start();
    // Ends the reading and waits for the thread. Sinks hear ended().
    void stop();

    // Held weakly; a sink added after the feed ended hears ended() at once.
    void addSink(const std::shared_ptr<FeedSink>& sink);
    // The newest picture (none before the first).
    std::optional<FeedPicture> latestPicture() const;
    // Why the device could not be read (empty while it can).
    std::string error() const;

  private:
    DeviceFeed(DeviceInput input, MediaType type) : input_(std::move(input)), type_(type) {}
    void run();
    template <class F>
    void forEachSink(F f);

    const DeviceInput input_;
    const MediaType type_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool ended_ = false;
    std::string error_;
    std::optional<FeedPicture> latest_;
    std::vector<std::weak_ptr<FeedSink>> sinks_;
};

// Whether the device opens and gives a stream of the media type; *error says why not.
bool probeDevice(const DeviceInput& input, MediaType type, std::string* error);

}  // namespace media::detail
