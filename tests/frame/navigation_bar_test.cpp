// The stack's bar: right buttons laid out right to left, the left button and the back buttons.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/CustomNavigationController.h"
#include "frame/NavigationBarView.h"
#include "frame/SuperViewController.h"
#include "support/ScreenFixture.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

using testsupport::ScreenFixture;

namespace {

class NavigationBarTest : public ScreenFixture {};

// The title starts black so that the layout test can tell that setRightBtn turned it white; a
// button already white would pass without being touched.
std::shared_ptr<ui::Button> buttonOf(double width, double height = 30) {
    auto button = ui::makeButton(ui::Rect(0, 0, width, height), "按钮");
    button->setTitleColor(ui::Color::black());
    return button;
}

class Plain : public SuperViewController {};
class Other : public SuperViewController {};

TEST_F(NavigationBarTest, RightButtonsLieRightToLeft) {
    struct Case {
        std::vector<double> widths;
        std::vector<double> xs;
    };
    // On a bar 320 wide the first x is 320 - 20 - width, so 260 for 40 and 250 for 50. The next
    // button starts further left by the width of the one before it: 260 - 40 = 220, and 250, 200,
    // 150 for three of 50.
    const std::vector<Case> cases = {
        {{40}, {260}},
        {{40, 60}, {260, 220}},
        {{50, 50, 50}, {250, 200, 150}},
    };
    // One bar serves all the cases, so each setRightBtn also has to replace the buttons of the
    // case before; the size check would catch any left over.
    auto bar = ui::make<NavigationBarView>(ui::Rect(0, 20, 320, 35));
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<ui::Button>> buttons;
        for (double w : c.widths) buttons.push_back(buttonOf(w));
        bar->setRightBtn(buttons);
        ASSERT_EQ(bar->getRightBtn().size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i) {
            // y is (35 - 30) / 2 = 2.5, which centres a button 30 high.
            EXPECT_EQ(buttons[i]->frame(), ui::Rect(c.xs[i], 2.5, c.widths[i], 30));
            EXPECT_EQ(buttons[i]->superview(), bar.get());
            EXPECT_EQ(buttons[i]->titleColor(ui::StateNormal), ui::Color::white());
        }
    }
    // This copy keeps the buttons alive once the bar lets them go, so their superview can still be
    // read.
    auto earlier = bar->getRightBtn();
    bar->setRightBtn({});
    EXPECT_TRUE(bar->getRightBtn().empty());
    for (const auto& b : earlier) EXPECT_EQ(b->superview(), nullptr);
}

TEST_F(NavigationBarTest, TitleIsCentredAtItsMeasure) {
    auto bar = ui::make<NavigationBarView>(ui::Rect(0, 20, 320, 35));
    bar->setTitle("简历中心");
    const ui::Rect f = bar->titleLabel().frame();
    EXPECT_GT(f.width(), 0);
    // Half the bar's 320 by 35 is 160 by 17.5. The label's own width depends on the measured text,
    // so its centre is compared and not its origin.
    EXPECT_NEAR(f.x() + f.width() / 2, 160, 0.01);
    EXPECT_NEAR(f.y() + f.height() / 2, 17.5, 0.01);
    EXPECT_EQ(bar->titleLabel().font(), gfx::Font::boldSystem(17.5));
}

TEST_F(NavigationBarTest, LeftButtonHidesTheBarsBackButtonAndGoesWhenTheStackShowsItsBackButton) {
    auto stack = ui::make<CustomNavigationController>(ui::make<Plain>());
    auto left = buttonOf(44);
    left->setFrame(ui::Rect(5, 0, 44, 35));
    stack->setLeftBtn(left);
    EXPECT_EQ(left->superview(), stack->navBar().get());
    EXPECT_EQ(left->frame(), ui::Rect(5, 0, 44, 35));
    EXPECT_TRUE(stack->navBar()->returnButton().isHidden());
    stack->pushAndDisplayViewController(ui::make<Other>());
    EXPECT_EQ(left->superview(), nullptr);
    // The bar still remembers the button after taking it off the screen.
    EXPECT_EQ(stack->navBar()->leftBut(), left);
    EXPECT_TRUE(stack->navBar()->returnButton().isHidden());  // for good
}

TEST_F(NavigationBarTest, TheBarsOwnBackButtonGoesBackToo) {
    auto stack = ui::make<CustomNavigationController>(ui::make<Plain>());
    stack->pushAndDisplayViewController(ui::make<Other>());
    stack->navBar()->returnButton().sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(stack->controllers().size(), 1u);
    // On a stack of one it does nothing.
    stack->navBar()->returnButton().sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(NavigationBarTest, BarColourCoversTheBarAndItsArea) {
    auto stack = ui::make<CustomNavigationController>(ui::make<Plain>());
    // The bar and its area are separate views with a background each, so one call has to reach
    // both.
    stack->setNavigationBarColor(InitData::getSkinColor());
    EXPECT_EQ(stack->navBar()->backgroundColor(), InitData::getSkinColor());
    EXPECT_EQ(stack->navBarView()->backgroundColor(), InitData::getSkinColor());
}

}  // namespace
