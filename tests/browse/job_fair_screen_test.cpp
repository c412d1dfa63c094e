// The job fair list (time-range menu, paging) and the job fair detail (blocks, map, call, failures).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "browse/MapBigViewController.h"
#include "browse/RecruitmentDetailViewController.h"
#include "browse/RecruitmentViewController.h"
#include "frame/LoadFailedNotice.h"
#include "support/StackReading.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace browsetest {
namespace {

// Ids run on from firstId and each title repeats its id, so fairs(2, 30) holds 招聘会30 and 招聘会31.
// That lets a test tell two pages apart and tap a row by its text.
Service fairs(int count, int firstId = 1) {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"id", firstId + i},
                        {"title", "招聘会" + std::to_string(firstId + i)},
                        {"address", "会展中心"},
                        {"holddate_start", "2026-05-01"}});
    }
    return Service::status(1, rows);
}

class JobFairListTest : public BrowseFixture {
  protected:
    std::shared_ptr<RecruitmentViewController> openFairs() {
        return open(ui::make<RecruitmentViewController>());
    }
    // Null when the bar has no right button. The raw pointer doesn't keep the button alive, so
    // tests ask for it again at each tap rather than store it.
    ui::Button* menuButton() { return rightButtons().empty() ? nullptr : rightButtons()[0].get(); }
    // The result of the cast is used directly, so the list must be on the screen already and its
    // footer must be of this type.
    KSDefaultFootRefreshView& pullUpView(RecruitmentViewController& list) {
        return *dynamic_cast<KSDefaultFootRefreshView*>(listOf(list).footer().get());
    }
    // The range menu's shade while it shows, else nullptr.
    static ui::View* shade(RecruitmentViewController& list) {
        return testsupport::findTagIn(SideMenu::kTag, list.view().get());
    }
};

TEST_F(JobFairListTest, MenuRowsSetTheRangeSentWithTheReload) {
    struct Case {
        const char* row;
        std::string settr;
    };
    const Case cases[] = {{"今天", "1"},    {"近三天", "3"},  {"近两周", "14"},
                          {"近一月", "30"}, {"近两月", "60"}, {"已举行", "0"}};
    service.on("jobfair", fairs(8));
    // Marked before the screen opens, so that the load made by opening it is counted.
    const size_t first = mark();
    auto list = openFairs();
    auto asked = sent(first, "jobfair");
    ASSERT_EQ(asked.size(), 1u);
    // Before any choice the list asks for 60, the value that the 近两月 row also sends, from offset 0
    // in pages of 8.
    EXPECT_EQ(value(asked[0], "settr"), "60");
    EXPECT_EQ(value(asked[0], "row"), "8");
    EXPECT_EQ(value(asked[0], "start"), "0");
    EXPECT_EQ(value(asked[0], "subsite_id"), "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Opened anew in each pass, since choosing a row closes the menu.
        ASSERT_TRUE(tap(menuButton()));
        // Taken before the heading is tapped: if the heading sent a request as well, the count of
        // one below would fail.
        const size_t start = mark();
        ASSERT_TRUE(tap("时间范围"));  // the heading: the menu stays
        EXPECT_NE(shade(*list), nullptr);
        ASSERT_TRUE(tap(c.row));
        EXPECT_EQ(shade(*list), nullptr);
        EXPECT_FALSE(menuButton()->isSelected());
        asked = sent(start, "jobfair");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(value(asked[0], "settr"), c.settr);
        // A new range begins again at the first row and does not go on from the offset of the old
        // one.
        EXPECT_EQ(value(asked[0], "start"), "0");
    }
    // Opening and closing the menu with the button asks nothing.
    const size_t start = mark();
    // The first tap opens the menu and the second closes it with no row chosen.
    ASSERT_TRUE(tap(menuButton()));
    ASSERT_TRUE(tap(menuButton()));
    EXPECT_TRUE(receivedSince(start).empty());
    // The range chosen last stays: the next reload sends it.
    pullToReload(listOf(*list));
    // The mark from before the two menu taps still serves, because nothing had been received
    // since. The last case chosen was 已举行, hence the 0 below.
    asked = sent(start, "jobfair");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(value(asked[0], "settr"), "0");
}

