#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/Capture.h"
#include "support/MainLoop.h"

namespace mediatest {

// A fresh folder, removed with everything in it.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

// What FFmpeg finds in a movie file.
struct MovieInfo {
    bool opened = false;
    std::string brand;  // the file type box's major brand ("isom" for MP4, "qt  " for QuickTime)
    std::string videoCodec;
    std::string audioCodec;
    int width = 0;
    int height = 0;
    double duration = 0;       // the container's
    double videoDuration = 0;  // the picture stream's, from its packets
    double audioDuration = 0;  // the sound stream's, from its packets
};
MovieInfo inspect(const std::filesystem::path& file);

// A decoded picture as 8-bit RGB.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;
    bool isRed(int x, int y) const;
};
// The first picture at or after `seconds`.
std::optional<Rgb> decodeFrame(const std::filesystem::path& file, double seconds);

// Runs the main queue and due timers (the clock stands still) until `done` holds or `realSeconds`
// of real time pass.
bool runUntil(testsupport::MainLoop& loop, const std::function<bool()>& done, double realSeconds = 30);

// Records every callback with the thread it came on.
struct RecordingLog : media::RecordingDelegate {
    std::vector<std::string> events;  // "start", "finish", "finish:<error>"
    std::optional<media::Error> error;
    bool offMainThread = false;
    void didStartRecording(media::CaptureMovieFileOutput& output, const std::filesystem::path& file) override;
    void didFinishRecording(media::CaptureMovieFileOutput& output, const std::filesystem::path& file,
                            const std::optional<media::Error>& error) override;
    bool finished() const;
};

// A running session with a camera of the given position (and the microphone when asked), and its
// movie output.
struct Rig {
    std::shared_ptr<media::CaptureSession> session;
    std::shared_ptr<media::CaptureMovieFileOutput> output;
};
Rig makeRig(media::DevicePosition position = media::DevicePosition::Back, bool microphone = true);

// Records a take of `seconds` on the manual clock into `file`; returns the callbacks.
std::shared_ptr<RecordingLog> recordTake(testsupport::MainLoop& loop, Rig& rig,
                                         const std::filesystem::path& file, double seconds);

}  // namespace mediatest
