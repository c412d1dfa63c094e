#pragma once
#include <memory>
#include <string>

#include "frame/SuperViewController.h"
#include "resume/CaptureViewsControllerDelegate.h"

class VideoRecoderView;

// "上传视频": plays a video resume in the video panel. A recorded take (a length above 0) is offered
// for upload ("上传"); the service's video (length 0) is offered for recording again ("重新上传"),
// which puts the recording screen, in re-upload mode, in this screen's place. A successful upload
// closes the screen silently; a refused one keeps it as it is. Going back from a take that was never
// uploaded asks first ("放弃" leaves it). The local file is never deleted.
//
// The bar and the panel are built one turn of the main queue after the view loads, once the screen
// is on its stack. Main thread.
class VideoPlayViewController : public SuperViewController, public CaptureViewsControllerDelegate {
  public:
    // A recorded take: its URL text, the recorder's total length and whether it replaces a video.
    VideoPlayViewController(std::string videoFileURL, double videoLength, bool isReUpload);
    // The service's video of the resume (length 0, adds on upload).
    explicit VideoPlayViewController(std::string videoFileURL);
    ~VideoPlayViewController() override;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // Puts a new review screen of these values on the stack, on the main queue.
    void videoRecorderEndDelegateWithVideoURL(const std::string& url, double videoTime,
                                              bool reUploading) override;

    // What the screen was made with.
    const std::string& videoFileURL() const { return videoFileURL_; }
    double videoLength() const { return videoLength_; }
    bool isReUpload() const { return isReUpload_; }

  private:
    // Uploads the file of the URL under the loading overlay (nothing without a URL).
    void uploadVideoFileWithFileName(const std::string& url);
    void build();
    void setUpBar();
    // The back button: asks before a take that was never uploaded is left behind.
    void back();
    void leave();
    void recordAgain();
    void upLoading();
    void stopPlayback();

    std::string videoFileURL_;
    double videoLength_ = 0;
    bool isReUpload_ = false;
    bool onTop_ = false;
    bool barPending_ = false;
    bool uploading_ = false;
    bool uploaded_ = false;
    std::shared_ptr<VideoRecoderView> playerView_;
};
