// The company page: its tabs, how it finds its company, the company video, and the positions tab
// with its pages, stars and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "JobPageFixture.h"
#include "browse/OtherJobViewCell.h"
#include "browse/PositionsView.h"
#include "frame/LoadFailedNotice.h"
#include "frame/VideoPlayerView.h"
#include "gfx/Image.h"
#include "kits/RefreshViews.h"
#include "media/Player.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace {

using namespace jobstest;
using kits::RefreshView;

// A page of the company's jobs, ids from `from`.
Service positions(int count, int from = 1) {
    // The names carry the ids, so positions(3, 40) gives 岗位40 to 岗位42. A count of 0 is a
    // successful reply with an empty list.
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"id", from + i},
                        {"jobs_name", "岗位" + std::to_string(from + i)},
                        {"companyname", "星河科技"},
                        {"district_cn", "朝阳区"},
                        {"education_cn", "本科"},
                        {"experience_cn", "1年"},
                        {"refreshtime", "2026-12-01"}});
    return Service::status(1, rows);
}

// Starts from a service where company 21 and its job 9 can be found, nothing is a favourite and
// the company has no positions. A test overrides single replies before the step that asks for
// them.
class CompanyPageTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        service.on("company_show", Service::status(1, companyPage(21)));
        service.on("jobs_show", Service::status(1, jobPage(9, 21)));
        service.on("favorites", favourites({}));
        service.on("companyjobs_list", positions(0));
    }
    // Gives nullptr when the tap brought up no positions list. The view belongs to the page, so
    // the pointer must not be used once the page is gone.
    PositionsView* openPositions(JobDetailViewController& page) {
        tap(positionsTab(page));
        return testsupport::findIn<PositionsView>(page.view().get());
    }
    // The two tabs, nullptr while they do not show.
    static ui::Button* introTab(JobDetailViewController& page) {
        // The cast also gives nullptr when the words are found in something that is not a button.
        return dynamic_cast<ui::Button*>(testsupport::findTextIn("公司介绍", page.view().get()));
    }
    static ui::Button* positionsTab(JobDetailViewController& page) {
        return dynamic_cast<ui::Button*>(testsupport::findTextIn("职位列表", page.view().get()));
    }
    // The company video's player view, nullptr while none shows.
    static VideoPlayerView* playerView(JobDetailViewController& page) {
        return testsupport::findIn<VideoPlayerView>(page.view().get());
    }
    // Whether the introduction shows the company's own text (companyPage's), as it does once loaded.
    static bool companyShown(JobDetailViewController& page) {
        // The text comes from the company reply, so it tells a loaded introduction from a failed
        // or empty one.
        return testsupport::findTextIn("一家做软件的公司。", page.view().get()) != nullptr;
    }
    void pullForMore(PositionsView& list) {
        ui::TableView& table = *list.tableView();
        // The table is brought to its end and left to settle first, so that the pull begins at the
        // edge and goes past it.
        table.setContentOffset(table.maxContentOffset());
        settle();
        pullUp(table, 200);
        advance(1);
    }
    void pullToReload(PositionsView& list) {
        ui::TableView& table = *list.tableView();
        table.setContentOffset(table.minContentOffset());
        settle();
        pullDown(table, 200);
        advance(1);
    }
    // Gives one entry per request, in order, with "?" for a request that lacks the field, so a
    // missing field cannot pass for an empty one.
    std::vector<std::string> fieldOf(size_t from, const std::string& mact, const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& r : sent(from, mact)) out.push_back(r.field(name).value_or("?"));
        return out;
    }
};

