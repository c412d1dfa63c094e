// The jobs tab's result list: what each opener makes of it, how it pages, reloads and keeps its
// rows, and where a row leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "JobsFixture.h"
#include "JobsListViews.h"
#include "browse/DetailJobViewController.h"
#include "core/InitData.h"
#include "employer/Preview2ViewController.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/LoadFailedNotice.h"
#include "support/StackReading.h"
#include "ui/Label.h"

namespace {

using jobstest::jobs;
using jobstest::JobsFixture;
using jobstest::Service;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Adds two helpers to the fixture: one strips a recorded request down to the fields a test cares
// about, the other builds the company account whose name and password reappear in the fields
// expected of "com_apply_jobs".
class JobListTest : public JobsFixture {
  protected:
    // The fields after "mact" and "phonekey", in the order sent.
    static Fields fieldsOf(const testsupport::RecordedRequest& r) {
        // Pairs in a vector rather than a map, so comparing two results also compares the order of
        // the fields and notices a field sent twice.
        Fields out;
        for (const auto& f : r.fields)
            if (f.first != "mact" && f.first != "phonekey") out.push_back(f);
        return out;
    }
    // The username and password here must match the "acme" and "pw123456" written out in the
    // expected application request of the first test; change them together.
    static T_User company() {
        T_User user;
        user.ID = 3;
        user.username = "acme";
        user.userpwd = "pw123456";
        user.utype = 1;
        return user;
    }
};

// Each case builds a list in one particular way, shows it on a shared stack and compares the bar
// title and the one request it sends with the table. The list is popped at the end of its case so
// the next one starts from the same stack.
TEST_F(JobListTest, EachOpenerGivesItsKindTitleAndRequest) {
    using Make = std::function<std::shared_ptr<FindResumeViewController>()>;
    // Returns a factory and not a list, so each list is built inside the loop, after the user and
    // the branch site are set. The types and the preset are captured by value because the
    // arguments are gone by the time the factory runs. The types are applied in order, then the
    // preset: made({2, 0}) calls setType(2), then setType(0).
    const auto made = [](const std::vector<int>& types,
                         const std::function<void(FindResumeViewController&)>& preset = {}) {
        return Make([types, preset] {
            auto list = ui::make<FindResumeViewController>();
            for (int t : types) list->setType(t);
            if (preset) preset(*list);
            return list;
        });
    };
    // What a job list sends with no filter chosen. Codes go out as empty text and numbers as "0";
    // the fields are sent even when unset, so leaving one out fails the comparison.
    const Fields unfilteredJobs = {{"start", "0"},       {"row", "10"},       {"jobcategory", ""},
                                   {"citycategory", ""}, {"trade", ""},       {"settr", "0"},
                                   {"wage", "0"},        {"experience", "0"}, {"education", "0"},
                                   {"key", ""},          {"subsite_id", "0"}};
    // The resume list's counterpart: it has "current" and "skill" but no "trade", "settr" or
    // "wage", which is why presets of trade or publish time leave no trace in the resume cases
    // below.
    const Fields unfilteredResumes = {
        {"start", "0"},     {"row", "10"}, {"jobcategory", ""}, {"citycategory", ""}, {"experience", "0"},
        {"education", "0"}, {"key", ""},   {"current", "0"},    {"subsite_id", "0"},  {"skill", ""}};
    struct Case {
        const char* name;
        Make make;
        int site;  // a stored branch site, 0 for none (cases with a site come last)
        const char* title;
        const char* mact;
        Fields fields;
    };
    // Types 0 and 3 leave a fresh list a job list, and a 0 after a 2 does not turn a resume list
    // back. The list made from a string is a resume list too, and its string is not sent as "key".
    const std::vector<Case> cases = {
        {"init", made({}), 0, "职位列表", "jobs", unfilteredJobs},
        {"init, setType 0", made({0}), 0, "职位列表", "jobs", unfilteredJobs},
        {"init, setType 3", made({3}), 0, "职位列表", "jobs", unfilteredJobs},
        {"init, setType 2", made({2}), 0, "简历列表", "resumevideo", unfilteredResumes},
        {"init, setType 2 then 0", made({2, 0}), 0, "简历列表", "resumevideo", unfilteredResumes},
        {"initWithString", [] { return ui::make<FindResumeViewController>(std::string("会计")); }, 0,
         "简历列表", "resumevideo", unfilteredResumes},
        {"init, setType 1",
         made({1}),
         0,
         "应聘简历",
         "com_apply_jobs",
         {{"username", "acme"},
          {"userpwd", "pw123456"},
          {"start", "0"},
          {"row", "10"},
          {"jid", "0"},
          {"remarkid", "0"},
          {"experience", "0"}}},
        {"keyword search for jobs",
         made({0}, [](FindResumeViewController& l) { l.setDistrictAndJobs("", "", 0, 0, "会计"); }),
         0,
         "职位列表",
         "jobs",
         {{"start", "0"},
          {"row", "10"},
          {"jobcategory", ""},
          {"citycategory", ""},
          {"trade", ""},
          {"settr", "0"},
          {"wage", "0"},
          {"experience", "0"},
          {"education", "0"},
          {"key", "会计"},
          {"subsite_id", "0"}}},
        {"publish time preset in the job list",
         made({}, [](FindResumeViewController& l) { l.setDistrictAndTrade("12", "3", "45", "7", "k"); }),
         0,
         "职位列表",
         "jobs",
         {{"start", "0"},
          {"row", "10"},
          {"jobcategory", "45"},
          {"citycategory", "12"},
          {"trade", "3"},
          {"settr", "7"},
          {"wage", "0"},
          {"experience", "0"},
          {"education", "0"},
          {"key", "k"},
          {"subsite_id", "0"}}},
        {"publish time preset in the resume list",
         made({2}, [](FindResumeViewController& l) { l.setDistrictAndTrade("12", "3", "45", "7天", "k"); }),
         0,
         "简历列表",
         "resumevideo",
         {{"start", "0"},
          {"row", "10"},
          {"jobcategory", "45"},
          {"citycategory", "12"},
          {"experience", "0"},
          {"education", "0"},
          {"key", "k"},
          {"current", "0"},
          {"subsite_id", "0"},
          {"skill", ""}}},
        {"codes preset; the other setter's fields untouched",
         made({2},
              [](FindResumeViewController& l) {
                  // The order matters: the second setter overwrites the empty city, category and
                  // key left by the first, so "12", "45" and "k" are sent, with 3 and 4 as
                  // experience and education.
                  l.setDistrictAndTrade("", "9", "", "", "");
                  l.setDistrictAndJobs("12", "45", 3, 4, "k");
              }),
         0,
         "简历列表",
         "resumevideo",
         {{"start", "0"},
          {"row", "10"},
          {"jobcategory", "45"},
          {"citycategory", "12"},
          {"experience", "3"},
          {"education", "4"},
          {"key", "k"},
          {"current", "0"},
          {"subsite_id", "0"},
          {"skill", ""}}},
        {"stored branch site",
         made({}),
         4,
         "职位列表",
         "jobs",
         {{"start", "0"},
          {"row", "10"},
          {"jobcategory", ""},
          {"citycategory", ""},
          {"trade", ""},
          {"settr", "0"},
          {"wage", "0"},
          {"experience", "0"},
          {"education", "0"},
          {"key", ""},
          {"subsite_id", "4"}}},
    };
    // Must come before the lists open, because the application list sends this user's name and
    // password with its request.
    InitData::setUser(company());
    service.on("jobs", jobs(0));
    service.on("resumevideo", Service::status(1, base::Json::array()));
    service.on("com_apply_jobs", Service::status(1, base::Json::array()));
    newStack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing in the loop clears the site again, so a case without a site placed after this
        // one would send "subsite_id" 4 instead of 0.
        if (c.site) InitData::setSubsite(T_Subsite{.s_id = c.site, .s_sitename = "西城"});
        auto list = c.make();
        const size_t start = mark();
        EXPECT_TRUE(receivedSince(start).empty());  // nothing before it shows
        open(list);
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        const auto got = receivedSince(start);
        // Counts requests of every kind, so a stray request for something else fails here as well.
        // It is an ASSERT because got[0] is read next.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].mact, c.mact);
        EXPECT_EQ(fieldsOf(got[0]), c.fields);
        EXPECT_EQ(stack->navBar()->backgroundColor(), InitData::getSkinColor());
        // Coming back to the top only sets the bar.
        stack->pushAndDisplayViewController(ui::make<ScreenStub>("别处"));
        stack->dismissViewController();
        settle();
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        // Still counted from the mark taken before the list opened: the one request is the first
        // load, so coming back has sent nothing.
        EXPECT_EQ(receivedSince(start).size(), 1u);
        // Pops the list itself; the dismissal above only removed the stub that covered it.
        stack->dismissViewController();
        settle();
    }
}

