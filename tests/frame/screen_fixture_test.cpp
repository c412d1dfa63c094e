// The screen fixture's own promises: launching an application delegate, the top screen of a tab,
// finding within a subtree, the pickers' helpers and the marks in what the service received.
#include <gtest/gtest.h>

#include "net/Form.h"
#include "net/Reply.h"
#include "net/Request.h"
#include "support/ScreenFixture.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Slider.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

using testsupport::ScreenFixture;

namespace {

// A screen told apart by its text. The label is added in viewDidLoad, so the name can be found
// only once the view has loaded.
class NamedScreen : public ui::ViewController {
  public:
    explicit NamedScreen(std::string name) : name_(std::move(name)) {}
    void viewDidLoad() override { view()->addSubview(ui::makeLabel(ui::Rect(20, 100, 280, 30), name_)); }

  private:
    std::string name_;
};

// Start-up as the application does it: a window whose root is a tab bar of stacks.
class SampleDelegate : public ui::ApplicationDelegate {
  public:
    // Keeps the window in a member rather than a local, because the test reaches the tab bar
    // through delegate->window after the launch.
    bool didFinishLaunching(ui::Application&, const ui::StringMap&) override {
        window = ui::make<ui::Window>();
        auto tabs = ui::make<ui::TabBarController>();
        tabs->setViewControllers({ui::make<ui::NavigationController>(ui::make<NamedScreen>("首页")),
                                  ui::make<ui::NavigationController>(ui::make<NamedScreen>("职位"))});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
};

class ScreenFixtureTest : public ScreenFixture {};

TEST_F(ScreenFixtureTest, LaunchesADelegateAndFindsTheTopScreenOfEachTab) {
    auto delegate = std::make_shared<SampleDelegate>();
    launch(delegate);
    ASSERT_NE(topScreenOfTab(1), nullptr);
    // Index 1 is the second stack built at launch, the same one that topScreenOfTab(1) reads. The
    // pointer only borrows it.
    auto* jobs = dynamic_cast<ui::NavigationController*>(
        dynamic_cast<ui::TabBarController*>(delegate->window->rootViewController())
            ->viewControllers()[1]
            .get());
    auto detail = ui::make<NamedScreen>("职位详情");
    jobs->pushViewController(detail, false);
    settle();
    // The push changes the top screen of tab 1 from its root to the detail. Index 2 is one past
    // the two tabs and must give null.
    EXPECT_EQ(topScreenOfTab(1), detail.get());
    EXPECT_NE(topScreenOfTab(0), nullptr);
    EXPECT_EQ(topScreenOfTab(2), nullptr);
}

TEST_F(ScreenFixtureTest, FindsWithinASubtreeAndTellsTypedTextFromPlaceholders) {
    auto screen = show(ui::make<NamedScreen>("标题"));
    // Both boxes hold the same text, so only a search limited to one of them can say which label
    // it found; the superview proves it.
    auto left = ui::makeBox(ui::Rect(0, 200, 160, 100), {});
    auto right = ui::makeBox(ui::Rect(160, 200, 160, 100), {});
    left->addSubview(ui::makeLabel(ui::Rect(0, 0, 100, 20), "相同"));
    right->addSubview(ui::makeLabel(ui::Rect(0, 0, 100, 20), "相同"));
    auto typed = ui::makeTextField(ui::Rect(0, 40, 150, 30), "请输入关键字");
    right->addSubview(typed);
    screen->view()->addSubview(left);
    screen->view()->addSubview(right);

    EXPECT_EQ(text("相同", left.get())->superview(), left.get());
    EXPECT_EQ(text("相同", right.get())->superview(), right.get());
    EXPECT_EQ(field("请输入关键字"), typed.get());
    // type() names no target, so the tap has to come first to choose the field.
    tap(typed.get());
    type("会计");
    EXPECT_EQ(field("会计"), typed.get());
    EXPECT_EQ(field("请输入关键字"), typed.get());  // still found by its placeholder
    // Two labels on the screen carry this text, but neither lies inside the text field.
    EXPECT_FALSE(shows("相同", typed.get()));
}

TEST_F(ScreenFixtureTest, PickerHelpersSendTheValueChangedAction) {
    auto screen = show(ui::make<NamedScreen>("日期"));
    auto picker = ui::make<ui::DatePicker>(ui::Rect(0, 300, 320, 216));
    auto slider = ui::make<ui::Slider>(ui::Rect(20, 250, 280, 30));
    screen->view()->addSubview(picker);
    screen->view()->addSubview(slider);
    // One counter serves both controls: one action from each makes 2. Helpers that only set the
    // values would pass the value checks and leave this at 0.
    int changes = 0;
    picker->addTarget(ui::ControlEvent::ValueChanged, [&] { ++changes; });
    slider->addTarget(ui::ControlEvent::ValueChanged, [&] { ++changes; });
    chooseDate(*picker, {1990, 5, 17});
    moveSlider(*slider, 0.75);
    EXPECT_EQ(picker->day(), (ui::DatePicker::Day{1990, 5, 17}));
    EXPECT_DOUBLE_EQ(slider->value(), 0.75);
    EXPECT_EQ(changes, 2);
}

class PingRequest : public Request {
  public:
    // Drops the reply, since the test looks only at what the service received.
    void ping(int n) const { (void)post(Form("ping").add("n", n)); }
};

TEST_F(ScreenFixtureTest, ReceivedSinceAMarkGivesOnlyWhatCameAfterIt) {
    PingRequest().ping(1);
    // Taken between the first and second request, so 1 lies before the mark, and 2 and 3 come
    // after it in sending order.
    const size_t start = mark();
    PingRequest().ping(2);
    PingRequest().ping(3);
    const auto sent = receivedSince(start);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].field("n"), "2");
    EXPECT_EQ(sent[1].field("n"), "3");
    // A mark taken now has nothing after it, so the list is empty although three requests were
    // sent.
    EXPECT_TRUE(receivedSince(mark()).empty());
}

}  // namespace
