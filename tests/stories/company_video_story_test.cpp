// Story: a guest opens the demo company from the home tab; the map of its address and the login
// screen cover the page, before the video was played, while it plays and while it is paused; back on
// the page each time, the video shows where it stopped, with its time, does not play by itself, and
// plays again from the play button. While it plays, its slider's thumb glides from one second's place
// to the next.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "StoryFixture.h"
#include "account/LoginViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/MapBigViewController.h"
#include "browse/RootViewController.h"
#include "frame/VideoPlayerView.h"
#include "media/Player.h"
#include "support/Drawn.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/Slider.h"

namespace stories {
namespace {

constexpr const char* kCompany = "北京凯瓦罗科技有限公司";  // the demo company, with a video

class CompanyVideoStory : public StoryFixture {
  protected:
    // Runs the main queue (the clock standing still) until `done`, or fails after `realSeconds`: the
    // player decodes on a thread of its own.
    bool waitFor(const std::function<bool()>& done, double realSeconds = 30) {
        return loop.runUntil(done, realSeconds);
    }
    // Lets `seconds` of playing time pass in small steps, giving the decoder time to keep ahead.
    void watch(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            // A real pause: the decoder works on its own thread in real time and has no mark to wait
            // on for "decoded up to the clock". The steps are paced so that it keeps ahead; a
            // slower decoder only makes the frames change less, which the test would report.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            advance(0.1);
        }
    }

