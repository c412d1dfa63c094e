#pragma once
#include <string>

// What the recording screen's opener may be told when a take is ready. The recording screen opens the
// review screen itself and never sends this; the default does nothing.
class CaptureViewsControllerDelegate {
  public:
    virtual ~CaptureViewsControllerDelegate() = default;

    // The re-encoded take (a URL text), its recorded length in seconds and the re-upload flag.
    virtual void videoRecorderEndDelegateWithVideoURL(const std::string& url, double videoTime,
                                                      bool reUploading) {
        (void)url;
        (void)videoTime;
        (void)reUploading;
    }
};
