/*
 * Runs one player through a state held in two flags: isPlay_ is true from the start of playback to
 * its end, and isPause_ is true while a started video runs and false while it waits. didMake
 * builds the views and buildPlayer attaches the observers; a ready item enables the button, after
 * which the button, taps and the slider change the flags. They call takeBackItem before playing,
 * since a host may have emptied the player. progress feeds the slider, the label and
 * totalMovieDuration_, which turns a slider position into seconds.
 */
#include "frame/VideoPlayerView.h"

#include <cmath>
#include <cstdio>

#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/Slider.h"

namespace {

constexpr const char* kPoster = "image_background";

std::string timeText(double current, double total) {
    // Both times are plain seconds: 90 of 120.5 gives "90.00/120.50". snprintf cuts off what does
    // not fit the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f/%.2f", current, total);
    return text;
}

}  // namespace

VideoPlayerView::VideoPlayerView(std::string url, const ui::Rect& frame, bool isCompany)
    : videoFileURL_(std::move(url)), frame_(frame), isCompanye_(isCompany) {}

VideoPlayerView::~VideoPlayerView() {
    // Emptying the player below is itself an item replacement, so the observers are let go first.
    statusObservation_.reset();
    rangesObservation_.reset();
    replacementObservation_.reset();
    endObservation_.reset();
    backgroundObservation_.reset();
    if (player_) {
        if (hasTimeObserver_) player_->removeTimeObserver(timeObserver_);
        player_->replaceCurrentItem(nullptr);
    }
}

// Runs outside the constructor because shared_from_this works only once a shared_ptr owns the
// view, and the targets and weak pointers need it.
void VideoPlayerView::didMake() {
    playerBackView_ = ui::make<ui::View>(frame_);
    const ui::Rect inside(0, 0, frame_.width(), frame_.height());
    playerBackView_->addSubview(ui::makeImageView(inside, gfx::Image::named(kPoster)));
    addSubview(playerBackView_);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(std::static_pointer_cast<VideoPlayerView>(shared_from_this()),
                   &VideoPlayerView::tapScreen);
    playerBackView_->addGestureRecognizer(tap);

    buildPlayer();

    // The button exists before the item can report that it is ready.
    playButton_ = ui::makeImageButton(ui::Rect((inside.width() - 50) / 2, (inside.height() - 50) / 2, 50, 50),
                                      gfx::Image::named("btn_play"));
    playButton_->addTarget(ui::ControlEvent::TouchUpInside,
                           std::static_pointer_cast<VideoPlayerView>(shared_from_this()),
                           &VideoPlayerView::pressPlayButton);
    playButton_->setEnabled(false);
    isPause_ = true;
    playerBackView_->addSubview(playButton_);
}

void VideoPlayerView::buildPlayer() {
    // Without a URL the player, layer, slider and label stay null, which is why the actions test
    // player_ or playerLayer_ before using them.
    if (videoFileURL_.empty()) return;
    std::weak_ptr<VideoPlayerView> weak = std::static_pointer_cast<VideoPlayerView>(shared_from_this());
    playerItem_ = media::PlayerItem::make(media::Asset::withURL(videoFileURL_));
    player_ = media::Player::make(playerItem_);
    playerLayer_ = ui::make<media::PlayerLayer>(player_);
    playerLayer_->setFrame(playerBackView_->bounds());
    playerLayer_->setBackgroundColor(gfx::Color::black());
    playerLayer_->setVideoGravity(isCompanye_ ? gfx::ContentMode::AspectFit : gfx::ContentMode::AspectFill);
    playerLayer_->setUserInteractionEnabled(false);
    playerBackView_->addSubview(playerLayer_);

    const ui::Rect layer = playerLayer_->frame();
    // Takes the bottom 15 points of the picture: with a width of 320 and a layer 200 high, the
    // slider starts at y 185 and the label at x 110, y 165. The slider joins the view only when
    // the item is ready.
    sliderProgress_ = ui::make<ui::Slider>(ui::Rect(0, layer.maxY() - 15, InitData::AllWidth(), 15));
    sliderProgress_->setValue(0);
    sliderProgress_->setMinimumTrackTintColor(gfx::Color::orange());
    sliderProgress_->addTarget(ui::ControlEvent::ValueChanged,
                               std::static_pointer_cast<VideoPlayerView>(shared_from_this()),
                               &VideoPlayerView::topSliderValueChangedAction);

    const ui::Rect slider = sliderProgress_->frame();
    // Drawn over the black layer: white from the start, not only once the progress runs.
    timeLabel_ = ui::makeLabel(ui::Rect((slider.width() - 100) / 2, slider.y() - 20, 100, 20), "",
                               {gfx::Font::boldSystem(12), gfx::Color::white()});
    playerLayer_->addSubview(timeLabel_);

    // The observer holds the view weakly: the view may go while its player lives.
    timeObserver_ = player_->addPeriodicTimeObserver(1.0, [weak](double) {
        if (auto self = weak.lock()) self->progress();
    });
    hasTimeObserver_ = true;
    statusObservation_ = playerItem_->observeStatus([weak](media::PlayerItemStatus status) {
        if (auto self = weak.lock()) self->itemStatusChanged(static_cast<int>(status));
    });
    replacementObservation_ =
        player_->observeItemReplacement([weak](const std::shared_ptr<media::PlayerItem>&) {
            if (auto self = weak.lock()) self->itemTakenOut();
        });
    rangesObservation_ = playerItem_->observeLoadedTimeRanges([weak](const std::vector<media::TimeRange>&) {
        if (auto self = weak.lock()) self->loadedTimeRangesChanged();
    });
    backgroundObservation_ = base::NotificationCenter::defaultCenter().add(
        ui::kApplicationDidEnterBackgroundNotification, nullptr, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->stopWhereItIs();
        });
}

