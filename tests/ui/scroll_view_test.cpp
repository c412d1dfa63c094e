/*
 * Drives a ScrollView with simulated fingers, wheel turns and direct calls, and checks where the
 * content ends up and what the delegate is told. The fixture puts one scroll view in a window,
 * with Recorder as its delegate, and most cases compare Recorder's event list with an exact
 * sequence. Time moves through app.advance() or the drag and finishScrolling helpers, so a case
 * that starts a motion has to run the clock before it looks at the result. A scripted drag names a
 * content offset to reach, and ends when its ScrollDrag object is released or goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "base/Timer.h"
#include "support/AppHarness.h"
#include "support/ScrollHarness.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Window.h"

namespace {

using testsupport::dragScroll;
using testsupport::finishScrolling;
using testsupport::flickScroll;
using testsupport::ScrollDrag;
using ui::make;
using ui::Point;
using ui::Rect;
using ui::ScrollView;
using ui::Size;

// Writes down what a scroll view tells its delegate; a run of did-scroll messages is one "scroll".
struct Recorder : ui::ScrollViewDelegate {
    // Tests clear this list between steps but leave the scrolls counter alone, so the counter
    // covers the whole test.
    std::vector<std::string> events;
    int scrolls = 0;
    // Only neighbouring "scroll" entries are merged: scroll, scroll, end-drag, scroll is kept as
    // scroll, end-drag, scroll. That way the exact comparisons don't depend on how many steps a
    // motion takes.
    void add(const std::string& e) {
        if (e == "scroll" && !events.empty() && events.back() == "scroll") return;
        events.push_back(e);
    }
    void scrollViewDidScroll(ScrollView&) override {
        // Counted before the merging in add(), so the number of separate steps is still available.
        ++scrolls;
        add("scroll");
    }
    void scrollViewWillBeginDragging(ScrollView&) override { add("begin-drag"); }
    // The flag becomes part of the text, so one comparison checks both the order of the calls and
    // whether the view said it would run on.
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        add(decelerate ? "end-drag+decelerate" : "end-drag");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { add("begin-decelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { add("end-decelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { add("end-animation"); }
};

using Events = std::vector<std::string>;

// Shared setup for the cases below. The members are destroyed in reverse order, so the harness
// outlives the fixture's own references to the scroll view and the recorder.
class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scroll = make<ScrollView>(Rect(0, 20, 320, 400));
        // With 2000 points of content in a 400-point view the offset runs from 0 to 1600. The
        // width equals the view's, so there is no sideways range until a test sets a wider
        // content.
        scroll->setContentSize(Size(320, 2000));
        app.window()->addSubview(scroll);
        // Attached after the content size is set; the fixture also keeps its own reference, so
        // tests can read the events afterwards.
        scroll->setDelegate(recorder);
        app.settle();
    }

    testsupport::AppHarness app;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, ADragThatEndsAtRestDoesNotDecelerate) {
    // A finger moving up by 150 has a negative y, and the content offset grows in answer.
    dragScroll(app, *scroll, Point(0, -150));
    EXPECT_EQ(recorder->events, (Events{"begin-drag", "scroll", "end-drag"}));
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    // The content followed the finger once it had gone about 10 points.
    EXPECT_GT(scroll->contentOffset().y, 125);
    // The finger travels 150 points and about 10 go by before the content follows, which leaves at
    // most 140. The lower bound of 125 gives some slack.
    EXPECT_LE(scroll->contentOffset().y, 140);
    const double rest = scroll->contentOffset().y;
    // Two seconds would bring out any late motion or message; both the offset and the event count
    // have to stay as they were.
    app.advance(2);
    EXPECT_EQ(scroll->contentOffset().y, rest);
    EXPECT_EQ(recorder->events.size(), 3u);
}

TEST_F(ScrollViewTest, AFlickRunsOnAndSlowsDownOnTheClock) {
    // The last argument is the finger's speed at release in points per second; it is what makes
    // the view run on here, unlike the drag of the same length above.
    dragScroll(app, *scroll, Point(0, -150), 1500);
    EXPECT_EQ(recorder->events,
              (Events{"begin-drag", "scroll", "end-drag+decelerate", "begin-decelerating"}));
    EXPECT_TRUE(scroll->isDecelerating());
    const double released = scroll->contentOffset().y;
    // Nothing moves until time passes.
    app.settle();
    EXPECT_EQ(scroll->contentOffset().y, released);
    // Two equal slices of time are compared. The second distance has the first one subtracted, so
    // each covers its own 0.1 seconds.
    app.advance(0.1);
    const double early = scroll->contentOffset().y - released;
    app.advance(0.1);
    const double later = scroll->contentOffset().y - released - early;
    EXPECT_GT(early, later);  // slowing down
    EXPECT_GT(later, 0);
    // ASSERT rather than EXPECT, because the checks that follow mean nothing while the content is
    // still moving.
    ASSERT_TRUE(finishScrolling(app, *scroll));
    // "scroll" shows up a second time because "begin-decelerating" stands between the two runs and
    // stops the recorder from merging them.
    EXPECT_EQ(recorder->events, (Events{"begin-drag", "scroll", "end-drag+decelerate", "begin-decelerating",
                                        "scroll", "end-decelerating"}));
    // At 1500 points a second the content runs on for about 1500 / 2 points.
    EXPECT_NEAR(scroll->contentOffset().y - released, 750, 60);
}

TEST_F(ScrollViewTest, PullingPastTheTopMeetsTheRubberBandAndSpringsBack) {
    {
        // The Point gives the finger's direction, here down, while moveTo() below takes the
        // content offset to reach. A downward finger therefore goes with negative offsets.
        ScrollDrag drag(app, *scroll, Point(0, 1));
        ASSERT_TRUE(drag.dragging());
        drag.moveTo(Point(0, -80));
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -80);
        drag.release();
    }
    // Letting go beyond the edge starts a deceleration even though the finger had no speed, so the
    // way back is reported with the same messages as a flick.
    EXPECT_EQ(recorder->events.back(), "begin-decelerating");
    ASSERT_TRUE(finishScrolling(app, *scroll));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->events.back(), "end-decelerating");

    // Without bounces the content stops at the edge.
    scroll->setBounces(false);
    {
        ScrollDrag drag(app, *scroll, Point(0, 1));
        drag.moveTo(Point(0, -80));
        EXPECT_EQ(scroll->contentOffset().y, 0);
    }
    // A flick into the end stops there too.
    scroll->setContentOffset(Point(0, 1500));
    // The start at 1500 is 100 points short of the last offset, 2000 - 400 = 1600, so a 150-point
    // flick at this speed would overshoot. With bounces off it has to stop exactly on 1600.
    flickScroll(app, *scroll, Point(0, -150), 3000);
    EXPECT_EQ(scroll->contentOffset().y, 1600);
}

TEST_F(ScrollViewTest, TheBounceBackFollowsAnInsetSetWhileItRuns) {
    // What a pull-down refresh view does: once the finger has let go far enough, it widens the top
    // inset, and the content comes to rest showing it.
    bool armed = false;
    // The returned token keeps the listener registered, so it is held in a variable until the end
    // of the test.
    auto watch = scroll->observeContentOffset([&](ScrollView& s) {
        // The limit matches the inset set below. In this drag -40 leaves the flag alone and -70
        // sets it.
        if (s.isDragging() && s.contentOffset().y < -60) armed = true;
        if (!s.isDragging() && armed) {
            // Cleared before the inset is set, because that call can itself change the offset and
            // enter this listener again.
            armed = false;
            s.setContentInset(ui::EdgeInsets(60, 0, 0, 0));
        }
    });
    {
        ScrollDrag drag(app, *scroll, Point(0, 1));
        // First a stop short of the limit, then one past it. The scope then ends the drag, and the
        // first offset change of the bounce back finds the flag set.
        drag.moveTo(Point(0, -40));
        drag.moveTo(Point(0, -70));
    }
    ASSERT_TRUE(finishScrolling(app, *scroll));
    // A top inset of 60 lowers the smallest offset from 0 to -60, so the running bounce has to
    // take up the new target instead of going on to 0.
    EXPECT_EQ(scroll->contentOffset().y, -60);

    // Narrowed again at rest, the inset brings the content back within the range.
    scroll->setContentInset(ui::EdgeInsets());
    // No time is advanced in between: a resting offset of -60 is below the new minimum of 0 and is
    // corrected within the call.
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingSettlesOnWholePages) {
    // The finger's sideways travel (negative moves on to later pages), its speed at release with 0
    // for a finger at rest, and the index of the page expected in the end.
    struct Case {
        const char* name;
        double finger;
        double speed;
        int page;
    };
    // Each case starts on page 1, at offset 320. A slow -200 moves the content about 190 points,
    // to 510, which is nearer to 640 than to 320, so page 2. A slow -100 reaches about 410 and
    // goes back to 320. In the -60 flick the distance is far below half a page, so the speed
    // decides.
    const Case cases[] = {
        {"a drag past half a page moves on", -200, 0, 2},
        {"a short drag snaps back", -100, 0, 1},
        {"a short flick moves on", -60, 1500, 2},
        {"a drag back past half a page goes back", 200, 0, 0},
        {"a long fast flick moves one page only", -300, 4000, 2},
    };
    // Five pages of 320 points, giving offsets from 0 to 1280. The height equals the view's, so
    // only sideways movement is possible.
    scroll->setContentSize(Size(320 * 5, 400));
    scroll->setPagingEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset(Point(320, 0));
        // Cleared after the offset is put back, since that call reports a scroll of its own.
        recorder->events.clear();
        dragScroll(app, *scroll, Point(c.finger, 0), c.speed);
        ASSERT_TRUE(finishScrolling(app, *scroll));
        EXPECT_EQ(scroll->contentOffset(), Point(320.0 * c.page, 0));
        // The way to the page is a deceleration: it ends with did-end-decelerating, once.
        EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "end-decelerating"), 1);
    }
    // A drag that ends right on a page has nothing left to do.
    scroll->setContentOffset(Point(320, 0));
    recorder->events.clear();
    {
        // Starts on page 1 and stops exactly at 2 * 320 = 640, so the view has no distance left to
        // cover.
        ScrollDrag drag(app, *scroll, Point(-1, 0));
        drag.moveTo(Point(640, 0));
    }
    // The last event is the plain "end-drag", which shows that no deceleration was announced or
    // begun.
    EXPECT_EQ(recorder->events.back(), "end-drag");
    EXPECT_EQ(scroll->contentOffset(), Point(640, 0));
}

TEST_F(ScrollViewTest, TimersWaitDuringADragUnlessFlagged) {
    int plain = 0, flagged = 0;
    // Both timers repeat every 0.05 seconds and differ only in the flag set below, so any
    // difference in their counts comes from that flag.
    auto plainTimer = base::Timer::scheduled(0.05, true, [&] { ++plain; });
    auto flaggedTimer = base::Timer::scheduled(0.05, true, [&] { ++flagged; });
    flaggedTimer->setKeepsFiringWhileTracking(true);
    {
        ScrollDrag drag(app, *scroll, Point(0, -1));
        EXPECT_TRUE(base::RunLoop::main().isTracking());
        // Read once the drag is under way, so firings from before tracking began don't count.
        const int plainBefore = plain, flaggedBefore = flagged;
        for (int i = 1; i <= 30; ++i) drag.moveTo(Point(0, i * 5.0));  // half a second
        EXPECT_EQ(plain, plainBefore);
        // Half a second holds 0.5 / 0.05 = 10 firings; asking for 8 leaves room for where the
        // intervals happen to fall.
        EXPECT_GE(flagged, flaggedBefore + 8);
        drag.release();
    }
    EXPECT_FALSE(base::RunLoop::main().isTracking());
    const int plainAfter = plain;
    // Two intervals long, enough for the waiting timer to fire again now that tracking is over.
    app.advance(0.1);
    EXPECT_GT(plain, plainAfter);
    // The callbacks hold references to local counters, so the repeating timers have to be stopped
    // before the test returns.
    plainTimer->invalidate();
    flaggedTimer->invalidate();
}

TEST_F(ScrollViewTest, ContentTapsWorkButADragOverAButtonOnlyScrolls) {
    // In content coordinates the button covers y 100 to 160. The scroll view starts 20 points
    // down, so a touch at y 150 meets the content at 130, inside the button.
    auto button = ui::Button::custom(Rect(60, 100, 200, 60));
    button->setTitle("按钮");
    scroll->addSubview(button);
    int fired = 0, cancelled = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++fired; });
    button->addTarget(ui::ControlEvent::TouchCancel, [&] { ++cancelled; });
    app.settle();

    ASSERT_TRUE(app.tap("按钮"));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // The finger goes down on the button and moves 100 points up. Once the view takes the drag
    // over, the button gets a cancel instead of a touch-up, so fired stays at 1. The content then
    // moves about 90 points, above the 70 asked for.
    app.drag(Point(160, 150), Point(160, 50));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_GT(scroll->contentOffset().y, 70);

    // A small wobble is still a tap.
    scroll->setContentOffset(Point());
    app.settle();
    // Four points each way is a distance of about 5.7, below the roughly 10 points at which a drag
    // begins, so the button still gets its touch-up.
    app.drag(Point(160, 150), Point(164, 154));
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // With scrolling off the button keeps the touch and the content stays.
    scroll->setScrollEnabled(false);
    // Ten points up ends at content y 120, still inside the button, so the touch-up counts as
    // inside.
    app.drag(Point(160, 150), Point(160, 140));
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, ADelegateMayJumpWhenTheMotionEnds) {
    // A strip of copies that wraps around: resting on the copy at either end, it jumps to the page
    // the copy stands for.
    struct Wrap : ui::ScrollViewDelegate {
        int ends = 0;
        void scrollViewDidEndDecelerating(ScrollView& s) override {
            ++ends;
            // Paging comes to rest on exact multiples of 320, so comparing with == works: 0 / 320
            // is 0 and 1280 / 320 is 4.
            const double page = s.contentOffset().x / 320;
            // The page was read before the jump, so the check that follows still sees the old
            // value and one call makes at most one jump.
            if (page == 0) s.setContentOffset(Point(320 * 3, 0));
            if (page == 4) s.setContentOffset(Point(320, 0));
        }
    };
    auto wrap = std::make_shared<Wrap>();
    // Takes the recorder's place, so nothing is added to its events from here on.
    scroll->setDelegate(wrap);
    scroll->setContentSize(Size(320 * 5, 400));
    scroll->setPagingEnabled(true);
    scroll->setContentOffset(Point(320, 0));
    // A finger moving right goes from page 1 to page 0, and the delegate jumps on to page 3,
    // offset 960. The checks come straight after the call because flickScroll returns with the
    // motion over.
    flickScroll(app, *scroll, Point(100, 0));
    EXPECT_EQ(scroll->contentOffset(), Point(960, 0));
    EXPECT_EQ(wrap->ends, 1);
    // From page 3 the flick reaches page 4, the copy at the other end, and the jump leads to
    // offset 320.
    flickScroll(app, *scroll, Point(-100, 0));
    EXPECT_EQ(scroll->contentOffset(), Point(320, 0));
    EXPECT_EQ(wrap->ends, 2);
    // Gives a motion started by the jump time to show itself.
    app.advance(1);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, AFingerOnMovingContentCatchesItWithoutTapping) {
    // As large as the whole content, so wherever the content stands the finger comes down on the
    // button.
    auto button = ui::Button::custom(Rect(0, 0, 320, 2000));
    scroll->addSubview(button);
    int fired = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++fired; });
    dragScroll(app, *scroll, Point(0, -150), 2000);
    app.advance(0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    recorder->events.clear();
    // The touch stops the motion and goes to the scroll view as a short drag; the button
    // underneath never fires.
    app.tapAt(Point(160, 200));
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(recorder->events, (Events{"begin-drag", "end-drag"}));  // caught: no end of deceleration
    const double caught = scroll->contentOffset().y;
    app.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, caught);
    // The same tap with the content at rest does press the button, so it was the movement that
    // held back the first one.
    app.tapAt(Point(160, 200));
    EXPECT_EQ(fired, 1);
}

TEST_F(ScrollViewTest, DirectionalLockKeepsADragOnItsMainAxis) {
    // Gives both axes a range, 680 by 1600, and the start at 300, 300 leaves room in every
    // direction. A y of 0 can then only come from the lock.
    scroll->setContentSize(Size(1000, 2000));
    for (bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "locked" : "free");
        scroll->setDirectionalLockEnabled(lock);
        scroll->setContentOffset(Point(300, 300));
        // Mostly sideways: 100 across against 30 up. Locked, the smaller part is dropped
        // altogether; free, both axes move.
        dragScroll(app, *scroll, Point(-100, -30));
        const Point moved = scroll->contentOffset() - Point(300, 300);
        EXPECT_GT(moved.x, 60);
        if (lock)
            EXPECT_EQ(moved.y, 0);
        else
            EXPECT_GT(moved.y, 10);
    }
}

TEST_F(ScrollViewTest, AnInnerScrollViewLeavesDragsItCannotFollowToTheOuterOne) {
    auto strip = make<ScrollView>(Rect(0, 0, 320, 150));
    // Four pages wide but only as tall as its frame, so the strip has a sideways range and no
    // vertical one. The outer view is the opposite, which decides who takes each drag.
    strip->setContentSize(Size(320 * 4, 150));
    strip->setPagingEnabled(true);
    scroll->addSubview(strip);
    app.settle();
    // The view passed here says where the finger goes down, not which view has to scroll: a
    // vertical drag on the strip moves the outer view.
    dragScroll(app, *strip, Point(0, -100));
    EXPECT_EQ(strip->contentOffset(), Point());
    EXPECT_GT(scroll->contentOffset().y, 50);

    scroll->setContentOffset(Point());
    app.settle();
    flickScroll(app, *strip, Point(-100, 0));
    EXPECT_EQ(strip->contentOffset(), Point(320, 0));
    EXPECT_EQ(scroll->contentOffset(), Point());
}

TEST_F(ScrollViewTest, ASliderInTheContentKeepsItsDrag) {
    // Wider than the view, so the scroll view could follow a sideways drag too and the slider has
    // to win it.
    scroll->setContentSize(Size(1000, 2000));
    auto slider = make<ui::Slider>(Rect(20, 100, 280, 31));
    scroll->addSubview(slider);
    int changes = 0;
    slider->addTarget(ui::ControlEvent::ValueChanged, [&] { ++changes; });
    app.settle();
    const Rect thumb = slider->convertRect(slider->thumbRect(), nullptr);
    // convertRect() with nullptr gives window coordinates; adding the window's own y makes a
    // screen point for the harness to touch.
    const Point start(thumb.midX(), thumb.midY() + app.window()->frame().y());
    app.drag(start, start + Point(140, 0));
    EXPECT_GT(changes, 0);
    // 140 points would be exactly 0.5 if the thumb could travel all 280 points. The accepted 0.50
    // to 0.60 allows for a shorter travel.
    EXPECT_NEAR(slider->value(), 0.55, 0.05);
    EXPECT_EQ(scroll->contentOffset(), Point());
}

TEST_F(ScrollViewTest, AnimatedScrollingReportsEveryStepAndItsEnd) {
    scroll->setContentOffset(Point(0, 500), true);
    EXPECT_TRUE(scroll->isScrollAnimating());
    // An animated change is only announced at first: the offset keeps its old value until the
    // clock runs.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    ASSERT_TRUE(finishScrolling(app, *scroll));
    EXPECT_EQ(scroll->contentOffset().y, 500);
    // Uses the raw counter, because the event list below folds all these steps into a single
    // "scroll".
    EXPECT_GE(recorder->scrolls, 10);
    EXPECT_EQ(recorder->events, (Events{"scroll", "end-animation"}));

    // Set without animation: one step, no end message.
    recorder->events.clear();
    scroll->setContentOffset(Point(0, 100));
    EXPECT_EQ(recorder->events, (Events{"scroll"}));
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesAsLittleAsItTakes) {
    struct Case {
        const char* name;
        double from;
        Rect rect;
        double to;
    };
    // The view is 400 tall. A rect ending at 650 needs 650 - 400 = 250. One from 200 to 250
    // already lies within 100 to 500. A rect of 900 can't fit, so its top at 700 wins. One ending
    // at 2080 would ask for 1680 and is held at 1600.
    const Case cases[] = {
        {"below: its bottom at the bottom", 0, Rect(0, 600, 320, 50), 250},
        {"above: its top at the top", 800, Rect(0, 300, 320, 50), 300},
        {"in view: no move", 100, Rect(0, 200, 320, 50), 100},
        {"taller than the view: its top", 0, Rect(0, 700, 320, 900), 700},
        {"past the end: within the range", 0, Rect(0, 1980, 320, 100), 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset(Point(0, c.from));
        scroll->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(scroll->contentOffset().y, c.to);
    }
    // The inset's room counts as hidden.
    scroll->setContentInset(ui::EdgeInsets(60, 0, 0, 0));
    scroll->setContentOffset(Point(0, 500));
    // At offset 500 the top 60 points are hidden, so the visible part starts at 560 and the rect
    // at 480 lies above it. Showing it just below the inset takes 480 - 60 = 420.
    scroll->scrollRectToVisible(Rect(0, 480, 320, 10), false);
    EXPECT_EQ(scroll->contentOffset().y, 420);
}

TEST_F(ScrollViewTest, TheWheelScrollsTheScrollViewUnderThePointer) {
    auto strip = make<ScrollView>(Rect(0, 0, 320, 150));
    strip->setContentSize(Size(640, 150));
    scroll->addSubview(strip);
    ui::Screen& screen = ui::Screen::main();
    // The strip covers screen y 20 to 170, so y 300 is over the outer view alone. The return value
    // says whether anything scrolled.
    EXPECT_TRUE(screen.scrollWheel(Point(100, 300), 0, 120));
    EXPECT_EQ(scroll->contentOffset().y, 120);
    EXPECT_TRUE(screen.scrollWheel(Point(100, 300), 0, 5000));  // not past the end
    EXPECT_EQ(scroll->contentOffset().y, 1600);
    scroll->setContentOffset(Point());
    // Over the strip: sideways turns move the strip, others go on to the outer view.
    EXPECT_TRUE(screen.scrollWheel(Point(100, 40), 50, 0));
    EXPECT_EQ(strip->contentOffset().x, 50);
    // The strip is exactly as tall as its content, so it has nowhere to go vertically and the turn
    // is handed to the view around it.
    EXPECT_TRUE(screen.scrollWheel(Point(100, 40), 0, 30));
    EXPECT_EQ(scroll->contentOffset().y, 30);
    EXPECT_EQ(strip->contentOffset().y, 0);
    // Nothing to scroll at the very top of the window, above the scroll view.
    EXPECT_FALSE(screen.scrollWheel(Point(100, 10), 0, 30));
}

TEST_F(ScrollViewTest, ListenersHearOffsetAndSizeUntilTheirTokenGoes) {
    int offsets = 0, sizes = 0;
    auto offsetToken = scroll->observeContentOffset([&](ScrollView&) { ++offsets; });
    auto sizeToken = scroll->observeContentSize([&](ScrollView&) { ++sizes; });
    scroll->setContentOffset(Point(0, 10));
    scroll->setContentOffset(Point(0, 10));  // no change, no call
    scroll->setContentSize(Size(320, 3000));
    // Still 1 after the content has grown too: a new size that leaves the offset valid is not
    // reported as an offset change.
    EXPECT_EQ(offsets, 1);
    EXPECT_EQ(sizes, 1);
    offsetToken.reset();
    {
        // Moving hands the registration to the new token, which ends it on leaving this block.
        // After that neither listener is left to hear the two changes below.
        auto moved = std::move(sizeToken);
        EXPECT_TRUE(moved.active());
        EXPECT_FALSE(sizeToken.active());  // NOLINT(bugprone-use-after-move): a moved-from token is tested
    }
    scroll->setContentOffset(Point(0, 20));
    scroll->setContentSize(Size(320, 2000));
    EXPECT_EQ(offsets, 1);
    EXPECT_EQ(sizes, 1);
}

TEST_F(ScrollViewTest, AnInsetChangeInsideAnAnimationMovesTheContentSmoothly) {
    scroll->setContentInset(ui::EdgeInsets(60, 0, 0, 0));
    // Possible only because the inset above lowered the minimum offset to -60; it puts the content
    // at its new top.
    scroll->setContentOffset(Point(0, -60));
    // The offset itself takes its final value of 0 at once; only the presentation, the state being
    // drawn, runs through the values in between.
    ui::View::animate(0.3, [&] { scroll->setContentInset(ui::EdgeInsets()); });
    EXPECT_EQ(scroll->contentOffset().y, 0);
    app.advance(0.15);
    const double drawn = scroll->presentation().boundsOrigin.y;
    // Halfway through, the drawn origin has to be well inside -60 to 0. The wide bounds keep the
    // check independent of the exact easing curve.
    EXPECT_LT(drawn, -5);
    EXPECT_GT(drawn, -55);
    // Brings the total to 0.35 seconds, just past the animation's 0.3.
    app.advance(0.2);
    EXPECT_EQ(scroll->presentation().boundsOrigin.y, 0);
}

TEST_F(ScrollViewTest, IndicatorsShowWhileScrollingOnly) {
    {
        ScrollDrag drag(app, *scroll, Point(0, -1));
        drag.moveTo(Point(0, 100));
        EXPECT_TRUE(scroll->areScrollIndicatorsShown());
    }
    app.advance(1);
    EXPECT_FALSE(scroll->areScrollIndicatorsShown());
    scroll->setShowsVerticalScrollIndicator(false);
    // Not enclosed in a block of its own, so the finger is still down at the check: the indicator
    // is missing because it was turned off, not because the scrolling had stopped.
    ScrollDrag drag(app, *scroll, Point(0, -1));
    drag.moveTo(Point(0, 200));
    EXPECT_FALSE(scroll->areScrollIndicatorsShown());
}

}  // namespace
