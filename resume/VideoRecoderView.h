#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "media/Player.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Slider;
}  // namespace ui

// The video panel of the video resume: a poster area with a play button, an action button and the
// wordmark. Given no video it warns how long videos are kept and offers "录制"; given a video (a
// file or an http(s) address) it plays it, growing to 0.8 of the application frame while it plays
// and shrinking back at its end, and offers "重新上传" (length exactly 0: the service's video) or
// "上传" (a recorded take). The mode is chosen once, at creation. The application going to the
// background leaves a playing video paused where it is, until a tap plays it on.
//
// Made with ui::make<VideoRecoderView>(url, length); the host then gives it a frame, sets the
// handlers and adds it. The progress slider and the time label are display only. Everything the
// panel registers holds it weakly; released, it stops observing and detaches the item. Main thread.
class VideoRecoderView : public ui::View {
  public:
    enum class Mode { Record, ReRecord, Upload };

    // An empty URL text is no video.
    VideoRecoderView(std::string videoFileURL, double videoLength);
    ~VideoRecoderView() override;
    std::string className() const override { return "VideoRecoderView"; }

    // The action button's handlers; a mode whose handler is not set does nothing.
    void setVideoRecoder(std::function<void()> handler) { videoRecoder_ = std::move(handler); }
    void setUpLoading(std::function<void()> handler) { upLoading_ = std::move(handler); }
    void setReRecoder(std::function<void()> handler) { reRecoder_ = std::move(handler); }

    // Null without a video.
    const std::shared_ptr<media::Player>& player() const { return player_; }
    // Stops playback by detaching the item; nothing without a video.
    void stopPlayback();

    // ---- actions
    void playAction();
    void pauseToggle();
    void itemDidPlayToEnd(const base::Notification& note);
    // The periodic update of the slider and the time label.
    void progress();

    // ---- state
    Mode mode() const { return mode_; }
    const std::string& videoFileURL() const { return videoFileURL_; }
    double videoLength() const { return videoLength_; }
    bool isPlay() const { return isPlay_; }
    bool isPause() const { return isPause_; }
    double totalMovieDuration() const { return totalMovieDuration_; }
    const std::shared_ptr<ui::Label>& warningLabel() const { return warningLabel_; }
    const std::shared_ptr<ui::View>& videoArea() const { return videoArea_; }
    const std::shared_ptr<media::PlayerItem>& playerItem() const { return playerItem_; }
    const std::shared_ptr<media::PlayerLayer>& playerLayer() const { return playerLayer_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::Button>& actionButton() const { return actionButton_; }
    const std::shared_ptr<ui::Slider>& sliderProgress() const { return sliderProgress_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::ImageView>& logo() const { return logo_; }
    bool observesEnd() const { return endObservation_.active(); }

  protected:
    void didMake() override;

  private:
    void buildPlayer();
    void runHandler();
    void placeSliderAndLabel();

    std::string videoFileURL_;
    double videoLength_ = 0;
    Mode mode_ = Mode::Record;
    std::function<void()> videoRecoder_;
    std::function<void()> upLoading_;
    std::function<void()> reRecoder_;

    std::shared_ptr<ui::Label> warningLabel_;
    std::shared_ptr<ui::View> videoArea_;
    std::shared_ptr<media::PlayerItem> playerItem_;
    std::shared_ptr<media::Player> player_;
    std::shared_ptr<media::PlayerLayer> playerLayer_;
    std::shared_ptr<ui::Slider> sliderProgress_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::Button> actionButton_;
    std::shared_ptr<ui::ImageView> logo_;
    double totalMovieDuration_ = 0;
    bool isPlay_ = false;
    bool isPause_ = false;

    media::Observation statusObservation_;
    media::Observation rangesObservation_;
    base::NotificationCenter::Token endObservation_;
    base::NotificationCenter::Token backgroundObservation_;
    uint64_t timeObserver_ = 0;
    bool hasTimeObserver_ = false;
};
