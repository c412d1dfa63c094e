/*
 * Checks a tab bar controller with four child controllers that write their appearance and touch
 * messages into one shared log. The Chooser delegate writes into the same log, so a single
 * comparison covers the order of delegate calls and child messages together. Taps go through the
 * delegate, while selection in code skips it. The fixture empties the log after setup, and take()
 * empties it again after each step, so every comparison sees only what the last action caused. A
 * separate test changes the selection again from inside an appearance message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/AppHarness.h"
#include "support/ControllerHarness.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

using testsupport::EventLog;
using testsupport::recording;
using testsupport::RecordingController;
using ui::Color;
using ui::Point;
using ui::Rect;

// Builds an image of one colour. Each pixel is a 32-bit word and the rows have no padding, so a
// row takes w * 4 bytes: 24 by 24 gives 576 words and 96 bytes a row.
gfx::Image solid(int w, int h, uint32_t argb) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), argb);
    return gfx::Image::fromPixels(w, h, w * 4, reinterpret_cast<const uint8_t*>(px.data()), 1);
}

// A delegate that writes what it is asked into the log and refuses the tabs it is told to.
struct Chooser : ui::TabBarControllerDelegate {
    // Has to be set before the first tab is tapped, since both methods write through it without a
    // check.
    std::shared_ptr<EventLog> log;
    std::vector<std::string> refused;
    bool shouldSelectViewController(ui::TabBarController&, ui::ViewController& c) override {
        // The cast is unchecked, so every tab handed to this delegate must be a
        // RecordingController.
        const auto& name = static_cast<RecordingController&>(c).name();
        // Written before the answer is worked out, so a refused tap leaves its question in the log
        // too.
        log->push_back("should " + name);
        return std::find(refused.begin(), refused.end(), name) == refused.end();
    }
    void didSelectViewController(ui::TabBarController& tabs, ui::ViewController& c) override {
        // The index is read during the call, which shows that the selection has already changed
        // when the delegate hears of it.
        log->push_back("did " + static_cast<RecordingController&>(c).name() + " at " +
                       std::to_string(tabs.selectedIndex()));
    }
};

class TabBarTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<ui::TabBarController> tabs = ui::make<ui::TabBarController>();
    // Keeps the concrete type, since tests need appearance(), which the list given to the tab
    // controller can't offer through its base pointers.
    std::vector<std::shared_ptr<RecordingController>> roots;
    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();

    void SetUp() override {
        // Two names for each tab: the first appears in log entries, the second is the text on the
        // bar by which tests find and tap it.
        const char* names[] = {"home", "jobs", "spare", "mine"};
        const char* titles[] = {"首页", "职位", "闲余", "我的"};
        std::vector<ui::ViewControllerPtr> list;
        for (int i = 0; i < 4; ++i) {
            auto c = recording(names[i], log);
            c->tabBarItem().setTitle(titles[i]);
            c->tabBarItem().setTitleColor(Color::lightGray(), ui::StateNormal);
            c->tabBarItem().setTitleColor(Color::red(), ui::StateSelected);
            roots.push_back(c);
            list.push_back(c);
        }
        tabs->setViewControllers(list);
        chooser->log = log;
        tabs->setDelegate(chooser);
        app.window()->setRootViewController(tabs);
        app.settle();
        // Drops the messages from the first appearance of the home tab.
        log->clear();
    }
    EventLog take() {
        EventLog out = std::move(*log);
        // A moved-from container holds an unspecified value, so it is cleared explicitly. The log
        // object itself stays the same one that the delegate and the tabs write to.
        log->clear();
        return out;
    }
    Color titleColour(const std::string& title) {
        // The cast gives null both for a missing text and for a view that isn't a label; either
        // way a default colour comes back.
        auto* label = dynamic_cast<ui::Label*>(app.findText(title));
        return label ? label->textColor() : Color();
    }
};

TEST_F(TabBarTest, TappingATabAsksTheDelegateAndSwitchesTheShownChild) {
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(roots[0]->appearance(), ui::Appearance::Appeared);
    // The loaded check comes first, so view() isn't called on a child whose view doesn't exist
    // yet.
    EXPECT_FALSE(roots[1]->isViewLoaded() && roots[1]->view()->window());

    ASSERT_TRUE(app.tap("职位"));
    // Both children hear "will" before either hears "did", and the delegate is told last, when the
    // switch is complete.
    EXPECT_EQ(take(), (EventLog{"should jobs", "home.viewWillDisappear", "jobs.viewWillAppear",
                                "home.viewDidDisappear", "jobs.viewDidAppear", "did jobs at 1"}));
    EXPECT_EQ(tabs->selectedViewController(), roots[1].get());
    EXPECT_EQ(roots[1]->view()->frame(), app.window()->bounds());  // content fills the screen
    EXPECT_EQ(titleColour("职位"), Color::red());
    EXPECT_EQ(titleColour("首页"), Color::lightGray());

    // Refused: nothing changes.
    chooser->refused = {"mine"};
    ASSERT_TRUE(app.tap("我的"));
    EXPECT_EQ(take(), EventLog{"should mine"});
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(titleColour("我的"), Color::lightGray());

    // The selected tab again: the delegate hears of it, the child is not told anything.
    ASSERT_TRUE(app.tap("职位"));
    EXPECT_EQ(take(), (EventLog{"should jobs", "did jobs at 1"}));

    // In code: no delegate, but the children are told.
    tabs->setSelectedIndex(2);
    EXPECT_EQ(take(), (EventLog{"jobs.viewWillDisappear", "spare.viewWillAppear", "jobs.viewDidDisappear",
                                "spare.viewDidAppear"}));
    // Valid indexes run from 0 to 3; one outside them is ignored and tab 2 stays selected.
    tabs->setSelectedIndex(9);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(roots[2]->tabBarController(), tabs.get());
}

// Chooses another tab the first time it is told it goes (or comes).
class ChoosingTab : public RecordingController {
  public:
    ChoosingTab(std::string name, std::shared_ptr<EventLog> log)
        : RecordingController(std::move(name), std::move(log)) {}
    void viewWillDisappear(bool animated) override {
        RecordingController::viewWillDisappear(animated);
        // The callback is taken out of the member before it runs. It changes the selection, which
        // can send this tab further messages, and an emptied member keeps them from choosing
        // again. The base call comes first so that the log shows this message ahead of those it
        // causes.
        if (auto choose = std::exchange(onLeave, nullptr)) choose();
    }
    void viewWillAppear(bool animated) override {
        RecordingController::viewWillAppear(animated);
        if (auto choose = std::exchange(onCome, nullptr)) choose();
    }
    // Empty by default, in which case the tab only records.
    std::function<void()> onLeave, onCome;
};

TEST(TabBarChoiceTest, ATabChosenWhileTheTabsChangeStands) {
    // The old tab, as it is told it goes, or the new one, as it is told it comes, chooses another
    // tab: that tab shows, alone, and the one passed over is not shown (nor told it appears).
    struct Case {
        // The hook to use, on the new tab if onCome is set and otherwise on the old one, and the
        // exact log expected.
        const char* what;
        bool onCome;
        EventLog told;
    };
    // Tab 1 is asked for and the hook picks tab 3. In the first case jobs is passed over before it
    // hears anything. In the second it has already been told it will appear, so it must also get
    // both disappear messages, and home's last message comes after the inner change has finished.
    const std::vector<Case> cases = {
        {"as the old one goes",
         false,
         {"home.viewWillDisappear", "mine.viewWillAppear", "mine.viewDidAppear", "home.viewDidDisappear"}},
        {"as the new one comes",
         true,
         {"home.viewWillDisappear", "jobs.viewWillAppear", "jobs.viewWillDisappear", "mine.viewWillAppear",
          "jobs.viewDidDisappear", "mine.viewDidAppear", "home.viewDidDisappear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is built anew for each case, so no selection or message carries over.
        testsupport::AppHarness app;
        auto log = std::make_shared<EventLog>();
        auto tabs = ui::make<ui::TabBarController>();
        std::vector<std::shared_ptr<ChoosingTab>> roots;
        for (const char* name : {"home", "jobs", "spare", "mine"})
            roots.push_back(ui::make<ChoosingTab>(name, log));
        tabs->setViewControllers({roots.begin(), roots.end()});
        app.window()->setRootViewController(tabs);
        app.settle();
        (c.onCome ? roots[1]->onCome : roots[0]->onLeave) = [&] { tabs->setSelectedIndex(3); };
        log->clear();
        // The hook calls back into the controller while this call is still running, so both
        // changes are over when it returns.
        tabs->setSelectedIndex(1);
        EXPECT_EQ(*log, c.told);
        EXPECT_EQ(tabs->selectedIndex(), 3);
        std::vector<ui::View*> shown;
        // Everything in the controller's view except the bar counts as content; exactly one such
        // view, the chosen tab's, may be left.
        for (const auto& v : tabs->view()->subviews())
            if (v.get() != &tabs->tabBar()) shown.push_back(v.get());
        EXPECT_EQ(shown, std::vector<ui::View*>{roots[3]->view().get()});
        EXPECT_EQ(roots[3]->appearance(), ui::Appearance::Appeared);
        // Index 2 was never chosen at all: Disappeared is also the state of a tab that hasn't been
        // shown.
        for (int i : {0, 1, 2}) EXPECT_EQ(roots[size_t(i)]->appearance(), ui::Appearance::Disappeared) << i;
    }
}

TEST_F(TabBarTest, HidingTheBarResizesNothingAndLetsTouchesThroughToTheContent) {
    const Rect content = roots[0]->view()->frame();
    const Rect bar = tabs->tabBar().frame();
    EXPECT_EQ(bar.maxY(), content.maxY());  // drawn over the bottom of the content
    const Point onBar(bar.midX(), bar.midY());

    tabs->setTabBarHidden(true);
    app.settle();
    EXPECT_EQ(roots[0]->view()->frame(), content);
    EXPECT_EQ(tabs->tabBar().frame(), bar);
    EXPECT_EQ(app.findText("职位"), nullptr);
    // The spot where the bar was now belongs to the content, so the home tab gets the touch and
    // the selection stays.
    app.tapAt(onBar);
    EXPECT_EQ(take(), (EventLog{"home.touchesBegan", "home.touchesEnded"}));

    tabs->setTabBarHidden(false);
    // Four equal tabs: the second spans 2/8 to 4/8 of the width, so 3/8 is its middle.
    app.tapAt(Point(bar.width() * 3 / 8, onBar.y));  // the second tab
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST_F(TabBarTest, ItemImagesAreDrawnInTheirOwnColours) {
    const Color orange = Color::rgb(255, 128, 0);
    const Color green = Color::rgb(0, 160, 0);
    auto& item = roots[3]->tabBarItem();
    // The same values as the colours above, written as alpha, red, green, blue: 80 is 128 and A0
    // is 160 in hexadecimal.
    item.setImage(solid(24, 24, 0xFFFF8000));
    item.setSelectedImage(solid(24, 24, 0xFF00A000));
    auto* button = tabs->tabBar().itemButton(3);
    ASSERT_NE(button, nullptr);
    app.settle();
    // Relies on the image being the first subview of the tab's button.
    auto* image = button->subviews().front().get();
    const Point centre = image->convertPoint(image->bounds().center(), nullptr);

    EXPECT_TRUE(app.host().pixel(centre).near(orange, 0.05));
    tabs->setSelectedIndex(3);
    EXPECT_TRUE(app.host().pixel(centre).near(green, 0.05));

    // A background image covers the bar.
    tabs->tabBar().setBackgroundImage(solid(8, 8, 0xFF0000FF));
    const Rect bar = tabs->tabBar().frame();
    // Two points in from the lower left corner, away from the icons and titles, so only the
    // background is sampled.
    EXPECT_TRUE(app.host().pixel(Point(bar.x() + 2, bar.maxY() - 2)).near(Color::blue(), 0.05));
}

}  // namespace
