// Story 6: the "更多" menu of the home bar. A shake finds the jobs near the phone's (simulated)
// position; the cache row shows the size of what is kept and empties it; feedback reaches the
// service's store; "关于我们" shows the service's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/AboutUsViewController.h"
#include "account/FeekbackViewController.h"
#include "account/MoreCenterViewController.h"
#include "base/Paths.h"
#include "browse/JobDetailViewController.h"
#include "browse/JobListViewController.h"
#include "browse/RootViewController.h"
#include "browse/ShakeViewController.h"
#include "frame/CollectionTableViewCell.h"
#include "kits/LocationSimulator.h"
#include "support/Drawn.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

namespace stories {
namespace {

// 徐汇区, 上海.
constexpr kits::Coordinate kPhoneAt{31.188523, 121.436525};

// Metres between two places on the earth.
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    const double rad = std::numbers::pi / 180;
    const double dLat = (lat2 - lat1) * rad, dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 6371000.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

class MoreMenuStory : public StoryFixture {
  protected:
    // The "更多" button of the home bar.
    void openTheMoreMenu() {
        ASSERT_TRUE(tap(text("更多", stackOfTab(Home)->navBar().get())));
        advance(0.5);
        ASSERT_NE(screenAs<MoreCenterViewController>(), nullptr) << screenName();
        EXPECT_EQ(barTitle(), "更多");
    }
    // The size at the right of the "清除缓存" row.
    std::string cacheSize() {
        const auto* size = testsupport::findValueBesideIn("清除缓存", screen()->view().get());
        return size ? size->text() : "(no size shown)";
    }
};

TEST_F(MoreMenuStory, ShakeCacheFeedbackAndAbout) {
    launchPastTheGuide();
    ASSERT_NE(screenAs<RootViewController>(), nullptr) << screenName();
    openTheMoreMenu();
    for (const char* row : {"摇一摇", "推送设置", "清除缓存", "用户反馈", "关于我们"})
        EXPECT_TRUE(screenShows(row)) << row;

    // ---- The shake, at a place in 上海.
    ASSERT_TRUE(kits::LocationSimulator::shared().setPosition(kPhoneAt));
    ASSERT_TRUE(tapOnScreen("摇一摇"));
    ASSERT_NE(screenAs<ShakeViewController>(), nullptr) << screenName();
    EXPECT_EQ(testsupport::drawn::barTitle(), "摇一摇");  // the row's text: the screen has no title
    device->shake();
    advance(1);  // the logo's halves part and meet, the position comes
    EXPECT_EQ(alertMessage(), "");
    auto* near = screenAs<JobListViewController>();
    ASSERT_NE(near, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "列表");
    auto* found = one<ui::TableView>(near->view().get());
    ASSERT_NE(found, nullptr);
    ASSERT_GT(found->numberOfRows(0), 0);
    // Each job found lies within 10 km of the phone, in 上海: a row opens its job's company page.
    for (int at = 0; at < found->numberOfRows(0); ++at) {
        auto* cell = dynamic_cast<CollectionTableViewCell*>(rowCell(*found, at));
        ASSERT_NE(cell, nullptr);
        const std::string name = cell->title()->text();
        if (at == 0) EXPECT_TRUE(screenShows(name));
        ASSERT_TRUE(tap(cell));
        advance(0.5);
        auto* page = screenAs<JobDetailViewController>();
        ASSERT_NE(page, nullptr) << screenName();
        const std::string id = std::to_string(page->jid());
        goBack();
        ASSERT_EQ(screenAs<JobListViewController>(), near) << screenName();
        const auto place =
            column("SELECT map_y || ',' || map_x || ',' || subsite_id FROM job WHERE id = " + id);
        ASSERT_EQ(place.size(), 1u) << id;
        double lat = 0, lon = 0;
        int site = 0;
        ASSERT_EQ(std::sscanf(place[0].c_str(), "%lf,%lf,%d", &lat, &lon, &site), 3);
        EXPECT_LT(metresBetween(kPhoneAt.latitude, kPhoneAt.longitude, lat, lon), 10000) << name;
        EXPECT_EQ(site, 5) << name;
    }
    goBack();
    ASSERT_NE(screenAs<ShakeViewController>(), nullptr) << screenName();
    EXPECT_EQ(testsupport::drawn::barTitle(), "摇一摇");  // not the list's, which has closed
    goBack();
    ASSERT_NE(screenAs<MoreCenterViewController>(), nullptr) << screenName();

    // ---- The cache: what the pictures seen so far take, then nothing.
    // (The menu measures when it is made: seen again from the home tab, it shows the size now.)
    goBack();
    openTheMoreMenu();
    const std::string before = cacheSize();
    ASSERT_TRUE(before.ends_with("M")) << before;
    EXPECT_NE(before, "0.00M");
    ASSERT_TRUE(tapOnScreen("清除缓存"));
    EXPECT_EQ(answerTheAlert(), "缓存清理成功！");
    EXPECT_EQ(cacheSize(), "0.00M");

    // ---- Feedback, sent and kept by the service as typed.
    ASSERT_TRUE(tapOnScreen("用户反馈"));
    auto* feedback = screenAs<FeekbackViewController>();
    ASSERT_NE(feedback, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "用户反馈");
    ASSERT_TRUE(screenShows("建议"));
    ASSERT_TRUE(tap(tagged(2, feedback->view().get())));  // the round button before "建议"
    ASSERT_TRUE(tap(testsupport::findIn<ui::TextView>(feedback->view().get())));
    type("希望增加按地铁线路找工作");
    typeInto("请输入您的联系方式", "13900001111");
    ASSERT_TRUE(tapOnScreen("提交"));
    EXPECT_EQ(answerTheAlert(), "反馈成功！");
    ASSERT_NE(screenAs<MoreCenterViewController>(), nullptr) << screenName();
    EXPECT_EQ(
        column("SELECT infotype || '|' || feedback || '|' || tel FROM feedback ORDER BY id DESC LIMIT 1"),
        std::vector<std::string>{"2|希望增加按地铁线路找工作|13900001111"});

    // ---- About: the service's site name with the version, its phone and web site.
    ASSERT_TRUE(tapOnScreen("关于我们"));
    auto* about = screenAs<AboutUsViewController>();
    ASSERT_NE(about, nullptr) << screenName();
    const auto sitename = column("SELECT value FROM setting WHERE name = 'sitename'");
    const auto tel = column("SELECT value FROM setting WHERE name = 'tel'");
    ASSERT_EQ(sitename.size(), 1u);
    ASSERT_EQ(tel.size(), 1u);
    EXPECT_TRUE(screenShows(sitename[0] + "v1.0")) << dump();
    EXPECT_TRUE(screenShows(tel[0])) << dump();
    EXPECT_TRUE(screenShows(standIn().baseUrl() + "/")) << dump();
    EXPECT_EQ(alertMessage(), "");
}

}  // namespace
}  // namespace stories
