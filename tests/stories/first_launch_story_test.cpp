// Story 1: the first launch. The guide pages, then the tab bar; the home tab shows the branch site's
// ads, video resumes and companies; another branch site chosen from the home bar changes what the home
// tab and the Jobs tab show.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "base/Settings.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/HomeViews.h"
#include "browse/JobsListViews.h"
#include "browse/RootViewController.h"
#include "browse/SubsiteViewController.h"
#include "frame/Carousel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace stories {
namespace {

class FirstLaunchStory : public jobslist::Reading<StoryFixture> {
  protected:
    RootViewController* home() const {
        return dynamic_cast<RootViewController*>(stackOfTab(Home)->topViewController());
    }
    FindResumeViewController* jobs() const {
        return dynamic_cast<FindResumeViewController*>(stackOfTab(Jobs)->topViewController());
    }
    // A finger swipes the guide one page on.
    void swipeToTheNextPage(const ui::ScrollView& pages) {
        const ui::Rect f = pages.convertRect(pages.bounds(), nullptr);
        const ui::Point middle(f.x() + f.width() / 2, f.y() + f.height() / 2);
        device->drag({middle.x + 120, middle.y}, {middle.x - 120, middle.y});
        advance(1);
    }
    // The caption of a home place: its label that is not the button's title.
    static std::string caption(ui::View* place) {
        auto* button = dynamic_cast<ui::Button*>(place);
        std::vector<ui::Label*> labels;
        if (button) ui::collectViews(*button, labels);
        for (ui::Label* label : labels)
            if (label != &button->titleLabel()) return label->text();
        return "(none)";
    }
    // What the home tab should show for a site, from the service's store.
    struct SiteHome {
        std::vector<std::string> ads;
        std::vector<std::string> videos;
        std::set<std::string> companies;
    };
    SiteHome storedHomeOf(int site) const {
        const std::string id = std::to_string(site);
        const auto names = column("SELECT companyname FROM company WHERE district = " + id);
        return {column("SELECT img_path FROM ad WHERE subsite_id = " + id +
                       " AND kind = 'carousel' ORDER BY ord, id"),
                column("SELECT fullname FROM resume WHERE display = 1 AND video <> '' AND subsite_id = " +
                       id + " ORDER BY refreshtime DESC, id DESC LIMIT 3"),
                {names.begin(), names.end()}};
    }
    // The home tab shows the site's ads in order, its three newest video resumes and two of its
    // companies.
    void expectHomeShows(const SiteHome& site) {
        RootViewController* shown = home();
        ASSERT_NE(shown, nullptr);
        ASSERT_GE(site.ads.size(), 2u);
        const auto& ads = homeviews::carousel(*shown)->imageUrlArray();
        ASSERT_TRUE(ads);
        ASSERT_EQ(ads->size(), site.ads.size());
        for (size_t i = 0; i < ads->size(); ++i) EXPECT_TRUE(ads->at(i).ends_with(site.ads[i])) << ads->at(i);
        ASSERT_EQ(site.videos.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const std::string shownCaption = caption(tagged(1000 + i, homeviews::page(*shown)));
            EXPECT_TRUE(shownCaption.starts_with(site.videos[size_t(i)])) << shownCaption;
        }
        for (int tag : {2000, 2001}) {
            const std::string shownCaption = caption(tagged(tag, homeviews::page(*shown)));
            EXPECT_TRUE(site.companies.count(shownCaption)) << shownCaption;
        }
    }
    // The jobs tab shows the first page of the site's jobs, newest first, the first one by its name.
    void expectJobsTabShowsJobsOf(int site) {
        FindResumeViewController* list = jobs();
        ASSERT_NE(list, nullptr);
        const auto ofSite =
            column("SELECT id FROM job WHERE deleted = 0 AND subsite_id = " + std::to_string(site));
        const std::set<std::string> ids(ofSite.begin(), ofSite.end());
        ASSERT_EQ(jobslist::rowCount(*list), 10u);
        for (const int job : openedJobs(*list)) EXPECT_TRUE(ids.count(std::to_string(job))) << job;
        const std::string first = openedJobName(*list, 0);
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(screenShows(first)) << dump();
    }
};

TEST_F(FirstLaunchStory, GuidePagesTheHomeTabOfTheBranchSiteAndAnotherSiteChosen) {
    // A phone that never ran the application.
    ASSERT_FALSE(base::settings().contains("welcome"));
    launchApp();

    // The guide: three pages, the tab bar not yet there.
    EXPECT_EQ(tabs(), nullptr);
    ui::ScrollView* pages = testsupport::findIn<ui::ScrollView>(app->welcome()->view().get());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->contentSize().width, 3 * pages->frame().width());
    swipeToTheNextPage(*pages);
    swipeToTheNextPage(*pages);
    EXPECT_EQ(pages->contentOffset().x, 2 * pages->frame().width());
    // The enter area on the last page leads to the tab bar.
    ASSERT_TRUE(tap(pages->subviews().back().get()));
    advance(0.5);
    ASSERT_NE(tabs(), nullptr);
    for (const char* title : {"首页", "职位", "闲余", "我的"}) EXPECT_TRUE(shows(title)) << title;
    EXPECT_EQ(tabs()->selectedIndex(), int(Home));
    EXPECT_EQ(alertMessage(), "");

    // The home tab: the default branch site, with its ads, video resumes and companies.
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(homeviews::siteButton()->currentTitle(), "北京");
    expectHomeShows(storedHomeOf(4));
    // The jobs tab holds the same site's jobs.
    chooseTab(Jobs);
    expectJobsTabShowsJobsOf(4);
    chooseTab(Home);

    // The site button of the home bar opens the branch sites; the person takes 上海.
    ASSERT_TRUE(tap(homeviews::siteButton()));
    advance(0.5);
    ASSERT_NE(screenAs<SubsiteViewController>(), nullptr) << screenName();
    EXPECT_EQ(barTitle(), "选择分站");
    ASSERT_TRUE(tapOnScreen("上海"));

    // Back home: the bar names the new site and the page is that site's.
    ASSERT_NE(screenAs<RootViewController>(), nullptr) << screenName();
    EXPECT_EQ(homeviews::siteButton()->currentTitle(), "上海");  // site 5
    expectHomeShows(storedHomeOf(5));

    // The jobs tab, chosen, loads the new site's jobs.
    chooseTab(Jobs);
    expectJobsTabShowsJobsOf(5);
    EXPECT_EQ(alertMessage(), "");

    // The next launch opens on the tab bar at once, on the site chosen.
    relaunchApp();
    ASSERT_NE(tabs(), nullptr);
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(homeviews::siteButton()->currentTitle(), "上海");
    expectHomeShows(storedHomeOf(5));
}

}  // namespace
}  // namespace stories
