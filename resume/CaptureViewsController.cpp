#include "resume/CaptureViewsController.h"

#include <cmath>
#include <system_error>

#include "base/Clock.h"
#include "base/Queue.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "kits/ProgressOverlay.h"
#include "media/Capture.h"
#include "media/Export.h"
#include "resume/ProgressBar.h"
#include "resume/SBCaptureToolKit.h"
#include "resume/SBVideoRecorder.h"
#include "resume/VideoPlayViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCloseAlertTag = 10086;

void removeFile(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// A button of the top row: its normal, disabled, and highlighted-and-selected pictures.
std::shared_ptr<ui::Button> stateButton(const ui::Rect& frame, const gfx::Image& normal,
                                        const gfx::Image& disabled, const gfx::Image& highlighted) {
    auto button = ui::makeImageButton(frame, normal);
    button->setImage(disabled, ui::StateDisabled);
    button->setImage(highlighted, ui::StateHighlighted);
    button->setImage(highlighted, ui::StateSelected);
    return button;
}

}  // namespace

// Holds the engine of a screen that went while a take was being written, until the take has ended,
// then removes the take's file and lets the engine go.
class CaptureViewsController::TakeDiscard : public SBVideoRecorderDelegate,
                                            public std::enable_shared_from_this<TakeDiscard> {
  public:
    static void start(std::unique_ptr<SBVideoRecorder> engine) {
        auto discard = std::make_shared<TakeDiscard>();
        discard->engine_ = std::move(engine);
        discard->self_ = discard;
        discard->engine_->setDelegate(std::weak_ptr<SBVideoRecorderDelegate>(discard));
        discard->engine_->stopCurrentVideoRecording();
    }

    void videoRecorderDidFinishRecordingToOutPutFileAtURL(SBVideoRecorder&, const fs::path& url, double,
                                                          double,
                                                          const std::optional<media::Error>&) override {
        // The output reports the end once the file is complete: nothing writes to it any more.
        removeFile(url);
        std::unique_ptr<SBVideoRecorder> engine = std::move(engine_);
        std::shared_ptr<TakeDiscard> keep = std::move(self_);
        engine.reset();
    }

  private:
    std::unique_ptr<SBVideoRecorder> engine_;
    std::shared_ptr<TakeDiscard> self_;
};

CaptureViewsController::CaptureViewsController(bool isReUpLoading) : isReUpLoading_(isReUpLoading) {}

CaptureViewsController::~CaptureViewsController() {
    if (recorder_ && takeUnderWay_) {
        TakeDiscard::start(std::move(recorder_));
    }
}

// ---- paths

namespace {

// The folder's first name from the present second on at which nothing stands and that is not `avoid`.
fs::path firstFreeName(const fs::path& folder, const fs::path& avoid) {
    auto second = static_cast<int64_t>(std::floor(base::now()));
    for (;; ++second) {
        fs::path path = folder / (InitData::stringFromDate(second) + ".mp4");
        std::error_code ec;
        if (path != avoid && !fs::exists(fs::symlink_status(path, ec))) return path;
    }
}

}  // namespace

fs::path CaptureViewsController::freeVideoPath(const fs::path& folder) {
    return firstFreeName(folder, {});
}

fs::path CaptureViewsController::outputFileFor(const fs::path& take) {
    return firstFreeName(take.parent_path(), take);
}

// ---- life cycle

void CaptureViewsController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb(16, 16, 16));
    maskView_ = getMaskView();
    view()->addSubview(maskView_);
    recorderState_ = false;
}

std::shared_ptr<ui::View> CaptureViewsController::getMaskView() {
    const ui::Rect app = ui::Screen::main().applicationFrame();
    auto mask = ui::makeBox(ui::Rect(0, 0, view()->bounds().width(), view()->bounds().height()),
                            {.background = gfx::Color::rgb(30, 30, 30)});
    mask->addSubview(
        ui::makeLabel(ui::Rect(0, 0, app.width(), app.height()), "Kelvaro招聘",
                      {gfx::Font::system(50), gfx::Color::rgb(100, 100, 100), gfx::TextAlign::Center},
                      {.background = gfx::Color::black()}));
    return mask;
}

