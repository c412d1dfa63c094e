#include "resume/VideoRecoderView.h"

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

// The height of the strip at the bottom of the player that holds the slider and the time label: the
// label's top lies 35 points above the player's bottom, and its bold text reaches a little higher.
constexpr double kControlStrip = 40;

std::string timeText(double current, double total) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f/%.2f", current, total);
    return text;
}

}  // namespace

VideoRecoderView::VideoRecoderView(std::string videoFileURL, double videoLength)
    : videoFileURL_(std::move(videoFileURL)), videoLength_(videoLength) {
    if (videoFileURL_.empty()) {
        mode_ = Mode::Record;
    } else {
        mode_ = videoLength_ == 0 ? Mode::ReRecord : Mode::Upload;
    }
}

VideoRecoderView::~VideoRecoderView() {
    statusObservation_.reset();
    rangesObservation_.reset();
    endObservation_.reset();
    backgroundObservation_.reset();
    if (player_) {
        if (hasTimeObserver_) player_->removeTimeObserver(timeObserver_);
        player_->replaceCurrentItem(nullptr);
    }
}

void VideoRecoderView::didMake() {
    const double allWidth = InitData::AllWidth();
    const double allHeight = InitData::AllHeight();
    setBackgroundColor(gfx::Color::rgb(238, 239, 240));

    // Without a video the warning stands above the area; with one the area starts at the top.
    double warningBottom = 0;
    if (mode_ == Mode::Record) {
        warningLabel_ =
            ui::makeLabel(ui::Rect(30, -10, allWidth - 60, 80),
                          "个人视频有效期三个月，过期系统自动清除，如有需要请重新上传。",
                          {gfx::Font::system(15), gfx::Color::rgb(255, 0, 0), gfx::TextAlign::Left, 2});
        addSubview(warningLabel_);
        warningBottom = warningLabel_->frame().maxY();
    }

    videoArea_ = ui::make<ui::View>(ui::Rect(0, warningBottom - 10, allWidth, 0.4 * allHeight));
    videoArea_->addSubview(ui::makeImageView(videoArea_->bounds(), gfx::Image::named("image_background")));
    addSubview(videoArea_);

    buildPlayer();

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(ui::shared(this), &VideoRecoderView::pauseToggle);
    videoArea_->addGestureRecognizer(tap);

    const ui::Rect area = videoArea_->bounds();
    playButton_ = ui::makeImageButton(ui::Rect((area.width() - 50) / 2, (area.height() - 50) / 2, 50, 50),
                                      gfx::Image::named("btn_play"));
    playButton_->setImage(gfx::Image::named("btn_pause"), ui::StateSelected);
    playButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &VideoRecoderView::playAction);
    playButton_->setEnabled(mode_ != Mode::Record);
    videoArea_->addSubview(playButton_);

    const char* title = mode_ == Mode::Record ? "录制" : mode_ == Mode::ReRecord ? "重新上传" : "上传";
    actionButton_ =
        ui::makeButton(ui::Rect(30, videoArea_->frame().maxY() + 50, allWidth - 60, 40), title,
                       {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center},
                       {.background = gfx::Color::rgb(251, 86, 64), .cornerRadius = 10, .clips = true});
    actionButton_->setTag(100);
    actionButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                             &VideoRecoderView::runHandler);
    addSubview(actionButton_);

    logo_ = ui::makeImageView(
        ui::Rect(allWidth / 4, actionButton_->frame().maxY() + allHeight / 8, allWidth / 2, allHeight / 15),
        gfx::Image::named("TextLogo"));
    addSubview(logo_);
}

void VideoRecoderView::buildPlayer() {
    if (mode_ == Mode::Record) return;
    playerItem_ = media::PlayerItem::make(media::Asset::withURL(videoFileURL_));
    player_ = media::Player::make(playerItem_);
    playerLayer_ = ui::make<media::PlayerLayer>(player_);
    playerLayer_->setFrame(videoArea_->bounds());
    playerLayer_->setBackgroundColor(gfx::Color::black());
    playerLayer_->setVideoGravity(gfx::ContentMode::AspectFit);
    // The slider and the time label stand in a black strip along the bottom, below the picture, so
    // they never cover what the video shows (a title, a face) in either layout.
    playerLayer_->setPictureInsets(gfx::EdgeInsets(0, 0, kControlStrip, 0));
    // Display only: the slider and the label take no touches and the user cannot seek.
    playerLayer_->setUserInteractionEnabled(false);
    videoArea_->addSubview(playerLayer_);

    sliderProgress_ =
        ui::make<ui::Slider>(ui::Rect(0, playerLayer_->bounds().maxY() - 15, InitData::AllWidth(), 1));
    sliderProgress_->setValue(0);
    sliderProgress_->setMinimumTrackTintColor(gfx::Color::rgb(255, 128, 0));
    sliderProgress_->setUserInteractionEnabled(false);
    playerLayer_->addSubview(sliderProgress_);
    const ui::Rect slider = sliderProgress_->frame();
    // Drawn from the start as every update draws it: white bold on the strip.
    timeLabel_ = ui::makeLabel(ui::Rect((slider.width() - 100) / 2, slider.y() - 20, 100, 10), "",
                               {gfx::Font::boldSystem(12), gfx::Color::white(), gfx::TextAlign::Center});
    timeLabel_->setUserInteractionEnabled(false);
    playerLayer_->addSubview(timeLabel_);

    std::weak_ptr<VideoRecoderView> weak = ui::shared(this);
    timeObserver_ = player_->addPeriodicTimeObserver(1.0, [weak](double) {
        if (auto self = weak.lock()) self->progress();
    });
    hasTimeObserver_ = true;
    statusObservation_ = playerItem_->observeStatus([weak](media::PlayerItemStatus status) {
        auto self = weak.lock();
        if (!self || status != media::PlayerItemStatus::ReadyToPlay || !self->playerItem_) return;
        self->timeLabel_->setText(timeText(0, self->playerItem_->duration().value_or(0)));
    });
    // More of the movie loaded changes nothing.
    rangesObservation_ = playerItem_->observeLoadedTimeRanges([](const std::vector<media::TimeRange>&) {});
    // The application going to the background stops the player where it is: a running video then
    // shows as paused, and waits for a tap.
    backgroundObservation_ = base::NotificationCenter::defaultCenter().add(
        ui::kApplicationDidEnterBackgroundNotification, nullptr, [weak](const base::Notification&) {
            auto self = weak.lock();
            if (self && self->isPlay_ && self->isPause_) self->pauseToggle();
        });
}

