#pragma once
#include <filesystem>

// One finished take of the capture engine: its ticked length and its movie file.
class SBVideoData {
  public:
    SBVideoData() = default;
    SBVideoData(double duration, std::filesystem::path fileURL);

    // Seconds, the sum of the engine's ticks while the take was written (not the file's length).
    double duration = 0;
    std::filesystem::path fileURL;
};
