// The video panel in its three modes, its playback on a recorded movie (layouts at 320 x 568, the
// time label, a replay from the start), the end of another item, the slider that takes no touches,
// updates with no item to read, and the video resume screen that hosts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VideoScreenFixture.h"
#include "base/NotificationCenter.h"
#include "core/InitData.h"
#include "media/Player.h"
#include "resume/CaptureViewsController.h"
#include "resume/VideoRecoderView.h"
#include "resume/VideoRecoderViewController.h"
#include "support/StackReading.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/Slider.h"

namespace fs = std::filesystem;

namespace videotest {
namespace {

// Plays a short recorded movie in the video panel and follows its flags, frames, label and slider
// as simulated time is advanced, then opens the screen that hosts the panel. The movie is recorded
// once per process and shared by the panel tests. place() puts a panel on a plain screen with
// handlers that log their names, and ready() also waits until the player item can be read. A tap
// starts playback, which enlarges the layout and registers for the item's end; that end shrinks
// the layout and drops the registration. Most expectations use the measured duration, since a
// recording need not last exactly this long.
constexpr double kMovieSeconds = 3;

// The process id in the folder name keeps test processes that run side by side out of each other's
// files.
struct Movie {
    fs::path folder = fs::temp_directory_path() / ("kelvaro_panel_" + std::to_string(::getpid()));
    fs::path file = folder / "20260102030405.mp4";
    bool made = false;
};
// Built at the first call and kept for the whole process, so the tests share one recording.
Movie& movie() {
    static Movie m;
    return m;
}

// Two decimals on both sides: 1 of 3 seconds gives "1.00/3.00".
std::string timeText(double current, double total) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f/%.2f", current, total);
    return text;
}

class PanelTest : public VideoScreenFixture {
  protected:
    // Runs once after the last test of the suite. The error code overload keeps a failed removal
    // from throwing.
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(movie().folder, ignored);
    }
    void SetUp() override {
        // A failed recording leaves made false, so the next test tries again, while the assertion
        // below keeps this test's body from running.
        if (!movie().made) {
            fs::create_directories(movie().folder);
            movie().made = recordMovie(movie().file, kMovieSeconds);
        }
        ASSERT_TRUE(movie().made);
        screen_ = ui::make<ui::ViewController>();
        show(screen_);
    }
    // Each handler logs its name, so a test can tell which one a button ran. The handlers capture
    // the fixture, so a panel must not call them after the fixture is gone.
    std::shared_ptr<VideoRecoderView> place(const std::string& url, double length) {
        auto panel = ui::make<VideoRecoderView>(url, length);
        panel->setFrame(screen_->view()->bounds());
        panel->setVideoRecoder([this] { handlers_.push_back("record"); });
        panel->setUpLoading([this] { handlers_.push_back("upload"); });
        panel->setReRecoder([this] { handlers_.push_back("record again"); });
        screen_->view()->addSubview(panel);
        settle();
        return panel;
    }
    // A panel on the movie, its item ready.
    std::shared_ptr<VideoRecoderView> ready() {
        // The length passed is 12 although the movie lasts about 3 seconds, so a label that showed
        // this argument instead of the item's own duration would be noticed.
        auto panel = place(movie().file.string(), 12);
        // The item becomes readable some time after the panel is made; the settle after the wait
        // lets the panel act on the change.
        waitFor([&] { return panel->playerItem()->status() == media::PlayerItemStatus::ReadyToPlay; }, 30);
        settle();
        return panel;
    }
    // Sums up the panel in one line of text for comparison. isPause() is true while the video
    // runs, against its name, so true is printed as "running". The two flags are independent: a
    // paused video is "play/paused", and one that has ended is "idle/running".
    static std::string state(const VideoRecoderView& p) {
        return std::string(p.isPlay() ? "play" : "idle") + "/" + (p.isPause() ? "running" : "paused") +
               " button " + (p.playButton()->alpha() > 0 ? "shown" : "hidden") + ", logo " +
               (p.logo()->alpha() > 0 ? "shown" : "hidden");
    }

    std::shared_ptr<ui::ViewController> screen_;
    std::vector<std::string> handlers_;
};

