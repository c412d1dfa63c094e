#pragma once

// The encoding settings of a take and of the "MediumQuality" re-encoding, in one place.
namespace media::settings {

// A take at the "Medium" capture preset: landscape 480 x 360 at 30 frames a second, H.264 (libx264,
// preset ultrafast, constant quality 18) and, with a microphone, mono AAC at 44.1 kHz, 128 kbit/s, in an
// MP4 file.
inline constexpr int kCaptureWidth = 480;
inline constexpr int kCaptureHeight = 360;
inline constexpr int kCaptureFrameRate = 30;
inline constexpr const char* kCaptureX264Preset = "ultrafast";
inline constexpr int kCaptureCrf = 18;
inline constexpr int kAudioSampleRate = 44100;
inline constexpr int kCaptureAudioBitRate = 128000;
inline constexpr double kToneFrequency = 440.0;

// The "MediumQuality" re-encoding: the picture fitted within 480 x 360 (portrait: 360 x 480), never
// enlarged, at the source's frame rate up to 30; H.264 (libx264, preset veryfast, constant quality 28,
// at most 700 kbit/s over a 1400 kbit buffer); AAC at 44.1 kHz, mono or stereo as the source, 64
// kbit/s; always in a QuickTime container.
inline constexpr int kExportLongSide = 480;
inline constexpr int kExportShortSide = 360;
inline constexpr int kExportMaxFrameRate = 30;
inline constexpr const char* kExportX264Preset = "veryfast";
inline constexpr int kExportCrf = 28;
inline constexpr int kExportMaxVideoBitRate = 700000;
inline constexpr int kExportVideoBufferSize = 1400000;
inline constexpr int kExportAudioBitRate = 64000;

}  // namespace media::settings
