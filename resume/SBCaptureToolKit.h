#pragma once
#include <filesystem>

#include "gfx/Geometry.h"

namespace ui {
class View;
}

// The video folder, the names of the takes and small frame setters.
class SBCaptureToolKit {
  public:
    SBCaptureToolKit() = delete;

    // True when the folder "videos" of the documents folder already exists; otherwise makes it (with
    // the folders above it) and says whether that worked. False when a plain file stands there.
    static bool createVideoFolderIfNotExist();
    // A new take file in the video folder, named by the local time of the process clock's present
    // second, "yyyyMMddHHmmss.mp4": two paths made within one second are equal.
    static std::filesystem::path getVideoSaveFilePathString();

    // Each sets one part of the view's frame and keeps the rest.
    static void setViewToSizeWidth(ui::View& view, double width);
    static void setViewToOriginX(ui::View& view, double x);
    static void setViewToOriginY(ui::View& view, double y);
    static void setViewToOrigin(ui::View& view, gfx::Point origin);
};
