#pragma once
#include <string>

// Where recorded takes go.
class SBCaptureToolKit {
  public:
    // A new take's path: <documents>/videos/<yyyyMMddHHmmss now>.mp4 (the folder is made when
    // missing).
    static std::string getVideoSaveFilePathString();
};
