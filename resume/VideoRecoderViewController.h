#pragma once
#include <memory>

#include "frame/SuperViewController.h"
#include "resume/CaptureViewsControllerDelegate.h"

class VideoRecoderView;

// "视频简历": the video panel of a resume that has no video yet. Its "录制" button puts the recording
// screen (adding a video) in this screen's place, so that leaving the recording screen lands on the
// screen below this one. The resume is the current one of InitData. Main thread.
class VideoRecoderViewController : public SuperViewController, public CaptureViewsControllerDelegate {
  public:
    VideoRecoderViewController();
    ~VideoRecoderViewController() override;

    void viewDidLoad() override;
    void viewCannotBeSee() override;

  private:
    void recordVideo();

    std::shared_ptr<VideoRecoderView> playerView_;
};
