/*
 * Runs the user interface without a window and checks what the headless host passes on: screen
 * measures, drags, taps, shakes, a PNG of the screen and a text dump of the views. The first test
 * makes its own hosts, one per device profile; the others act through an AppHarness that the
 * fixture creates afresh for each test. Views under test are added to the harness's window, record
 * what reaches them and are then compared with the gesture sent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "host/DeviceProfile.h"
#include "host/HeadlessHost.h"
#include "support/AppHarness.h"
#include "support/MainLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

using ui::make;
using ui::Point;
using ui::Rect;

TEST(DeviceProfile, ConfiguresTheScreenTheApplicationMeasures) {
    testsupport::MainLoop loop;
    struct Case {
        host::DeviceProfile profile;
        Rect applicationFrame;
    };
    const Case cases[] = {
        {host::DeviceProfile::fourInch(), Rect(0, 20, 320, 548)},
        {host::DeviceProfile::fourPointSevenInch(), Rect(0, 20, 375, 647)},
    };
    for (const Case& c : cases) {
        // Installs itself as the run loop's host and sets up the shared main screen. It goes at
        // the end of each turn of the loop, before the next profile's host is made.
        host::HeadlessHost host(c.profile);
        const ui::Screen& screen = ui::Screen::main();
        EXPECT_EQ(screen.size(), c.profile.screenSize);
        EXPECT_EQ(screen.scale(), 2);
        // The full screen less 20 points at the top: 568 - 20 = 548 and 667 - 20 = 647.
        EXPECT_EQ(screen.applicationFrame(), c.applicationFrame);
        EXPECT_EQ(screen.systemVersion(), "8.1");
        EXPECT_EQ(base::RunLoop::main().host(), &host);
        // Pictures are in pixels, so 375 points at scale 2 give 750.
        EXPECT_EQ(host.render().pixelWidth(), int(c.profile.screenSize.width * 2));
    }
    EXPECT_EQ(base::RunLoop::main().host(), nullptr);  // each host uninstalls itself
    EXPECT_EQ(host::DeviceProfile::named("375x667")->screenSize, ui::Size(375, 667));
    // A name without a profile gives an empty optional, so callers must check before using it.
    EXPECT_FALSE(host::DeviceProfile::named("1024x768").has_value());
}

class HeadlessHostTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
};

// Keeps a copy of each touch in order of arrival, with began, moved and ended in one list;
// cancelled touches are not recorded.
struct TouchLog : ui::View {
    using View::View;
    std::vector<ui::Touch> touches;
    void touchesBegan(const ui::Touch& t) override { touches.push_back(t); }
    void touchesMoved(const ui::Touch& t) override { touches.push_back(t); }
    void touchesEnded(const ui::Touch& t) override { touches.push_back(t); }
};

TEST_F(HeadlessHostTest, DragsMoveAtTheSpeedAskedForUntilRelease) {
    auto pad = make<TouchLog>(app.window()->bounds());
    app.window()->addSubview(pad);
    struct Case {
        double speed;
        double releaseSpeed;  // over the last step
    };
    for (const Case c : {Case{600, 600}, Case{2000, 2000}, Case{0, 0}}) {
        pad->touches.clear();
        app.drag(Point(160, 500), Point(160, 100), c.speed);
        const auto& t = pad->touches;
        // The release speed is taken from the entries two and three from the end, so fewer touches
        // would index outside the list.
        ASSERT_GE(t.size(), 3u);
        EXPECT_EQ(t.front().phase, ui::TouchPhase::Began);
        EXPECT_EQ(t.back().phase, ui::TouchPhase::Ended);
        EXPECT_EQ(t.back().location, Point(160, 100));
        // The touch before the release. Together with the one before it, this gives the speed the
        // finger had when it let go; at speed 0 the two must be at the same place.
        const ui::Touch& last = t[t.size() - 2];
        const double dt = last.timestamp - t[t.size() - 3].timestamp;
        const double speed = std::abs(last.location.y - t[t.size() - 3].location.y) / dt;
        // One percent of the speed asked for, plus a tiny constant because one percent of 0 would
        // allow no rounding at all.
        EXPECT_NEAR(speed, c.releaseSpeed, c.releaseSpeed * 0.01 + 1e-6) << "asked for " << c.speed;
    }
}

TEST_F(HeadlessHostTest, TappingAViewAimsAtThePartThatShows) {
    auto clip = make<ui::View>(Rect(0, 100, 100, 100));
    clip->setClipsToBounds(true);
    auto wide = make<TouchLog>(Rect(50, 0, 200, 50));  // half of it is cut off
    clip->addSubview(wide);
    app.window()->addSubview(clip);
    EXPECT_TRUE(app.host().tap(*wide));
    ASSERT_FALSE(wide->touches.empty());
    // The clip ends at x = 100 and the view starts at 50, so only its first 50 points show. The
    // middle of that 50 by 50 part is (25, 25); the middle of the whole view, at x = 100, is cut
    // off.
    EXPECT_EQ(wide->touches.front().locationIn(wide.get()), Point(25, 25));
    wide->setHidden(true);
    // With nothing visible to aim at, tap() returns false.
    EXPECT_FALSE(app.host().tap(*wide));
    EXPECT_FALSE(app.host().tap(*make<ui::View>(Rect(0, 0, 10, 10))));  // in no window
}

TEST_F(HeadlessHostTest, QuickSecondTapsCountAsDoubleTaps) {
    auto pad = make<TouchLog>(app.window()->bounds());
    app.window()->addSubview(pad);
    app.tapAt(Point(100, 100));
    // Four points away and with no time passed, this still counts as the same spot.
    app.tapAt(Point(104, 100));
    // A second's pause ends the series, so the third tap starts again at 1.
    app.advance(1);
    app.tapAt(Point(104, 100));
    std::vector<int> counts;
    for (const auto& t : pad->touches) {
        if (t.phase == ui::TouchPhase::Began) counts.push_back(t.tapCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

TEST_F(HeadlessHostTest, ShakesReachTheApplicationAndTheFirstResponder) {
    std::vector<ui::DeviceAction> actions;
    ui::Screen::main().setDeviceActionHandler([&](ui::DeviceAction a) { actions.push_back(a); });
    struct Shaken : ui::View {
        int shakes = 0;
        bool canBecomeFirstResponder() const override { return true; }
        // The comparison adds 1 for a shake and 0 for any other action.
        void motionEnded(ui::DeviceAction a) override { shakes += a == ui::DeviceAction::Shake; }
    };
    auto screen = make<Shaken>();
    app.window()->addSubview(screen);
    ASSERT_TRUE(screen->becomeFirstResponder());
    app.shake();
    // The handler sees both actions in order, while the responder's count stays at 1.
    app.host().enterBackground();
    EXPECT_EQ(actions,
              (std::vector<ui::DeviceAction>{ui::DeviceAction::Shake, ui::DeviceAction::EnterBackground}));
    EXPECT_EQ(screen->shakes, 1);
}

TEST_F(HeadlessHostTest, WritesAPngOfTheWholeScreen) {
    auto label = make<ui::Label>(Rect(0, 0, 320, 40));
    label->setText("正在加载数据...");
    app.window()->addSubview(label);
    const auto file = app.writePng("loading");
    const gfx::Image png = gfx::Image::fromFile(file);
    // The whole screen in pixels: 320 by 568 points at scale 2.
    EXPECT_EQ(png.pixelWidth(), 640);
    EXPECT_EQ(png.pixelHeight(), 1136);
    // A point well below the label, where only the background shows.
    EXPECT_TRUE(png.pixel(Point(300, 300)).near(ui::Color::white()));
}

TEST_F(HeadlessHostTest, TheDumpListsClassFrameTextAndFlags) {
    auto panel = make<ui::View>(Rect(0, 55, 320, 513));
    panel->setTag(10);
    auto title = make<ui::Label>(Rect(5, 5, 150, 25));
    title->setText("视频简历");
    auto more = ui::Button::custom(Rect(210, 5, 80, 25));
    more->setTitle("更多>>");
    more->setEnabled(false);
    auto hidden = make<ui::View>(Rect(0, 0, 1, 1));
    hidden->setHidden(true);
    panel->addSubview(title);
    panel->addSubview(more);
    panel->addSubview(hidden);
    app.window()->addSubview(panel);
    // Each level is indented by two spaces, subviews come in the order they were added, and frames
    // are relative to the parent: the title stays at y = 5 though its panel starts at 55. Hidden
    // views are listed too.
    EXPECT_EQ(app.dump(),
              "Window (0,0,320,568)\n"
              "  View (0,55,320,513) tag=10\n"
              "    Label (5,5,150,25) \"视频简历\"\n"
              "    Button (210,5,80,25) \"更多>>\" disabled\n"
              "    View (0,0,1,1) hidden\n");
    EXPECT_EQ(app.findText("更多>>"), more.get());
    EXPECT_EQ(app.findTag(10), panel.get());
    EXPECT_EQ(app.find<ui::Label>(), title.get());
    // Matches a part of the text, here the last two of four characters.
    EXPECT_EQ(app.findTextContaining("简历"), title.get());
    EXPECT_EQ(app.findText("nothing"), nullptr);
}

}  // namespace
