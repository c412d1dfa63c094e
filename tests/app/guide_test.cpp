// The guide pages: on the first launch under the start-up screen, and as a screen on a stack with its
// 5-second timeline and its splash-ad mode.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "account/AboutUsViewController.h"
#include "app/GuideViewController.h"
#include "base/Json.h"
#include "base/Settings.h"
#include "browse/FindResumeViewController.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "support/ScreenStub.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"

namespace {

using apptest::AppFixture;
using Service = testsupport::Reply;

// The enter area: the last view of the pages.
ui::Button* enterArea(const ui::ScrollView& pages) {
    return dynamic_cast<ui::Button*>(pages.subviews().back().get());
}

class WelcomeGuideTest : public AppFixture {
  protected:
    // A finger swipes the pages one page on.
    void swipeLeft(const ui::ScrollView& pages) {
        const ui::Rect f = pages.convertRect(pages.bounds(), nullptr);
        const ui::Point middle(f.x() + f.width() / 2, f.y() + f.height() / 2);
        device->drag({middle.x + 120, middle.y}, {middle.x - 120, middle.y});
        advance(1);
    }
};

TEST_F(WelcomeGuideTest, EnterAreaOnTheThirdPageLeadsToTheTabBar) {
    launchApp();
    ui::ScrollView* pages = testsupport::findIn<ui::ScrollView>(welcome()->view().get());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(pages->contentSize(), ui::Size(960, 568));
    ui::Button* enter = enterArea(*pages);
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->frame(), ui::Rect(680, 470, 240, 37.5));
    EXPECT_EQ(base::settings().getString("welcome"), "1");

    swipeLeft(*pages);
    EXPECT_EQ(pages->contentOffset().x, 320);
    swipeLeft(*pages);
    EXPECT_EQ(pages->contentOffset().x, 640);
    ASSERT_TRUE(tap(enter));
    advance(0.5);
    ASSERT_NE(tabs(), nullptr);
    EXPECT_EQ(base::settings().getString("welcome"), "YES");
    ASSERT_NE(topOf<FindResumeViewController>(1), nullptr);
    size_t jobPages = 0;
    for (const auto& r : receivedSince(0)) jobPages += r.mact == "jobs" ? 1 : 0;
    EXPECT_EQ(jobPages, 1u);  // the jobs tab's first load, once
    // The tab bar is built once: the tab stacks the welcome screen keeps are the ones shown.
    auto* shownJobs = dynamic_cast<ui::NavigationController*>(tabs()->viewControllers()[1].get());
    ASSERT_NE(shownJobs, nullptr);
    EXPECT_EQ(welcome()->stackOfTab(1), shownJobs->topViewController());
}

class GuideScreenTest : public apptest::AppFixture {
  protected:
    // The guide pages: the scroll view of the guide screen.
    static ui::ScrollView* pagesOf(GuideViewController& guide) {
        return testsupport::findIn<ui::ScrollView>(guide.view().get());
    }
    std::shared_ptr<GuideViewController> pushGuide() {
        newStack(ui::make<ScreenStub>("关于我们"));
        auto guide = ui::make<GuideViewController>();
        stack->pushAndDisplayViewController(guide);
        settle();
        return guide;
    }
};

TEST_F(GuideScreenTest, PagesTurnEveryFiveSecondsAndTheGuideEndsAfterTwentyFive) {
    struct Step {
        double at;
        double offset;
    };
    // Turning to the page already shown moves nothing: pages 2 and 3 show for two ticks each.
    const std::vector<Step> steps = {
        {4.9, 0}, {5, 320}, {10, 320}, {15, 640}, {20, 640},
    };
    for (const char* welcomeEntry : {"", "1"}) {
        SCOPED_TRACE(welcomeEntry);
        base::settings().remove("welcome");
        if (*welcomeEntry) base::settings().set("welcome", welcomeEntry);
        auto guide = pushGuide();
        EXPECT_EQ(pagesOf(*guide)->frame(), ui::Rect(0, 0, 320, InitData::Height()));
        double now = 0;
        for (const Step& s : steps) {
            advance(s.at - now);
            now = s.at;
            EXPECT_EQ(pagesOf(*guide)->contentOffset().x, s.offset) << "at " << s.at;
        }
        EXPECT_EQ(stack->topViewController(), guide.get());
        advance(5);
        const double ended = pagesOf(*guide)->contentOffset().x;
        if (*welcomeEntry) {
            // Still "1": the guide stays on its last page and the entry becomes "2".
            EXPECT_EQ(stack->topViewController(), guide.get());
            EXPECT_EQ(base::settings().getString("welcome"), "2");
            EXPECT_EQ(pagesOf(*guide)->contentOffset().x, 640);
        } else {
            EXPECT_EQ(stack->controllers().size(), 1u);
            EXPECT_FALSE(base::settings().contains("welcome"));
        }
        // The timer stopped: later ticks change nothing.
        advance(10);
        EXPECT_EQ(pagesOf(*guide)->contentOffset().x, ended);
        EXPECT_EQ(stack->topViewController() == guide.get(), *welcomeEntry != 0);
        EXPECT_EQ(base::settings().getString("welcome"),
                  *welcomeEntry ? std::optional<std::string>("2") : std::nullopt);
        TearDown();
        SetUp();
    }
}

