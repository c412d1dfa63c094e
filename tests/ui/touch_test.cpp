#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using ui::ControlEvent;
using ui::GestureState;
using ui::make;
using ui::Point;
using ui::Rect;
using ui::View;

class TouchTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    ui::Window& window() { return *app.window(); }
};

TEST_F(TouchTest, ButtonFiresTouchUpInsideOnlyWhenLiftedOnIt) {
    auto button = ui::Button::custom(Rect(100, 100, 80, 40));
    button->setTitle("确定");
    window().addSubview(button);
    std::vector<std::string> events;
    button->addTarget(ControlEvent::TouchDown, [&] { events.push_back("down"); });
    button->addTarget(ControlEvent::TouchUpInside, [&] { events.push_back("up-inside"); });
    button->addTarget(ControlEvent::TouchUpOutside, [&] { events.push_back("up-outside"); });

    ASSERT_TRUE(app.tap("确定"));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));

    // Pressed: highlighted while the finger is on it or near it (the slop), not once it is far.
    events.clear();
    auto& host = app.host();
    host.touchDown(Point(140, 120));
    EXPECT_TRUE(button->isHighlighted());
    host.touchMove(Point(140 + 40 + 50, 120));  // 50 pt right of the edge: still counts
    EXPECT_TRUE(button->isHighlighted());
    host.touchMove(Point(300, 400));
    EXPECT_FALSE(button->isHighlighted());
    host.touchUp(Point(300, 400));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-outside"}));

    events.clear();
    host.touchDown(Point(140, 120));
    host.touchMove(Point(230, 120));
    host.touchUp(Point(230, 120));  // within the slop
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

// A finger lands on what is drawn under it when it comes down, and the control it came down on keeps
// the touch however that control moves on while the finger rests (a form sliding back as the
// keyboard goes); only the finger's own travel takes it off.
TEST_F(TouchTest, ATapLandsOnTheButtonDrawnUnderTheFingerWhereverTheButtonGoes) {
    struct Case {
        const char* name;
        bool slides;    // to its new place in a 0.3-s animation (else it jumps there)
        double travel;  // how far down the finger moves before it lifts
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"slides away under a resting finger", true, 0, {"down", "up-inside"}},
        {"jumps away under a resting finger", false, 0, {"down", "up-inside"}},
        {"jumps away, the finger dragged off", false, 200, {"down", "up-outside"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = ui::Button::custom(Rect(100, 100, 80, 40));
        window().addSubview(button);
        std::vector<std::string> events;
        button->addTarget(ControlEvent::TouchDown, [&] { events.push_back("down"); });
        button->addTarget(ControlEvent::TouchUpInside, [&] { events.push_back("up-inside"); });
        button->addTarget(ControlEvent::TouchUpOutside, [&] { events.push_back("up-outside"); });
        auto& host = app.host();
        if (c.slides) {
            View::animate(0.3, [&] { button->setFrame(Rect(100, 300, 80, 40)); });
            app.advance(0.05);  // on its way: drawn a few points lower, far from where it is going
            // Where it is going, it is not drawn yet: nothing there to touch.
            host.touchDown(Point(140, 320));
            host.touchUp(Point(140, 320));
            EXPECT_TRUE(events.empty());
        }
        // On the button as it shows.
        host.touchDown(Point(140, 130));
        if (!c.slides) button->setFrame(Rect(100, 300, 80, 40));
        app.advance(1);  // the button is at y 300 now, 170 below the finger
        host.touchMove(Point(140, 130 + c.travel));
        host.touchUp(Point(140, 130 + c.travel));
        EXPECT_EQ(events, c.events);
        button->removeFromSuperview();
    }
}

TEST_F(TouchTest, TargetsCanBeRemovedByIdOrByEvent) {
    auto button = ui::Button::custom(Rect(0, 100, 100, 40));
    window().addSubview(button);
    int first = 0, second = 0;
    const auto id = button->addTarget(ControlEvent::TouchUpInside, [&] { ++first; });
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++second; });
    app.tap(button.get());
    button->removeTarget(id);
    app.tap(button.get());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    button->removeTargets(ControlEvent::TouchUpInside);
    app.tap(button.get());
    EXPECT_EQ(second, 2);
}

