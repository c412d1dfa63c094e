#include "resume/VideoPlayViewController.h"

#include <filesystem>
#include <optional>

#include "base/Queue.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "media/Player.h"
#include "net/T_Interface.h"
#include "resume/CaptureViewsController.h"
#include "resume/VideoRecoderView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace {

// The local file of a URL text (a path or a file URL); empty for an http(s) address.
std::filesystem::path localPath(const std::string& url) {
    return media::Asset::withURL(url)->file();
}

}  // namespace

VideoPlayViewController::VideoPlayViewController(std::string videoFileURL, double videoLength,
                                                 bool isReUpload)
    : videoFileURL_(std::move(videoFileURL)), videoLength_(videoLength), isReUpload_(isReUpload) {}

VideoPlayViewController::VideoPlayViewController(std::string videoFileURL)
    : VideoPlayViewController(std::move(videoFileURL), 0, false) {}

VideoPlayViewController::~VideoPlayViewController() = default;

void VideoPlayViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    // The stack is set only once the screen is pushed: build on the next turn.
    base::mainQueue().async(
        base::whileAlive(ui::shared(this), [](VideoPlayViewController& s) { s.build(); }));
}

void VideoPlayViewController::build() {
    if (playerView_) return;
    setUpBar();
    playerView_ = ui::make<VideoRecoderView>(videoFileURL_, videoLength_);
    playerView_->setFrame(view()->frame());
    const std::weak_ptr<VideoPlayViewController> weak = ui::shared(this);
    playerView_->setReRecoder([weak] {
        if (auto self = weak.lock()) self->recordAgain();
    });
    // No video at all (an empty address): its "录制" records again as well.
    playerView_->setVideoRecoder([weak] {
        if (auto self = weak.lock()) self->recordAgain();
    });
    playerView_->setUpLoading([weak] {
        if (auto self = weak.lock()) self->upLoading();
    });
    view()->addSubview(playerView_);
}

void VideoPlayViewController::setUpBar() {
    auto stack = myNavigationController();
    // Built before it was put on a stack: the bar is set up when it comes to the top.
    barPending_ = !stack;
    if (!stack) return;
    stack->setReturnBtnHidden(true);
    stack->setBarTitle("上传视频");
    // The screen's own back button looks and sits like every other screen's back arrow: the same
    // picture, centred on the bar.
    const double barHeight = InitData::NavBarHight();
    auto backButton =
        ui::makeImageButton(ui::Rect(0, (barHeight - 40) / 2, 40, 40), gfx::Image::named("btn_back"));
    backButton->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &VideoPlayViewController::back);
    stack->setLeftBtn(backButton);
}

void VideoPlayViewController::viewCanBeSee() {
    onTop_ = true;
    if (barPending_) setUpBar();
}

void VideoPlayViewController::viewCannotBeSee() {
    onTop_ = false;
    stopPlayback();
}

void VideoPlayViewController::stopPlayback() {
    if (playerView_) playerView_->stopPlayback();
}

void VideoPlayViewController::back() {
    // A recorded take that was never uploaded (nor is being sent) is asked about first: leaving drops
    // the recording.
    if (videoLength_ != 0 && !uploaded_ && !uploading_) {
        auto alert = ui::make<ui::AlertView>("提醒", "放弃这个视频真的好么?", nullptr, "取消",
                                             std::vector<std::string>{"放弃"});
        alert->onButton(base::whileAlive(ui::shared(this), [](VideoPlayViewController& s, int index) {
            if (index == 1) s.leave();
        }));
        alert->show();
        return;
    }
    leave();
}

void VideoPlayViewController::leave() {
    stopPlayback();
    if (auto stack = myNavigationController()) stack->popViewControllers(1);
}

void VideoPlayViewController::recordAgain() {
    auto capture = ui::make<CaptureViewsController>(true);
    capture->setDelegate(std::weak_ptr<CaptureViewsControllerDelegate>(ui::shared(this)));
    stopPlayback();
    if (auto stack = myNavigationController()) stack->popAndPushViewController(capture);
}

void VideoPlayViewController::upLoading() {
    uploadVideoFileWithFileName(videoFileURL_);
}

void VideoPlayViewController::uploadVideoFileWithFileName(const std::string& url) {
    if (url.empty() || localPath(url).empty()) return;
    uploading_ = true;
    frame::load(
        this,
        [path = localPath(url), reUpload = isReUpload_] {
            const T_User member = InitData::getUser().value_or(T_User{});
            return T_Interface().personalPhotoByUsername(member.username, member.userpwd, InitData::getPid(),
                                                         path, reUpload);
        },
        [](VideoPlayViewController& s, bool done) {
            // A reply that comes after the person left (back during the upload) changes nothing.
            s.uploading_ = false;
            if (!done) return;
            s.uploaded_ = true;
            if (!s.onTop_) return;
            s.stopPlayback();
            if (auto stack = s.myNavigationController()) stack->popViewControllers(1);
        });
}

void VideoPlayViewController::videoRecorderEndDelegateWithVideoURL(const std::string& url, double videoTime,
                                                                   bool reUploading) {
    std::weak_ptr<SuperViewControllerDelegate> stack = myNavigationController();
    base::mainQueue().async([stack, url, videoTime, reUploading] {
        if (auto s = stack.lock())
            s->pushAndDisplayViewController(ui::make<VideoPlayViewController>(url, videoTime, reUploading));
    });
}