TEST_F(GuideScreenTest, LeavingTheTopStopsTheTimer) {
    auto guide = pushGuide();
    std::weak_ptr<GuideViewController> weak = guide;
    guide.reset();
    advance(7);
    EXPECT_EQ(pagesOf(*weak.lock())->contentOffset().x, 320);

    // Covered: no tick while another screen is on top; back on top it lays its pages out anew.
    stack->pushAndDisplayViewController(ui::make<ScreenStub>());
    advance(20);
    EXPECT_EQ(pagesOf(*weak.lock())->contentOffset().x, 320);
    stack->dismissViewController();
    settle();
    EXPECT_EQ(pagesOf(*weak.lock())->contentOffset().x, 0);
    EXPECT_EQ(weak.lock()->view()->subviews().size(), 1u);
    // Ticking again.
    advance(5);
    EXPECT_EQ(pagesOf(*weak.lock())->contentOffset().x, 320);

    // Popped before its end: gone, and nothing ticks for it any more.
    stack->returnButtonClicked();
    settle();
    EXPECT_TRUE(weak.expired());
    advance(30);
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(GuideScreenTest, TimerWaitsWhileThePagesAreDragged) {
    auto guide = pushGuide();
    advance(4);
    ui::Point middle(160, 300);
    device->touchDown(middle);
    device->touchMove({middle.x - 15, middle.y});
    device->touchMove({middle.x - 40, middle.y});
    settle();
    ASSERT_TRUE(pagesOf(*guide)->isDragging());
    const double held = pagesOf(*guide)->contentOffset().x;
    advance(3);  // past the first tick
    EXPECT_EQ(pagesOf(*guide)->contentOffset().x, held);
    device->touchUp({middle.x - 40, middle.y});
    advance(1);
    // Released, the pages turn again (the first tick may turn to the page that shows).
    const double released = pagesOf(*guide)->contentOffset().x;
    advance(10);
    EXPECT_NE(pagesOf(*guide)->contentOffset().x, released);
}

TEST_F(GuideScreenTest, AboutScreenOpensTheGuideAtContentHeight) {
    service.on("about_us", "about", Service::status(1, base::Json{{"sitename", "Site"}}));
    newStack(ui::make<AboutUsViewController>());
    ASSERT_TRUE(tap("欢迎页"));
    auto* guide = dynamic_cast<GuideViewController*>(stack->topViewController());
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(pagesOf(*guide), nullptr);  // the guide pages, not the splash ad
    EXPECT_EQ(pagesOf(*guide)->frame().height(), InitData::Height());
    EXPECT_EQ(enterArea(*pagesOf(*guide))->frame(),
              ui::Rect(680, InitData::Height() * 940 / 1136, 240, InitData::Height() * 75 / 1136));
    // The enter area ends it at once.
    enterArea(*pagesOf(*guide))->sendActions(ui::ControlEvent::TouchUpInside);
    settle();
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(GuideScreenTest, SplashAdShowsTheSitesWelcomeAdForOneTick) {
    const std::string picture = gfx::Image::named("yindaoye1").jpegData(0.8);
    service.onGet("/ad.jpg", Service::raw(picture));
    struct Case {
        const char* what;
        std::optional<T_Subsite> site;
        Service reply;
        std::string sentSite;
        bool adShows;
        bool picture;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"an ad of the stored site", T_Subsite{.s_id = 7, .s_sitename = "东城"},
         Service::status(1, service.baseUrl() + "/ad.jpg"), "7", true, true, ""},
        {"no site stored", std::nullopt, Service::status(1, service.baseUrl() + "/ad.jpg"), "1", true, true,
         ""},
        {"a picture that cannot be fetched", std::nullopt,
         Service::status(1, service.baseUrl() + "/none.jpg"), "1", true, false, ""},
        {"no ad", std::nullopt, Service::status(0, nullptr, "暂无广告"), "1", false, false, "暂无广告"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base::settings().remove("welcome");
        base::settings().remove("subsite_id");
        if (c.site) InitData::setSubsite(*c.site);
        service.on("ad", "welcome", c.reply);
        auto guide = pushGuide();
        const size_t from = mark();
        guide->settype(1);
        settle();
        const auto sent = receivedSince(from);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front().field("subsite_id"), c.sentSite);
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        auto* ad = guide->view()->subviews().empty()
                       ? nullptr
                       : dynamic_cast<ui::ImageView*>(guide->view()->subviews().back().get());
        EXPECT_EQ(ad != nullptr, c.adShows);
        if (ad) {
            EXPECT_EQ(ad->frame(), ui::Rect(0, 0, 320, InitData::Height()));
            EXPECT_EQ(!ad->image().empty(), c.picture);
            EXPECT_FALSE(base::settings().contains("welcome"));
            advance(1);
        }
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) answerAlert("确定");
        // One tick (or no ad) ends it: the entry becomes "2" and the screen stays.
        EXPECT_EQ(base::settings().getString("welcome"), "2");
        EXPECT_EQ(stack->topViewController(), guide.get());
        // No further tick: later, all stays as it is.
        advance(10);
        EXPECT_EQ(base::settings().getString("welcome"), "2");
        EXPECT_EQ(stack->topViewController(), guide.get());
        TearDown();
        SetUp();
    }
}

}  // namespace