TEST_F(JobFairListTest, AFullFirstPageOffersMoreTwoSecondsAfterThePullAndAShortOneDoesNot) {
    struct Case {
        int firstPage;
        std::string foot;
        bool asksMore;
    };
    // A page holds 8 rows. Exactly 8 may have more behind them, while 7, the largest short page,
    // already means the end.
    const Case cases[] = {
        {8, "加载更多数据", true}, {1, "已无更新的数据", false}, {7, "已无更新的数据", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPage);
        // The first reply answers the opening load and the second the load of more. Ids 9 to 11
        // follow on from 1 to 8. After a short first page the second reply must stay unasked for.
        service.sequence("jobfair", "", {fairs(c.firstPage), fairs(3, 9)});
        auto list = openFairs();
        EXPECT_EQ(pullUpView(*list).titleLabel().text(), c.foot);
        ASSERT_EQ(size_t(list->numberOfRows(listOf(*list), 0)), size_t(c.firstPage));
        const size_t start = mark();
        if (c.asksMore) {
            pullPastEnd(listOf(*list));
            // The request waits for two seconds after the pull: none may be out at 1.8 s, and one
            // must be at 1.8 + 0.2 = 2.0 s.
            advance(1.8);
            EXPECT_TRUE(sent(start, "jobfair").empty());
            advance(0.2);
            const auto asked = sent(start, "jobfair");
            ASSERT_EQ(asked.size(), 1u);
            // Eight rows are loaded, so the next page starts at offset 8, still with the range
            // that the list opened with.
            EXPECT_EQ(value(asked[0], "start"), "8");
            EXPECT_EQ(value(asked[0], "settr"), "60");
            // The new rows are added to the old ones: 8 + 3 = 11. Three is less than a page, so
            // the footer now says that there is no more.
            EXPECT_EQ(rowsOf(*list), 11u);
            EXPECT_EQ(pullUpView(*list).titleLabel().text(), "已无更新的数据");
        } else {
            // Calls the list's own callback without a pull, so the refusal has to come from the
            // list and not from the footer ignoring the gesture. Three seconds is well past the
            // delay of two.
            list->refreshViewDidLoading(pullUpView(*list));
            advance(3);
            EXPECT_TRUE(sent(start, "jobfair").empty());
        }
    }
}

TEST_F(JobFairListTest, RowsShowTitleAddressAndDateAndOpenTheFair) {
    service.on("jobfair", fairs(2, 30));
    service.on("jobfair_show", Service::status(1, {{"id", 31}, {"title", "春季招聘会"}}));
    auto list = openFairs();
    EXPECT_TRUE(shows("招聘会30"));
    EXPECT_TRUE(shows("2026-05-01"));
    // The second row is tapped, so a detail that took the id of the first row, 30, would fail the
    // check for 31.
    ASSERT_TRUE(tapRow("招聘会31"));
    auto* detail = dynamic_cast<RecruitmentDetailViewController*>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->rid(), 31);
    EXPECT_EQ(testsupport::barTitle(*stack_), "招聘会详情");
    stack_->dismissViewController();
    settle();
    EXPECT_EQ(testsupport::barTitle(*stack_), "招聘会");
    // Going back must leave the two rows as they were, neither lost nor doubled.
    EXPECT_EQ(rowsOf(*list), 2u);
}

// A fair with every block filled. The cases below copy it and change one thing, so a difference in
// the page comes from that change alone.
base::Json fullFair() {
    return {{"id", 5},
            {"title", "春季招聘会"},
            {"holddate_start", "2026-05-01"},
            {"holddate_end", "2026-05-03"},
            {"address", "人才市场"},
            {"introduction", "欢迎参加"},
            {"trade_cn", base::Json::array({"计算机", "金融"})},
            {"contact", "李先生"},
            {"phone", "0531-88888888"},
            {"map_x", 117.1},
            {"map_y", 36.6}};
}

