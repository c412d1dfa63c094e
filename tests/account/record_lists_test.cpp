// The member record lists: the request and title of each type, paging by records held on the manual
// clock, empty and failed pages, a stale page, and the cells and row routes of each type.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "account/ColloctionViewController.h"
#include "base/Json.h"
#include "browse/DetailJobViewController.h"
#include "browse/JobDetailViewController.h"
#include "employer/Preview2ViewController.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/LoadFailedNotice.h"
#include "support/CentreFixture.h"
#include "support/StackReading.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace centretest {
namespace {

using base::Json;

// The list type is the index, so the order of the names is part of the tests: type 4 asks
// "jobs_apply". The cases with types 8 and -1 never reach this table, because no request is
// expected of them.
const char* const kMacts[] = {"apply_jobs", "attention_me", "interview",     "favorites",
                              "jobs_apply", "down_resume",  "com_interview", "com_favorites"};

// One reply row of a type, numbered n.
Json rowOf(int type, int n) {
    const std::string k = std::to_string(n);
    switch (type) {
        case 0:
            // Only the first digit of n goes into the day, which keeps the date ten characters
            // long: n = 4 gives 2026-01-04, while n = 12 would give 2026-01-01.
            return {{"jobs_id", n},
                    {"jobs_name", "职位" + k},
                    {"company_name", "公司" + k},
                    {"apply_addtime", "2026-01-0" + k.substr(0, 1)},
                    {"reply_status", "合适"}};
        case 1:
            // The company's id is kept apart from the row's id, so a screen that took the wrong
            // one is noticed: row 2 has id 2 and companyid 32.
            return {{"id", n},
                    {"companyid", 30 + n},
                    {"companyname", "公司" + k},
                    {"trade_cn", "互联网"},
                    {"district_cn", "海淀区"},
                    {"addtime", "2026-02-01"},
                    {"is_down", "已下载"}};
        case 2:
            return {{"jobs_id", n},
                    {"jobs_name", "职位" + k},
                    {"company_name", "公司" + k},
                    {"interview_addtime", "2026-03-01"}};
        case 3:
            return {{"jobs_id", n},
                    {"jobs_name", "职位" + k},
                    {"company_name", "公司" + k},
                    {"addtime", "2026-04-01"},
                    {"wage_cn", "5000-8000"}};
        default:
            // Types 4 to 7 share this row. The resume id is 100 + n and the job id is n, so row 3
            // belongs to resume 103 and job 3 and the two cannot be mixed up unnoticed. Both dates
            // are present because types 4 and 6 show apply_addtime, while types 5 and 7 show
            // down_addtime.
            return {{"id", 100 + n},
                    {"jobs_id", n},
                    {"fullname", "李雷" + k},
                    {"sex_cn", "男"},
                    {"birthdate", "28"},
                    {"education_cn", "本科"},
                    {"experience_cn", "3年"},
                    {"intention_jobs", "Java开发"},
                    {"reply_status", "未回复"},
                    {"is_reply", 0},
                    {"apply_addtime", "2026-05-01"},
                    {"down_addtime", "2026-06-01"}};
    }
}

// Rows are numbered first to first + count - 1. With count 0 the reply still has status 1 and an
// empty array, which is a successful answer with nothing in it and not a failed load.
Service page(int type, int first, int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) rows.push_back(rowOf(type, first + i));
    return Service::status(1, rows);
}

class RecordListTest : public CentreFixture {
  protected:
    // The type and pid are given before the screen opens. The first request is already sent when
    // this returns, so a test that counts requests has to take its mark() before the call.
    std::shared_ptr<ColloctionViewController> openList(int type, int pid = 0) {
        auto list = ui::make<ColloctionViewController>();
        list->setType(type, pid);
        return open(list);
    }
    // Returning from here does not mean that the next page was asked for, as that request still
    // waits on the manual clock. The offset is held at 0 or more because the content can be
    // shorter than the table, which would make the difference negative.
    void pullForMore(ColloctionViewController& list) {
        ui::TableView& table = *list.mainTableView();
        advance(0.5);  // the refresh views come to rest
        // Read down to just above the last row's end, then pull on past it.
        table.setContentOffset(
            ui::Point(0, std::max(0.0, table.contentSize().height - table.frame().height() - 10)));
        pullUp(table, 200);
        advance(0.5);  // the pull-up view lands in its loading state
    }
    // The drag begins at the lowest offset the table allows, so it pulls past the top at once
    // instead of scrolling back through the rows first.
    void pullToReload(ColloctionViewController& list) {
        ui::TableView& table = *list.mainTableView();
        advance(0.5);  // the refresh views come to rest
        table.setContentOffset(table.minContentOffset());
        pullDown(table, 200);
        advance(0.5);  // the list springs back and the pull-down view starts its load
    }
    // Gives the "start" field of each request in the order sent. A request without the field is
    // listed as "?", so it still counts and makes a comparison fail visibly.
    std::vector<std::string> starts(size_t from, const std::string& mact) const {
        std::vector<std::string> found;
        for (const auto& r : sent(from, mact)) found.push_back(r.field("start").value_or("?"));
        return found;
    }
};

