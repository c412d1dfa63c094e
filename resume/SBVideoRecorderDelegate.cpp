/*
 * Gives each recorder message an empty body, so a delegate overrides just the ones it needs and
 * the recorder can send them all without asking which are handled.
 */
#include "resume/SBVideoRecorderDelegate.h"

void SBVideoRecorderDelegate::videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder&,
                                                                              const std::filesystem::path&) {}

// Both durations are plain doubles, so an override that swaps them still compiles: the take's own
// comes first, the total second.
void SBVideoRecorderDelegate::videoRecorderDidFinishRecordingToOutPutFileAtURL(
    SBVideoRecorder&, const std::filesystem::path&, double, double, const std::optional<media::Error>&) {}

void SBVideoRecorderDelegate::videoRecorderDidRecordingToOutPutFileAtURL(SBVideoRecorder&,
                                                                         const std::filesystem::path&, double,
                                                                         double) {}

void SBVideoRecorderDelegate::videoRecorderDidRemoveVideoFileAtURL(SBVideoRecorder&,
                                                                   const std::filesystem::path&, double,
                                                                   const std::error_code&) {}

void SBVideoRecorderDelegate::videoRecorderDidFinishMergingVideosToOutPutFileAtURL(
    SBVideoRecorder&, const std::optional<std::filesystem::path>&) {}
