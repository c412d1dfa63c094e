#pragma once
#include <memory>

#include "frame/SuperViewController.h"
#include "resume/CaptureViewsControllerDelegate.h"

class CaptureViewsController;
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

    const std::shared_ptr<VideoRecoderView>& playerView() const { return playerView_; }
    // The recording screen this screen opened, while it lives (held weakly: it holds this screen as
    // its delegate).
    std::shared_ptr<CaptureViewsController> captureViewCon() const { return captureViewCon_.lock(); }

  private:
    void videoRecoder();

    std::shared_ptr<VideoRecoderView> playerView_;
    std::weak_ptr<CaptureViewsController> captureViewCon_;
};