TEST_F(RecordListTest, EachTypeAsksItsOwnListWithItsTitle) {
    struct Case {
        int type;
        std::string title;  // "" : the bar keeps its title
        std::map<std::string, std::string> fields;
    };
    const std::vector<Case> cases = {
        {0, "申请的职位", {{"pid", "5"}, {"username", "anna"}, {"userpwd", "secret1"}}},
        {1, "谁关注我", {{"pid", "5"}}},
        {2, "面试邀请", {{"pid", "5"}}},
        {3, "我的收藏", {{"username", "anna"}, {"userpwd", "secret1"}}},
        {4, "应聘简历", {{"id", "44"}, {"username", "anna"}}},
        {5, "已下载的简历", {{"username", "anna"}}},
        {6, "发起的面试邀请", {{"username", "anna"}}},
        {7, "收藏的简历", {{"username", "anna"}}},
        {8, "", {}},
        {-1, "", {}},
    };
    // The stored pid 44 differs from the 5 handed to openList, which shows where a type takes its
    // number from: types 0 to 2 send 5 as "pid", type 4 sends 44 as "id".
    InitData::setPid(44);
    // An empty page for each list lets the picture be expected in all cases, including types 8 and
    // -1, which show it without having asked anything.
    for (const char* mact : kMacts) service.on(mact, Service::status(1, Json::array()));
    // One stack serves all the cases. Each case pops its list at the end, so a type without a
    // title leaves "我的" in the bar.
    newStack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t from = mark();
        auto list = openList(c.type, 5);
        const auto got = receivedSince(from);
        EXPECT_EQ(testsupport::barTitle(*stack), c.title.empty() ? "我的" : c.title);
        if (c.title.empty()) {
            EXPECT_TRUE(got.empty());
        } else {
            // Exactly one request is expected, and this must be asserted before got[0] is read.
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].mact, kMacts[c.type]);
            EXPECT_EQ(got[0].field("start"), "0");
            EXPECT_EQ(got[0].field("row"), "8");
            for (const auto& [name, value] : c.fields) EXPECT_EQ(got[0].field(name), value) << name;
            // The favourites go by name and password alone: the 5 given to openList must not be
            // sent along.
            if (c.type == 3) EXPECT_FALSE(got[0].field("pid"));
        }
        // Nothing to show: the picture, over a list that a pull can still fill.
        ASSERT_NE(testsupport::findImageIn("nodata.png", list->view().get()), nullptr);
        EXPECT_TRUE(testsupport::findImageIn("nodata.png", list->view().get())->isVisibleOnScreen());
        // The picture lies over the list, so it must let touches through or a pull would not reach
        // the table.
        EXPECT_FALSE(testsupport::findImageIn("nodata.png", list->view().get())->isUserInteractionEnabled());
        EXPECT_TRUE(list->mainTableView()->isVisibleOnScreen());
        stack->dismissViewController();
        settle();
    }
}

