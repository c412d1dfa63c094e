// The company's job list: paging by the number of jobs held, the action row under a tapped job, the
// job rows, the five actions, publishing, and what happens when results land after the list changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/ColloctionViewController.h"
#include "base/Json.h"
#include "employer/CompanyScreenEntries.h"
#include "employer/EditJobViewController.h"
#include "employer/ManageViewController.h"
#include "employer/PublishViewController.h"
#include "support/CentreFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace centretest {
namespace {

using base::Json;

// An empty name stands for the default one built from the id, so `job(5)` is called "职位5". The
// cases rely on that to recognise jobs by their text.
Json job(int id, const std::string& name = "", const std::string& addtime = "2026-03-04 10:20:30",
         int count = 2) {
    return Json{{"id", id},
                {"uid", 2},
                {"jobs_name", name.empty() ? "职位" + std::to_string(id) : name},
                {"nature_cn", "全职"},
                {"district_cn", "西湖区"},
                {"click", 15},
                {"countresume", count},
                {"addtime", addtime}};
}

// `count` jobs with ids from `first`.
Service page(int first, int count) {
    // A count of 0 gives a successful reply with an empty array, which is the end of the list and
    // not a failure. `page(9, 8)` holds the ids 9 to 16.
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) rows.push_back(job(first + i));
    return Service::status(1, rows);
}

// Reads the list through what it draws, not through its data. `shownRows` turns the table into
// names with "+" for the action row, and `jobsShown`, `openJob` and `actionCell` are all derived
// from it. Row numbers given to these helpers count the action row too.
class ManageListTest : public CentreFixture {
  protected:
    // The job table while the list shows one, the pull-up view at its foot, and the empty-list
    // picture (138 × 93) while it shows.
    static ui::TableView* table(ManageViewController& list) {
        return testsupport::findIn<ui::TableView>(list.view().get());
    }
    static KSDefaultFootRefreshView* footView(ManageViewController& list) {
        // The table is used without a check, so this may only be called while the list shows one.
        return dynamic_cast<KSDefaultFootRefreshView*>(table(list)->footer().get());
    }
    static ui::View* emptyPicture(ManageViewController& list) {
        // The picture is recognised by its size alone; a change of that size in the list has to be
        // repeated here.
        for (auto* image : testsupport::findAllIn<ui::ImageView>(list.view().get()))
            if (image->frame().size == ui::Size(138, 93)) return image;
        return nullptr;
    }
    void SetUp() override {
        CentreFixture::SetUp();
        InitData::setUser(T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = true});
    }
    // Each call starts on a new stack, which lets a test open the list several times under
    // different replies.
    std::shared_ptr<ManageViewController> openList() {
        newStack();
        stack->setTabBarHidden(true);
        return open(ui::make<ManageViewController>());
    }
    // Drags the list up near its end. It returns after half a second, before the next page is
    // asked for, so callers have to advance the time themselves.
    void pullForMore(ManageViewController& list) {
        // The local variable hides the helper of the same name, hence the qualified call: plain
        // `table(list)` would refer to the variable being declared.
        ui::TableView& table = *ManageListTest::table(list);
        advance(0.5);
        // Places the list 10 points short of its end before the drag. Content 648 high in a frame
        // of 400 gives an offset of 238. A list shorter than its frame would give a negative
        // number, so it stays at 0.
        table.setContentOffset(
            ui::Point(0, std::max(0.0, table.contentSize().height - table.frame().height() - 10)));
        pullUp(table, 200);
        advance(0.5);
    }
    void pullToReload(ManageViewController& list) {
        ui::TableView& table = *ManageListTest::table(list);
        advance(0.5);
        // The drag has to begin at the very top, otherwise it would only scroll the rows.
        table.setContentOffset(table.minContentOffset());
        pullDown(table, 200);
        advance(0.5);
    }
    std::vector<std::string> starts(size_t from) const {
        std::vector<std::string> found;
        // A request without a `start` field shows up as "?" and so fails a comparison, instead of
        // passing for a first page.
        for (const auto& r : sent(from, "jobs_list")) found.push_back(r.field("start").value_or("?"));
        return found;
    }
    // Taps the table row (scrolled into view first).
    bool tapRow(ManageViewController& list, int row) {
        // The row is a position in the table as it stands now: below an open action row, jobs sit
        // one further down. The result is false when there is no cell for the row or the tap did
        // not succeed.
        ui::TableView& table = *ManageListTest::table(list);
        table.scrollToRow(ui::IndexPath{0, row}, ui::TableViewScrollPosition::None, false);
        settle();
        auto cell = table.cellForRow(ui::IndexPath{0, row});
        // Only the action row has action buttons, so the presence of button 0 tells it from a job
        // row.
        if (auto* actions = dynamic_cast<ManageTableViewCell*>(cell.get());
            actions && actions->actionButton(0)) {
            // The action row, outside its buttons (its middle holds one).
            list.didSelectRow(table, ui::IndexPath{0, row});
            settle();
            return true;
        }
        return cell && tap(cell.get());
    }
    // What each table row shows: the job's name, or "+" for the action row (nothing without a table).
    std::vector<std::string> shownRows(ManageViewController& list) {
        std::vector<std::string> shown;
        if (!ManageListTest::table(list)) return shown;
        ui::TableView& table = *ManageListTest::table(list);
        // Each row is scrolled into view before its cell is read. As a side effect the table is
        // left at its last row. A cell that is missing or of another type gives "?".
        for (int r = 0; r < table.numberOfRows(0); ++r) {
            table.scrollToRow(ui::IndexPath{0, r}, ui::TableViewScrollPosition::None, false);
            settle();
            auto* cell = dynamic_cast<ManageTableViewCell*>(table.cellForRow(ui::IndexPath{0, r}).get());
            if (!cell) {
                shown.push_back("?");
            } else if (cell->actionButton(0)) {
                shown.push_back("+");
            } else {
                shown.push_back(cell->title() ? cell->title()->text() : "");
            }
        }
        return shown;
    }
    // The jobs the table shows (without the action row), and the position of the job whose action
    // row is open (kNoneOpen when none is).
    size_t jobsShown(ManageViewController& list) {
        // Gives 0 both for an empty table and when the list has dropped its table.
        const auto rows = shownRows(list);
        return size_t(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r != "+"; }));
    }
    // The action row lies directly under its job, so the job's position is one less than that of
    // "+". In 职位1, 职位2, +, 职位3 the "+" is at 2 and the open job is 1. No action row can come
    // earlier, so no further correction is needed.
    int openJob(ManageViewController& list) {
        const auto rows = shownRows(list);
        const auto action = std::find(rows.begin(), rows.end(), "+");
        return action == rows.end() ? ManageViewController::kNoneOpen : int(action - rows.begin()) - 1;
    }
    ManageTableViewCell* actionCell(ManageViewController& list) {
        // Needs an open action row; callers tap a job first. The row follows from the open job's
        // position plus one.
        const int row = openJob(list) + 1;
        return dynamic_cast<ManageTableViewCell*>(table(list)->cellForRow(ui::IndexPath{0, row}).get());
    }
};