class JobFairDetailTest : public BrowseFixture {
  protected:
    std::shared_ptr<RecruitmentDetailViewController> openFair(int id) {
        auto detail = ui::make<RecruitmentDetailViewController>();
        // The id has to be set before the page is shown, because showing the page is what sends
        // the request.
        detail->setRID(id);
        return open(detail);
    }
    // The page's scrolling content, and its place and call buttons (nullptr while not shown).
    static ui::ScrollView* content(RecruitmentDetailViewController& detail) {
        return testsupport::findIn<ui::ScrollView>(detail.view().get());
    }
    static ui::Button* placeButton(RecruitmentDetailViewController& detail) {
        return testsupport::findButtonWithImageIn("location.png", detail.view().get());
    }
    static ui::Button* callButton(RecruitmentDetailViewController& detail) {
        return testsupport::findButtonWithImageIn("man_phone.png", detail.view().get());
    }
};

TEST_F(JobFairDetailTest, BlocksMapAndCallFollowTheFairLoaded) {
    // The industries heading has its own flag because it can be absent while the other blocks
    // show. An empty dialled list means that no call may be made.
    struct Case {
        const char* name;
        std::vector<Service> replies;  // the first showing, then the showing after the map
        bool values;
        bool industries;
        std::vector<std::string> industryNames;
        bool map;
        std::vector<std::string> dialled;
    };
    base::Json oneEmpty = fullFair();
    // A list holding one empty name hides the industries heading, while the empty list in the next
    // record keeps the heading with no names under it. The two must not be treated alike.
    oneEmpty["trade_cn"] = base::Json::array({""});
    base::Json none = fullFair();
    none["trade_cn"] = base::Json::array();
    base::Json atZero = fullFair();
    // Coordinates of 0, 0 count as no place, so the page must leave out the place button.
    atZero["map_x"] = 0;
    atZero["map_y"] = 0;
    base::Json noPhone = fullFair();
    noPhone["phone"] = "";
    const Case cases[] = {
        {"full",
         {Service::status(1, fullFair())},
         true,
         true,
         {"计算机", "金融"},
         true,
         {"tel://0531-88888888"}},
        {"one empty industry",
         {Service::status(1, oneEmpty)},
         true,
         false,
         {},
         true,
         {"tel://0531-88888888"}},
        {"no industries", {Service::status(1, none)}, true, true, {}, true, {"tel://0531-88888888"}},
        {"at 0, 0", {Service::status(1, atZero)}, true, true, {"计算机"}, false, {"tel://0531-88888888"}},
        {"no number", {Service::status(1, noPhone)}, true, true, {"计算机"}, true, {}},
        {"failed", {Service::status(0, nullptr, "招聘会不存在")}, false, false, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opened URLs are compared as a whole at the end of each case, so those of the case
        // before must be gone.
        ui::Application::shared().reset();
        service.sequence("jobfair_show", "", c.replies);
        const size_t start = mark();
        auto detail = openFair(5);
        // The texts are ignored here; the two tests after this one check them.
        alerts();
        const auto asked = sent(start, "jobfair_show");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(value(asked[0], "id"), "5");
        const ui::View* page = content(*detail);
        EXPECT_EQ(shows("春季招聘会", page), c.values);
        EXPECT_EQ(shows("2026-05-01 - 2026-05-03", page), c.values);
        EXPECT_EQ(shows("  招聘会介绍", page), c.values);
        EXPECT_EQ(shows("  联系方式", page), c.values);
        EXPECT_EQ(shows("  参会行业", page), c.industries);
        for (auto& name : c.industryNames) EXPECT_TRUE(shows(name, page)) << name;
        EXPECT_FALSE(shows("(null)", page));
        EXPECT_EQ(placeButton(*detail) != nullptr, c.map);
        if (c.map) {
            ASSERT_TRUE(tap(placeButton(*detail)));
            auto* map = dynamic_cast<MapBigViewController*>(top());
            ASSERT_NE(map, nullptr);
            // map_y is the latitude and map_x the longitude. Neither number is exact in binary: a
            // float holds 117.1 to within about 0.000004, so the check allows a small difference.
            EXPECT_NEAR(map->center().latitude, 36.6, 1e-4);
            EXPECT_NEAR(map->center().longitude, 117.1, 1e-4);
            EXPECT_TRUE(map->isJob());
            // Coming back from the map is a new showing and loads the fair again. The call button
            // is therefore looked up afterwards, on the page as it then stands.
            stack_->dismissViewController();
            settle();
            alerts();
        }
        // The call button shows beside a number only, and dials it.
        if (callButton(*detail)) ASSERT_TRUE(tap(callButton(*detail)));
        // Compares the whole list, so a second call or a stray URL fails too. With no button to
        // tap, the list must be empty.
        EXPECT_EQ(ui::Application::shared().openedURLs(), c.dialled);
    }
}

TEST_F(JobFairDetailTest, EachShowingReloadsAndAFailedReloadKeepsTheFairShown) {
    service.sequence("jobfair_show", "",
                     {Service::status(1, fullFair()), Service::status(0, nullptr, "网络繁忙"),
                      Service::status(1, fullFair())});
    auto detail = openFair(5);
    EXPECT_TRUE(shows("春季招聘会"));
    // Covering the page with a stub and uncovering it gives the second showing, which takes the
    // second reply, the failure.
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    settle();
    // Taken once the stub is up, so only the load made by coming back is counted.
    const size_t start = mark();
    stack_->dismissViewController();
    settle();
    EXPECT_EQ(alerts(), std::vector<std::string>{"网络繁忙"});
    EXPECT_EQ(sent(start, "jobfair_show").size(), 1u);
    EXPECT_TRUE(shows("春季招聘会", content(*detail)));
    // The buttons must outlive the failed reload as well as the texts, and the number must still
    // be there to dial.
    ASSERT_NE(placeButton(*detail), nullptr);
    ASSERT_TRUE(tap(callButton(*detail)));
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"tel://0531-88888888"});
}