    // Launched, the guest opens the demo company's page from the home tab.
    JobDetailViewController* openTheCompany() {
        launchPastTheGuide();
        auto* home = screenAs<RootViewController>();
        EXPECT_NE(home, nullptr) << screenName();
        if (!home) return nullptr;
        ui::View* place = nullptr;
        for (int tag : {2000, 2001}) {
            ui::View* p = tagged(tag, home->view().get());
            std::vector<ui::Label*> captions;
            if (p) ui::collectViews(*p, captions);
            for (ui::Label* caption : captions)
                if (caption->text() == kCompany) place = p;
        }
        EXPECT_NE(place, nullptr) << "the demo company is not on the home tab";
        if (!place || !tap(place)) return nullptr;
        advance(0.5);
        auto* page = screenAs<JobDetailViewController>();
        EXPECT_NE(page, nullptr) << screenName();
        EXPECT_TRUE(screenShows(kCompany));
        return page;
    }
    VideoPlayerView* video() const {
        return screen() ? testsupport::findIn<VideoPlayerView>(screen()->view().get()) : nullptr;
    }
    // The picture as it is drawn: the player layer alone.
    static gfx::Image drawn(VideoPlayerView& v) { return ui::Renderer::snapshot(*v.playerLayer(), 1); }
    // Points of a grid over the middle of the picture.
    template <class Each>
    static void overPicture(VideoPlayerView& v, Each each) {
        const ui::Rect p = v.playerLayer()->pictureRect();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 6; ++j)
                each(ui::Point(p.x() + p.width() * i / 8, p.y() + p.height() * j / 8));
    }
    // Whether the picture shows: most of it is not black.
    static bool pictureShows(VideoPlayerView& v) {
        const gfx::Image shot = drawn(v);
        int lit = 0, all = 0;
        overPicture(v, [&](ui::Point at) {
            const gfx::Color c = shot.pixel(at);
            ++all;
            if (c.r() + c.g() + c.b() > 0.3) ++lit;
        });
        return lit * 2 > all;
    }
    // Whether two drawings of the picture differ.
    static bool differ(VideoPlayerView& v, const gfx::Image& a, const gfx::Image& b) {
        bool different = false;
        overPicture(v, [&](ui::Point at) {
            const gfx::Color x = a.pixel(at), y = b.pixel(at);
            if (std::fabs(x.r() - y.r()) + std::fabs(x.g() - y.g()) + std::fabs(x.b() - y.b()) > 0.05)
                different = true;
        });
        return different;
    }
    // Whether the time label can be read: it holds a time, and drawing it changes what shows.
    static bool timeShows(VideoPlayerView& v) {
        ui::Label& label = *v.timeLabel();
        if (label.text().find('/') == std::string::npos) return false;
        const gfx::Image with = drawn(v);
        label.setHidden(true);
        const gfx::Image without = drawn(v);
        label.setHidden(false);
        const ui::Rect f = label.frame();
        int changed = 0;
        for (double x = f.minX() + 0.5; x < f.maxX(); x += 1)
            for (double y = f.minY() + 0.5; y < f.maxY(); y += 1) {
                const gfx::Color a = with.pixel({x, y}), b = without.pixel({x, y});
                if (std::fabs(a.r() - b.r()) + std::fabs(a.g() - b.g()) + std::fabs(a.b() - b.b()) > 0.3)
                    ++changed;
            }
        return changed > 20;
    }
    // The play button is tapped: the video plays, its button hidden, and its frames move on.
    void playsFromTheButton(VideoPlayerView& v) {
        ASSERT_TRUE(tap(v.playButton().get()));
        EXPECT_TRUE(v.isPlay());
        EXPECT_EQ(v.playButton()->alpha(), 0);
        EXPECT_EQ(v.player()->rate(), 1);
        // The player's own picture comes once its decoder has reached the place.
        ASSERT_TRUE(waitFor([&] { return !v.player()->currentFrame().empty(); })) << "nothing decoded";
        EXPECT_TRUE(pictureShows(v));
        const double from = v.player()->currentTime();
        const gfx::Image before = drawn(v);
        watch(0.8);
        EXPECT_GT(v.player()->currentTime(), from + 0.5);
        EXPECT_TRUE(differ(v, before, drawn(v))) << "the frames stand still";
        EXPECT_TRUE(timeShows(v));
    }
    // Where the slider's orange track ends on the screen as it is drawn now (the thumb's left edge), in
    // window points; -1 when none shows.
    double trackEndOnScreen(const ui::Slider& slider) {
        const ui::Rect s = testsupport::drawn::frameInWindow(slider);
        const gfx::Canvas& shown = device->render();
        double end = -1;
        for (double x = s.minX() + 0.25; x < s.maxX(); x += 0.5) {
            const gfx::Color c = shown.pixel({x, s.midY()});
            if (c.r() > 0.8 && c.g() > 0.3 && c.g() < 0.7 && c.b() < 0.2) end = x;
        }
        return end;
    }
    // Back on the page: the video shows where it stopped, with its time and the play button, and does
    // not play by itself.
    void stoppedAndShown(VideoPlayerView& v) {
        EXPECT_TRUE(pictureShows(v)) << "the picture is black";
        EXPECT_TRUE(timeShows(v)) << "the time label does not show";
        EXPECT_EQ(v.playButton()->alpha(), 1);
        EXPECT_TRUE(v.playButton()->isEnabled());
        EXPECT_EQ(v.player()->rate(), 0);
        const gfx::Image shown = drawn(v);
        watch(0.5);
        EXPECT_FALSE(differ(v, shown, drawn(v))) << "it plays by itself";
    }
};

