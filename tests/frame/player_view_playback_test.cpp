// The video player view on the real playback of a recorded take, on the manual clock: its states,
// button, slider, frames, blocks and alerts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/NotificationCenter.h"
#include "core/InitData.h"
#include "frame/VideoPlayerView.h"
#include "media/Capture.h"
#include "media/Player.h"
#include "support/ScreenFixture.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/Slider.h"

using testsupport::ScreenFixture;
namespace fs = std::filesystem;

namespace {

// A take of the capture stand-in's camera, recorded once for the suite.
struct Take {
    fs::path folder;
    fs::path file;
    bool recorded = false;
};

Take& take() {
    static Take t;
    return t;
}

// Runs the main queue and due timers (the clock stands still) until `done` holds or `realSeconds`
// of real time pass. What is awaited is made on threads of their own (the player's decoder, the
// capture), and some of it tells the main queue nothing when it comes: the decoder fills its frame
// buffer silently, and the frame shows only when the loop looks again. So the loop looks again every
// millisecond; the real deadline only ends a wait that would never end, no result depends on it.
bool runUntil(testsupport::MainLoop& loop, const std::function<bool()>& done, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    for (;;) {
        loop.runUntilIdle();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool record(testsupport::MainLoop& loop, const fs::path& file, double seconds) {
    auto session = media::CaptureSession::make();
    std::shared_ptr<media::CaptureDevice> camera =
        media::CaptureDevice::defaultDevice(media::MediaType::Video);
    session->beginConfiguration();
    session->addInput(media::CaptureDeviceInput::make(camera));
    auto output = media::CaptureMovieFileOutput::make();
    session->addOutput(output);
    session->commitConfiguration();
    session->startRunning();
    struct Log : media::RecordingDelegate {
        bool started = false;
        bool finished = false;
        bool failed = false;
        void didStartRecording(media::CaptureMovieFileOutput&, const fs::path&) override { started = true; }
        void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path&,
                                const std::optional<media::Error>& error) override {
            finished = true;
            failed = error.has_value();
        }
    };
    auto log = std::make_shared<Log>();
    output->startRecording(file, log);
    if (!runUntil(
            loop, [&] { return log->started; }, 30))
        return false;
    loop.advance(seconds);
    output->stopRecording();
    if (!runUntil(
            loop, [&] { return log->finished; }, 120))
        return false;
    session->stopRunning();
    loop.settle();
    return !log->failed;
}

constexpr double kTakeSeconds = 35;

class PlayerViewTest : public ScreenFixture {
  protected:
    static void SetUpTestSuite() {
        media::resetCaptureStandIn();
        take().folder = fs::temp_directory_path() / ("player_view_" + std::to_string(::getpid()));
        fs::create_directories(take().folder);
        take().file = take().folder / "take.mp4";
        testsupport::MainLoop loop;
        take().recorded = record(loop, take().file, kTakeSeconds);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(take().folder, ignored);
    }
    void SetUp() override {
        ASSERT_TRUE(take().recorded);
        screen_ = ui::make<ui::ViewController>();
        show(screen_);
    }

    std::shared_ptr<VideoPlayerView> place(const std::string& url, bool company) {
        const ui::Rect frame(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight());
        auto view = ui::make<VideoPlayerView>(url, frame, company);
        view->setFrame(frame);
        view->setVideoBegainPlayer([this] { blocks_.push_back("start"); });
        view->setVideoPlayEnd([this] { blocks_.push_back("end"); });
        screen_->view()->addSubview(view);
        settle();
        return view;
    }
    std::shared_ptr<VideoPlayerView> ready(bool company = false) {
        auto view = place(take().file.string(), company);
        runUntil(
            loop, [&] { return view->playButton()->isEnabled(); }, 30);
        settle();
        return view;
    }
    // The state as "isPlay/isPause button" with the button "shown", "hidden" or "disabled".
    static std::string state(const VideoPlayerView& v) {
        std::string s =
            std::string(v.isPlay() ? "play" : "stop") + "/" + (v.isPause() ? "running" : "paused");
        if (!v.playButton()->isEnabled()) return s + " disabled";
        return s + (v.playButton()->alpha() > 0 ? " shown" : " hidden");
    }
    void tapPicture(VideoPlayerView& v) {
        v.tapScreen();
        settle();
    }

    std::shared_ptr<ui::ViewController> screen_;
    std::vector<std::string> blocks_;
};

TEST_F(PlayerViewTest, ReadyShowsTheSliderAndTheDuration) {
    const ui::Rect frame(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight());
    auto view = ui::make<VideoPlayerView>(take().file.string(), frame, false);
    view->setFrame(frame);
    screen_->view()->addSubview(view);
    // Preparing: the poster, then the black picture; the button disabled, no slider.
    EXPECT_EQ(state(*view), "stop/running disabled");
    EXPECT_EQ(view->sliderProgress()->superview(), nullptr);
    runUntil(
        loop, [&] { return view->playButton()->isEnabled(); }, 30);
    settle();
    EXPECT_EQ(state(*view), "stop/running shown");
    EXPECT_EQ(view->sliderProgress()->superview(), view.get());
    EXPECT_EQ(view->sliderProgress()->value(), 0);
    const ui::Rect small(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight());
    EXPECT_EQ(view->sliderProgress()->frame(), ui::Rect(0, small.maxY() - 15, InitData::AllWidth(), 15));
    EXPECT_EQ(view->timeLabel()->superview(), view->playerLayer().get());
    EXPECT_EQ(view->timeLabel()->text().substr(0, 5), "0.00/");
    EXPECT_EQ(view->playerLayer()->videoGravity(), gfx::ContentMode::AspectFill);
}

TEST_F(PlayerViewTest, PlayTapsEndAndPlayAgain) {
    auto view = ready();
    ASSERT_TRUE(tap(view->playButton().get()));
    advance(0.5);
    EXPECT_EQ(state(*view), "play/running hidden");
    EXPECT_EQ(blocks_, std::vector<std::string>({"start"}));
    const ui::Rect app = ui::Screen::main().applicationFrame();
    EXPECT_EQ(view->playerLayer()->frame(), ui::Rect(0, 0, app.width(), 0.8 * app.height()));
    EXPECT_EQ(view->playerBackView()->frame(), view->playerLayer()->frame());
    EXPECT_TRUE(view->observesEnd());

    advance(2);
    EXPECT_GT(view->player()->currentTime(), 1.5);
    tapPicture(*view);
    EXPECT_EQ(state(*view), "play/paused shown");
    EXPECT_EQ(view->playButton()->center(), view->playerLayer()->center());
    const double pausedAt = view->player()->currentTime();
    advance(2);
    EXPECT_DOUBLE_EQ(view->player()->currentTime(), pausedAt);
    tapPicture(*view);
    EXPECT_EQ(state(*view), "play/running hidden");

    // The progress every second: slider, label in white bold 12.
    advance(3);
    EXPECT_NEAR(view->totalMovieDuration(), kTakeSeconds, 0.5);
    EXPECT_GT(view->sliderProgress()->value(), 0);
    EXPECT_EQ(view->timeLabel()->textColor(), gfx::Color::white());

    advance(kTakeSeconds);
    EXPECT_EQ(state(*view), "stop/running shown");
    EXPECT_EQ(blocks_, std::vector<std::string>({"start", "end"}));
    EXPECT_FALSE(view->observesEnd());
    const ui::Rect small(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight());
    EXPECT_EQ(view->playerLayer()->frame(), small);
    EXPECT_EQ(view->sliderProgress()->frame(), ui::Rect(0, small.maxY() - 15, InitData::AllWidth(), 5));
    EXPECT_EQ(view->timeLabel()->frame().y(), view->sliderProgress()->frame().y() - 20);
    EXPECT_EQ(view->timeLabel()->frame().height(), 10);

    // Again from the beginning; the end is observed once.
    ASSERT_TRUE(tap(view->playButton().get()));
    advance(1.5);
    EXPECT_EQ(state(*view), "play/running hidden");
    EXPECT_LT(view->player()->currentTime(), 3);
    EXPECT_GT(view->player()->currentTime(), 0.5);
    advance(kTakeSeconds);
    EXPECT_EQ(blocks_, std::vector<std::string>({"start", "end", "start", "end"}));
}

TEST_F(PlayerViewTest, SliderSeeksToWholeSecondsAndEntersPlaying) {
    auto view = ready();
    // The duration is read by the periodic update: let it run once without playing.
    view->progress();
    ASSERT_NEAR(view->totalMovieDuration(), kTakeSeconds, 0.5);
    moveSlider(*view->sliderProgress(), 0.5);
    // The seek lands once the picture at the target is decoded.
    runUntil(
        loop, [&] { return view->isPlay(); }, 30);
    settle();
    EXPECT_NEAR(view->player()->currentTime(), 17, 0.25);
    EXPECT_EQ(blocks_, std::vector<std::string>({"start"}));
    // From Ready, a seek is a start: a tap on the picture pauses.
    EXPECT_EQ(state(*view), "play/running hidden");
    tapPicture(*view);
    EXPECT_EQ(state(*view), "play/paused shown");
}

// Every second the progress sets the slider inside an animation lasting as many seconds as the
// slider's value: between two ticks the thumb is drawn on its way from one second's place to the next,
// and gets there when the animation ends.
TEST_F(PlayerViewTest, TheThumbGlidesFromOneSecondsPlaceToTheNext) {
    auto view = ready(true);
    view->progress();
    ASSERT_NEAR(view->totalMovieDuration(), kTakeSeconds, 0.5);
    moveSlider(*view->sliderProgress(), 0.5);
    ASSERT_TRUE(runUntil(
        loop, [&] { return view->isPlay(); }, 30));
    settle();
    const ui::Slider& slider = *view->sliderProgress();
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        const double before = slider.value();
        const double from = slider.thumbRect().midX();
        // To the next tick, a hundredth of a second at a time.
        for (int step = 0; step < 150 && slider.value() == before; ++step) advance(0.01);
        ASSERT_GT(slider.value(), before);
        advance(before / 2);
        const double halfWay = slider.thumbRect().midX();
        advance(before / 2 + 0.01);
        EXPECT_FALSE(slider.isAnimating());
        const double to = slider.thumbRect().midX();
        ASSERT_GT(to - from, 2);  // a second of a 35-second video along the slider
        EXPECT_GT(halfWay, from + (to - from) / 4);
        EXPECT_LT(halfWay, to - (to - from) / 4);
    }
}

TEST_F(PlayerViewTest, MoreDataDoesNotResumeAPausedVideo) {
    auto view = ready();
    ASSERT_TRUE(tap(view->playButton().get()));
    advance(1);
    tapPicture(*view);
    ASSERT_EQ(state(*view), "play/paused shown");
    view->loadedTimeRangesChanged();
    advance(1);
    EXPECT_EQ(view->player()->rate(), 0);
    EXPECT_EQ(state(*view), "play/paused shown");
    tapPicture(*view);
    view->loadedTimeRangesChanged();
    EXPECT_EQ(view->player()->rate(), 1);
}

TEST_F(PlayerViewTest, CompanyVideoKeepsItsSizeAndCallsOnlyTheEnd) {
    auto view = ready(true);
    EXPECT_EQ(view->playerLayer()->videoGravity(), gfx::ContentMode::AspectFit);
    const ui::Rect before = view->playerLayer()->frame();
    ASSERT_TRUE(tap(view->playButton().get()));
    advance(1);
    EXPECT_EQ(view->playerLayer()->frame(), before);
    EXPECT_TRUE(blocks_.empty());
    advance(kTakeSeconds + 1);
    EXPECT_EQ(blocks_, std::vector<std::string>({"end"}));
    EXPECT_EQ(view->playerLayer()->frame(), before);
    EXPECT_EQ(view->sliderProgress()->frame().height(), 5);
    EXPECT_EQ(view->timeLabel()->frame().height(), 10);
    EXPECT_EQ(state(*view), "stop/running shown");
}

TEST_F(PlayerViewTest, FailedItemAlertsOnceAndNoUrlShowsThePoster) {
    const fs::path broken = take().folder / "broken.mp4";
    {
        std::FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a movie", f);
        std::fclose(f);
    }
    auto view = place(broken.string(), false);
    runUntil(
        loop, [&] { return !alertMessage().empty(); }, 30);
    settle();
    EXPECT_EQ(alertMessage(), "亲，这个视频看不了啊！");
    EXPECT_EQ(state(*view), "stop/running disabled");
    EXPECT_EQ(view->sliderProgress()->superview(), nullptr);
    EXPECT_EQ(view->subviews().back()->className(), "ImageView");
    view->itemStatusChanged(2);
    answerAlert("确定");
    EXPECT_EQ(alertMessage(), "");

    auto none = place("", false);
    EXPECT_EQ(none->player(), nullptr);
    EXPECT_EQ(state(*none), "stop/running disabled");
    none->tapScreen();
    none->pressPlayButton();
    EXPECT_TRUE(blocks_.empty());
}

// A host stops the video by emptying the player (its screen covered); the view waits as a paused
// video does, its last picture and time on show, and each control puts the video back.
TEST_F(PlayerViewTest, EmptiedByItsHostItWaitsWhereItStoppedAndPlaysAgain) {
    const std::vector<std::pair<const char*, std::function<void(VideoPlayerView&)>>> controls = {
        {"play button", [this](VideoPlayerView& v) { ASSERT_TRUE(tap(v.playButton().get())); }},
        {"tap on the picture", [this](VideoPlayerView& v) { tapPicture(v); }},
    };
    for (const auto& [what, control] : controls) {
        SCOPED_TRACE(what);
        auto view = ready(true);
        ASSERT_TRUE(tap(view->playButton().get()));
        advance(2);
        ASSERT_TRUE(runUntil(
            loop, [&] { return !view->player()->currentFrame().empty(); }, 30));
        const double stoppedAt = view->player()->currentTime();
        view->player()->replaceCurrentItem(nullptr);
        settle();
        EXPECT_EQ(state(*view), "play/paused shown");
        EXPECT_EQ(view->player()->rate(), 0);
        EXPECT_FALSE(view->playerLayer()->stillPicture().empty());
        const gfx::Image shown = ui::Renderer::snapshot(*view->playerLayer(), 1);
        const ui::Rect picture = view->playerLayer()->pictureRect();
        EXPECT_GT(shown.pixel(picture.center()).r() + shown.pixel(picture.center()).g(), 0.2) << "black";
        EXPECT_EQ(view->timeLabel()->textColor(), gfx::Color::white());
        control(*view);
        EXPECT_EQ(state(*view), "play/running hidden");
        EXPECT_EQ(view->player()->rate(), 1);
        EXPECT_NEAR(view->player()->currentTime(), stoppedAt, 0.01);
        advance(1);
        EXPECT_GT(view->player()->currentTime(), stoppedAt + 0.5);
        view->removeFromSuperview();
    }
}

// Sent to the background, the application stops the video where it is, sound and all; back in front
// it stays stopped there, its play button showing, until the user plays it again.
TEST_F(PlayerViewTest, BackgroundStopsTheVideoWhereItIsUntilPlayedAgain) {
    launch(std::make_shared<ui::ApplicationDelegate>());
    const std::vector<std::pair<const char*, std::function<void(VideoPlayerView&)>>> controls = {
        {"play button", [this](VideoPlayerView& v) { ASSERT_TRUE(tap(v.playButton().get())); }},
        {"tap on the picture", [this](VideoPlayerView& v) { tapPicture(v); }},
    };
    for (const auto& [what, control] : controls) {
        SCOPED_TRACE(what);
        blocks_.clear();
        auto view = ready(true);
        ASSERT_TRUE(tap(view->playButton().get()));
        advance(2);
        ASSERT_EQ(view->player()->rate(), 1);

        device->enterBackground();
        settle();
        const double stoppedAt = view->player()->currentTime();
        EXPECT_GT(stoppedAt, 1.5);
        EXPECT_EQ(view->player()->rate(), 0);
        EXPECT_EQ(state(*view), "play/paused shown");
        // Neither more data nor the time it would take to reach its end moves it.
        view->loadedTimeRangesChanged();
        advance(kTakeSeconds + 1);
        EXPECT_EQ(view->player()->rate(), 0);
        EXPECT_NEAR(view->player()->currentTime(), stoppedAt, 0.01);
        EXPECT_TRUE(blocks_.empty());

        device->enterForeground();
        settle();
        advance(3);
        EXPECT_EQ(state(*view), "play/paused shown");
        EXPECT_EQ(view->player()->rate(), 0);
        EXPECT_NEAR(view->player()->currentTime(), stoppedAt, 0.01);

        control(*view);
        EXPECT_EQ(state(*view), "play/running hidden");
        EXPECT_EQ(view->player()->rate(), 1);
        advance(1);
        EXPECT_GT(view->player()->currentTime(), stoppedAt + 0.5);
        view->removeFromSuperview();
    }
}

// A seek that lands while the application is in the background leaves the video stopped at the
// target, waiting for the user.
TEST_F(PlayerViewTest, ASeekLandingInTheBackgroundLeavesTheVideoStopped) {
    launch(std::make_shared<ui::ApplicationDelegate>());
    auto view = ready();
    view->progress();
    ASSERT_NEAR(view->totalMovieDuration(), kTakeSeconds, 0.5);
    moveSlider(*view->sliderProgress(), 0.5);
    device->enterBackground();
    ASSERT_TRUE(runUntil(
        loop, [&] { return view->isPlay(); }, 30));
    settle();
    advance(2);
    EXPECT_EQ(view->player()->rate(), 0);
    EXPECT_NEAR(view->player()->currentTime(), 17, 0.25);
    EXPECT_EQ(state(*view), "play/paused shown");
    device->enterForeground();
    settle();
    tapPicture(*view);
    EXPECT_EQ(state(*view), "play/running hidden");
    EXPECT_EQ(view->player()->rate(), 1);
}

TEST_F(PlayerViewTest, ReleasedViewEmptiesItsPlayer) {
    auto view = ready();
    ASSERT_TRUE(tap(view->playButton().get()));
    advance(1);
    std::shared_ptr<media::Player> player = view->player();
    view->removeFromSuperview();
    view.reset();
    settle();
    EXPECT_EQ(player->currentItem(), nullptr);
    advance(2);  // the periodic observer and the end reach nothing
}

}  // namespace