TEST_F(JobFairDetailTest, WithNothingLoadedTheFailedNoticeLoadsAgain) {
    service.sequence("jobfair_show", "",
                     {Service::status(0, nullptr, "网络繁忙"), Service::status(1, fullFair())});
    auto detail = openFair(5);
    EXPECT_EQ(alerts(), std::vector<std::string>{"网络繁忙"});
    EXPECT_FALSE(shows("春季招聘会"));  // nothing of the fair shows
    EXPECT_TRUE(shows(frame::kLoadFailedText, detail->view().get()));
    const size_t start = mark();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    // One tap on the notice sends one request, which takes the second reply, the fair.
    EXPECT_EQ(sent(start, "jobfair_show").size(), 1u);
    EXPECT_TRUE(shows("春季招聘会", content(*detail)));
    EXPECT_FALSE(shows(frame::kLoadFailedText, detail->view().get()));
}

TEST_F(JobFairDetailTest, ALongIntroductionMakesThePageScrollAndEndsTwentyFiveBelowTheNumber) {
    base::Json fair = fullFair();
    std::string intro;
    // Sixty lines, each with its own line break, make the text taller than the screen.
    for (int i = 0; i < 60; ++i) intro += "本次招聘会汇集了众多知名企业，提供大量就业岗位。\n";
    fair["introduction"] = intro;
    service.on("jobfair_show", Service::status(1, fair));
    auto detail = openFair(5);
    const auto& page = *content(*detail);
    EXPECT_GT(page.contentSize().height, page.bounds().height());
    ui::View* number = text("0531-88888888", &page);
    ASSERT_NE(number, nullptr);
    // The 25 is measured from the top edge of the number's label, not its bottom. frame() is
    // relative to the superview, so the sum holds only while the label lies directly in the
    // scrolling content.
    EXPECT_EQ(page.contentSize().height, number->frame().y() + 25);
}

}  // namespace
}  // namespace browsetest
