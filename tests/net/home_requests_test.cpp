/*
 * Runs the home page, welcome ad and map search requests of ITF_Apply against scripted replies.
 * Each call uses a new ITF_Apply, so what lasts between calls lies outside it: the scripted
 * replies, the waiting alerts and the stored branch site. getIndexfocus() returns the page's lists
 * and also stores a branch site when none is held, which is why one test clears that setting
 * before its calls. Unlike the company lists, a refusal here reaches the user as an alert.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "net/ITF_Apply.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;
using Home = ITF_Apply::Home;

namespace {

class HomeRequestTest : public testsupport::RequestFixture {};

// Coordinates go out as floats with six decimals: 39.9f is held as about 39.9000015 and is sent as
// 39.900002, while 23.5 and -113.25 are exact in binary. Empty filters keep their names, with
// nothing after the equals sign.
TEST_F(HomeRequestTest, EachRequestSendsItsOperationAndFields) {
    const std::vector<Sent> cases = {
        {"welcome ad", [] { ITF_Apply().getAds(3); }, "ad", "&&act=welcome&&subsite_id=3"},
        {"home page", [] { ITF_Apply().getIndexfocus(3); }, "index", "&&subsite_id=3"},
        {"map search without filters", [] { ITF_Apply().mapSearchByLat(39.9f, 116.397128f, "", "", 0, 0); },
         "map_search", "&&jobcategory=&&trade=&&settr=0&&lat=39.900002&&lon=116.397125&&distance=0"},
        {"map search with filters", [] { ITF_Apply().mapSearchByLat(23.5f, -113.25f, "1.12.0", "8", 7, 0); },
         "map_search", "&&jobcategory=1.12.0&&trade=8&&settr=7&&lat=23.500000&&lon=-113.250000&&distance=0"},
    };
    expectEachSends(cases);
}

TEST_F(HomeRequestTest, HomePageLists) {
    const Json video = {
        {"photo_img", "http://x/v.jpg"}, {"title", "我的视频"}, {"video_url", "http://x/v.mp4"}, {"id", 17}};
    const T_indexVideoList videoRecord{"http://x/v.jpg", "我的视频", "http://x/v.mp4", "17"};
    Json fiveVideos = Json::array();
    for (int i = 0; i < 5; ++i) fiveVideos.push_back(video);
    struct Case {
        const char* what;
        Json data;
        Home expected;
    };
    // An ad without img_path takes the path of the last ad that had one, so a1, none, a3 gives a1,
    // a1, a3. Before the first path there is nothing to repeat and such ads are dropped: none,
    // null, a3, none gives a3, a3. A position in the result can therefore differ from the position
    // in ad_list.
    const std::vector<Case> cases = {
        {"all three lists",
         {{"ad_list", Json::array({{{"img_path", "a1"}}, {{"img_path", "a2"}}})},
          {"video_list", Json::array({video})},
          {"company_list",
           Json::array({{{"companyname", "长城公司"}, {"logo", "http://x/l.png"}, {"id", 17}}})}},
         {{"a1", "a2"}, {videoRecord}, {{"长城公司", "http://x/l.png", "17"}}}},
        {"an ad without a path repeats the one before",
         {{"ad_list", Json::array({{{"img_path", "a1"}}, {{"other", 1}}, {{"img_path", "a3"}}})}},
         {{"a1", "a1", "a3"}, {}, {}}},
        {"ads before the first path are left out",
         {{"ad_list",
           Json::array({{{"other", 1}}, {{"img_path", nullptr}}, {{"img_path", "a3"}}, {{"x", 0}}})}},
         {{"a3", "a3"}, {}, {}}},
        {"nothing is cut",
         {{"video_list", fiveVideos}},
         {{}, std::vector<T_indexVideoList>(5, videoRecord), {}}},
        {"a video without a title stays",
         {{"video_list", Json::array({{{"id", "9"}}})}},
         {{}, {{.ID = "9"}}, {}}},
        {"null lists", {{"ad_list", nullptr}, {"video_list", nullptr}, {"company_list", nullptr}}, {}},
        {"empty lists",
         {{"ad_list", Json::array()}, {"video_list", Json::array()}, {"company_list", Json::array()}},
         {}},
        {"lists that are no arrays",
         {{"ad_list", "a1"}, {"video_list", Json::object()}, {"company_list", 3}},
         {}},
        {"no lists", Json::object(), {}},
    };
    for (const Case& c : cases) {
        service.on("index", Scripted::status(1, c.data));
        // An empty optional equals no Home, so this also demands that the call succeeds, even
        // where the expected lists are empty.
        EXPECT_EQ(ITF_Apply().getIndexfocus(1), c.expected) << c.what;
    }
    // Company ids are kept as text and idValue() gives them as numbers; 17 sent as a number and
    // "18" sent as text must both work.
    service.on("index", Scripted::status(1, {{"company_list", Json::array({{{"id", 17}}, {{"id", "18"}}})}}));
    const auto home = ITF_Apply().getIndexfocus(1);
    ASSERT_TRUE(home);
    ASSERT_EQ(home->company_List.size(), 2u);
    EXPECT_EQ(home->company_List[0].idValue(), 17);
    EXPECT_EQ(home->company_List[1].idValue(), 18);
    EXPECT_TRUE(takeAlerts().empty());
}

// Status 0 shows the service's own message and a missing status shows the general loading error,
// but null or non-object data gives no page and no alert. A caller that gets no page can't assume
// the user was told.
TEST_F(HomeRequestTest, HomePageFailures) {
    struct Case {
        const char* what;
        Scripted reply;
        bool home;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"expired login shows the page", Scripted::status(2, Json{{"ad_list", Json::array()}}), true, {}},
        {"refused", Scripted::status(0, nullptr, "站点不存在"), false, {"站点不存在"}},
        {"no status", Scripted::raw(R"({"data":{"ad_list":[]}})"), false, {"网络加载失败!"}},
        {"null data", Scripted::status(1), false, {}},
        {"data that is no object", Scripted::status(1, Json::array()), false, {}},
    };
    for (const Case& c : cases) {
        service.on("index", c.reply);
        EXPECT_EQ(ITF_Apply().getIndexfocus(1).has_value(), c.home) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

// The first entry wins, so of sites 5 and 6 it is 5 that gets stored. A site already held, here 1,
// is not replaced by the 5 in the reply.
TEST_F(HomeRequestTest, HomePageStoresTheFirstBranchSiteOnlyWhenNoneIsStored) {
    struct Case {
        const char* what;
        std::optional<T_Subsite> stored;
        Json subsite;  // the reply's "subsite" member (null: absent)
        std::optional<T_Subsite> after;
    };
    const T_Subsite guangzhou{.s_id = 5, .s_sitename = "广州"};
    const T_Subsite head{.s_id = 1, .s_sitename = "总站"};
    const std::vector<Case> cases = {
        {"the first site is stored", std::nullopt,
         Json::array({{{"id", "5"}, {"name", "广州"}}, {{"id", 6}, {"name", "深圳"}}}), guangzhou},
        {"a stored site stays", head, Json::array({{{"id", 5}, {"name", "广州"}}}), head},
        {"no sites store nothing", std::nullopt, Json::array(), std::nullopt},
        {"a site without id stores nothing", std::nullopt, Json::array({{{"name", "广州"}}}), std::nullopt},
        {"no subsite member", std::nullopt, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // The setting outlasts a call, so without this a site stored by one case would decide the
        // next. It has to come before setSubsite(), which it would otherwise undo.
        base::settings().remove("subsite_id");
        if (c.stored) InitData::setSubsite(*c.stored);
        Json data = {{"ad_list", Json::array()}};
        if (!c.subsite.is_null()) data["subsite"] = c.subsite;
        service.on("index", Scripted::status(1, data));
        ASSERT_TRUE(ITF_Apply().getIndexfocus(1)) << c.what;
        EXPECT_EQ(InitData::getSubsite(), c.after) << c.what;
    }
    // A refused page stores nothing.
    base::settings().remove("subsite_id");
    // The refused reply carries a complete site, so nothing but its status can keep site 5 from
    // being stored.
    service.on("index",
               Scripted::status(0, {{"subsite", Json::array({{{"id", 5}, {"name", "广州"}}})}}, "x"));
    EXPECT_FALSE(ITF_Apply().getIndexfocus(1));
    EXPECT_EQ(InitData::getSubsite(), std::nullopt);
}

// Here data is the image path itself, not an object. Missing or null data still counts as success
// and yields a default T_Ads, so a returned ad does not prove that there is a path to load.
TEST_F(HomeRequestTest, WelcomeAd) {
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<T_Ads> expected;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"an ad", Scripted::status(1, "http://x/welcome.jpg"), T_Ads{.img_path = "http://x/welcome.jpg"}, {}},
        {"expired login",
         Scripted::status(2, "http://x/welcome.jpg"),
         T_Ads{.img_path = "http://x/welcome.jpg"},
         {}},
        {"no data", Scripted::raw(R"({"status":1})"), T_Ads{}, {}},
        {"null data", Scripted::status(1), T_Ads{}, {}},
        {"refused", Scripted::status(0, nullptr, "暂无广告"), std::nullopt, {"暂无广告"}},
    };
    for (const Case& c : cases) {
        service.on("ad", c.reply);
        EXPECT_EQ(ITF_Apply().getAds(1), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

// T_MapJob takes map_y before map_x: the text "113.25" and the number 23.5 come out as 23.5f,
// 113.25f. Both are exact in binary, so comparing the floats for equality works. An empty array is
// a search that found no jobs, while null data gives no value.
TEST_F(HomeRequestTest, MapSearchRows) {
    using Jobs = std::optional<std::vector<T_MapJob>>;
    struct Case {
        const char* what;
        Scripted reply;
        Jobs expected;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"jobs",
         Scripted::status(1, Json::array({{{"id", "31"},
                                           {"jobs_name", "会计"},
                                           {"companyname", "长城公司"},
                                           {"wage_cn", "3000-5000"},
                                           {"refreshtime", "2014-03-01"},
                                           {"map_x", "113.25"},
                                           {"map_y", 23.5}},
                                          {{"id", 32}}})),
         std::vector<T_MapJob>{{31, "会计", "长城公司", "3000-5000", "2014-03-01", 23.5f, 113.25f},
                               {.ID = 32}},
         {}},
        {"expired login",
         Scripted::status(2, Json::array({{{"id", 32}}})),
         std::vector<T_MapJob>{{.ID = 32}},
         {}},
        {"no jobs", Scripted::status(1, Json::array()), std::vector<T_MapJob>{}, {}},
        {"null data", Scripted::status(1), std::nullopt, {}},
        {"refused", Scripted::status(0, nullptr, "定位失败"), std::nullopt, {"定位失败"}},
    };
    for (const Case& c : cases) {
        service.on("map_search", c.reply);
        EXPECT_EQ(ITF_Apply().mapSearchByLat(23.5f, 113.25f, "", "", 0, 0), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

// A plain TEST is enough because adjustArrCount() is static and gets its JSON directly. It accepts
// null, and an object with one member is still false: the value has to be an array.
TEST(HomeListCount, SaysWhetherAListHoldsAnElement) {
    EXPECT_TRUE(ITF_Apply::adjustArrCount(Json::array({1})));
    EXPECT_FALSE(ITF_Apply::adjustArrCount(Json::array()));
    EXPECT_FALSE(ITF_Apply::adjustArrCount(nullptr));
    EXPECT_FALSE(ITF_Apply::adjustArrCount(Json::object({{"a", 1}})));
}

}  // namespace