// A company id is used directly, and the request carries the page's job id or, without one, the
// current id. Without a company id the job is asked for first and its reply names the company: job
// 9 leads to company 21. With neither there is no request and there are no tabs.
TEST_F(CompanyPageTest, CompanyIsFoundFromWhatThePageWasGiven) {
    struct Case {
        const char* what;
        int companyId;
        // A job id given to the page wins over the current id: with 1 given and 44 current, the
        // request carries 1.
        std::optional<int> jid;
        int currentId;
        std::vector<std::string> asked;  // "mact id jid" in order
    };
    const std::vector<Case> cases = {
        {"a company", 7, std::nullopt, 0, {"company_show 7 0"}},
        {"a company, the current id", 7, std::nullopt, 44, {"company_show 7 44"}},
        {"a company and a job id", 7, 1, 44, {"company_show 7 1"}},
        {"a job alone", 0, 9, 0, {"jobs_show 9 ?", "company_show 21 9"}},
        {"the current job alone", 0, std::nullopt, 9, {"jobs_show 9 ?", "company_show 21 9"}},
        {"nothing", 0, std::nullopt, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The current id is global, so every round sets it, to 0 where the case has none.
        InitData::setPid(c.currentId);
        const size_t from = mark();
        auto page = openCompany(c.companyId, c.jid);
        std::vector<std::string> asked;
        // Takes requests of every kind, so an extra one or a changed order fails the case too.
        for (const auto& r : receivedSince(from))
            asked.push_back(r.mact + " " + r.field("id").value_or("?") + " " + r.field("jid").value_or("?"));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(testsupport::barTitle(*stack), "详情");
        const bool tabs = !c.asked.empty();
        EXPECT_EQ(introTab(*page) != nullptr, tabs);
        if (tabs) {
            EXPECT_TRUE(introTab(*page)->isSelected());
            EXPECT_FALSE(positionsTab(*page)->isSelected());
            EXPECT_TRUE(shows("一家做软件的公司。", page->view().get()));
        }
        stack->dismissViewController();
        settle();
    }
}

// Two failures one after the other: the job lookup, which leaves no tabs because the company is
// still unknown, and the company lookup, which keeps the tabs and puts the notice where the
// introduction would be.
TEST_F(CompanyPageTest, FailedLookupsKeepThePageAndTryAgain) {
    // The job behind a page opened with a job alone fails: the page says so, and a tap tries again.
    service.on("jobs_show", Service::status(0, nullptr, "职位不存在"));
    size_t from = mark();
    auto page = openCompany(0, 9);
    // The alert is answered first, so that it is out of the way before the notice is tapped.
    answerAlert("确定");
    EXPECT_EQ(introTab(*page), nullptr);
    ASSERT_NE(retryCover(*page), nullptr);
    service.on("jobs_show", Service::status(1, jobPage(9, 21)));
    ASSERT_TRUE(tap(retryCover(*page)));
    // Both tries ask for job 9, but the company is asked for once, since the first try never
    // learned which company it was.
    EXPECT_EQ(fieldOf(from, "jobs_show", "id"), (std::vector<std::string>{"9", "9"}));
    EXPECT_EQ(fieldOf(from, "company_show", "id"), std::vector<std::string>{"21"});
    EXPECT_NE(introTab(*page), nullptr);
    stack->dismissViewController();
    settle();

    // The company fails: no introduction of empty rows but the failed notice in its place, whose tap
    // asks again; choosing the tab again asks again too, a selected tab nothing.
    service.on("company_show", Service::status(0, nullptr, "企业不存在"));
    from = mark();
    page = openCompany(7);
    answerAlert("确定");
    EXPECT_FALSE(shows("联系人：", page->view().get()));
    EXPECT_TRUE(shows(frame::kLoadFailedText, page->view().get()));
    EXPECT_FALSE(companyShown(*page));
    ASSERT_TRUE(tap(introTab(*page)));
    // The introduction is already the selected tab, so tapping it sends nothing, even though its
    // load failed.
    EXPECT_EQ(sent(from, "company_show").size(), 1u);
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    answerAlert("确定");
    // The notice did ask again. The reply is still the refusal, so the notice has to come back.
    EXPECT_EQ(sent(from, "company_show").size(), 2u);
    EXPECT_TRUE(shows(frame::kLoadFailedText, page->view().get()));
    service.on("company_show", Service::status(1, companyPage(7)));
    // Leaves the failed tab, so that coming back to it is a change of tab and sends the third
    // request.
    openPositions(*page);
    EXPECT_FALSE(shows(frame::kLoadFailedText, page->view().get()));
    ASSERT_TRUE(tap(introTab(*page)));
    EXPECT_EQ(sent(from, "company_show").size(), 3u);
    EXPECT_TRUE(companyShown(*page));
    EXPECT_FALSE(shows(frame::kLoadFailedText, page->view().get()));
    // Once loaded, it is drawn again without asking.
    openPositions(*page);
    ASSERT_TRUE(tap(introTab(*page)));
    // Still three: the introduction is drawn from the company already loaded.
    EXPECT_EQ(sent(from, "company_show").size(), 3u);
}

TEST_F(CompanyPageTest, VideoStopsOnATabChangeAndWhenCovered) {
    service.on("company_show", Service::status(1, companyPage(21, "13800138000", "video/company.mp4")));
    auto page = openCompany(21);
    while (!alertMessage().empty()) answerAlert("确定");
    ASSERT_NE(playerView(*page), nullptr);
    // The player is fetched while its view shows and is checked through this variable afterwards,
    // because the tab change takes the introduction away. A player without a current item counts
    // as stopped.
    auto player = playerView(*page)->player();
    ASSERT_TRUE(player && player->currentItem());
    openPositions(*page);
    EXPECT_EQ(player->currentItem(), nullptr);
    ASSERT_TRUE(tap(introTab(*page)));
    while (!alertMessage().empty()) answerAlert("确定");
    ASSERT_NE(playerView(*page), nullptr);
    // Looked up anew, because the introduction was drawn again and the earlier player was already
    // emptied.
    player = playerView(*page)->player();
    ASSERT_TRUE(player->currentItem());
    // Covering the page is a second way to leave the video, without a tab change, and it has to
    // empty the player as well.
    stack->pushAndDisplayViewController(ui::make<ScreenStub>());
    settle();
    EXPECT_EQ(player->currentItem(), nullptr);

    // No video: no player, and the name starts at the top.
    stack->dismissViewController();
    // The first dismissal took the stub off; this one closes the company page itself.
    stack->dismissViewController();
    service.on("company_show", Service::status(1, companyPage(22)));
    page = openCompany(22);
    EXPECT_EQ(playerView(*page), nullptr);
}

// A page of 8 rows is full and lets the next one be asked for; a shorter one ends the paging. So
// {8, 3} asks for starts 0 and 1, {8, 8, 0} needs a third request to find the end, and a first
// page of 3 or 0 rows stops at once. start is the index of the page, not of a row.
TEST_F(CompanyPageTest, PositionsPageByIndexAndAlwaysEndTheirLoading) {
    struct Case {
        const char* what;
        std::vector<int> pages;                // rows of each page the service gives, in order
        std::vector<std::string> startsAsked;  // after the first page and three pulls for more
        size_t rows;
    };
    const std::vector<Case> cases = {
        {"8 then 3", {8, 3}, {"0", "1"}, 11},
        {"8, 8, then 0", {8, 8, 0}, {"0", "1", "2"}, 16},
        {"3", {3}, {"0"}, 3},
        {"none", {0}, {"0"}, 0},
    };
    // The page is opened with a company and no job, so this current id is the jid the positions
    // requests have to carry.
    InitData::setPid(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("companyjobs_list", positions(c.pages[0]));
        auto page = openCompany(21);
        const size_t from = mark();
        PositionsView* list = openPositions(*page);
        ASSERT_NE(list, nullptr);
        // The id the next page begins with: after a first page of 8 it is 9, so that the pages do
        // not overlap.
        int from_id = c.pages[0] + 1;
        // Pulls three times in every case, also after the paging has ended. The reply set for such
        // a pull is then never asked for, which the list of starts confirms.
        for (size_t p = 1; p < 4; ++p) {
            const int count = p < c.pages.size() ? c.pages[p] : 0;
            service.on("companyjobs_list", positions(count, from_id));
            from_id += count;
            pullForMore(*list);
        }
        EXPECT_EQ(fieldOf(from, "companyjobs_list", "start"), c.startsAsked);
        // The expected list is as long as the number of requests, so this and the next two checks
        // cover each request and not just the first.
        EXPECT_EQ(fieldOf(from, "companyjobs_list", "id"),
                  std::vector<std::string>(c.startsAsked.size(), "21"));
        EXPECT_EQ(fieldOf(from, "companyjobs_list", "jid"),
                  std::vector<std::string>(c.startsAsked.size(), "9"));
        EXPECT_EQ(fieldOf(from, "companyjobs_list", "row"),
                  std::vector<std::string>(c.startsAsked.size(), "8"));
        EXPECT_EQ(list->sourceArr().size(), c.rows);
        EXPECT_EQ(list->footer()->state(), RefreshView::State::NoMoreData);
        // A pull down loads the first page again; its loading ends whatever came, and a full first
        // page lets the footer load again.
        service.on("companyjobs_list", positions(0));
        pullToReload(*list);
        EXPECT_EQ(list->header()->state(), RefreshView::State::Idle);
        // A reload replaces the rows, so an empty first page empties a list that had some.
        EXPECT_TRUE(list->sourceArr().empty());
        service.on("companyjobs_list", positions(8));
        pullToReload(*list);
        EXPECT_EQ(list->header()->state(), RefreshView::State::Idle);
        // Eight rows are a full page again, so the footer leaves NoMoreData and can load.
        EXPECT_EQ(list->footer()->state(), RefreshView::State::Idle);
        EXPECT_EQ(list->sourceArr().size(), 8u);
        stack->dismissViewController();
        settle();
    }
}

// The favourite is job 2, which is row 1, and the star tapped is that of row 2, job 3. A guest's
// tap sends nothing and raises no alert, a company's raises an alert and sends nothing, and a
// person's is sent and fills the star.
TEST_F(CompanyPageTest, StarsKeepJobsOnlyForAPerson) {
    struct Case {
        Member who;
        std::string alert;
        bool asked;
    };
    service.on("companyjobs_list", positions(3));
    service.on("favorites", favourites({2}));
    service.on("user_favorites_job", Service::status(1, {{"did", 70}}));
    // The reference picture: whether a star is filled is decided by comparing its image with this
    // one.
    const gfx::Image filled = gfx::Image::named("favorites_Yes");
    for (const Case& c : std::vector<Case>{{Member::Guest, "", false},
                                           {Member::Company, "该种用户不能收藏职位", false},
                                           {Member::Person, "", true}}) {
        SCOPED_TRACE(int(c.who));
        logIn(c.who);
        auto page = openCompany(21);
        const size_t from = mark();
        PositionsView* list = openPositions(*page);
        ASSERT_NE(list, nullptr);
        // Asks the table for the cell at each use, so the check after the tap does not rest on a
        // cell fetched before it.
        auto cell = [&](int row) {
            return std::dynamic_pointer_cast<OtherJobViewCell>(
                list->tableView()->cellForRow(ui::IndexPath{0, row}));
        };
        // A person's favourites mark their rows; a guest asks for none.
        EXPECT_EQ(sent(from, "favorites").size(), c.who == Member::Guest ? 0u : 1u);
        EXPECT_EQ(cell(1)->lab_favorites()->image() == filled, c.who != Member::Guest);
        EXPECT_FALSE(cell(2)->lab_favorites()->image() == filled);
        // The star is found by type, not by name: the loop runs to the end, so the last button
        // directly in the cell's content wins. Adding another button after it would change which
        // one is tapped.
        ui::Button* star = nullptr;
        for (const auto& v : cell(2)->contentView().subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v.get())) star = b;
        ASSERT_NE(star, nullptr);
        ASSERT_TRUE(tap(star));
        // An empty text stands for no alert, so this also fails when one comes up for a guest or a
        // person.
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) answerAlert("确定");
        const auto asked = sent(from, "user_favorites_job");
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(asked[0].field("jid"), "3");
            EXPECT_TRUE(cell(2)->lab_favorites()->image() == filled);
        }
        stack->dismissViewController();
        settle();
    }
}