TEST_F(PanelTest, TheVideoAndItsLengthChooseTheMode) {
    struct Case {
        const char* what;
        std::string url;
        double length;
        bool warning;
        const char* title;
        bool playable;
        const char* handler;
        double areaY;
    };
    // An empty address means record, whatever the length: the first case passes 12 and still gets
    // no player. With an address, length 0 means the service's video and a positive length a take
    // just recorded. Only the record mode shows the warning, and its area starts at 60 instead of
    // -10.
    const std::vector<Case> cases = {
        {"no video", "", 12, true, "录制", false, "record", 60},
        {"the service's video", movie().file.string(), 0, false, "重新上传", true, "record again", -10},
        {"a recorded take", "file://" + movie().file.string(), 40.05, false, "上传", true, "upload", -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handlers_.clear();
        auto panel = place(c.url, c.length);
        EXPECT_EQ(panel->warningLabel() != nullptr, c.warning);
        EXPECT_EQ(shows("个人视频有效期三个月，过期系统自动清除，如有需要请重新上传。", panel.get()),
                  c.warning);
        // The tag is the same in each mode; the title and the handler tell the modes apart.
        EXPECT_EQ(panel->actionButton()->tag(), 100);
        EXPECT_EQ(panel->player() != nullptr, c.playable);
        EXPECT_EQ(panel->playButton()->isEnabled(), c.playable);
        EXPECT_EQ(panel->videoArea()->frame(), ui::Rect(0, c.areaY, 320, 0.4 * 568));
        // The frames below the area follow from its top: with areaY 60 the area is 227.2 high, so
        // the button starts at 60 + 227.2 + 50 = 337.2; with -10 it starts at 267.2.
        EXPECT_EQ(panel->actionButton()->frame(), ui::Rect(30, c.areaY + 0.4 * 568 + 50, 260, 40));
        EXPECT_EQ(panel->logo()->frame(),
                  ui::Rect(80, c.areaY + 0.4 * 568 + 90 + 568.0 / 8, 160, 568.0 / 15));
        ASSERT_TRUE(tap(c.title));
        // Comparing the whole list also shows that neither of the other two handlers ran.
        EXPECT_EQ(handlers_, std::vector<std::string>{c.handler});
        // Without a video a tap on the area and the play action do nothing.
        panel->pauseToggle();
        panel->playAction();
        // Only the mode without a video is held to stay idle; in the other two the calls above may
        // well have started playback.
        EXPECT_FALSE(panel->isPlay() && !c.playable);
        // The panel is taken off so that the next case's tap by title cannot meet the button of
        // this one.
        panel->removeFromSuperview();
    }
    // Handlers that were never set: the button does nothing.
    auto bare = ui::make<VideoRecoderView>("", 0);
    bare->setFrame(screen_->view()->bounds());
    screen_->view()->addSubview(bare);
    settle();
    EXPECT_TRUE(tap("录制"));
}

TEST_F(PanelTest, PlaysLargeShrinksAtItsEndAndPlaysAgainFromTheStart) {
    auto panel = ready();
    const double duration = *panel->playerItem()->duration();
    ASSERT_NEAR(duration, kMovieSeconds, 0.2);
    EXPECT_EQ(panel->timeLabel()->text(), timeText(0, duration)) << "ready";
    // Label and slider are children of the player layer, so their frames here are in the layer's
    // coordinates, not the panel's.
    EXPECT_EQ(panel->timeLabel()->superview(), panel->playerLayer().get());
    EXPECT_EQ(panel->sliderProgress()->superview(), panel->playerLayer().get());
    // Before the first play the slider is 1 high; once playback has laid it out it is 5 high and
    // stays so in the small layout after the end.
    EXPECT_EQ(panel->sliderProgress()->frame(), ui::Rect(0, 0.4 * 568 - 15, 320, 1));
    EXPECT_EQ(state(*panel), "idle/paused button shown, logo shown");

    ASSERT_TRUE(tap(panel->playButton().get()));
    advance(0.3);
    EXPECT_EQ(state(*panel), "play/running button hidden, logo hidden");
    // The large layout is 0.8 * 548 = 438.4 high. From that the slider starts at 423.4, the time
    // label at 403.4 and the action button at 453.4.
    const ui::Rect large(0, 0, 320, 0.8 * 548);
    EXPECT_EQ(panel->playerLayer()->frame(), large);
    EXPECT_EQ(panel->videoArea()->frame(), large);
    EXPECT_EQ(panel->actionButton()->frame(), ui::Rect(30, 0.8 * 548 + 15, 260, 40));
    EXPECT_EQ(panel->sliderProgress()->frame(), ui::Rect(0, large.maxY() - 15, 320, 5));
    EXPECT_EQ(panel->timeLabel()->frame(), ui::Rect(110, large.maxY() - 35, 100, 10));
    EXPECT_TRUE(panel->observesEnd());

    advance(0.7);  // one second of playing
    EXPECT_EQ(panel->timeLabel()->text(), timeText(1, duration));
    EXPECT_EQ(panel->timeLabel()->textColor(), gfx::Color::white());
    // The slider's value is the played share of the duration, not seconds: one second of three
    // gives about 0.33.
    EXPECT_NEAR(panel->sliderProgress()->value(), 1 / duration, 1e-9);
    EXPECT_EQ(panel->totalMovieDuration(), duration);

    ASSERT_TRUE(tap(panel->videoArea().get()));  // pause
    EXPECT_EQ(state(*panel), "play/paused button shown, logo hidden");
    // The play button sits in the middle of the large area: half of 438.4 is 219.2, which is 0.4 *
    // 548.
    EXPECT_EQ(panel->playButton()->center(), ui::Point(160, 0.4 * 548));
    const double pausedAt = panel->player()->currentTime();
    // A second passes on the clock while the player's position must stay exactly where it was.
    advance(1);
    EXPECT_EQ(panel->player()->currentTime(), pausedAt);
    ASSERT_TRUE(tap(panel->videoArea().get()));  // the play button now shows there: it resumes
    EXPECT_EQ(state(*panel), "play/running button hidden, logo hidden");

    // One second has been played, so three more run well past the end of the movie.
    advance(kMovieSeconds);
    // The end clears the play flag but leaves the other one as it was, hence "idle/running".
    EXPECT_EQ(state(*panel), "idle/running button shown, logo shown");
    const ui::Rect small(0, 0, 320, 0.4 * 568);
    EXPECT_EQ(panel->playerLayer()->frame(), small);
    EXPECT_EQ(panel->videoArea()->frame(), small);
    EXPECT_EQ(panel->playButton()->center(), small.center());
    EXPECT_EQ(panel->sliderProgress()->frame(), ui::Rect(0, small.maxY() - 15, 320, 5));
    EXPECT_EQ(panel->timeLabel()->frame(), ui::Rect(110, small.maxY() - 35, 100, 10));
    EXPECT_EQ(panel->actionButton()->frame(), ui::Rect(30, small.maxY() + 50, 260, 40));
    // The end registration lasts for one playback; the replay below has to make it again.
    EXPECT_FALSE(panel->observesEnd());

    ASSERT_TRUE(tap(panel->playButton().get()));
    // The rate is awaited first, so that the second counted next is a full second of playing. A
    // position near 1 then shows that the replay began at 0 and not at the old end.
    waitFor([&] { return panel->player()->rate() == 1; }, 30);
    advance(1);
    EXPECT_EQ(state(*panel), "play/running button hidden, logo hidden");
    EXPECT_NEAR(panel->player()->currentTime(), 1, 0.1) << "from the start again";
    EXPECT_TRUE(panel->observesEnd());
}

// Sent to the background, the application stops the panel's video where it is; back in front it waits
// there, its play button showing, until a tap plays it on.
TEST_F(PanelTest, BackgroundStopsTheVideoWhereItIsUntilATapPlaysItOn) {
    // The application passes the move to the background on to the video, so it is launched before
    // the panel is made.
    launch(std::make_shared<ui::ApplicationDelegate>());
    auto panel = ready();
    ASSERT_TRUE(tap(panel->playButton().get()));
    advance(1);
    ASSERT_EQ(panel->player()->rate(), 1);
    device->enterBackground();
    settle();
    const double stoppedAt = panel->player()->currentTime();
    // Long enough for the movie to reach its end if it still ran in the background.
    advance(kMovieSeconds);
    device->enterForeground();
    settle();
    // One more second in front shows that returning does not resume the video by itself.
    advance(1);
    EXPECT_EQ(panel->player()->rate(), 0);
    EXPECT_NEAR(panel->player()->currentTime(), stoppedAt, 0.01);
    EXPECT_EQ(state(*panel), "play/paused button shown, logo hidden");
    ASSERT_TRUE(tap(panel->videoArea().get()));
    EXPECT_EQ(state(*panel), "play/running button hidden, logo hidden");
    advance(0.6);
    EXPECT_GT(panel->player()->currentTime(), stoppedAt + 0.5);
}

// The time label's text lies in the strip below the picture (never over what the video shows), white
// bold on the strip's black from the moment the item is ready, in both layouts; at the end of a movie
// that is no whole number of seconds long it reads the whole length and the slider stands at its end.
TEST_F(PanelTest, TheTimeLabelStaysBelowThePictureAndTheEndReadsTheWholeLength) {
    // The second recording lies in the same folder, so the suite's tear-down removes it as well.
    // It is made only when the file is not there yet.
    const fs::path file = movie().folder / "20260102030406.mp4";
    ASSERT_TRUE(fs::exists(file) || recordMovie(file, 2.5));
    auto panel = place(file.string(), 2.5);
    waitFor([&] { return panel->playerItem()->status() == media::PlayerItemStatus::ReadyToPlay; }, 30);
    settle();
    const double duration = *panel->playerItem()->duration();
    ASSERT_NEAR(duration, 2.5, 0.05);
    // Checks one layout; it is called when ready, when large and after the end, because each of
    // these moves the label and the picture.
    auto clearOfThePicture = [&](const char* when) {
        SCOPED_TRACE(when);
        const ui::Label& label = *panel->timeLabel();
        EXPECT_EQ(label.textColor(), gfx::Color::white());
        EXPECT_EQ(label.font(), gfx::Font::boldSystem(12));
        EXPECT_EQ(panel->playerLayer()->backgroundColor(), gfx::Color::black());
        const ui::Size text = ui::measureText(label.text(), label.font());
        const ui::Rect frame = label.frame();
        // The label's frame is only 10 high in the playing layouts while the font is 12 points, so
        // the frame does not tell where the text lies. Its box is worked out from the measured
        // size around the frame's centre.
        const ui::Rect drawn(frame.center().x - text.width / 2, frame.center().y - text.height / 2,
                             text.width, text.height);
        const ui::Rect picture = panel->playerLayer()->pictureRect();
        EXPECT_LE(picture.maxY(), drawn.y()) << "the text starts below the picture";
        // The strip must not be won by shrinking the picture too far: 0.4 * 568 * 0.6 asks for
        // more than 136.32 of the small area's 227.2.
        EXPECT_GT(picture.height(), 0.4 * 568 * 0.6) << "the picture keeps most of the area";
        EXPECT_LE(drawn.maxY(), panel->sliderProgress()->frame().y()) << "and ends above the slider";
        // The panel's controls stay on the screen.
        EXPECT_LE(panel->actionButton()->frame().maxY(), panel->bounds().maxY());
    };
    EXPECT_EQ(panel->timeLabel()->text(), timeText(0, duration));
    clearOfThePicture("ready");
    ASSERT_TRUE(tap(panel->playButton().get()));
    advance(1.3);
    clearOfThePicture("playing, large");
    // Steps of a tenth, at most 3 seconds in all, stop soon after the end is noticed. If the end
    // never comes, the loop still finishes and the next expectation fails.
    for (int i = 0; i < 30 && panel->isPlay(); ++i) {
        advance(0.1);
        settle();
    }
    EXPECT_FALSE(panel->isPlay()) << "ended";
    // A text left over from the last whole second would read 2.00/2.50 here.
    EXPECT_EQ(panel->timeLabel()->text(), timeText(duration, duration));
    EXPECT_DOUBLE_EQ(panel->sliderProgress()->value(), 1.0);
    advance(0.3);
    clearOfThePicture("ended, small");
}

TEST_F(PanelTest, AnotherItemsEndAndASliderDragChangeNothing) {
    auto panel = ready();
    ASSERT_TRUE(tap(panel->playButton().get()));
    advance(0.5);
    const std::string playing = state(*panel);
    const ui::Rect layer = panel->playerLayer()->frame();

    // The other item is on the same file, so only the sender of the notification tells it from the
    // panel's own item.
    auto other = media::PlayerItem::make(media::Asset::withFile(movie().file));
    base::NotificationCenter::defaultCenter().post(media::kPlayerItemDidPlayToEndTimeNotification,
                                                   other.get());
    advance(0.5);
    EXPECT_EQ(state(*panel), playing);
    EXPECT_EQ(panel->playerLayer()->frame(), layer);
    EXPECT_TRUE(panel->observesEnd());

    // Nothing under the slider takes it: a finger there reaches the video area, not the slider.
    const ui::Rect slider = panel->sliderProgress()->frame();
    // The slider's frame is in the layer's coordinates and hitTest takes the panel's, so the point
    // is converted first.
    const ui::Point inPanel = panel->playerLayer()->convertPoint(slider.center(), panel.get());
    EXPECT_NE(panel->hitTest(inPanel), panel->sliderProgress().get());
    const double at = panel->player()->currentTime();
    // Even when the slider is moved directly, the player keeps its position: the slider shows
    // progress and does not seek. No time is advanced in between, so the positions can be compared
    // exactly.
    moveSlider(*panel->sliderProgress(), 0.9);
    EXPECT_EQ(panel->player()->currentTime(), at);
    EXPECT_EQ(state(*panel), playing);
}

TEST_F(PanelTest, AnUpdateWithNoItemToReadChangesNothing) {
    // Before the item is ready its duration is unknown.
    auto early = ui::make<VideoRecoderView>(movie().file.string(), 12);
    early->setFrame(screen_->view()->bounds());
    screen_->view()->addSubview(early);
    ASSERT_NE(early->playerItem()->status(), media::PlayerItemStatus::ReadyToPlay);
    // Called by hand with the duration unknown: the text stays empty and the slider at 0, with no
    // share worked out.
    early->progress();
    EXPECT_EQ(early->timeLabel()->text(), "");
    EXPECT_EQ(early->sliderProgress()->value(), 0);
    EXPECT_EQ(early->totalMovieDuration(), 0);

    // A host detached the item.
    auto panel = ready();
    ASSERT_TRUE(tap(panel->playButton().get()));
    advance(1);
    const std::string label = panel->timeLabel()->text();
    const double value = panel->sliderProgress()->value();
    // After the stop neither a direct update nor two seconds of passing time may touch the label
    // or the slider; they keep their last readings.
    panel->stopPlayback();
    panel->progress();
    advance(2);
    EXPECT_EQ(panel->timeLabel()->text(), label);
    EXPECT_EQ(panel->sliderProgress()->value(), value);
    // A share or time computed from a missing duration would show up as "nan" in the text.
    EXPECT_EQ(panel->timeLabel()->text().find("nan"), std::string::npos);

    // Without a video there is no player to stop.
    auto none = place("", 0);
    // Nothing is expected in values here; both calls only have to return.
    none->stopPlayback();
    none->progress();
}

TEST_F(PanelTest, AReleasedPanelDetachesItsItem) {
    auto panel = ready();
    ASSERT_TRUE(tap(panel->playButton().get()));
    advance(1);
    // The test holds the player itself, so it outlives the panel and its current item can be read
    // afterwards.
    std::shared_ptr<media::Player> player = panel->player();
    std::weak_ptr<VideoRecoderView> gone = panel;
    panel->removeFromSuperview();
    panel.reset();
    settle();
    // The panel is freed in the middle of playback, which shows that no timer, observer or
    // callback of the playback holds on to it.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(player->currentItem(), nullptr);
    // Runs past the movie's end, so that anything still set to call the released panel would do so
    // within the test.
    advance(kMovieSeconds);
}

// A suite of its own, so it records no movie: this screen is opened without a video.
class VideoResumeScreenTest : public VideoScreenFixture {};

TEST_F(VideoResumeScreenTest, RecordPutsTheCameraInItsPlace) {
    auto screen = ui::make<VideoRecoderViewController>();
    openOnHost(screen);
    EXPECT_EQ(testsupport::barTitle(*stack_), "视频简历");
    auto* panel = testsupport::findIn<VideoRecoderView>(screen->view().get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frame(), screen->view()->frame());
    EXPECT_EQ(panel->player(), nullptr);
    EXPECT_TRUE(shows("个人视频有效期三个月，过期系统自动清除，如有需要请重新上传。"));

    ASSERT_TRUE(tap("录制"));
    auto* capture = topAs<CaptureViewsController>();
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->isReUpLoading());
    EXPECT_EQ(capture->delegate().get(), screen.get());
    // The host alone is depth 2, so 3 means that the camera took the screen's place; pushed on top
    // of it, the camera would make 4.
    EXPECT_EQ(depth(), 3u);

    // Neither holds the other: closing the camera lands on the overview and frees both.
    std::weak_ptr<VideoRecoderViewController> weakScreen = screen;
    // The test's own reference has to go first, or the weak pointer could never expire.
    screen.reset();
    ASSERT_TRUE(tap(pictured("record_close_normal.png", capture->view().get())));
    settle();
    EXPECT_TRUE(hostIsTop());
    EXPECT_TRUE(weakScreen.expired());
}

}  // namespace
}  // namespace videotest