TEST_F(TouchTest, ActionsOnAnObjectHeldWeaklyStopWhenItGoes) {
    struct Screen {
        int taps = 0;
        void tapped() { ++taps; }
    };
    auto button = ui::Button::custom(Rect(0, 100, 100, 40));
    window().addSubview(button);
    auto screen = std::make_shared<Screen>();
    button->addTarget(ControlEvent::TouchUpInside, screen, &Screen::tapped);
    app.tap(button.get());
    EXPECT_EQ(screen->taps, 1);
    screen.reset();
    app.tap(button.get());  // nothing to call, nothing breaks
}

TEST_F(TouchTest, DisabledOrHiddenControlsDoNothing) {
    auto under = ui::Button::custom(Rect(0, 100, 100, 40));
    auto over = ui::Button::custom(Rect(0, 100, 100, 40));
    window().addSubview(under);
    window().addSubview(over);
    int underTaps = 0, overTaps = 0;
    under->addTarget(ControlEvent::TouchUpInside, [&] { ++underTaps; });
    over->addTarget(ControlEvent::TouchUpInside, [&] { ++overTaps; });
    app.tapAt(Point(50, 120));
    over->setEnabled(false);
    app.tapAt(Point(50, 120));
    over->setEnabled(true);
    over->setHidden(true);
    app.tapAt(Point(50, 120));
    EXPECT_EQ(overTaps, 1);
    EXPECT_EQ(underTaps, 2);
}

TEST_F(TouchTest, TapAndLongPressTellEachOtherApartOnTheClock) {
    auto view = make<View>(Rect(0, 100, 320, 200));
    window().addSubview(view);
    int taps = 0;
    std::vector<GestureState> press;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; });
    auto longPress = std::make_shared<ui::LongPressGestureRecognizer>(
        [&](ui::GestureRecognizer& g) { press.push_back(g.state()); });
    longPress->setMinimumPressDuration(1.0);
    view->addGestureRecognizer(tap);
    view->addGestureRecognizer(longPress);

    app.tapAt(Point(100, 200));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(press.empty());

    app.pressAt(Point(100, 200), 0.9);  // too short: a (slow) tap
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(press.empty());

    auto& host = app.host();
    host.touchDown(Point(100, 200));
    app.advance(1.0);
    EXPECT_EQ(press, (std::vector<GestureState>{GestureState::Began}));
    host.touchMove(Point(130, 200));  // moving after it began is part of the press
    host.touchUp(Point(130, 200));
    app.settle();
    EXPECT_EQ(press,
              (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    EXPECT_EQ(taps, 2);

    // Moving more than the allowance before the time is up: no press.
    press.clear();
    host.touchDown(Point(100, 200));
    host.touchMove(Point(100, 230));
    app.advance(1.5);
    host.touchUp(Point(100, 230));
    app.settle();
    EXPECT_TRUE(press.empty());
    EXPECT_EQ(taps, 2);
}

TEST_F(TouchTest, AButtonInsideATapRecogniserViewFiresTheButton) {
    auto panel = make<View>(Rect(0, 100, 320, 300));
    auto button = ui::Button::custom(Rect(20, 20, 100, 40));
    button->setTitle("播放");
    panel->addSubview(button);
    window().addSubview(panel);
    int panelTaps = 0, buttonTaps = 0;
    panel->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++panelTaps; }));
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++buttonTaps; });

    app.tap("播放");
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(panelTaps, 0);
    app.tapAt(Point(200, 300));  // beside the button
    EXPECT_EQ(panelTaps, 1);
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(TouchTest, TheInnermostRecogniserWinsAndCancelsTheViewsTouch) {
    struct Tracker : View {
        using View::View;
        std::vector<std::string> log;
        void touchesBegan(const ui::Touch&) override { log.push_back("began"); }
        void touchesEnded(const ui::Touch&) override { log.push_back("ended"); }
        void touchesCancelled(const ui::Touch&) override { log.push_back("cancelled"); }
    };
    auto outer = make<View>(Rect(0, 100, 320, 300));
    auto inner = make<Tracker>(Rect(50, 50, 100, 100));
    outer->addSubview(inner);
    window().addSubview(outer);
    std::vector<std::string> fired;
    outer->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [&](ui::GestureRecognizer&) { fired.push_back("outer"); }));
    inner->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [&](ui::GestureRecognizer&) { fired.push_back("inner"); }));

    app.tapAt(Point(100, 200));
    EXPECT_EQ(fired, (std::vector<std::string>{"inner"}));
    EXPECT_EQ(inner->log, (std::vector<std::string>{"began", "cancelled"}));

    // A recogniser that leaves the view's touches alone.
    inner->gestureRecognizers().front()->setCancelsTouchesInView(false);
    inner->log.clear();
    app.tapAt(Point(100, 200));
    EXPECT_EQ(inner->log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TouchTest, UnhandledTouchesTravelUpToTheSuperview) {
    struct Catcher : View {
        using View::View;
        int began = 0;
        void touchesBegan(const ui::Touch& t) override {
            ++began;
            where = t.locationIn(this);
        }
        Point where;
    };
    auto catcher = make<Catcher>(Rect(0, 100, 320, 300));
    auto plain = make<View>(Rect(10, 10, 50, 50));
    catcher->addSubview(plain);
    window().addSubview(catcher);
    app.tapAt(Point(20, 120));
    EXPECT_EQ(catcher->began, 1);
    EXPECT_EQ(catcher->where, Point(20, 20));
}

