// The four-tab root: its tabs, and what choosing a tab tells the two list tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "browse/FindResumeViewController.h"
#include "browse/LeisureSkillViewController.h"

namespace {

using apptest::AppFixture;

// Starts every test from a launched application with the tab root showing.
class TabRootTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Stored after the base set-up and before the launch, so that the value is already there
        // when the application starts.
        base::settings().set("welcome", "2");
        launchApp();
    }
};

TEST_F(TabRootTest, TabsInOrderWithTheirStacksAndItems) {
    ASSERT_NE(tabs(), nullptr);
    const std::vector<std::string> titles = {"首页", "职位", "闲余", "我的"};
    // Stops the test on a wrong count, because the loop below indexes four controllers.
    ASSERT_EQ(tabs()->viewControllers().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ui::TabBarItem& item = tabs()->viewControllers()[size_t(i)]->tabBarItem();
        EXPECT_EQ(item.title(), titles[size_t(i)]);
        EXPECT_FALSE(item.image().empty());
        EXPECT_FALSE(item.selectedImage().empty());
        EXPECT_NE(&item.image(), &item.selectedImage());
        EXPECT_EQ(item.titleColor(ui::StateSelected), ui::Color::rgb(255, 0, 0));
        EXPECT_EQ(item.titleColor(ui::StateNormal), ui::Color::lightGray());
        ASSERT_NE(stackOfTab(i), nullptr);
        // Each tab starts with its own stack holding a single root screen.
        EXPECT_EQ(stackOfTab(i)->controllers().size(), 1u);
    }
    EXPECT_NE(topOf<FindResumeViewController>(1), nullptr);
    EXPECT_EQ(topOf<FindResumeViewController>(1)->type(), FindResumeViewController::Jobs);
    EXPECT_NE(topOf<LeisureSkillViewController>(2), nullptr);
    // The tab bar holds its delegate weakly: the start-up screen.
    EXPECT_EQ(tabs()->delegate().get(), static_cast<ui::TabBarControllerDelegate*>(welcome()));
}

// Choosing a list tab must post that list's notification every time, even when the tab is already
// selected, and the list must answer by loading its first page again. The other two tabs post
// nothing.
TEST_F(TabRootTest, ChoosingAListTabTellsItEveryTime) {
    // Counts the job list requests since the start of the test, so the expected numbers below are
    // running totals.
    const auto jobPages = [this] {
        int n = 0;
        for (const auto& r : receivedSince(0)) n += r.mact == "jobs" ? 1 : 0;
        return n;
    };
    // The jobs tab's list loaded its first page once, when it was made.
    EXPECT_EQ(jobPages(), 1);
    // The name and the object pointer of each notification, in the order posted.
    std::vector<std::pair<std::string, const void*>> posted;
    std::vector<base::NotificationCenter::Token> tokens;
    for (const char* name : {"FindResumeViewController", "LeisureSkillViewController"}) {
        tokens.push_back(base::NotificationCenter::defaultCenter().add(
            name, nullptr,
            [&posted](const base::Notification& n) { posted.emplace_back(n.name, n.object); }));
    }
    struct Step {
        int tab;
        std::vector<std::string> posts;
    };
    // Tab 1 is chosen twice running to cover the tab that is already selected. Tabs 0 and 3 have
    // no list to tell.
    const std::vector<Step> steps = {
        {1, {"FindResumeViewController"}},
        {1, {"FindResumeViewController"}},
        {0, {}},
        {2, {"LeisureSkillViewController"}},
        {3, {}},
        {0, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        // Each step is judged only by its own notifications.
        posted.clear();
        ASSERT_TRUE(tap(tabs()->tabBar().itemButton(size_t(s.tab))));
        EXPECT_EQ(tabs()->selectedIndex(), s.tab);
        ASSERT_EQ(posted.size(), s.posts.size());
        for (size_t i = 0; i < posted.size(); ++i) {
            EXPECT_EQ(posted[i].first, s.posts[i]);
            ASSERT_NE(posted[i].second, nullptr);
            // The object is a pointer to an empty string, not null. It is read after the tap has
            // returned, so the string has to outlive the post.
            EXPECT_EQ(*static_cast<const std::string*>(posted[i].second), "");
        }
    }
    // Chosen twice: the first page again each time, and no second first load from a hook.
    EXPECT_EQ(jobPages(), 3);
    // Tab 2 was chosen once, so its list has one load fewer than the jobs list.
    int skillPages = 0;
    for (const auto& r : receivedSince(0)) skillPages += r.mact == "resumeskill" ? 1 : 0;
    EXPECT_EQ(skillPages, 2);  // made, then chosen
}

}  // namespace
