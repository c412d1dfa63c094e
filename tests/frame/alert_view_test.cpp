/*
 * Tests the alert box on a real screen: its geometry, what a tap reports and what becomes of the
 * alert afterwards. The fixture puts a counting button on the screen first, so an alert added
 * later covers it, and hands the alerts a delegate that records the tapped indices. One test walks
 * a table of layouts, while the others tap and look at the record, the view tree and the lifetime
 * of the objects. An alert stays on the screen until a button is tapped or the test removes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/InitData.h"
#include "frame/CustomAlertView.h"
#include "support/ScreenFixture.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace {

using ui::Rect;

// Keeps the indices in order of arrival, so a test sees repeated or missing reports as well as the
// last one.
struct Answers : CustomAlertViewDelegate {
    std::vector<int> clicked;
    void customAlertViewbuttonClicked(int index) override { clicked.push_back(index); }
};

class AlertViewTest : public testsupport::ScreenFixture {
  protected:
    AlertViewTest() {
        screen = ui::make<ui::ViewController>();
        show(screen);
        beneath = ui::Button::custom(Rect(20, 20, 200, 200));
        beneath->addTarget(ui::ControlEvent::TouchUpInside, [this] { ++tapsBeneath; });
        screen->view()->addSubview(beneath);
    }

    // The delegate is set before the alert can be touched, and settling lets the layout finish, so
    // callers can compare frames at once.
    std::shared_ptr<CustomAlertView> showAlert(int direction, const std::optional<std::string>& message,
                                               const std::vector<std::string>& titles) {
        auto alert = ui::make<CustomAlertView>();
        alert->setDelegate(answers);
        alert->setDirection(direction, "提示", message, titles);
        screen->view()->addSubview(alert);
        settle();
        return alert;
    }

    // The buttons come in the order of the view tree, which the layout test relies on to match
    // them with the titles by index.
    std::vector<ui::Button*> buttons(CustomAlertView& alert) {
        std::vector<ui::Button*> out;
        ui::collectViews(*alert.box(), out);
        return out;
    }

    // The frames of the plain views (the rules) in the box, the title rule included.
    std::vector<Rect> rules(CustomAlertView& alert) {
        std::vector<Rect> out;
        // Labels and buttons are views too, so the exact class name is compared to leave only the
        // plain ones.
        for (const auto& sub : alert.box()->subviews())
            if (sub->className() == "View") out.push_back(sub->frame());
        return out;
    }

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Button> beneath;
    // The fixture's own reference; resetting it is how the last test makes the delegate disappear.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    int tapsBeneath = 0;
};

TEST_F(AlertViewTest, BoxAndButtonsAreLaidOutByDirectionAndMessage) {
    const double W = InitData::Width(), H = InitData::Height();
    const double width = W - 40;
    struct Case {
        const char* name;
        int direction;
        std::optional<std::string> message;
        std::vector<std::string> titles;
        float height;
        std::vector<Rect> buttons;
        std::vector<Rect> rules;
    };
    // A column is built from bands of 40: the title, the message if it is not empty, then one per
    // button, so two buttons give 120, or 160 with a message. An empty message counts as none. A
    // row is 140 high with or without a message, its buttons sharing the width at y 100.
    const Case cases[] = {
        {"column without message",
         1,
         std::nullopt,
         {"简历一", "简历二"},
         120,
         {Rect(8, 40, width - 16, 40), Rect(8, 80, width - 16, 40)},
         {Rect(8, 40, width - 16, 1), Rect(8, 80, width - 16, 1)}},
        {"column with message",
         1,
         "请选择",
         {"简历一", "简历二"},
         160,
         {Rect(8, 80, width - 16, 40), Rect(8, 120, width - 16, 40)},
         {Rect(8, 40, width - 16, 1), Rect(8, 80, width - 16, 1), Rect(8, 120, width - 16, 1)}},
        {"column with an empty message",
         1,
         "",
         {"好"},
         80,
         {Rect(8, 40, width - 16, 40)},
         {Rect(8, 40, width - 16, 1)}},
        {"row of two",
         0,
         "确定删除吗?",
         {"取消", "确定"},
         140,
         {Rect(0, 100, width / 2, 40), Rect(width / 2, 100, width / 2, 40)},
         {Rect(8, 40, width - 16, 1), Rect(8, 100, width - 16, 1), Rect(width / 2, 100, 1, 40)}},
        {"row of three",
         0,
         std::nullopt,
         {"拍照", "相册", "取消"},
         140,
         {Rect(0, 100, width / 3, 40), Rect(width / 3, 100, width / 3, 40),
          Rect(2 * width / 3, 100, width / 3, 40)},
         {Rect(8, 40, width - 16, 1), Rect(8, 100, width - 16, 1), Rect(width / 3, 100, 1, 40),
          Rect(2 * width / 3, 100, 1, 40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = showAlert(c.direction, c.message, c.titles);
        EXPECT_EQ(alert->frame(), Rect(0, 0, W, H));
        EXPECT_EQ(alert->height(), c.height);
        // The box keeps 20 points on either side and is centred vertically, so its top depends on
        // the height just checked.
        EXPECT_EQ(alert->box()->frame(), Rect(20, (H - c.height) / 2, width, c.height));
        const auto found = buttons(*alert);
        ASSERT_EQ(found.size(), c.buttons.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i]->frame(), c.buttons[i]) << i;
            // Tags count from 100, while the delegate is told the index from 0.
            EXPECT_EQ(found[i]->tag(), 100 + int(i));
            EXPECT_EQ(found[i]->currentTitle(), c.titles[i]);
        }
        // Compares order as well as frames: the title rule comes first, then the others from top
        // to bottom or left to right.
        EXPECT_EQ(rules(*alert), c.rules);
        // Removes the alert, or the following cases would stack theirs on top of it.
        InitData::distory(alert);
    }
}

TEST_F(AlertViewTest, ATapTellsTheIndexAndTakesTheAlertAway) {
    // Only a weak pointer is kept, so the view tree is left as the alert's holder. It expires
    // after the tap only if nothing else still owns the alert.
    std::weak_ptr<CustomAlertView> weak = showAlert(0, "确定删除吗?", {"取消", "确定"});
    ASSERT_TRUE(tap("确定"));
    EXPECT_EQ(answers->clicked, std::vector<int>{1});
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(shows("确定删除吗?"));

    showAlert(1, std::nullopt, {"简历一", "简历二", "取消"});
    ASSERT_TRUE(tap("简历一"));
    // The record is not cleared between the two alerts, so the 1 of the first precedes the new 0.
    EXPECT_EQ(answers->clicked, (std::vector<int>{1, 0}));
}

TEST_F(AlertViewTest, TheDimmedLayerTakesEveryTouch) {
    // Without the alert the button beneath takes the tap.
    ASSERT_TRUE(tap(beneath.get()));
    EXPECT_EQ(tapsBeneath, 1);
    auto alert = showAlert(0, "确定删除吗?", {"取消", "确定"});
    // The button lies under the dimmed layer: the fixture refuses a covered tap, and a touch there
    // lands on the alert itself.
    EXPECT_EQ(alert->hitTest(alert->convertPointFrom(beneath->center(), screen->view().get())), alert.get());
    // A raw touch in window coordinates gets past the fixture's refusal, so the view tree itself
    // decides who receives it.
    device->tap(screen->view()->convertPoint(beneath->center(), nullptr));
    settle();
    EXPECT_EQ(tapsBeneath, 1);
    EXPECT_TRUE(answers->clicked.empty());
    // A touch on the dimmed layer does not dismiss the alert either.
    EXPECT_EQ(alert->superview(), screen->view().get());
}

TEST_F(AlertViewTest, AGoneDelegateIsNotTold) {
    auto alert = showAlert(0, std::nullopt, {"好"});
    // Happens while the alert is still up. The tap must then find no delegate and still take the
    // alert off the screen.
    answers.reset();
    ASSERT_TRUE(tap("好"));
    EXPECT_EQ(alert->superview(), nullptr);
}

}  // namespace