void VideoPlayerView::stopWhereItIs() {
    if (!player_) return;
    player_->pause();
    if (!isPlay_) return;  // not started (or ended): its button shows already
    // A started video waits as a paused one does, its button in the middle; the user plays it again.
    isPause_ = false;
    playButton_->setAlpha(1);
    playButton_->setCenter(playerLayer_->center());
}

void VideoPlayerView::itemStatusChanged(int status) {
    if (status == static_cast<int>(media::PlayerItemStatus::ReadyToPlay)) {
        // The superview test keeps a repeated ready report from adding the slider again. It goes
        // on the view itself, beside playerBackView_, which carries the tap recogniser.
        if (sliderProgress_ && sliderProgress_->superview() != this) addSubview(sliderProgress_);
        playButton_->setEnabled(true);
        const double duration = playerItem_ ? playerItem_->duration().value_or(0) : 0;
        if (timeLabel_) timeLabel_->setText(timeText(0, duration));
    } else if (status == static_cast<int>(media::PlayerItemStatus::Failed)) {
        addSubview(
            ui::makeImageView(ui::Rect(0, 0, frame_.width(), frame_.height()), gfx::Image::named(kPoster)));
        if (!alerted_) {
            alerted_ = true;
            InitData::netAlert("亲，这个视频看不了啊！");
        }
    }
}

void VideoPlayerView::itemTakenOut() {
    // Acts only while the player still names this item as current, because the last frame is read
    // from the player; with another item or none there is nothing to keep.
    if (!player_ || player_->currentItem() != playerItem_) return;
    // The video stops where it is: its picture and time stay on show, and a running video is now
    // paused.
    if (!player_->currentFrame().empty()) playerLayer_->setStillPicture(player_->currentFrame());
    player_->pause();
    // A video that has not started keeps isPause_ true: the first start does not set it, and with
    // false the first tap would count as a resume instead of a pause.
    if (isPlay_) isPause_ = false;
    playButton_->setAlpha(1);
    playButton_->setCenter(playerLayer_->center());
}

void VideoPlayerView::takeBackItem() {
    // Does nothing while the item is in place, so callers need not check. They call it before seek
    // or play, which need an item to act on.
    if (!player_ || !playerItem_ || player_->currentItem() == playerItem_) return;
    // Emptied, a player keeps its rate: paused first, it plays only when told to.
    player_->pause();
    player_->replaceCurrentItem(playerItem_);
}

void VideoPlayerView::loadedTimeRangesChanged() {
    // More data resumes a started video only while it is running: a paused one stays paused.
    if (isPlay_ && isPause_ && player_) player_->play();
}

void VideoPlayerView::observeEnd() {
    // Each start calls this again, so the old observer goes first and one remains. The nullptr
    // object takes end notices from every item; avPlayerItemDidPlayToEnd picks out its own.
    endObservation_.reset();
    if (!playerItem_) return;
    std::weak_ptr<VideoPlayerView> weak = std::static_pointer_cast<VideoPlayerView>(shared_from_this());
    endObservation_ = base::NotificationCenter::defaultCenter().add(
        media::kPlayerItemDidPlayToEndTimeNotification, nullptr, [weak](const base::Notification& note) {
            if (auto self = weak.lock()) self->avPlayerItemDidPlayToEnd(note);
        });
}

void VideoPlayerView::pressPlayButton() {
    if (!player_) return;
    takeBackItem();
    // With isPlay_ true a paused video goes on from where it stands; after the end it is false
    // again, so the next press seeks back to 0.
    if (isPlay_) {
        player_->play();
        playButton_->setAlpha(0);
        isPause_ = true;
    } else {
        player_->seek(0);
        player_->play();
        playButton_->setAlpha(0);
        isPlay_ = true;
    }
    // This also runs when the button resumes a paused video, so the host's start callback can come
    // more than once before the end. A resume by tapScreen does not call it.
    if (!isCompanye_) {
        if (videoBegainPlayer_) videoBegainPlayer_();
        enlarge();
    }
    observeEnd();
}