TEST_F(ManageListTest, PagesAskFromTheJobsHeldAndMarkTheLastPage) {
    struct Case {
        const char* what;
        std::vector<int> pages;  // jobs in each reply, in order
        int pulls;
        bool openRowFirst;
        std::vector<std::string> starts;
        size_t jobs;
    };
    // A page of 8 is whole and may have a successor; fewer than 8 ends the list. After 7 jobs a
    // pull therefore asks for nothing, while after 8 a request from 8 is needed to learn that
    // nothing follows. Pages of 8, 8 and 3 ask from 0, 8 and 16 and leave 19 jobs. With the action
    // row open the table has 9 rows, yet the next request still starts at 8.
    const std::vector<Case> cases = {
        {"8 then 0", {8, 0}, 1, false, {"0", "8"}, 8},
        {"7", {7}, 1, false, {"0"}, 7},
        {"16 then 3", {8, 8, 3}, 2, false, {"0", "8", "16"}, 19},
        {"action row open", {8, 0}, 1, true, {"0", "8"}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Service> replies;
        // The ids run on across the pages, so no job appears twice: pages of 8, 8 and 3 start at
        // 1, 9 and 17.
        int first = 1;
        for (int n : c.pages) {
            replies.push_back(page(first, n));
            first += n;
        }
        service.sequence("jobs_list", "", replies);
        const size_t from = mark();
        auto list = openList();
        ASSERT_EQ(jobsShown(*list), static_cast<size_t>(c.pages[0]));
        EXPECT_EQ(footView(*list)->isLastPage(), c.pages[0] < 8);  // a whole page lets another follow
        if (c.openRowFirst) ASSERT_TRUE(tapRow(*list, 0));
        for (int k = 0; k < c.pulls; ++k) {
            pullForMore(*list);
            // Right after pull number k, counted from 0, only the opening request and the k
            // earlier pulls have been sent. The minimum covers the list that ended at once, where
            // the total stays at 1.
            EXPECT_EQ(starts(from).size(), std::min<size_t>(c.starts.size(), static_cast<size_t>(k) + 1))
                << "nothing is asked before 2 s";
            advance(2);
        }
        EXPECT_EQ(starts(from), c.starts);
        EXPECT_EQ(sent(from, "jobs_list")[0].field("row"), "8");
        EXPECT_EQ(sent(from, "jobs_list")[0].field("username"), "acme");
        EXPECT_EQ(jobsShown(*list), c.jobs);
        EXPECT_TRUE(footView(*list)->isLastPage());
        // Adding a page must not close the action row, so a list with one open has one table row
        // more than it has jobs.
        EXPECT_EQ(table(*list)->numberOfRows(0), static_cast<int>(c.jobs) + (c.openRowFirst ? 1 : 0));
    }
}

TEST_F(ManageListTest, ActionRowOpensUnderTheTappedJobAndMoves) {
    struct Case {
        const char* what;
        // Each tap is a table row as it stands after the taps before it, so the action row shifts
        // the jobs below it.
        std::vector<int> taps;  // table rows, in order
        int open;
        std::vector<std::string> rows;
    };
    const int none = ManageViewController::kNoneOpen;
    // In the case {0, 2} the first tap gives 职位1, +, 职位2, 职位3; row 2 is now 职位2, so job 1 opens.
    // In {0, 3} row 3 is 职位3, which is job 2. Without correcting for the row being closed, the new
    // one would open one job too low. A tap on the action row itself changes nothing, while a
    // second tap on its job closes it.
    const std::vector<Case> cases = {
        {"none open", {1}, 1, {"职位1", "职位2", "+", "职位3"}},
        {"same job again", {1, 1}, none, {"职位1", "职位2", "职位3"}},
        {"the action row", {1, 2}, 1, {"职位1", "职位2", "+", "职位3"}},
        {"a job above", {2, 0}, 0, {"职位1", "+", "职位2", "职位3"}},
        {"the job right below", {0, 2}, 1, {"职位1", "职位2", "+", "职位3"}},
        {"the last job below", {0, 3}, 2, {"职位1", "职位2", "职位3", "+"}},
    };
    service.on("jobs_list", page(1, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = openList();
        for (int r : c.taps) {
            ASSERT_TRUE(tapRow(*list, r));
            // Lets the table finish the change before the next tap is aimed at a row number.
            advance(0.5);
        }
        EXPECT_EQ(openJob(*list), c.open);
        EXPECT_EQ(shownRows(*list), c.rows);
        if (c.open != none) {
            // The height has to follow the action row when it moves: 50 for the action row, 81 for
            // the job above it.
            EXPECT_EQ(table(*list)->rectForRow(ui::IndexPath{0, c.open + 1}).height(), 50);
            EXPECT_EQ(table(*list)->rectForRow(ui::IndexPath{0, c.open}).height(), 81);
        }
    }
}

TEST_F(ManageListTest, JobRowShowsTheDateBadgeAndFacts) {
    struct Case {
        const char* addtime;
        const char* shown;
        int count;
    };
    // The row shows the first ten characters of the time. "2026-3-4" has only eight and is shown
    // whole. The third value has to be cut by characters, not bytes: ten of them end with "上",
    // while a cut after ten bytes of UTF-8 would split the fourth character.
    const std::vector<Case> cases = {
        {"2026-03-04 10:20:30", "2026-03-04", 0},
        {"2026-3-4", "2026-3-4", 12},
        {"二〇二六年三月四日上午十点", "二〇二六年三月四日上", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addtime);
        service.on("jobs_list", Service::status(1, Json::array({job(9, "Java工程师", c.addtime, c.count)})));
        auto list = openList();
        auto* cell = dynamic_cast<ManageTableViewCell*>(table(*list)->cellForRow(ui::IndexPath{0, 0}).get());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->time()->text(), c.shown);
        EXPECT_EQ(cell->title()->text(), "Java工程师");
        EXPECT_EQ(cell->message()->text(), "全职|西湖区|浏览15次");
        EXPECT_EQ(cell->num()->text(), std::to_string(c.count));
        // The badge is placed behind the name, so its position depends on the measured text: 20 to
        // the left of the name, the name's width, and a gap of 10. The font and the 180 by 20 box
        // must match those of the row for the sum to agree.
        const double titleWidth = ui::measureText("Java工程师", gfx::Font::system(15), {180, 20}).width;
        EXPECT_DOUBLE_EQ(cell->num()->frame().x(), 20 + titleWidth + 10);
        EXPECT_GT(cell->num()->frame().width(), 10);
    }
}

TEST_F(ManageListTest, EachActionWorksOnTheOpenJob) {
    struct Case {
        int action;
        std::string mact;    // "" : nothing sent
        std::string screen;  // "" : the list stays on top
        std::string alert;
    };
    // Viewing and the applications send none of the requests checked here and only open a screen.
    // Refreshing and deleting stay on the list, and only a refresh reports its success in an
    // alert.
    const std::vector<Case> cases = {
        {ManageViewController::View, "", "JobDetailViewController", ""},
        {ManageViewController::Refresh, "refresh_job", "", "刷新成功"},
        {ManageViewController::Edit, "edit_jobs", "EditJobViewController", ""},
        {ManageViewController::Applications, "", "ColloctionViewController", ""},
        {ManageViewController::Delete, "delete_jobs", "", ""},
    };
    service.on("jobs_list", page(1, 3));
    service.on("refresh_job", Service::status(1, Json({{"ok", 1}}), "刷新成功"));
    service.on("delete_jobs", Service::status(1, Json({{"ok", 1}})));
    service.on("edit_jobs", Service::status(1, Json({{"id", 2}, {"jobs_name", "职位2"}})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Reset for each action; otherwise the 2 left by the previous one would satisfy the check
        // below.
        InitData::setPid(0);
        auto list = openList();
        ASSERT_TRUE(tapRow(*list, 1));  // 职位2, id 2
        advance(0.5);
        ManageTableViewCell* cell = actionCell(*list);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(shows(ManageTableViewCell::actionCaption(c.action), cell));
        // Taken after the list has loaded, so that only requests caused by the action are counted.
        const size_t from = mark();
        ASSERT_TRUE(tap(cell->actionButton(c.action)));
        settle();
        // Holds for all five actions, including those that send nothing: the tapped job's id is
        // stored before its screen needs it.
        EXPECT_EQ(InitData::getPid(), 2);
        EXPECT_EQ(alertMessage(), c.alert);
        if (alert()) answerAlert("确定");
        if (!c.mact.empty()) {
            const auto got = sent(from, c.mact);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].field("id"), "2");
            EXPECT_EQ(got[0].field("username"), "acme");
            EXPECT_EQ(got[0].field("userpwd"), "pw");
        }
        if (c.screen.empty()) {
            EXPECT_EQ(top(), list.get());
        } else {
            ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), c.screen));
        }
        switch (c.action) {
            case ManageViewController::Refresh:
                EXPECT_EQ(openJob(*list), 1);  // the row stays open, nothing reloads
                EXPECT_TRUE(sent(from, "jobs_list").empty());
                break;
            case ManageViewController::Delete:
                // The service would still answer with all three jobs, so the missing row shows
                // that the list removed it itself and did not load again.
                EXPECT_EQ(shownRows(*list), (std::vector<std::string>{"职位1", "职位3"}));
                EXPECT_EQ(openJob(*list), ManageViewController::kNoneOpen);
                // Row 1 is now 职位3. The tap would go wrong if the list still believed the deleted
                // job's action row to be open.
                ASSERT_TRUE(tapRow(*list, 1));  // the next tap opens normally
                EXPECT_EQ(shownRows(*list), (std::vector<std::string>{"职位1", "职位3", "+"}));
                break;
            case ManageViewController::Edit:
                // The form was given the job before it loaded it.
                EXPECT_EQ(dynamic_cast<EditJobViewController*>(top())->jid(), 2);
                EXPECT_EQ(sent(from, "edit_jobs")[0].act, "editjobs");
                break;
            case ManageViewController::Applications: {
                auto* apps = dynamic_cast<ColloctionViewController*>(top());
                EXPECT_EQ(apps->type(), 4);
                // The new screen's own pid stays 0, although `InitData` holds 2 at this point.
                EXPECT_EQ(apps->pid(), 0);
                EXPECT_EQ(testsupport::barTitle(*stack), "应聘:职位2");
                break;
            }
            default:
                break;
        }
        if (!c.screen.empty()) {
            // Back on the list: reloaded from the first page, nothing open.
            const size_t back = mark();
            stack->returnButtonClicked();
            settle();
            if (alert()) answerAlert("确定");
            EXPECT_EQ(top(), list.get());
            // Exactly one request, and from 0: a return must not continue from the number of jobs
            // held before.
            EXPECT_EQ(starts(back), (std::vector<std::string>{"0"}));
            EXPECT_EQ(openJob(*list), ManageViewController::kNoneOpen);
        }
    }
}