TEST_F(TouchTest, AViewOverAButtonWithoutTouchesOfItsOwnLetsTheButtonWork) {
    // The home page's places: a button carrying a dark strip (a plain view) and a caption.
    auto button = ui::Button::custom(Rect(5, 135, 90, 66));
    auto strip = make<View>(Rect(0, 52.8, 90, 13.2));
    auto caption = make<ui::Label>(strip->frame());
    caption->setText("视频");
    button->addSubview(strip);
    button->addSubview(caption);
    window().addSubview(button);
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++taps; });
    app.tap(caption.get());
    EXPECT_EQ(taps, 1);
}

class Field : public View {
  public:
    using View::View;
    std::string text;
    int returns = 0;
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
    void returnKey() override { ++returns; }
};

TEST_F(TouchTest, TypingGoesToTheFirstResponderUntilEditingEnds) {
    auto form = make<View>(Rect(0, 0, 320, 200));
    auto a = make<Field>(Rect(0, 0, 100, 30));
    auto b = make<Field>(Rect(0, 40, 100, 30));
    form->addSubview(a);
    form->addSubview(b);
    window().addSubview(form);

    app.type("ignored");  // nobody has the focus
    EXPECT_TRUE(a->becomeFirstResponder());
    app.type("abc");
    app.pressBackspace();
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    app.type("x");
    app.pressReturn();
    EXPECT_EQ(a->text, "ab");
    EXPECT_EQ(b->text, "x");
    EXPECT_EQ(b->returns, 1);

    EXPECT_TRUE(form->endEditing());
    EXPECT_EQ(window().firstResponder(), nullptr);
    app.type("lost");
    EXPECT_EQ(b->text, "x");

    // Leaving the window gives up the focus.
    ASSERT_TRUE(a->becomeFirstResponder());
    form->removeFromSuperview();
    EXPECT_EQ(window().firstResponder(), nullptr);
    EXPECT_FALSE(make<View>()->becomeFirstResponder());  // plain views do not take it
}

TEST_F(TouchTest, TheOverlayTakesTouchesOnlyWhereItHasViews) {
    auto button = ui::Button::custom(Rect(0, 100, 320, 100));
    window().addSubview(button);
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++taps; });
    app.tapAt(Point(160, 150));
    EXPECT_EQ(taps, 1);
    auto dim = make<View>(window().bounds());  // an alert's dimming layer covers everything
    window().overlay().addSubview(dim);
    auto later = make<View>(Rect(0, 0, 10, 10));
    window().addSubview(later);  // added after: the overlay stays on top
    EXPECT_EQ(window().subviews().back().get(), &window().overlay());
    app.tapAt(Point(160, 150));
    EXPECT_EQ(taps, 1);
    dim->removeFromSuperview();
    app.tapAt(Point(160, 150));
    EXPECT_EQ(taps, 2);
}

}  // namespace
