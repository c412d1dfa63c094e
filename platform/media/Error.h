#pragma once
#include <string>

namespace media {

// Why a capture, recording, export or playback operation failed.
enum class ErrorCode {
    AccessRefused,     // the user (or the stand-in's set-up) refused the device
    DeviceBusy,        // the device or the output is in use
    NoVideoSource,     // the output is in no running session with a camera input
    FileExists,        // something already stands at the output path
    FolderMissing,     // the output's folder does not exist
    RecordingFailed,   // the writer failed during a take (also an injected fault)
    EncoderMissing,    // the H.264 or AAC encoder is not available
    WriteFailed,       // the file could not be written or finished
    InputUnreadable,   // the input is missing or holds no picture or sound a decoder reads
    DownloadFailed,    // a remote asset could not be fetched
    UnknownPreset,     // an export preset this platform does not know
    MediaUnavailable,  // the media module (the movie codecs) could not be loaded
};

struct Error {
    ErrorCode code;
    std::string message;
};

// A short English description of the code ("access refused").
const char* describe(ErrorCode code);

}  // namespace media
