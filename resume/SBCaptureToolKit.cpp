/*
 * Builds a timestamped file path for a new video.
 */
#include "resume/SBCaptureToolKit.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/Clock.h"
#include "base/Dates.h"
#include "base/Paths.h"

std::string SBCaptureToolKit::getVideoSaveFilePathString() {
    const std::filesystem::path folder = base::paths::documents() / "videos";
    std::error_code error;
    // With an error_code, a failure to make the folder does not throw, and the path is still
    // returned.
    std::filesystem::create_directories(folder, error);
    const std::string stamp = base::dates::format(int64_t(base::now()), base::dates::Pattern::Stamp);
    return (folder / (stamp + ".mp4")).string();
}