TEST_F(ManageListTest, RefusedDeleteOrRefreshKeepsTheList) {
    service.on("jobs_list", page(1, 3));
    service.on("delete_jobs", Service::status(0, nullptr, "删除失败"));
    service.on("refresh_job", Service::status(0, nullptr, "太频繁"));
    auto list = openList();
    ASSERT_TRUE(tapRow(*list, 0));
    // After the refusal the job and its action row both stay, which is what lets the refresh below
    // use the same row.
    ASSERT_TRUE(tap(actionCell(*list)->actionButton(ManageViewController::Delete)));
    EXPECT_EQ(alertMessage(), "删除失败");
    answerAlert("确定");
    EXPECT_EQ(jobsShown(*list), 3u);
    ASSERT_TRUE(tap(actionCell(*list)->actionButton(ManageViewController::Refresh)));
    // Checked separately because the message is also empty when no alert is up, so the next line
    // alone would prove nothing.
    EXPECT_TRUE(alert());
    EXPECT_EQ(alertMessage(), "");  // a failed refresh: the alert carries no message
    answerAlert("确定");
    EXPECT_EQ(openJob(*list), 0);
}

TEST_F(ManageListTest, PublishOpensTheFormOnlyForAPositiveMode) {
    service.on("jobs_list", page(1, 2));
    // The reply of the service decides whether the form opens: a mode of 2 opens it and passes the
    // 2 on, a mode of 0 leaves the list on top.
    for (int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        service.on("add_jobs", Service::status(1, Json({{"add_mode", mode}})));
        auto list = openList();
        EXPECT_EQ(testsupport::barTitle(*stack), "职位管理");
        EXPECT_EQ(rightButton(), "发布");
        const size_t from = mark();
        ASSERT_TRUE(tapRightButton());
        settle();
        const auto asked = sent(from, "add_jobs");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].act, "add");
        auto* form = dynamic_cast<PublishViewController*>(top());
        // Covers both directions at once: the form must be there for a positive mode and must be
        // absent otherwise.
        ASSERT_EQ(form != nullptr, mode > 0);
        if (form) {
            EXPECT_EQ(form->mode(), 2);
            EXPECT_EQ(table(*list), nullptr);  // covered: the table is dropped
        } else {
            EXPECT_EQ(top(), list.get());
        }
    }
}

