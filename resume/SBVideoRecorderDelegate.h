#pragma once
#include <filesystem>
#include <optional>
#include <system_error>

#include "media/Error.h"

class SBVideoRecorder;

// What the capture engine reports, on the main thread. Every message defaults to doing nothing.
class SBVideoRecorderDelegate {
  public:
    virtual ~SBVideoRecorderDelegate() = default;

    // The output has begun writing the take into `url`.
    virtual void videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder& recorder,
                                                                 const std::filesystem::path& url);
    // A take has ended: its ticked duration, the new total of finished takes and the output's error.
    virtual void videoRecorderDidFinishRecordingToOutPutFileAtURL(SBVideoRecorder& recorder,
                                                                  const std::filesystem::path& url,
                                                                  double duration, double totalDur,
                                                                  const std::optional<media::Error>& error);
    // Every tick of a running take: its duration so far and the total of the finished takes.
    virtual void videoRecorderDidRecordingToOutPutFileAtURL(SBVideoRecorder& recorder,
                                                            const std::filesystem::path& url, double duration,
                                                            double recordedVideosTotalDur);
    // The last take's file was removed: the total after the removal and the removal's error (empty
    // when none).
    virtual void videoRecorderDidRemoveVideoFileAtURL(SBVideoRecorder& recorder,
                                                      const std::filesystem::path& url, double totalDur,
                                                      const std::error_code& error);
    // The result of the recording: the last finished take's file, or none when no take was kept.
    virtual void videoRecorderDidFinishMergingVideosToOutPutFileAtURL(
        SBVideoRecorder& recorder, const std::optional<std::filesystem::path>& url);
};