void VideoPlayerView::tapScreen() {
    if (!isPlay_ || !player_) return;
    if (isPause_) {
        player_->pause();
        playButton_->setAlpha(1);
        playButton_->setCenter(playerLayer_->center());
    } else {
        takeBackItem();
        player_->play();
        playButton_->setAlpha(0);
    }
    isPause_ = !isPause_;
}

void VideoPlayerView::topSliderValueChangedAction() {
    if (!player_) return;
    takeBackItem();
    // Whole seconds, rounded down: 95.5 seconds at slider value 0.5 gives 47.75 and seeks to 47.
    // Until progress has run once the duration is 0, so the target is 0 too.
    const double target = std::floor(totalMovieDuration_ * sliderProgress_->value());
    if (!isCompanye_) {
        if (videoBegainPlayer_) videoBegainPlayer_();
        enlarge();
    }
    observeEnd();
    std::weak_ptr<VideoPlayerView> weak = std::static_pointer_cast<VideoPlayerView>(shared_from_this());
    player_->seek(target, [weak](bool) {
        auto self = weak.lock();
        if (!self || !self->player_) return;
        // Playing after a seek is the Playing state, whatever came before: taps pause it.
        self->isPlay_ = true;
        // isPlay_ has to be true before this test, because stopWhereItIs returns early for a video
        // not started and would leave isPause_ and the button as they were.
        if (ui::Application::shared().state() == ui::ApplicationState::Background) {
            // Landed while the application is away: it waits there, paused.
            self->stopWhereItIs();
            return;
        }
        self->playButton_->setAlpha(0);
        self->player_->play();
        self->isPause_ = true;
    });
}

void VideoPlayerView::avPlayerItemDidPlayToEnd(const base::Notification& note) {
    if (!playerItem_ || note.object != playerItem_.get()) return;
    isPlay_ = false;
    endObservation_.reset();
    shrink();
    if (videoPlayEnd_) videoPlayEnd_();
}

void VideoPlayerView::progress() {
    if (!player_) return;
    const double current = player_->currentItem() ? player_->currentTime() : 0;
    const double duration = playerItem_ ? playerItem_->duration().value_or(0) : 0;
    totalMovieDuration_ = duration;
    // An unknown duration counts as 0 and puts the slider at 0 without dividing; 30 of 120 seconds
    // gives 0.25.
    const double value = duration > 0 ? current / duration : 0;
    auto slider = sliderProgress_;
    ui::View::animate(sliderProgress_->value(), [slider, value] { slider->setValue(value); });
    timeLabel_->setTextColor(gfx::Color::white());
    timeLabel_->setFont(gfx::Font::boldSystem(12));
    timeLabel_->setText(timeText(current, duration));
}

void VideoPlayerView::enlarge() {
    if (!playerLayer_) return;
    const ui::Rect app = ui::Screen::main().applicationFrame();
    ui::View::animate(0.3, [this, app] {
        playerLayer_->setFrame(ui::Rect(0, 0, app.width(), 0.8 * app.height()));
        playerBackView_->setFrame(playerLayer_->frame());
        // Each frame is built from the one before. An application frame 320 by 480 makes the layer
        // 384 high, the slider start at 369 and the label at 349.
        const ui::Rect layer = playerLayer_->frame();
        sliderProgress_->setFrame(ui::Rect(0, layer.maxY() - 15, InitData::AllWidth(), 15));
        const ui::Rect slider = sliderProgress_->frame();
        timeLabel_->setFrame(ui::Rect((slider.width() - 100) / 2, slider.y() - 20, 100, 10));
    });
}

void VideoPlayerView::layoutSmall() {
    if (!isCompanye_) {
        playerLayer_->setFrame(ui::Rect(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight()));
        playerBackView_->setFrame(playerLayer_->frame());
    }
    playButton_->setAlpha(1);
    // Needs the layer's new frame: moved up, this would centre the button on the enlarged picture.
    playButton_->setCenter(playerLayer_->center());
    const ui::Rect layer = playerLayer_->frame();
    ui::Rect slider = sliderProgress_->frame();
    if (!isCompanye_) slider = ui::Rect(0, layer.maxY() - 15, InitData::AllWidth(), 15);
    // Only the height changes here; a resume video's slider still starts 15 above the bottom of
    // the layer. With AllHeight 480 the layer is 192 high, the slider starts at 177 and the label
    // at 157.
    slider.size.height = 5;
    sliderProgress_->setFrame(slider);
    if (isCompanye_) {
        ui::Rect label = timeLabel_->frame();
        label.size.height = 10;
        timeLabel_->setFrame(label);
    } else {
        timeLabel_->setFrame(ui::Rect((slider.width() - 100) / 2, slider.y() - 20, 100, 10));
    }
    playerLayer_->bringSubviewToFront(timeLabel_);
}

void VideoPlayerView::shrink() {
    if (!playerLayer_) return;
    ui::View::animate(0.3, [this] { layoutSmall(); });
}
