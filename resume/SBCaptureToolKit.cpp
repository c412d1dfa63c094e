#include "resume/SBCaptureToolKit.h"

#include <cmath>
#include <cstdint>
#include <system_error>

#include "base/Clock.h"
#include "base/Dates.h"
#include "base/Paths.h"
#include "ui/View.h"

namespace fs = std::filesystem;

namespace {

// Kept under the documents (the user's recordings), not the caches, which may be emptied.
fs::path videoFolder() {
    return base::paths::documents() / "videos";
}

}  // namespace

bool SBCaptureToolKit::createVideoFolderIfNotExist() {
    const fs::path folder = videoFolder();
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (fs::exists(fs::symlink_status(folder, ec))) return false;  // something else stands there
    fs::create_directories(folder, ec);
    return !ec && fs::is_directory(folder, ec);
}

fs::path SBCaptureToolKit::getVideoSaveFilePathString() {
    const auto second = static_cast<int64_t>(std::floor(base::now()));
    return videoFolder() / (base::dates::format(second, base::dates::Pattern::Stamp) + ".mp4");
}

void SBCaptureToolKit::setViewToSizeWidth(ui::View& view, double width) {
    gfx::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToOriginX(ui::View& view, double x) {
    gfx::Rect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToOriginY(ui::View& view, double y) {
    gfx::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToOrigin(ui::View& view, gfx::Point origin) {
    gfx::Rect frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}