TEST_F(RecordListTest, PagesStartAtTheRecordsHeldAndComeTwoSecondsAfterThePull) {
    // `pages` holds the number of rows in each reply, `starts` the offsets expected in the
    // requests and `rows` the total held at the end.
    struct Case {
        std::vector<int> pages;
        std::vector<std::string> starts;
        size_t rows;
    };
    // A page of 8 is full, so more may follow and one more request is needed to learn the end: {8,
    // 0} asks at 0 and at 8. A page of 3 ends the list at once. With {8, 8, 1} the offsets are 0,
    // 8 and 16, and 8 + 8 + 1 = 17 rows are held.
    const std::vector<Case> cases = {
        {{8, 0}, {"0", "8"}, 8},
        {{3}, {"0"}, 3},
        {{8, 8, 1}, {"0", "8", "16"}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<Service> replies;
        // Running numbers keep the rows of the pages distinct: for {8, 8, 1} the pages begin at
        // rows 1, 9 and 17.
        int first = 1;
        for (int n : c.pages) {
            replies.push_back(page(3, first, n));
            first += n;
        }
        service.sequence("favorites", "", replies);
        const size_t from = mark();
        auto list = openList(3);
        EXPECT_EQ(list->footView()->isLastPage(), c.pages[0] < 8);  // a short first page: no other follows
        // At the start of each round p requests have been sent, so p is also the count expected
        // while the next one waits.
        for (size_t p = 1; p < c.pages.size(); ++p) {
            pullForMore(*list);
            // The half second at the end of pullForMore belongs to the wait as well: 0.5 + 1.3 =
            // 1.8 s is still short of two seconds, and the further 1.0 s goes past them.
            advance(1.3);
            EXPECT_EQ(starts(from, "favorites").size(), p) << "asked before 2 s";
            advance(1.0);
            EXPECT_EQ(starts(from, "favorites").size(), p + 1);
        }
        // At the end a pull asks nothing more.
        pullForMore(*list);
        // Three seconds are longer than the wait before a page, so a request wrongly started by
        // this pull would have been sent by now.
        advance(3);
        EXPECT_EQ(starts(from, "favorites"), c.starts);
        EXPECT_EQ(list->list().rows().size(), c.rows);
        EXPECT_TRUE(list->footView()->isLastPage());
        EXPECT_EQ(testsupport::findImageIn("nodata.png", list->view().get()), nullptr);
        // Only the 17-row case gets this far; the others hold 8 and 3 rows.
        if (c.rows > 8) EXPECT_EQ(list->footView()->titleLabel().text(), "已无更新的数据");
        stack->dismissViewController();
        settle();
    }
}

// Only the service's empty list shows the picture; a first page that did not come says that it failed.
TEST_F(RecordListTest, EmptyOrFailedFirstPageKeepsTheListAndAPullDownFillsIt) {
    struct Case {
        const char* what;
        Service first;
        bool picture;  // else the failed notice
    };
    for (const Case& c :
         {Case{"empty", page(3, 1, 0), true}, Case{"refused", Service::status(0, nullptr, "出错"), false},
          Case{"no reply", Service::noReply(), false}}) {
        SCOPED_TRACE(c.what);
        service.on("favorites", c.first);
        auto list = openList(3);
        // Not each of the three cases has to raise an alert, so it is answered only if one is up,
        // and the pull then meets the bare screen.
        if (alert()) answerAlert("确定");
        EXPECT_EQ(testsupport::findImageIn("nodata.png", list->view().get()) != nullptr, c.picture);
        EXPECT_EQ(shows(frame::kLoadFailedText, list->view().get()), !c.picture);
        EXPECT_TRUE(list->mainTableView()->isVisibleOnScreen());
        pullToReload(*list);  // still nothing: still one picture, or the notice
        if (alert()) answerAlert("确定");
        int pictures = 0;
        // Counts the image views directly under the screen's view. A reload that added a picture
        // without removing the old one would give 2, which the search by name above would not
        // notice.
        for (const auto& v : list->view()->subviews()) pictures += v->className() == "ImageView";
        EXPECT_EQ(pictures, c.picture ? 1 : 0);
        EXPECT_EQ(shows(frame::kLoadFailedText, list->view().get()), !c.picture);

        // The reply is replaced before the second pull, so the two rows can come only from that
        // reload, and they must take away the picture or the notice.
        service.on("favorites", page(3, 1, 2));
        pullToReload(*list);
        EXPECT_EQ(list->list().rows().size(), 2u);
        EXPECT_EQ(testsupport::findImageIn("nodata.png", list->view().get()), nullptr);
        EXPECT_FALSE(shows(frame::kLoadFailedText, list->view().get()));
        EXPECT_TRUE(shows("职位2", list->view().get()));
        stack->dismissViewController();
        settle();
    }
}

TEST_F(RecordListTest, NextPageWaitingWhenTheListReloadsIsDropped) {
    service.on("favorites", page(3, 1, 8));
    const size_t from = mark();
    auto list = openList(3);
    // This leaves the page at offset 8 waiting for its two seconds, and the reload below starts
    // before they are over.
    pullForMore(*list);
    // Numbers from 50 on tell the reloaded rows from the first ones, which were 1 to 8.
    service.on("favorites", page(3, 50, 8));
    pullToReload(*list);
    // Long enough for the waiting page to be asked for if it were still pending. It would then add
    // "8" to the starts and its rows to the 8 that are held.
    advance(3);
    EXPECT_EQ(starts(from, "favorites"), (std::vector<std::string>{"0", "0"}));
    ASSERT_EQ(list->list().rows().size(), 8u);
    EXPECT_TRUE(shows("职位50", list->view().get()));
    // The list comes back as it was from a row's screen: no reload (the job page checks the
    // member's first 10 favourites on its own).
    const size_t beforeRow = mark();
    list->didSelectRow(*list->mainTableView(), ui::IndexPath{0, 0});
    stack->dismissViewController();
    settle();
    // The page size tells who asked: the list asks for 8 rows, the job page for 10. Having no
    // request at all passes too.
    for (const auto& r : sent(beforeRow, "favorites")) EXPECT_EQ(r.field("row"), "10");
    EXPECT_EQ(testsupport::barTitle(*stack), "我的收藏");
}

TEST_F(RecordListTest, CellsShowTheirTypesFields) {
    // `time` and `value` name the cell's labels, not what they hold. `swapped` means that the time
    // label stands below the value label.
    struct Case {
        int type;
        std::string title, message, time, value;
        int timeColour = -1, valueColour = -1;  // -1: the cell's own
        bool swapped = false;
    };
    // Types 4 and 6 put the reply status in the time label and the date in the value label, the
    // other way round from what the names suggest. Type 6 is swapped as well, so its date stands
    // above the status. The resume titles are joined from five fields: name, sex, age, education
    // and experience.
    const std::vector<Case> cases = {
        {0, "职位1", "公司1", "2026-01-01", "合适", -1, -1, true},
        {1, "公司1", "互联网 | 海淀区", "2026-02-01", "已下载"},
        {2, "职位1", "公司1", "2026-03-01", ""},
        {3, "职位1", "公司1", "2026-04-01", "5000-8000"},
        {4, "李雷1 (男 28岁 本科 3年)", "应聘: Java开发", "未回复", "2026-05-01", 2, 0},
        {5, "李雷1 (男 28岁 本科 3年)", "Java开发", "2026-06-01", ""},
        {6, "李雷1 (男 28岁 本科 3年)", "面试职位:Java开发", "未回复", "2026-05-01", -1, 1, true},
        {7, "李雷1 (男 28岁 本科 3年)", "Java开发", "2026-06-01", ""},
    };
    newStack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        service.on(kMacts[c.type], page(c.type, 1, 1));
        auto list = openList(c.type);
        // The cell is asked of the list directly, so the check does not depend on which rows are
        // laid out on the screen. A cell of another class gives nullptr and ends the test.
        auto cell = std::dynamic_pointer_cast<CollectionTableViewCell>(
            list->cellForRow(*list->mainTableView(), ui::IndexPath{0, 0}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->title()->text(), c.title);
        EXPECT_EQ(cell->message()->text(), c.message);
        EXPECT_EQ(cell->time()->text(), c.time);
        // A cell without a value may have no value label at all, which counts here as an empty
        // text.
        EXPECT_EQ(cell->value() ? cell->value()->text() : "", c.value);
        // The expected colours come from a second cell set through the same colour types, so no
        // colour is written down in the test. It gets its texts first, because the value label can
        // be missing on a cell without a value.
        CollectionTableViewCell reference;
        reference.setTime("t");
        reference.setValue("v");
        reference.setTimeColorType(c.timeColour);
        reference.setValueColorType(c.valueColour);
        if (c.timeColour >= 0) EXPECT_EQ(cell->time()->textColor(), reference.time()->textColor());
        if (c.valueColour >= 0) EXPECT_EQ(cell->value()->textColor(), reference.value()->textColor());
        // The order of the labels can be compared only where both exist.
        if (cell->value()) EXPECT_EQ(cell->time()->frame().y() > cell->value()->frame().y(), c.swapped);
        stack->dismissViewController();
        settle();
    }
}

TEST_F(RecordListTest, RowsOpenTheJobTheCompanyOrTheResume) {
    struct Case {
        int type;
        Json row;
        std::string screen;
        // The expected calls, in order. They are compared as a whole only when the screen is none
        // of the three classes cast to below; for those, the numbers in the texts are compared
        // with what the screen holds.
        std::vector<std::string> calls;
        std::string title;
    };
    // A resume row without a job and without a name: the job id must not be passed on, and the
    // title falls back to "简历1".
    Json noJob = rowOf(5, 1);
    noJob["jobs_id"] = 0;
    noJob["fullname"] = "";
    // The type 1 row has id 2 and companyid 30 + 2 = 32, yet the screen is expected to get job id
    // 1 together with company 32. The type 4 row is number 3, hence job 3 and resume 103.
    const std::vector<Case> cases = {
        {0, rowOf(0, 4), "DetailJobViewController", {"initWithJid 4", "viewCanBeSee"}, "职位详情"},
        {2, rowOf(2, 5), "DetailJobViewController", {"initWithJid 5", "viewCanBeSee"}, "职位详情"},
        {3, rowOf(3, 6), "DetailJobViewController", {"initWithJid 6", "viewCanBeSee"}, "职位详情"},
        {1, rowOf(1, 2), "JobDetailViewController", {"setJid 1", "viewCanBeSee", "load company 32"}, "详情"},
        {4,
         rowOf(4, 3),
         "Preview2ViewController",
         {"setJid 3", "viewCanBeSee", "setTitle 李雷3", "setPid 103"},
         "李雷3"},
        {5, noJob, "Preview2ViewController", {"viewCanBeSee", "setPid 101"}, "简历1"},
    };
    newStack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        service.on(kMacts[c.type], Service::status(1, Json::array({c.row})));
        auto list = openList(c.type);
        ASSERT_EQ(list->list().rows().size(), 1u);
        list->didSelectRow(*list->mainTableView(), ui::IndexPath{0, 0});
        settle();
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), c.screen));
        if (auto* job = dynamic_cast<DetailJobViewController*>(top())) {
            // The number is compared through the first entry, so the call that carries the job id
            // has to stay at the front of `calls`.
            EXPECT_EQ("initWithJid " + std::to_string(job->jid()), c.calls.front());
        } else if (auto* page = dynamic_cast<JobDetailViewController*>(top())) {
            EXPECT_EQ("setJid " + std::to_string(page->jid()), c.calls.front());
            EXPECT_EQ(page->companyId(), 32);
        } else if (auto* preview = dynamic_cast<Preview2ViewController*>(top())) {
            // What the row gave the screen, read back from it: the job and the resume.
            int jid = 0, pid = 0;
            // Both prefixes are 7 characters long, so the number starts at index 7. A call that is
            // not listed leaves its number at 0: the row without a job expects job id 0 and resume
            // 101.
            for (const std::string& call : c.calls) {
                if (call.starts_with("setJid ")) jid = std::stoi(call.substr(7));
                if (call.starts_with("setPid ")) pid = std::stoi(call.substr(7));
            }
            EXPECT_EQ(preview->jid(), jid);
            EXPECT_EQ(preview->pid(), pid);
        } else {
            EXPECT_EQ(topCalls(), c.calls);
        }
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        stack->dismissViewController();
        settle();
        // The opened screen put its own title in the bar, so the list has to set the title of its
        // type again when it returns.
        EXPECT_EQ(testsupport::barTitle(*stack), ColloctionViewController::titleOf(c.type));
        stack->dismissViewController();
        settle();
    }
}

TEST_F(RecordListTest, TitleGivenAfterThePushShowsUntilTheListComesBack) {
    service.on("jobs_apply", page(4, 1, 1));
    auto list = openList(4);
    // The title is set after the list is on the stack and must reach the bar at once. It is not
    // kept: coming back from a row brings the type's own title.
    list->setTitle("Java开发 的应聘简历");
    EXPECT_EQ(testsupport::barTitle(*stack), "Java开发 的应聘简历");
    list->didSelectRow(*list->mainTableView(), ui::IndexPath{0, 0});
    stack->dismissViewController();
    settle();
    EXPECT_EQ(testsupport::barTitle(*stack), "应聘简历");
}

}  // namespace
}  // namespace centretest
