#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/OwnedTimer.h"
#include "frame/SuperViewController.h"
#include "resume/CaptureViewsControllerDelegate.h"
#include "resume/SBVideoRecorderDelegate.h"

namespace kits {
class ProgressOverlay;
}
namespace media {
class ExportSession;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class ProgressBar;
class SBVideoRecorder;

// The camera screen of the video resume: the live picture over the whole screen, a progress bar
// scaled to the 40-second cap, a seconds label, a record button and a row with close, camera-switch
// and torch buttons. The first tap on the record button starts one take, the second stops it (a take
// that reaches the cap stops by itself); the take is re-encoded at medium quality and the screen puts
// the review screen in its place. Closing during a take ends it and removes its file.
//
// The controls and the engine are made the first time the screen is the top of its stack; the engine
// is dropped when it stops being the top. Main thread.
class CaptureViewsController : public SuperViewController, public SBVideoRecorderDelegate {
  public:
    // `isReUpLoading`: the later upload replaces the resume's video; handed to the review screen.
    explicit CaptureViewsController(bool isReUpLoading = false);
    ~CaptureViewsController() override;

    // Held weakly (the opener holds nothing of this screen that keeps it).
    void setDelegate(std::weak_ptr<CaptureViewsControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<CaptureViewsControllerDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;
    void touchesBegan(const ui::Touch& touch) override;

    // ---- the engine's messages
    void videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder& recorder,
                                                         const std::filesystem::path& url) override;
    void videoRecorderDidFinishRecordingToOutPutFileAtURL(SBVideoRecorder& recorder,
                                                          const std::filesystem::path& url, double duration,
                                                          double totalDur,
                                                          const std::optional<media::Error>& error) override;
    void videoRecorderDidRecordingToOutPutFileAtURL(SBVideoRecorder& recorder,
                                                    const std::filesystem::path& url, double duration,
                                                    double recordedVideosTotalDur) override;
    void videoRecorderDidFinishMergingVideosToOutPutFileAtURL(
        SBVideoRecorder& recorder, const std::optional<std::filesystem::path>& url) override;

    // Whether the later upload replaces the resume's video (as made).
    bool isReUpLoading() const { return isReUpLoading_; }

    // Re-encodes the take at medium quality into a new file of its folder, then puts the review screen
    // in this screen's place: with the copy (the take removed), or with the take itself when the
    // re-encode failed. A finished take comes here by itself; a take recorded elsewhere may be handed in.
    void lowVideoWithURL(const std::filesystem::path& take);

  private:
    class TakeDiscard;

    // The file a re-encode of `take` is written to: the folder's first unused name from the present
    // second on ("yyyyMMddHHmmss.mp4"), never the take's own.
    static std::filesystem::path outputFileFor(const std::filesystem::path& take);
    // The first path of the folder, from the present second on, at which nothing stands.
    static std::filesystem::path freeVideoPath(const std::filesystem::path& folder);

    // ---- control actions
    void recorderButtonClick();
    void pressCloseButton();
    void pressSwitchButton();
    void pressFlashButton();

    void buildControls();
    std::shared_ptr<ui::View> getMaskView();
    void hideMaskView();
    void runTimer();
    void pressOKButton();
    void dropTheVideo();
    void closeScreen();
    // Re-encodes `input` at medium quality into `output`; the handler runs on the export's own thread
    // with the finished export (none when it could not be made).
    static void lowQualityWithInputURL(const std::filesystem::path& input,
                                       const std::filesystem::path& output,
                                       std::function<void(const media::ExportSession*)> handler);
    void exportFinished(const std::filesystem::path& result);
    void showFocusRectAtPoint(ui::Point point);
    void showHud();
    void hideHud();
    void dropEngine();

    // The seconds the label shows next while a take runs.
    int secondsShown_ = 0;
    bool recorderState_ = false;
    bool isReUpLoading_ = false;
    bool initialized_ = false;
    bool isProcessingData_ = false;
    // A take was asked for and has not finished yet.
    bool takeUnderWay_ = false;
    std::filesystem::path takeFile_;
    // The take has gone to the re-encode (once per screen).
    bool handedOver_ = false;
    std::weak_ptr<CaptureViewsControllerDelegate> delegate_;

    std::shared_ptr<ui::View> maskView_;
    std::unique_ptr<SBVideoRecorder> recorder_;
    std::shared_ptr<ui::Label> timeLabel_;
    base::OwnedTimer timer_;
    std::shared_ptr<ProgressBar> progressBar_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> switchButton_;
    std::shared_ptr<ui::Button> recordButton_;
    std::shared_ptr<ui::Button> flashButton_;
    std::shared_ptr<kits::ProgressOverlay> hud_;
    std::shared_ptr<ui::View> preview_;
    std::shared_ptr<ui::ImageView> focusRectView_;
    base::DelayedCall focusFade_;
};