TEST_F(ManageListTest, ResultsThatLandAfterTheListChangedAreDropped) {
    {
        SCOPED_TRACE("next page after the list was covered");
        // The second page starts at id 100 only to be recognisable; in this block it should not be
        // asked for at all.
        service.sequence("jobs_list", "", {page(1, 8), page(100, 8)});
        auto list = openList();
        // The request waits 2 seconds after the pull and this returns earlier, so the screen
        // pushed next covers the list while the request is still pending.
        pullForMore(*list);
        stack->pushAndDisplayViewController(ui::make<ScreenStub>("其他"));
        settle();
        const size_t from = mark();
        // Well past the 2 seconds, so a request that had not been cancelled would have been sent
        // by now.
        advance(3);
        EXPECT_TRUE(starts(from).empty());
    }
    {
        SCOPED_TRACE("delete lands after publishing covered the list");
        service.on("jobs_list", page(1, 3));
        service.on("add_jobs", Service::status(1, Json({{"add_mode", 1}})));
        service.on("delete_jobs", Service::slow(1, Service::status(1, Json({{"ok", 1}}))));
        auto list = openList();
        ASSERT_TRUE(tapRow(*list, 2));
        ASSERT_TRUE(tap(actionCell(*list)->actionButton(ManageViewController::Delete)));
        // Publishing is tapped while the delete is still on its way, so its result reaches a list
        // that has dropped its table.
        ASSERT_TRUE(tapRightButton());
        advance(2);
        settle();
        ASSERT_NE(dynamic_cast<PublishViewController*>(top()), nullptr);
        EXPECT_EQ(jobsShown(*list), 0u);
        stack->returnButtonClicked();
        settle();
        // The stubbed service still has all three jobs, so 3 shows that the rows come from a new
        // load, not from the old list with one job taken out.
        EXPECT_EQ(jobsShown(*list), 3u);  // the service's list again
    }
    {
        SCOPED_TRACE("delete lands after a reload without that job");
        service.on("jobs_list", page(1, 3));
        service.on("delete_jobs", Service::slow(1, Service::status(1, Json({{"ok", 1}}))));
        auto list = openList();
        ASSERT_TRUE(tapRow(*list, 0));
        ASSERT_TRUE(tap(actionCell(*list)->actionButton(ManageViewController::Delete)));
        // Registered before the list is covered and uncovered, because the return is what loads it
        // again, now with the ids 5 and 6.
        service.on("jobs_list", page(5, 2));
        stack->pushAndDisplayViewController(ui::make<ScreenStub>("其他"));
        stack->dismissViewController();
        advance(2);
        settle();
        // The deleted job was at position 0. Removing by position would have taken 职位5 away; the
        // result has to be matched to the job it was sent for.
        EXPECT_EQ(shownRows(*list), (std::vector<std::string>{"职位5", "职位6"}));
    }
}

