#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "media/Player.h"
#include "ui/View.h"

namespace ui {
class Button;
class GestureRecognizer;
class Label;
class Slider;
}  // namespace ui

// Plays one video from a URL inside a host screen: a poster, the picture, a centred play button, a
// progress slider along the bottom and a time label over the picture. A tap on the picture pauses
// and resumes. A resume video grows to 0.8 of the application frame while it plays and shrinks back
// at its end; a company video keeps its size and is shown whole (aspect fit) rather than filling.
//
// Made with ui::make<VideoPlayerView>(url, frame, isCompany); the host then gives it the same frame
// and adds it. Without a URL it shows the poster and a disabled play button. A video that cannot be
// played shows the poster over everything and alerts once. The view holds its player; released, it
// stops observing and empties the player. Main thread.
//
// A host stops the video by emptying the player (its screen covered or left). The view then keeps
// the last picture on show with the time it stopped at, and waits with the play button as a paused
// video does; the play button (or a tap, or the slider) puts the video back into the player and goes
// on from there.
//
// The application going to the background stops the video where it is (the player pauses itself):
// a running video then waits as a paused one does, with its play button in the middle, also once the
// application is back, until the user plays it again.
class VideoPlayerView : public ui::View {
  public:
    VideoPlayerView(std::string url, const ui::Rect& frame, bool isCompany);
    ~VideoPlayerView() override;
    std::string className() const override { return "VideoPlayerView"; }

    // Optional; each is called only when set. Start: playback started by the play button or the
    // slider (resume videos only). End: the item played to its end (every video).
    void setVideoBegainPlayer(std::function<void()> block) { videoBegainPlayer_ = std::move(block); }
    void setVideoPlayEnd(std::function<void()> block) { videoPlayEnd_ = std::move(block); }

    // The host stops playback with it when its screen goes away.
    const std::shared_ptr<media::Player>& player() const { return player_; }

    // ---- actions
    void pressPlayButton();
    void tapScreen();
    void topSliderValueChangedAction();
    void avPlayerItemDidPlayToEnd(const base::Notification& note);
    // The item's status (1 ready, 2 failed) and its loaded ranges changed.
    void itemStatusChanged(int status);
    void loadedTimeRangesChanged();
    // The periodic update (every second of playing time).
    void progress();

    // ---- state
    bool isPlay() const { return isPlay_; }
    bool isPause() const { return isPause_; }
    bool isCompanye() const { return isCompanye_; }
    double totalMovieDuration() const { return totalMovieDuration_; }
    const std::string& videoFileURL() const { return videoFileURL_; }
    const std::shared_ptr<ui::View>& playerBackView() const { return playerBackView_; }
    const std::shared_ptr<media::PlayerLayer>& playerLayer() const { return playerLayer_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::Slider>& sliderProgress() const { return sliderProgress_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    // Whether the end-of-item notification is observed.
    bool observesEnd() const { return endObservation_.active(); }

  protected:
    void didMake() override;

  private:
    void buildPlayer();
    // The player let go of the view's item (a host stopped the video).
    void itemTakenOut();
    // Puts the item back into a player that was emptied, paused where it stopped.
    void takeBackItem();
    // The application went to the background: paused where it is, waiting for the user.
    void stopWhereItIs();
    void observeEnd();
    void enlarge();
    void shrink();
    void layoutSmall();

    std::string videoFileURL_;
    ui::Rect frame_;
    bool isCompanye_ = false;
    std::shared_ptr<ui::View> playerBackView_;
    std::shared_ptr<media::PlayerItem> playerItem_;
    std::shared_ptr<media::Player> player_;
    std::shared_ptr<media::PlayerLayer> playerLayer_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::Slider> sliderProgress_;
    std::shared_ptr<ui::Label> timeLabel_;
    double totalMovieDuration_ = 0;
    bool isPlay_ = false;
    bool isPause_ = false;
    bool alerted_ = false;
    std::function<void()> videoBegainPlayer_;
    std::function<void()> videoPlayEnd_;
    media::Observation statusObservation_;
    media::Observation rangesObservation_;
    media::Observation replacementObservation_;
    base::NotificationCenter::Token endObservation_;
    base::NotificationCenter::Token backgroundObservation_;
    uint64_t timeObserver_ = 0;
    bool hasTimeObserver_ = false;
};