// As the screen draws them: a star is filled only on a job among the person's favourites; every
// other star, and every star a guest sees, is an outline whose middle shows the row's white.
TEST_F(CompanyPageTest, OnlyAFavouritesStarIsDrawnFilled) {
    service.on("companyjobs_list", positions(3));
    service.on("favorites", favourites({2}));
    // The favourites reply is the same for both, so the difference between them comes from who is
    // logged in.
    for (const Member who : {Member::Guest, Member::Person}) {
        SCOPED_TRACE(int(who));
        logIn(who);
        auto page = openCompany(21);
        PositionsView* list = openPositions(*page);
        ASSERT_NE(list, nullptr);
        advance(1);  // the push and the tab have landed
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            auto cell = std::dynamic_pointer_cast<OtherJobViewCell>(
                list->tableView()->cellForRow(ui::IndexPath{0, row}));
            ASSERT_NE(cell, nullptr);
            const ui::View& star = *cell->lab_favorites();
            // The frame has to leave the star's own coordinates, because the pixels are read from
            // the device's whole screen.
            const ui::Rect frame = star.convertRect(star.bounds(), nullptr);
            // The star's middle, and its outline's ink somewhere in its frame.
            const gfx::Color middle = device->pixel(frame.center());
            // Measures how far red stands above the weaker of green and blue. White and grey have
            // equal parts and give 0, while red 1.0, green 0.6 and blue 0.1 give 0.9 and count as
            // filled.
            const bool filled = middle.r() - std::min(middle.g(), middle.b()) > 0.3;
            // Row 1 is job 2, the one favourite; for a guest the same row has to stay an outline.
            EXPECT_EQ(filled, who == Member::Person && row == 1)
                << "middle " << middle.r() << " " << middle.g() << " " << middle.b();
            if (!filled) {
                // Strong green together with little excess of red means a nearly white middle, so
                // a star filled with grey would fail here.
                EXPECT_GT(middle.g(), 0.9);
                EXPECT_TRUE(testsupport::drawn::inkIn(*device, frame));  // the grey outline
            }
        }
        stack->dismissViewController();
        settle();
    }
}