TEST_F(ManageListTest, FailuresKeepTheTableAndOnlyAnEmptyListShowsThePicture) {
    struct Case {
        const char* what;
        std::vector<Service> replies;  // first page, then a pull-down for each further one
        bool deleteAll;
        std::vector<std::string> rows;
        bool picture;
    };
    // The picture means that the service said there are no jobs, or that the last one was deleted.
    // A missing or refused reply must not show it, as the company may well have jobs. After a
    // failed first page the table has no rows but can still be pulled to try again, and a failed
    // reload leaves the rows already there.
    const std::vector<Case> cases = {
        {"first page fails", {Service::noReply()}, false, {}, false},
        {"first page refused", {Service::status(0, nullptr, "未登录")}, false, {}, false},
        {"a pull retries", {Service::noReply(), page(1, 2)}, false, {"职位1", "职位2"}, false},
        {"failed pull-down keeps the rows",
         {page(1, 2), Service::noReply()},
         false,
         {"职位1", "职位2"},
         false},
        {"empty list", {Service::status(1, Json::array())}, false, {}, true},
        {"last job deleted", {page(1, 1)}, true, {}, true},
    };
    service.on("delete_jobs", Service::status(1, Json({{"ok", 1}})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("jobs_list", c.replies[0]);
        auto list = openList();
        // The opening used reply 0; each further reply is registered just before the pull that
        // fetches it.
        for (size_t k = 1; k < c.replies.size(); ++k) {
            service.on("jobs_list", c.replies[k]);
            pullToReload(*list);
            settle();
        }
        if (c.deleteAll) {
            ASSERT_TRUE(tapRow(*list, 0));
            ASSERT_TRUE(tap(actionCell(*list)->actionButton(ManageViewController::Delete)));
        }
        while (alert()) answerAlert("确定");
        // The table must also stay in place in the empty and failed cases, since pulling it down
        // is the way to load again.
        ASSERT_NE(table(*list), nullptr);
        EXPECT_NE(table(*list)->superview(), nullptr);
        EXPECT_EQ(shownRows(*list), c.rows);
        // Compared in both directions, so a picture left standing over a filled list fails as well
        // as one that is absent.
        EXPECT_EQ(emptyPicture(*list) != nullptr, c.picture);
    }
}

}  // namespace
}  // namespace centretest
