/*
 * Maps each ErrorCode to a fixed English phrase; the strings are literals, so callers may keep the
 * pointer and must not free it.
 */
#include "media/Error.h"

namespace media {

const char* describe(ErrorCode code) {
    switch (code) {
        case ErrorCode::AccessRefused:
            return "access refused";
        case ErrorCode::DeviceBusy:
            return "busy";
        case ErrorCode::NoVideoSource:
            return "no running camera";
        case ErrorCode::FileExists:
            return "file exists";
        case ErrorCode::FolderMissing:
            return "folder missing";
        case ErrorCode::RecordingFailed:
            return "recording failed";
        case ErrorCode::EncoderMissing:
            return "encoder missing";
        case ErrorCode::WriteFailed:
            return "write failed";
        case ErrorCode::InputUnreadable:
            return "input unreadable";
        case ErrorCode::DownloadFailed:
            return "download failed";
        case ErrorCode::UnknownPreset:
            return "unknown preset";
        case ErrorCode::MediaUnavailable:
            return "media unavailable";
    }
    // Reached by a value outside the enumerators. With no default label, compilers that warn about
    // unhandled enumerators can point at a newly added code.
    return "error";
}

}  // namespace media