// Opening a row changes three things: the current id becomes the row's job, the job page opens on
// it, and the company page itself takes over that job and drops its company id, the state it has
// when opened with a job alone.
TEST_F(CompanyPageTest, RowOpensItsJobAndBecomesTheCurrentId) {
    service.on("companyjobs_list", positions(3, 40));
    // Set to 0 first, so that the 41 read later can only come from the tap.
    InitData::setPid(0);
    auto page = openCompany(21);
    PositionsView* list = openPositions(*page);
    ASSERT_NE(list, nullptr);
    // Marked after the list has loaded, so that the jobs_show request counted below is the one the
    // opened job page sends.
    const size_t from = mark();
    ASSERT_TRUE(tap(text("岗位41", list)));
    EXPECT_EQ(InitData::getPid(), 41);
    auto* job = dynamic_cast<DetailJobViewController*>(top());
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->jid(), 41);
    EXPECT_EQ(fieldOf(from, "jobs_show", "id"), std::vector<std::string>{"41"});
    EXPECT_EQ(testsupport::barTitle(*stack), "职位详情");
    EXPECT_EQ(page->jid(), 41);
    EXPECT_EQ(page->companyId(), 0);
    // Back on the company page: its own title again.
    stack->dismissViewController();
    settle();
    EXPECT_EQ(testsupport::barTitle(*stack), "详情");
}

}  // namespace