void CaptureViewsController::hideMaskView() {
    std::weak_ptr<ui::View> mask = maskView_;
    std::weak_ptr<ui::View> screen = view();
    ui::View::animate(0.5, [mask, screen] {
        if (auto m = mask.lock()) {
            ui::Rect frame = m->frame();
            frame.origin.y = frame.height();
            m->setFrame(frame);
        }
        if (auto s = screen.lock()) s->setBackgroundColor(gfx::Color::black());
    });
}

void CaptureViewsController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setNavigaionBarHidden(true);
    ui::Application::shared().setStatusBarHidden(true);
    if (!initialized_) buildControls();
}

void CaptureViewsController::viewCannotBeSee() {
    recorderState_ = false;
    dropEngine();
    if (auto stack = myNavigationController()) stack->setNavigaionBarHidden(false);
    ui::Application::shared().setStatusBarHidden(false);
}

void CaptureViewsController::dropEngine() {
    if (!recorder_) return;
    // A take being written is ended and its file removed once it is complete.
    if (takeUnderWay_) {
        takeUnderWay_ = false;
        TakeDiscard::start(std::move(recorder_));
        return;
    }
    recorder_.reset();
}

void CaptureViewsController::buildControls() {
    const ui::Rect app = ui::Screen::main().applicationFrame();
    const double W = app.width();
    const double H = app.height();
    const double viewWidth = view()->bounds().width();
    auto under = [this](const ui::ViewPtr& v) { view()->insertSubviewBelow(v, maskView_); };

    // The picture, and the engine that fills it.
    preview_ = ui::make<ui::View>(ui::Rect(0, 0, W, H));
    preview_->setClipsToBounds(true);
    under(preview_);
    recorder_ = std::make_unique<SBVideoRecorder>();
    recorder_->setDelegate(std::weak_ptr<SBVideoRecorderDelegate>(ui::shared(this)));
    const bool camera = recorder_->isCameraSupported();
    if (const auto& layer = recorder_->preViewLayer()) {
        layer->setFrame(preview_->frame());
        preview_->addSubview(layer);
    }

    // The folder the takes are written to.
    SBCaptureToolKit::createVideoFolderIfNotExist();

    // The progress bar, shining until the first take starts.
    progressBar_ = ProgressBar::getInstance();
    ui::Rect bar = progressBar_->frame();
    bar.origin.y = H - 105;
    progressBar_->setFrame(bar);
    under(progressBar_);
    progressBar_->startShining();

    // The seconds label, its timer paused until the first tap.
    timeLabel_ = ui::makeLabel(ui::Rect((W - 100) / 2, bar.y() - 20, 100, 18), "",
                               {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center});
    under(timeLabel_);

    // The record button.
    recordButton_ = ui::makeImageButton(ui::Rect((W - 80) / 2, bar.maxY() + 5, 80, 80),
                                        gfx::Image::named("video_longvideo_btn_shoot.png"));
    // While a take is being written (selected) the button shows the stop square.
    recordButton_->setImage(gfx::Image::named("video_longvideo_btn_stop.png"), ui::StateSelected);
    recordButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                             &CaptureViewsController::recorderButtonClick);
    recordButton_->setEnabled(camera);
    under(recordButton_);

    // The top row (close, camera switch, torch) and the focus frame.
    closeButton_ = stateButton(ui::Rect(10, 20, 50, 50), gfx::Image::named("record_close_normal.png"),
                               gfx::Image::named("record_close_disable.png"),
                               gfx::Image::named("record_close_highlighted.png"));
    closeButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                            &CaptureViewsController::pressCloseButton);
    under(closeButton_);
    switchButton_ =
        stateButton(ui::Rect(viewWidth - 100, 25, 35, 35), gfx::Image::named("record_lensflip_normal.png"),
                    gfx::Image::named("record_lensflip_disable.png"),
                    gfx::Image::named("record_lensflip_highlighted.png"));
    switchButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                             &CaptureViewsController::pressSwitchButton);
    switchButton_->setEnabled(recorder_->isFrontCameraSupported());
    under(switchButton_);
    flashButton_ =
        stateButton(ui::Rect(viewWidth - 45, 25, 35, 35), gfx::Image::named("record_flashlight_normal.png"),
                    gfx::Image::named("record_flashlight_disable.png"),
                    gfx::Image::named("record_flashlight_highlighted.png"));
    flashButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                            &CaptureViewsController::pressFlashButton);
    flashButton_->setEnabled(recorder_->isTorchSupported());
    under(flashButton_);
    focusRectView_ = ui::makeImageView(ui::Rect(0, 0, 90, 90), gfx::Image::named("touch_focus_not.png"));
    focusRectView_->setAlpha(0);
    preview_->addSubview(focusRectView_);

    // The mask slides away once everything is under it.
    hideMaskView();
    initialized_ = true;

    if (!camera) InitData::netAlert("没有可用的摄像头");
}

