/*
 * Checks view animations against a clock that the tests move by hand. Changes made inside
 * View::animate reach the model at once, while presentation() gives the value drawn at the current
 * time; keyed animations change just the drawn value. advance() moves the clock, whereas settle()
 * lets pending work run without reaching a later end time. Completions may take a flag, which is
 * false when an animation was replaced, overridden or lost its view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "support/AppHarness.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using ui::AnimationOptions;
using ui::Color;
using ui::Curve;
using ui::LayerAnimation;
using ui::make;
using ui::Point;
using ui::Rect;
using ui::View;

class AnimationTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    std::shared_ptr<View> addView(Rect frame) {
        auto v = make<View>(frame);
        app.window()->addSubview(v);
        return v;
    }
};

TEST_F(AnimationTest, ModelValuesChangeAtOnceWhileTheDrawnValuesMove) {
    auto v = addView(Rect(0, 0, 100, 100));
    AnimationOptions linear;
    // With a linear curve the drawn value is a plain fraction of the way. After 0.25 of 1 second,
    // x has gone from 0 to 25 and alpha from 1 to 0.75.
    linear.curve = Curve::Linear;
    View::animate(1.0, linear, [&] {
        v->setFrame(Rect(100, 0, 100, 100));
        v->setAlpha(0);
        v->setBackgroundColor(Color::white());
    });
    EXPECT_EQ(v->frame(), Rect(100, 0, 100, 100));
    EXPECT_EQ(v->alpha(), 0);
    app.advance(0.25);
    const auto p = v->presentation();
    EXPECT_NEAR(p.frame.x(), 25, 1e-3);
    EXPECT_NEAR(p.alpha, 0.75, 1e-3);
    EXPECT_NEAR(p.backgroundColor.a(), 0.25, 1e-3);  // from clear, taking white's hue
    EXPECT_NEAR(p.backgroundColor.r(), 1, 1e-3);
    app.advance(1.0);
    EXPECT_FALSE(v->isAnimating());
    EXPECT_EQ(v->presentation().frame, Rect(100, 0, 100, 100));
}

TEST_F(AnimationTest, CompletionsRunInOrderOnceTheClockPassesTheirEnds) {
    auto a = addView(Rect(0, 0, 10, 10));
    auto b = addView(Rect(0, 20, 10, 10));
    std::vector<std::string> done;
    // Ends at 0.5, after the two below, though it starts first: completions are ordered by end
    // time, and equal ends by start. The "a?" entry would expose an animation reported as
    // unfinished.
    View::animate(
        0.5, [&] { a->setAlpha(0.5); }, [&](bool finished) { done.push_back(finished ? "a" : "a?"); });
    View::animate(
        0.3, [&] { b->setAlpha(0.5); }, [&] { done.push_back("b"); });
    // Moves the centre of the same view whose alpha is already animating. Different properties do
    // not replace each other, so both completions arrive.
    View::animate(
        0.3, [&] { b->setCenter(Point(50, 50)); }, [&] { done.push_back("b2"); });
    app.settle();
    EXPECT_TRUE(done.empty());  // nothing waits, nothing lands before its time
    app.advance(0.3);
    EXPECT_EQ(done, (std::vector<std::string>{"b", "b2"}));
    // 0.3 + 0.19 = 0.49, just short of the end at 0.5.
    app.advance(0.19);
    EXPECT_EQ(done.size(), 2u);
    app.advance(0.01);
    EXPECT_EQ(done, (std::vector<std::string>{"b", "b2", "a"}));
}

TEST_F(AnimationTest, ACompletionComesOnTheNextTurnWhenNothingChanges) {
    auto v = addView(Rect(0, 0, 10, 10));
    bool done = false;
    // The view already has alpha 1, so there is nothing to animate. The completion neither waits
    // 0.3 seconds nor runs inside this call, which lets a caller finish its own set-up first.
    View::animate(
        0.3, [&] { v->setAlpha(1); }, [&] { done = true; });
    EXPECT_FALSE(done);
    app.settle();
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, ANewAnimationOfTheSamePropertyTakesOverFromWhatIsDrawn) {
    auto v = addView(Rect(0, 0, 10, 10));
    AnimationOptions linear;
    linear.curve = Curve::Linear;
    std::vector<bool> results;
    View::animate(
        1.0, linear, [&] { v->setOrigin(Point(100, 0)); }, [&](bool f) { results.push_back(f); });
    app.advance(0.5);
    // Starts from the drawn 50 and not from the model's 100, so nothing jumps: 50 now, 25 after
    // half a second, 0 at the end.
    View::animate(
        1.0, linear, [&] { v->setOrigin(Point(0, 0)); }, [&](bool f) { results.push_back(f); });
    app.settle();
    // The replaced animation reports false on the next turn, without waiting for its old end time.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_NEAR(v->presentation().frame.x(), 50, 1e-3);
    app.advance(0.5);
    EXPECT_NEAR(v->presentation().frame.x(), 25, 1e-3);
    app.advance(0.5);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, DelayHoldsTheOldValueAndDefaultTimingEasesInAndOut) {
    auto v = addView(Rect(0, 0, 10, 10));
    AnimationOptions delayed;
    // The clock readings 0.4, 0.75 and 1.0 lie before the start, a quarter of the way and half way
    // through, as the run lasts from 0.5 to 1.5.
    delayed.delay = 0.5;
    View::animate(1.0, delayed, [&] { v->setAlpha(0); });
    app.advance(0.4);
    EXPECT_EQ(v->presentation().alpha, 1);
    app.advance(0.35);  // a quarter of the way: eased in, it has moved less than a quarter
    const double a = v->presentation().alpha;
    // A linear curve would give exactly 0.75 here; easing in leaves the value closer to 1.
    EXPECT_GT(a, 0.75);
    EXPECT_LT(a, 1);
    app.advance(0.25);  // half way: symmetric curve
    EXPECT_NEAR(v->presentation().alpha, 0.5, 1e-3);
}

TEST_F(AnimationTest, AutoreverseReturnsAndRepeatsAsTold) {
    auto v = addView(Rect(0, 0, 10, 10));
    AnimationOptions swing;
    swing.curve = Curve::Linear;
    swing.autoreverse = true;
    // One repeat is a swing out and back, 0.8 seconds, so two last 1.6. Alpha is 0 at 0.4, 0.5 at
    // 0.6 and 0 again at 1.2. The last swing returns towards 1, then the model's 0 takes its
    // place.
    swing.repeatCount = 2;
    bool done = false;
    View::animate(
        0.4, swing, [&] { v->setAlpha(0); }, [&] { done = true; });
    app.advance(0.4);
    EXPECT_NEAR(v->presentation().alpha, 0, 1e-3);
    app.advance(0.2);
    EXPECT_NEAR(v->presentation().alpha, 0.5, 1e-3);
    app.advance(0.6);
    EXPECT_FALSE(done);
    app.advance(0.4);
    EXPECT_TRUE(done);
    EXPECT_EQ(v->presentation().alpha, 0);  // after it lands, the model value shows
}

TEST_F(AnimationTest, KeyedAnimationsPlayKeyFramesAndLeaveTheModelAlone) {
    auto v = addView(Rect(0, 0, 90, 90));
    bool done = false;
    // Six values make five equal intervals of 0.1 seconds. At 0.15 the value is half way from 1.0
    // down to 0.5, which is 0.75. At 0.5 the animation ends and removes itself.
    v->addAnimation("blink",
                    LayerAnimation::opacity({0.5, 1.0, 0.5, 1.0, 0.5, 1.0}, 0.5).then([&] { done = true; }));
    EXPECT_TRUE(v->hasAnimation("blink"));
    EXPECT_EQ(v->alpha(), 1);
    app.advance(0.1);  // the second key frame
    EXPECT_NEAR(v->presentation().alpha, 1.0, 1e-3);
    app.advance(0.05);
    EXPECT_NEAR(v->presentation().alpha, 0.75, 1e-3);
    app.advance(0.35);
    EXPECT_TRUE(done);
    EXPECT_FALSE(v->hasAnimation("blink"));
}

TEST_F(AnimationTest, EndlessAnimationsRunUntilRemovedAndThenTheFrameTimerStops) {
    auto v = addView(Rect(0, 0, 20, 20));
    // One turn a second: 10.25 seconds are ten whole turns and a quarter, which leaves an angle of
    // pi / 2.
    v->addAnimation("spin", LayerAnimation::rotation(0, 2 * M_PI, 1.0).repeating(LayerAnimation::forever()));
    app.advance(10.25);
    const auto t = v->presentation().transform;
    // A rotation matrix has the cosine in a and the sine in b, so atan2(b, a) recovers the angle.
    EXPECT_NEAR(std::atan2(t.b, t.a), M_PI / 2, 1e-3);
    EXPECT_TRUE(base::RunLoop::main().nextFireDate().has_value());
    v->removeAnimation("spin");
    app.advance(0.1);
    EXPECT_FALSE(base::RunLoop::main().nextFireDate().has_value());  // idle: no frame timer
    EXPECT_TRUE(v->presentation().transform.isIdentity());
}

TEST_F(AnimationTest, PositionAnimationsMoveTheCentreAndReverse) {
    auto half = addView(Rect(110, 100, 100, 50));
    // The frame's centre is (160, 125). It rises 100 points in 0.4 seconds and comes back in
    // another 0.4, so it passes y = 75 at 0.2 and again at 0.6. At 0.8 the untouched model frame
    // shows.
    half->addAnimation("position", LayerAnimation::position(Point(160, 125), Point(160, 25), 0.4)
                                       .withCurve(Curve::Linear)
                                       .autoreversing());
    app.advance(0.2);
    EXPECT_NEAR(half->presentation().frame.center().y, 75, 1e-3);
    app.advance(0.4);
    EXPECT_NEAR(half->presentation().frame.center().y, 75, 1e-3);
    app.advance(0.2);
    EXPECT_EQ(half->presentation().frame, Rect(110, 100, 100, 50));
}

TEST_F(AnimationTest, TransitionsSlideTheDrawnContentIn) {
    auto screen = addView(Rect(0, 55, 320, 513));
    screen->addTransition({ui::TransitionType::Push, ui::TransitionSubtype::FromLeft, 0.3, Curve::Linear});
    app.advance(0.15);
    // The content enters from one full width to the left, -320, and has covered half of that after
    // 0.15 of 0.3 seconds.
    EXPECT_NEAR(screen->presentation().contentOffset.x, -160, 1e-3);
    app.advance(0.15);
    EXPECT_EQ(screen->presentation().contentOffset, Point(0, 0));
    EXPECT_FALSE(screen->isAnimating());
}

TEST_F(AnimationTest, RotationsKeepTheirSizeHalfWay) {
    auto arrow = addView(Rect(0, 0, 20, 40));
    AnimationOptions linear;
    linear.curve = Curve::Linear;
    View::animate(0.2, linear, [&] { arrow->setTransform(ui::Transform::rotation(M_PI)); });
    app.advance(0.1);
    const auto t = arrow->presentation().transform;
    // Blending the matrices of 0 and pi entry by entry would shrink the view to nothing half way,
    // as (1 + -1) / 2 = 0. A length of 1 shows that the angle is what moves.
    EXPECT_NEAR(std::hypot(t.a, t.b), 1, 1e-3);
    // Half a turn may go either way round, so the sign is left open.
    EXPECT_NEAR(std::abs(std::atan2(t.b, t.a)), M_PI / 2, 1e-3);
}

TEST_F(AnimationTest, ChangesWithoutAnimationLandARunningOne) {
    auto v = addView(Rect(0, 0, 10, 10));
    // Starts as true so that false below proves the completion ran.
    bool finished = true;
    View::animate(
        1.0, [&] { v->setAlpha(0); }, [&](bool f) { finished = f; });
    v->setAlpha(0.3);
    app.settle();
    EXPECT_FALSE(finished);
    EXPECT_EQ(v->presentation().alpha, 0.3);
    // The inner call wins over the animation block around it, so the change lands at once.
    View::animate(1.0, [&] { View::performWithoutAnimation([&] { v->setAlpha(1); }); });
    EXPECT_FALSE(v->isAnimating());
}

TEST_F(AnimationTest, AnimationsLandForViewsOutsideAWindowAndEndForViewsThatGo) {
    auto loose = make<View>(Rect(0, 0, 10, 10));
    bool done = false;
    View::animate(
        0.3, [&] { loose->setAlpha(0); }, [&] { done = true; });
    app.advance(0.3);
    EXPECT_TRUE(done);

    std::vector<bool> results;
    // The blocks capture the pointer by reference and hold no share of the view, so the reset
    // below really lets it go.
    View::animate(
        0.3, [&] { loose->setAlpha(1); }, [&](bool f) { results.push_back(f); });
    loose->addAnimation("pulse", LayerAnimation::scale(1, 2, 1).then([&](bool f) { results.push_back(f); }));
    loose.reset();
    app.settle();
    // Both completions arrive without the clock moving, so a caller waiting for one is not left
    // hanging when the view disappears.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

}  // namespace
