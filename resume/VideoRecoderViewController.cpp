/*
 * Shows the panel of a resume without a video and, when the view asks to record, swaps this screen
 * for the recording screen on the navigation stack. Playback stops when the panel goes out of
 * sight.
 */
#include "resume/VideoRecoderViewController.h"

#include "resume/CaptureViewsController.h"
#include "resume/VideoRecoderView.h"
#include "ui/Make.h"

VideoRecoderViewController::VideoRecoderViewController() = default;

VideoRecoderViewController::~VideoRecoderViewController() = default;

void VideoRecoderViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    setTitle("视频简历");
    playerView_ = ui::make<VideoRecoderView>(std::string(), 0);
    playerView_->setFrame(view()->frame());
    playerView_->setVideoRecoder(
        base::whileAlive(ui::shared(this), [](VideoRecoderViewController& s) { s.recordVideo(); }));
    view()->addSubview(playerView_);
}

void VideoRecoderViewController::viewCannotBeSee() {
    if (playerView_) playerView_->stopPlayback();
}

void VideoRecoderViewController::recordVideo() {
    auto capture = ui::make<CaptureViewsController>();
    // The delegate is weak, so the recording screen does not keep this one alive once it is
    // popped.
    capture->setDelegate(std::weak_ptr<CaptureViewsControllerDelegate>(ui::shared(this)));
    if (auto stack = myNavigationController()) stack->popAndPushViewController(capture);
}