// ---- the seconds label

void CaptureViewsController::runTimer() {
    char text[32];
    std::snprintf(text, sizeof text, "00:%.2d", secondsShown_);
    timeLabel_->setText(text);
    ++secondsShown_;
}

// ---- controls

void CaptureViewsController::recorderButtonClick() {
    recorderState_ = !recorderState_;
    recordButton_->setSelected(recorderState_);
    if (recorderState_) {
        if (!recorder_) return;
        takeFile_ = freeVideoPath(SBCaptureToolKit::getVideoSaveFilePathString().parent_path());
        runTimer();
        timer_.every(1, [this] { runTimer(); });
        takeUnderWay_ = true;
        recorder_->startRecordingToOutputFileURL(takeFile_);
        switchButton_->setEnabled(false);
    } else if (!isProcessingData_) {
        timer_.stop();
        if (recorder_) recorder_->stopCurrentVideoRecording();
        switchButton_->setEnabled(true);
        secondsShown_ = 0;
        showHud();
    }
}

void CaptureViewsController::pressCloseButton() {
    if (!recorder_ || recorder_->getVideoCount() == 0) {
        dropTheVideo();
        return;
    }
    auto alert = ui::make<ui::AlertView>("提醒", "放弃这个视频真的好么?", nullptr, "取消",
                                         std::vector<std::string>{"放弃"});
    alert->setTag(kCloseAlertTag);
    alert->onButton(base::whileAlive(ui::shared(this), [](CaptureViewsController& s, int index) {
        if (index == 1) s.dropTheVideo();
    }));
    alert->show();
}

void CaptureViewsController::dropTheVideo() {
    if (recorder_) recorder_->deleteAllVideo();
    closeScreen();
}

void CaptureViewsController::closeScreen() {
    if (auto stack = myNavigationController()) stack->popViewControllers(1);
}

void CaptureViewsController::pressSwitchButton() {
    switchButton_->setSelected(!switchButton_->isSelected());
    if (switchButton_->isSelected()) {
        if (flashButton_->isSelected()) {
            if (recorder_) recorder_->openTorch(false);
            flashButton_->setSelected(false);
        }
        flashButton_->setEnabled(false);
    } else {
        flashButton_->setEnabled(recorder_ && recorder_->isTorchSupported());
    }
    if (recorder_) recorder_->switchCamera();
}

void CaptureViewsController::pressFlashButton() {
    flashButton_->setSelected(!flashButton_->isSelected());
    if (recorder_) recorder_->openTorch(flashButton_->isSelected());
}

// ---- tap to focus

void CaptureViewsController::touchesBegan(const ui::Touch& touch) {
    if (isProcessingData_ || !recorder_ || !preview_) return;
    const ui::Point point = touch.locationIn(view().get());
    const auto& layer = recorder_->preViewLayer();
    if (!layer || !layer->frame().contains(point)) return;
    showFocusRectAtPoint(point);
    recorder_->focusInPoint(point);
}

void CaptureViewsController::showFocusRectAtPoint(ui::Point point) {
    // A new tap calls off the fade of the one before.
    focusFade_.cancel();
    focusRectView_->removeAllAnimations();
    focusRectView_->setAlpha(1);
    focusRectView_->setCenter(point);
    focusRectView_->setTransform(ui::Transform::scaling(1.5, 1.5));
    std::weak_ptr<CaptureViewsController> weak = ui::shared(this);
    std::weak_ptr<ui::ImageView> frame = focusRectView_;
    ui::View::animate(
        0.2,
        [frame] {
            if (auto f = frame.lock()) f->setTransform(ui::Transform::identity());
        },
        [weak, frame] {
            auto self = weak.lock();
            auto f = frame.lock();
            if (!self || !f) return;
            f->addAnimation("focus", ui::LayerAnimation::opacity({0.5, 1.0, 0.5, 1.0, 0.5, 1.0}, 0.5));
            self->focusFade_ = base::DelayedCall(0.7, [frame] {
                ui::View::animate(0.3, [frame] {
                    if (auto focus = frame.lock()) focus->setAlpha(0);
                });
            });
        });
}

