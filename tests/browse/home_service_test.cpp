// The home tab against the stand-in service, started in-process on a new store: the seeded ads,
// video resumes and companies of the default site, and a video place opening that resume.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "frame/Carousel.h"
#include "frame/Preview1ViewController.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class HomeServiceTest : public hometest::HomeFixture {
  protected:
    HomeServiceTest()
        : standIn_(std::make_unique<testsupport::StandIn>(
              fs::path(), testsupport::StandInOptions{.clock = std::nullopt})) {}
    ~HomeServiceTest() override {
        if (window) window->setRootViewController(nullptr);
        settle();
        standIn_.reset();
    }

    std::vector<std::string> column(const std::string& sql) const { return standIn_->column(sql); }

    std::unique_ptr<testsupport::StandIn> standIn_;
};

TEST_F(HomeServiceTest, ShowsTheSeededHomePageAndOpensAVideosResume) {
    openHome();
    ASSERT_EQ(alertMessage(), "");
    ASSERT_TRUE(InitData::getSubsite());
    EXPECT_EQ(InitData::getSubsite()->s_id, 4);
    ASSERT_TRUE(home->sourceDict());

    // The ads of site 4, in their order, in the carousel and in the banner.
    const auto seededAds =
        column("SELECT img_path FROM ad WHERE subsite_id = 4 AND kind = 'carousel' ORDER BY ord, id");
    ASSERT_GE(seededAds.size(), 2u);
    const auto& shownAds = homeviews::carousel(*home)->imageUrlArray();
    ASSERT_TRUE(shownAds);
    ASSERT_EQ(shownAds->size(), seededAds.size());
    for (size_t i = 0; i < seededAds.size(); ++i) EXPECT_TRUE(shownAds->at(i).ends_with(seededAds[i])) << i;
    ASSERT_TRUE(homeviews::banner(*home));
    EXPECT_EQ(homeviews::banner(*home)->imageNameArr(), *shownAds);

    // The three newest video resumes of site 4 and two of its companies.
    const auto videos = column(
        "SELECT fullname FROM resume WHERE display = 1 AND video <> '' AND subsite_id = 4 "
        "ORDER BY refreshtime DESC, id DESC LIMIT 3");
    ASSERT_EQ(videos.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ui::Button* p = place(1000 + i);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isEnabled());
        EXPECT_TRUE(caption(p).starts_with(videos[size_t(i)])) << caption(p);
    }
    const auto names = column("SELECT companyname FROM company WHERE district = 4");
    const std::set<std::string> companies(names.begin(), names.end());
    for (int tag : {2000, 2001}) {
        ui::Button* p = place(tag);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isEnabled());
        EXPECT_TRUE(companies.count(caption(p))) << caption(p);
    }

    // The first video opens the preview of its resume.
    const std::string id = home->sourceDict()->video_list[0].ID;
    ASSERT_TRUE(tap(place(1000)));
    auto* preview = dynamic_cast<Preview1ViewController*>(stack->topViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(std::to_string(preview->pid()), id);
    EXPECT_TRUE(shows("  求职意向", preview->view().get()));  // its resume is drawn
    EXPECT_TRUE(tabBar->isTabBarHidden());
}

}  // namespace