// A first page that did not come (no reply, refused) is no empty list: the list says that it failed
// and a pull asks for the first page again.
TEST_F(JobListTest, FirstPageDecidesRowsPictureAndWhetherAPullAsksForMore) {
    // One outcome of the first load, followed by what a pull for more does after it.
    struct Case {
        const char* name;
        Service first;
        bool alerts;
        size_t rows;
        bool picture;
        bool noMoreData;
        // "start" counts pages and not rows: after a first page of ten rows the next request sends
        // "1", not "10".
        std::optional<std::string> nextStart;  // what a pull for more sends; none: nothing is sent
        bool failed = false;                   // the failed notice shows
    };
    // A page is whole at ten rows, the "row" value the list asks for. Four rows or none therefore
    // end the list without another request. The two failures show neither the picture nor the end
    // mark, and a pull for more sends nothing after them.
    const std::vector<Case> cases = {
        {"a whole page", jobs(10), false, 10, false, false, "1"},
        {"a short page", jobs(4), false, 4, false, true, std::nullopt},
        {"no rows", jobs(0), false, 0, true, true, std::nullopt},
        {"no reply", Service::noReply(), true, 0, false, false, std::nullopt, true},
        {"refused", Service::status(0, nullptr, "暂无职位"), true, 0, false, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on("jobs", c.first);
        auto list = open(ui::make<FindResumeViewController>());
        EXPECT_EQ(!alertMessage().empty(), c.alerts);
        // The alert is read first and closed here, so it is not still up when the list is pulled
        // and the notice tapped below.
        dismissAlert();
        // The shared loading view has to be gone after a failed load too, not just after one that
        // brought rows.
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        EXPECT_EQ(jobslist::rowCount(*list), c.rows);
        EXPECT_EQ(pictureShows(*list), c.picture);
        EXPECT_EQ(shows(frame::kLoadFailedText, list->view().get()), c.failed);
        EXPECT_EQ(jobslist::pullUpView(*list)->hasNoMoreData(), c.noMoreData);
        // Ten rows numbered from 11, a second page that follows on the first. In the failed cases
        // the same reply later answers the tap on the notice.
        service.on("jobs", jobs(10, 11));
        const size_t start = mark();
        pullForMore(*list);
        const auto more = sent(start, "jobs");
        if (c.nextStart) {
            ASSERT_EQ(more.size(), 1u);
            EXPECT_EQ(more[0].field("start"), *c.nextStart);
            // A next page is added to the rows already there: 10 + 10 gives 20.
            EXPECT_EQ(jobslist::rowCount(*list), c.rows + 10);
        } else {
            EXPECT_TRUE(more.empty());
            EXPECT_EQ(jobslist::rowCount(*list), c.rows);
        }
        if (c.failed) {
            // A tap on the notice asks for the first page again.
            const size_t again = mark();
            ASSERT_TRUE(tap(frame::kLoadFailedText));
            const auto first = sent(again, "jobs");
            ASSERT_EQ(first.size(), 1u);
            EXPECT_EQ(first[0].field("start"), "0");
            // Ten and not more: the retry fills the empty list with the reply set up before the
            // pull.
            EXPECT_EQ(jobslist::rowCount(*list), 10u);
            EXPECT_FALSE(shows(frame::kLoadFailedText, list->view().get()));
        }
        stack->dismissViewController();
        settle();
    }
}

// A page of exactly ten rows cannot tell whether more follow, so the list has to ask once more; it
// is the empty second page that ends it.
TEST_F(JobListTest, AWholePageThenAnEmptyOneEndsThePaging) {
    service.on("jobs", jobs(10));
    auto list = open(ui::make<FindResumeViewController>());
    service.on("jobs", jobs(0));
    size_t start = mark();
    pullForMore(*list);
    ASSERT_EQ(sent(start, "jobs").size(), 1u);
    EXPECT_EQ(sent(start, "jobs")[0].field("start"), "1");
    EXPECT_EQ(jobslist::rowCount(*list), 10u);
    EXPECT_TRUE(jobslist::pullUpView(*list)->hasNoMoreData());
    // The last reply was empty but the list is not: the picture depends on the rows held, not on
    // the latest page.
    EXPECT_FALSE(pictureShows(*list));
    // A fresh mark, or the request of the first pull would be counted again.
    start = mark();
    pullForMore(*list);
    EXPECT_TRUE(sent(start, "jobs").empty());
}

// After the list once ended, a new first page that is whole lets it page again, whichever way it
// came; and the page index starts over.
TEST_F(JobListTest, EveryNewFirstPageLetsTheListPageAgain) {
    // A way to make the list load its first page anew; each one starts from a list that has
    // already ended.
    struct Case {
        const char* name;
        std::function<void(FindResumeViewController&)> reload;
    };
    const std::vector<Case> cases = {
        {"pull-down", [this](FindResumeViewController& l) { pullToReload(l); }},
        {"jobs tab chosen",
         [this](FindResumeViewController&) {
             tellJobsTab();
             settle();
         }},
        {"filter chosen",
         [this](FindResumeViewController&) {
             // The choices offered under the filter come from this reply, so it has to be in place
             // before the first tap. The count below looks at "jobs" requests alone and is not
             // disturbed by the one for "classify".
             service.on("classify",
                        Service::status(1, base::Json::array({{{"id", 5}, {"categoryname", "大专"}}})));
             ASSERT_TRUE(tap("学历要求"));
             ASSERT_TRUE(tap("大专"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three rows are fewer than a page, so the list has ended before the reload; the check
        // after opening makes sure of that starting point.
        service.on("jobs", jobs(3));
        auto list = open(ui::make<FindResumeViewController>());
        ASSERT_TRUE(jobslist::pullUpView(*list)->hasNoMoreData());
        // The new prefix tells the reloaded rows from the three old ones, which a count alone
        // would not.
        service.on("jobs", jobs(10, 1, "新职位 "));
        size_t start = mark();
        c.reload(*list);
        ASSERT_EQ(sent(start, "jobs").size(), 1u);
        EXPECT_EQ(sent(start, "jobs")[0].field("start"), "0");
        EXPECT_EQ(jobslist::rowCount(*list), 10u);
        EXPECT_EQ(rowTexts(*list, 0).title, "新职位 1");
        EXPECT_FALSE(jobslist::pullUpView(*list)->hasNoMoreData());
        start = mark();
        pullForMore(*list);
        ASSERT_EQ(sent(start, "jobs").size(), 1u);
        EXPECT_EQ(sent(start, "jobs")[0].field("start"), "1");
        // 20 is the new first page and its next one. Had the three old rows been kept, it would be
        // 23.
        EXPECT_EQ(jobslist::rowCount(*list), 20u);
        stack->dismissViewController();
        settle();
    }
}

// The picture shows exactly while the list is empty, after every kind of load, and a pull under it
// still reaches the list.
TEST_F(JobListTest, PictureShowsExactlyWhileTheListIsEmpty) {
    // One load and the state it must leave. The steps share a single list, so each starts from the
    // rows the step before it left.
    struct Step {
        const char* name;
        Service reply;
        std::function<void(FindResumeViewController&)> act;
        size_t rows;
        bool picture;
    };
    const auto pull = [this](FindResumeViewController& l) { pullToReload(l); };
    // Closes any alert the reload raised, so that one left by a failed load does not stand over
    // the next step.
    const auto tab = [this](FindResumeViewController&) {
        tellJobsTab();
        settle();
        dismissAlert();
    };
    // The order carries the meaning: the two failures after "tab reload brings rows" must keep its
    // 3 rows, and the last failure must keep the picture of the empty list before it. Moving a
    // step changes the counts expected after it.
    const std::vector<Step> steps = {
        {"pull-down under the picture brings rows", jobs(2), pull, 2, false},
        {"tab reload brings none", jobs(0), tab, 0, true},
        {"tab reload brings rows", jobs(3), tab, 3, false},
        {"failed tab reload keeps them", Service::noReply(), tab, 3, false},
        {"refused pull-down keeps them", Service::status(0, nullptr, "忙"),
         [this](FindResumeViewController& l) {
             pullToReload(l);
             dismissAlert();
         },
         3, false},
        {"pull-down brings none", jobs(0), pull, 0, true},
        {"failed pull-down on the empty list", Service::noReply(),
         [this](FindResumeViewController& l) {
             pullToReload(l);
             dismissAlert();
         },
         0, true},
    };
    // Opens empty so that the first step is a pull made while the picture shows.
    service.on("jobs", jobs(0));
    auto list = open(ui::make<FindResumeViewController>());
    ASSERT_TRUE(pictureShows(*list));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        service.on("jobs", s.reply);
        s.act(*list);
        EXPECT_EQ(jobslist::rowCount(*list), s.rows);
        EXPECT_EQ(pictureShows(*list), s.picture);
        // The pictures are recognised by their size among the view's direct subviews. Several
        // loads here end empty, and a picture added each time without removing the old one would
        // raise the count above 1.
        int pictures = 0;
        for (const auto& v : list->view()->subviews()) pictures += v->size() == ui::Size(138, 93);
        EXPECT_LE(pictures, 1);
        // The table must stay in the view tree even under the picture, since it is what a pull has
        // to reach.
        EXPECT_TRUE(jobslist::table(*list)->superview());
    }
}

// A next page still under way when the tab is chosen again belongs to the old list: only the new
// first page shows.
TEST_F(JobListTest, TabReloadDuringASlowNextPageShowsOnlyTheNewPage) {
    service.on("jobs", jobs(10));
    auto list = open(ui::make<FindResumeViewController>());
    // The first request, the pull for more, gets the slow reply and the second, the reload, gets
    // the quick one. The old page thus arrives after the new one, the order in which it could
    // spoil the list.
    service.sequence("jobs", "", {Service::slow(1.0, jobs(10, 11, "旧职位 ")), jobs(4, 1, "新职位 ")});
    const size_t start = mark();
    ui::TableView& table = *jobslist::table(*list);
    // Scrolled to its end first, so that the upward drag pulls past the last row instead of merely
    // scrolling.
    table.setContentOffset(table.maxContentOffset());
    settle();
    ui::Point center;
    ASSERT_TRUE(host::HeadlessHost::visibleCenter(table, center));
    device->drag(center, {center.x, center.y - 200});  // the pull for more, not waited for
    loop.advance(1);
    // Runs only until the request has gone out; settling here would let the slow reply in before
    // the tab is chosen.
    loop.runUntil([&] { return !receivedSince(start).empty(); });
    ASSERT_EQ(sent(start, "jobs").size(), 1u);
    tellJobsTab();
    settle();  // both replies are in
    ASSERT_EQ(sent(start, "jobs").size(), 2u);
    EXPECT_EQ(sent(start, "jobs")[1].field("start"), "0");
    // Four rows; the late page added to them would make 14.
    ASSERT_EQ(jobslist::rowCount(*list), 4u);
    for (int row = 0; row < 4; ++row) {
        const std::string name = rowTexts(*list, row).title;
        // rfind at position 0 tests for the prefix, so a row of the old page, which has another
        // prefix, fails and is printed.
        EXPECT_EQ(name.rfind("新职位 ", 0), 0u) << name;
    }
    EXPECT_EQ(table.numberOfRows(0), 4);
}

// Opens each kind of list on a single row and reads the texts from its cell.
TEST_F(JobListTest, RowsShowTheirKindsTextsWithNothingForMissingValues) {
    struct Case {
        const char* name;
        int type;
        const char* mact;
        base::Json row;
        // "-" keeps a label that does not exist apart from one that is there but empty. The resume
        // row has no time label and shows its refresh date as the value.
        std::vector<std::string> texts;  // title, message, time, value; "-" when the cell has no such label
    };
    const std::vector<Case> cases = {
        {"job",
         -1,
         "jobs",
         {{"id", 3},
          {"jobs_name", "会计"},
          {"companyname", "甲公司"},
          {"wage_cn", "面议"},
          {"refreshtime", "2026-12-01"}},
         {"会计", "甲公司", "2026-12-01", "面议"}},
        {"resume",
         2,
         "resumevideo",
         {{"id", 7},
          {"fullname", "王芳"},
          {"education_cn", "本科"},
          {"experience_cn", "3年"},
          {"intention_jobs", "出纳"},
          {"refreshtime", "2026-11-30"}},
         {"王芳 ( 本科 3年)", "应聘:出纳", "-", "2026-11-30"}},
        {"application",
         1,
         "com_apply_jobs",
         {{"id", 7},
          {"jobs_id", 5},
          {"fullname", "王芳"},
          {"sex_cn", "女"},
          {"birthdate", "25"},
          {"education_cn", "本科"},
          {"experience_cn", "3年"},
          {"intention_jobs", "出纳"},
          {"apply_addtime", "2026-11-29"},
          {"reply_status", "未回复"}},
         {"王芳 (女 25岁 本科 3年)", "应聘:出纳", "2026-11-29", "未回复"}},
    };
    InitData::setUser(company());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on(c.mact, Service::status(1, base::Json::array({c.row})));
        auto list = ui::make<FindResumeViewController>();
        // -1 means setType is not called at all, which leaves the default job list.
        if (c.type >= 0) list->setType(c.type);
        open(list);
        // Cells are tagged 2000 plus their row, so this is the first row. The cast gives null both
        // for a missing view and for one of another class.
        auto* cell = dynamic_cast<CollectionTableViewCell*>(tagged(2000, list->view().get()));
        ASSERT_NE(cell, nullptr);
        const auto textOf = [](ui::Label* label) { return label ? label->text() : std::string("-"); };
        EXPECT_EQ(std::vector<std::string>({textOf(cell->title()), textOf(cell->message()),
                                            textOf(cell->time()), textOf(cell->value())}),
                  c.texts);
        EXPECT_EQ(cell->frame().height(), 81);
        // Drawn again, the row keeps one label of each kind.
        jobslist::table(*list)->reloadData();
        settle();
        // The same pointer means the redraw reused the cell object, so labels drawn into it
        // earlier are still in play.
        EXPECT_EQ(tagged(2000, list->view().get()), cell);
        stack->dismissViewController();
        settle();
    }
}

// Taps the only row of each kind of list and checks the type of the screen on top and the values
// it was given.
TEST_F(JobListTest, RowTapHidesTheTabBarAndOpensTheRowsScreen) {
    struct Case {
        const char* name;
        int type;
        const char* mact;
        base::Json row;
        // Missing fields leave their separators behind: a resume with just a name reads "王芳 (  )",
        // and an application also keeps the 岁 that follows the age.
        const char* shown;       // the row's title
        std::optional<int> jid;  // a job page for this job
        std::vector<std::string> previewCalls;
    };
    const std::vector<Case> cases = {
        {"job", -1, "jobs", {{"id", 3}, {"jobs_name", "会计"}}, "会计", 3, {}},
        {"resume",
         2,
         "resumevideo",
         {{"id", 7}, {"fullname", "王芳"}},
         "王芳 (  )",
         std::nullopt,
         {"viewCanBeSee", "setTitle 王芳", "setPid 7"}},
        {"application",
         1,
         "com_apply_jobs",
         {{"id", 7}, {"jobs_id", 5}, {"fullname", "王芳"}},
         "王芳 ( 岁  )",
         std::nullopt,
         {"setJid 5", "viewCanBeSee", "setTitle 王芳", "setPid 7"}},
        {"application without a job",
         1,
         "com_apply_jobs",
         {{"id", 8}, {"jobs_id", 0}, {"fullname", "李雷"}},
         "李雷 ( 岁  )",
         std::nullopt,
         {"viewCanBeSee", "setTitle 李雷", "setPid 8"}},
    };
    InitData::setUser(company());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on(c.mact, Service::status(1, base::Json::array({c.row})));
        auto list = ui::make<FindResumeViewController>();
        if (c.type >= 0) list->setType(c.type);
        open(list);
        // Shown again just before the tap, so the hidden bar checked afterwards is the work of the
        // tap and not of opening the list.
        tabBar->setTabBarHidden(false);
        ASSERT_TRUE(shows(c.shown, list->view().get()));
        ASSERT_TRUE(tap(tagged(2000, list->view().get())));
        EXPECT_TRUE(tabBar->isTabBarHidden());
        ui::ViewController* top = stack->topViewController();
        if (c.jid) {
            auto* page = dynamic_cast<DetailJobViewController*>(top);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->jid(), *c.jid);
        } else {
            auto* preview = dynamic_cast<Preview2ViewController*>(top);
            ASSERT_NE(preview, nullptr);
            // What the row gave the screen, read back from it: the job, the bar title, the resume.
            int jid = 0, pid = 0;
            std::string title;
            // Each entry is a name, a space and a value; the value starts after the prefix, 7
            // characters for "setJid " and "setPid " and 9 for "setTitle ". Without a "setJid"
            // entry the expected job stays 0, as for the application whose "jobs_id" is 0.
            for (const std::string& call : c.previewCalls) {
                if (call.starts_with("setJid ")) jid = std::stoi(call.substr(7));
                if (call.starts_with("setTitle ")) title = call.substr(9);
                if (call.starts_with("setPid ")) pid = std::stoi(call.substr(7));
            }
            EXPECT_EQ(preview->jid(), jid);
            EXPECT_EQ(preview->pid(), pid);
            EXPECT_EQ(testsupport::barTitle(*stack), title);
        }
        // Two dismissals: the screen the row opened, then the list under it.
        stack->dismissViewController();
        stack->dismissViewController();
        settle();
    }
}

// Every live list reloads its first page when the jobs tab is chosen, also one on another stack,
// with its filters and the branch site chosen meanwhile.
TEST_F(JobListTest, TheJobsTabReloadsEveryLiveListWithItsFilters) {
    // One list sits on the fixture's stack and one on a stack of its own, told apart by their
    // "key". Both have finished their first load before the tab is chosen.
    service.on("jobs", jobs(10));
    auto first = open(ui::make<FindResumeViewController>());
    auto other = ui::make<FindResumeViewController>();
    other->setDistrictAndJobs("", "", 0, 0, "会计");
    auto elsewhere = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
    elsewhere->pushAndDisplayViewController(other);
    settle();
    // Set after both lists have loaded, so a 9 in the reload shows that the site is read for each
    // request and not kept from the opening.
    InitData::setSubsite(T_Subsite{.s_id = 9, .s_sitename = "西城"});
    size_t start = mark();
    tellJobsTab();
    settle();
    auto got = sent(start, "jobs");
    ASSERT_EQ(got.size(), 2u);
    std::vector<std::string> keys = {*got[0].field("key"), *got[1].field("key")};
    // Sorted because the order in which the two lists reload is not part of what is tested.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, std::vector<std::string>({"", "会计"}));
    for (const auto& r : got) {
        EXPECT_EQ(r.field("start"), "0");
        EXPECT_EQ(r.field("subsite_id"), "9");
    }
    // A list that went hears nothing more.
    elsewhere.reset();
    // The local pointer owns the list as well as the stack it was pushed on, so both have to be
    // released before the list can go.
    other.reset();
    settle();
    start = mark();
    tellJobsTab();
    settle();
    // Only the first list is left to answer; its ten rows are replaced by the reload, not added
    // to.
    EXPECT_EQ(sent(start, "jobs").size(), 1u);
    EXPECT_EQ(jobslist::rowCount(*first), 10u);
}

}  // namespace
