/*
 * Checks an overlay that is made detached, covers its view and takes its taps while shown, and
 * leaves the view again when hidden. The fixture puts a screen with one button into the harness's
 * window, and the button's action counts in taps_, which tells whether a touch got through. Fades
 * and taps take effect as the harness runs, so the checks on them come after advance or settle,
 * while a show or hide without animation is checked at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kits/ProgressOverlay.h"
#include "support/AppHarness.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

class ProgressOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_ = ui::make<ui::View>(ui::Rect(0, 0, 320, 568));
        button_ = ui::Button::custom(ui::Rect(100, 200, 120, 44));
        button_->setTitle("录制");
        button_->addTarget(ui::ControlEvent::TouchUpInside, [this] { ++taps_; });
        screen_->addSubview(button_);
        app_.window()->addSubview(screen_);
        app_.settle();
    }

    // Declared first and so destroyed last: the views below are released while the harness still
    // exists.
    testsupport::AppHarness app_;
    std::shared_ptr<ui::View> screen_;
    std::shared_ptr<ui::Button> button_;
    int taps_ = 0;
};

TEST_F(ProgressOverlayTest, CoversTheViewWithItsTextAndTakesItsTouches) {
    auto overlay = kits::ProgressOverlay::make(*screen_, "努力处理中");
    EXPECT_EQ(overlay->superview(), nullptr) << "made, not shown";
    overlay->show(true);
    app_.advance(0.5);
    EXPECT_EQ(overlay->superview(), screen_.get());
    EXPECT_EQ(screen_->subviews().back(), overlay) << "on top of the view";
    EXPECT_EQ(overlay->frame(), screen_->bounds());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    EXPECT_NE(app_.findText("努力处理中"), nullptr);
    EXPECT_TRUE(overlay->spinner().isAnimating());

    // This is the middle of the button: x = 100 + 120 / 2 = 160, y = 200 + 44 / 2 = 222.
    app_.host().tap(ui::Point(160, 222));
    app_.settle();
    EXPECT_EQ(taps_, 0) << "the button under the overlay gets no tap";

    overlay->hide(true);
    app_.advance(0.5);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_FALSE(overlay->spinner().isAnimating());
    app_.host().tap(ui::Point(160, 222));
    app_.settle();
    EXPECT_EQ(taps_, 1) << "the view takes touches again once the overlay is gone";
}

TEST_F(ProgressOverlayTest, IsReusedAndAShowDuringAFadeOutWins) {
    auto overlay = kits::ProgressOverlay::make(*screen_, "努力处理中");
    overlay->show(false);
    overlay->hide(true);
    overlay->show(true);  // before the fade-out ended
    app_.advance(1);
    EXPECT_TRUE(overlay->isShown());
    EXPECT_EQ(overlay->superview(), screen_.get());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    int overlays = 0;
    // Counts how often the overlay sits in the view, since a second show must not add it twice.
    for (const auto& sub : screen_->subviews()) overlays += sub == overlay ? 1 : 0;
    EXPECT_EQ(overlays, 1);

    // Added again after other views: it comes back on top.
    overlay->hide(false);
    screen_->addSubview(ui::make<ui::View>(ui::Rect(0, 0, 10, 10)));
    overlay->show(false);
    EXPECT_EQ(screen_->subviews().back(), overlay);
    overlay->hide(false);
    overlay->hide(false);  // twice: nothing more happens
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(ProgressOverlayTest, OutlivesItsViewHarmlessly) {
    auto overlay = kits::ProgressOverlay::make(*screen_, "努力处理中");
    screen_->removeFromSuperview();
    // The fixture's own pointer goes too, so the overlay has to cope with a view that has gone
    // before its first show.
    screen_.reset();
    overlay->show(true);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_FALSE(overlay->isShown());
}

}  // namespace