TEST_F(CompanyVideoStory, TheVideoPlaysAgainAfterTheMapAndTheLoginCoveredIt) {
    auto* page = openTheCompany();
    ASSERT_NE(page, nullptr);
    VideoPlayerView* v = video();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(waitFor([&] { return v->playButton()->isEnabled() && pictureShows(*v); }))
        << "the video never got ready";
    EXPECT_TRUE(timeShows(*v));

    // The map of the address before the video was played; back, it plays from the play button.
    ASSERT_TRUE(tap(testsupport::findButtonWithImageIn("ditu.png", page->view().get())));
    advance(0.5);
    ASSERT_NE(screenAs<MapBigViewController>(), nullptr) << screenName();
    goBack();
    ASSERT_EQ(screen(), page);
    ASSERT_EQ(video(), v);
    stoppedAndShown(*v);
    playsFromTheButton(*v);

    // The login over the page while the video plays: it stops under it, and goes on from there.
    stackOfTab(Home)->pushAndDisplayViewController(ui::ClassRegistry::make("LoginViewController"));
    advance(0.5);
    ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
    EXPECT_EQ(v->player()->rate(), 0);
    goBack();
    ASSERT_EQ(screen(), page);
    stoppedAndShown(*v);
    playsFromTheButton(*v);

    // Played to its end, then again from the start; paused by a tap, then the map: back, the play
    // button goes on from where it was paused.
    watch(2);
    ASSERT_FALSE(v->isPlay());
    playsFromTheButton(*v);
    ASSERT_TRUE(tap(v->playerBackView().get()));
    ASSERT_FALSE(v->isPause());
    const double pausedAt = v->player()->currentTime();
    EXPECT_GT(pausedAt, 0.5);
    ASSERT_TRUE(tap(testsupport::findButtonWithImageIn("ditu.png", page->view().get())));
    advance(0.5);
    goBack();
    stoppedAndShown(*v);
    ASSERT_TRUE(tap(v->playButton().get()));
    EXPECT_NEAR(v->player()->currentTime(), pausedAt, 0.01);
    watch(0.5);
    EXPECT_GT(v->player()->currentTime(), pausedAt + 0.3);
}

// The player sets its slider once a second inside an animation lasting as many seconds as the slider's
// value: between two updates the thumb is drawn on its way from one second's place to the next, as the
// screen shows it, not standing at the old place and then jumping.
TEST_F(CompanyVideoStory, TheSliderGlidesBetweenTheUpdatesOfThePlayingVideo) {
    ASSERT_NE(openTheCompany(), nullptr);
    VideoPlayerView* v = video();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(waitFor([&] { return v->playButton()->isEnabled(); })) << "the video never got ready";
    const ui::Slider& slider = *v->sliderProgress();
    ASSERT_EQ(slider.value(), 0);
    const double start = trackEndOnScreen(slider);

    ASSERT_TRUE(tap(v->playButton().get()));
    ASSERT_TRUE(v->isPlay());
    // To the update after the next, a hundredth of a second at a time (the video lasts 2.5 s: at 1 s
    // the slider is set to 0.4 in an animation of no length, at 2 s to 0.8 in one of 0.4 s).
    auto toTheNextUpdate = [&] {
        const double before = slider.value();
        for (int step = 0; step < 150 && slider.value() == before; ++step) advance(0.01);
        return slider.value() != before;
    };
    ASSERT_TRUE(toTheNextUpdate());
    ASSERT_NEAR(slider.value(), 0.4, 0.02);
    const double first = trackEndOnScreen(slider);
    ASSERT_GT(first, start + 50) << "the thumb did not move to its first second";
    advance(0.5);
    EXPECT_EQ(trackEndOnScreen(slider), first);

    ASSERT_TRUE(toTheNextUpdate());
    ASSERT_NEAR(slider.value(), 0.8, 0.02);
    const double glide = 0.4;  // the slider's value before the update, in seconds
    const double setAt = trackEndOnScreen(slider);
    advance(glide / 2);
    const double halfWay = trackEndOnScreen(slider);
    advance(glide / 2 + 0.02);
    const double second = trackEndOnScreen(slider);
    ASSERT_GT(second, first + 50) << "the thumb did not move to its second second";
    EXPECT_NEAR(setAt, first, 2) << "the thumb jumped at the update";
    EXPECT_GT(halfWay, first + (second - first) / 4) << "the thumb stood still, then jumped";
    EXPECT_LT(halfWay, second - (second - first) / 4) << "the thumb jumped at the update";
}

}  // namespace
}  // namespace stories