// ---- the progress overlay

void CaptureViewsController::showHud() {
    if (!hud_) hud_ = kits::ProgressOverlay::make(*view(), "努力处理中");
    hud_->show(true);
}

void CaptureViewsController::hideHud() {
    if (hud_) hud_->hide(true);
}

// ---- the engine's messages

void CaptureViewsController::videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder&,
                                                                             const fs::path&) {
    progressBar_->addProgressView();
    progressBar_->stopShining();
}

void CaptureViewsController::videoRecorderDidRecordingToOutPutFileAtURL(SBVideoRecorder&, const fs::path&,
                                                                        double duration, double) {
    progressBar_->setLastProgressToWidth(duration / SBVideoRecorder::kMaxTotalSeconds *
                                         progressBar_->frame().width());
}

void CaptureViewsController::videoRecorderDidFinishRecordingToOutPutFileAtURL(
    SBVideoRecorder&, const fs::path& url, double, double totalDur,
    const std::optional<media::Error>& error) {
    takeUnderWay_ = false;
    if (error) {
        // A take that did not start or broke off: nothing to keep, nothing to wait for.
        timer_.stop();
        isProcessingData_ = false;
        hideHud();
        removeFile(url);
        InitData::netAlert("视频录制失败，请重新录制");
        closeScreen();
        return;
    }
    if (totalDur >= SBVideoRecorder::kMaxTotalSeconds) pressOKButton();
}

void CaptureViewsController::pressOKButton() {
    if (isProcessingData_) return;
    showHud();
    isProcessingData_ = true;
}

void CaptureViewsController::videoRecorderDidFinishMergingVideosToOutPutFileAtURL(
    SBVideoRecorder&, const std::optional<fs::path>& url) {
    if (!url || handedOver_) return;
    handedOver_ = true;
    lowVideoWithURL(*url);
}

// ---- re-encoding

void CaptureViewsController::lowVideoWithURL(const fs::path& take) {
    const fs::path output = outputFileFor(take);
    std::weak_ptr<CaptureViewsController> weak = ui::shared(this);
    lowQualityWithInputURL(take, output, [weak, take, output](const media::ExportSession* session) {
        // On the export's own thread: only the file work. The take goes only once its copy is whole;
        // after a failure the take itself is what the review screen gets.
        const bool completed = session && session->status() == media::ExportStatus::Completed;
        if (completed) removeFile(take);
        const fs::path result = completed ? output : take;
        base::mainQueue().async([weak, result] {
            if (auto self = weak.lock()) self->exportFinished(result);
        });
    });
}

void CaptureViewsController::lowQualityWithInputURL(
    const fs::path& input, const fs::path& output, std::function<void(const media::ExportSession*)> handler) {
    auto session =
        media::ExportSession::make(media::Asset::withFile(input), media::kExportPresetMediumQuality);
    if (!session) {
        handler(nullptr);
        return;
    }
    session->setOutputFile(output);
    session->setOutputFileType(media::FileType::QuickTimeMovie);
    std::weak_ptr<media::ExportSession> exporting = session;
    session->exportAsynchronously([exporting, handler = std::move(handler)] {
        // The export holds itself while its completion runs.
        auto done = exporting.lock();
        handler(done.get());
    });
}

void CaptureViewsController::exportFinished(const fs::path& result) {
    isProcessingData_ = false;
    hideHud();
    // Read before the replacement, which drops the engine.
    const double total = recorder_ ? recorder_->getTotalVideoDuration() : 0;
    auto review = ui::make<VideoPlayViewController>(result.string(), total, isReUpLoading_);
    if (auto stack = myNavigationController()) stack->popAndPushViewController(review);
}