void VideoRecoderView::runHandler() {
    const std::function<void()>& handler = mode_ == Mode::Record     ? videoRecoder_
                                           : mode_ == Mode::ReRecord ? reRecoder_
                                                                     : upLoading_;
    if (handler) {
        const std::function<void()> keep = handler;  // the handler may release the panel
        keep();
    }
}

void VideoRecoderView::stopPlayback() {
    if (player_) player_->replaceCurrentItem(nullptr);
}

void VideoRecoderView::placeSliderAndLabel() {
    const ui::Rect layer = playerLayer_->frame();
    sliderProgress_->setFrame(ui::Rect(0, layer.height() - 15, layer.width(), 5));
    const ui::Rect slider = sliderProgress_->frame();
    timeLabel_->setFrame(ui::Rect((slider.width() - 100) / 2, slider.y() - 20, 100, 10));
}

void VideoRecoderView::playAction() {
    if (!player_) return;
    if (isPlay_) {
        player_->play();
        playButton_->setAlpha(0);
        isPause_ = true;
        return;
    }
    player_->seek(0);
    player_->play();
    playButton_->setAlpha(0);
    isPlay_ = true;
    isPause_ = true;
    const ui::Rect app = ui::Screen::main().applicationFrame();
    ui::View::animate(0.3, [this, app] {
        playerLayer_->setFrame(ui::Rect(0, 0, app.width(), 0.8 * app.height()));
        videoArea_->setFrame(playerLayer_->frame());
        actionButton_->setFrame(ui::Rect(30, 0.8 * app.height() + 15, InitData::AllWidth() - 60, 40));
        logo_->setAlpha(0);
        playButton_->setAlpha(0);
        placeSliderAndLabel();
    });
    // One registration for this play: the token of the previous one goes.
    endObservation_.reset();
    std::weak_ptr<VideoRecoderView> weak = ui::shared(this);
    endObservation_ = base::NotificationCenter::defaultCenter().add(
        media::kPlayerItemDidPlayToEndTimeNotification, nullptr, [weak](const base::Notification& note) {
            if (auto self = weak.lock()) self->itemDidPlayToEnd(note);
        });
}

void VideoRecoderView::pauseToggle() {
    if (!isPlay_ || !player_) return;
    if (isPause_) {
        player_->pause();
        playButton_->setCenter(
            ui::Point(videoArea_->bounds().width() / 2, videoArea_->bounds().height() / 2));
        playButton_->setAlpha(1);
    } else {
        player_->play();
        playButton_->setAlpha(0);
    }
    isPause_ = !isPause_;
}

void VideoRecoderView::itemDidPlayToEnd(const base::Notification& note) {
    if (!playerItem_ || note.object != playerItem_.get()) return;
    isPlay_ = false;
    ui::View::animate(0.3, [this] {
        playerLayer_->setFrame(ui::Rect(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight()));
        playButton_->setAlpha(1);
        logo_->setAlpha(1);
        videoArea_->setFrame(playerLayer_->frame());
        playButton_->setCenter(
            ui::Point(videoArea_->bounds().width() / 2, videoArea_->bounds().height() / 2));
        placeSliderAndLabel();
        actionButton_->setFrame(
            ui::Rect(30, playerLayer_->frame().maxY() + 50, InitData::AllWidth() - 60, 40));
    });
    endObservation_.reset();
}

void VideoRecoderView::progress() {
    // Before the item is ready its duration is unknown, and a host may have detached it: nothing to
    // show then.
    if (!player_ || !playerItem_ || player_->currentItem() != playerItem_) return;
    const std::optional<double> duration = playerItem_->duration();
    if (!duration || *duration <= 0) return;
    const double current = player_->currentTime();
    totalMovieDuration_ = *duration;
    sliderProgress_->setValue(current / *duration);
    timeLabel_->setTextColor(gfx::Color::white());
    timeLabel_->setFont(gfx::Font::boldSystem(12));
    timeLabel_->setText(timeText(current, *duration));
}
