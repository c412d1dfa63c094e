// The micro-circle centre: its two lists, search, paging on drags, and the screens it opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "browse/DistrictCenterViewController.h"
#include "browse/MicroZhaoPinViewController.h"
#include "browse/PublicJobViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "support/StackReading.h"
#include "ui/ClassRegistry.h"
#include "ui/Keyboard.h"
#include "ui/TableView.h"

namespace browsetest {
namespace {

// Ids run on from firstId, so posts(10, 11) yields 职位11 to 职位20 and can serve as the page after
// posts(10). With count 0 the reply is still a success holding an empty array, which is not the
// same as the status 0 replies that stand for a failed load.
Service posts(int count, int firstId = 1) {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        rows.push_back({{"id", id},
                        {"jobname", "职位" + std::to_string(id)},
                        {"comname", "公司" + std::to_string(id)},
                        {"sdistrict_cn", "历下区"},
                        {"refreshtime", "2026-05-01"}});
    }
    return Service::status(1, rows);
}

// The default ids start at 500, well apart from those of posts(), so an opened id shows which list
// it came from. The rows differ only by id, and they carry no age, which is why the row title is
// expected to read 0岁.
Service resumes(int count, int firstId = 500) {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"id", firstId + i},
                        {"uname", "张三"},
                        {"sex_cn", "男"},
                        {"experience_cn", "无经验"},
                        {"category", "司机"},
                        {"sdistrict_cn", "市中区"},
                        {"refreshtime", "2026-05-02"}});
    }
    return Service::status(1, rows);
}

// Stand for the micro resume screens, which the centre makes by their names: note the id given.
class MicroResumeRecorder : public ScreenStub, public frame::MicroResumeEntry {
  public:
    void setMID(int id) override { mid_ = id; }
    int mid() const { return mid_; }

  private:
    int mid_ = 0;
};
// Needs no body: the test only asks whether the screen on top has this type.
class PublicResumeRecorder : public ScreenStub {};

class MicroCircleTest : public BrowseFixture {
  protected:
    // The registry is static and so outlives a single test. It is emptied before the two stubs are
    // added, and the stubs must be in place before a test opens a resume or the resume form from
    // the centre.
    void SetUp() override {
        BrowseFixture::SetUp();
        ui::ClassRegistry::clear();
        ui::ClassRegistry::add<MicroResumeRecorder>("MicroResumeViewController");
        ui::ClassRegistry::add<PublicResumeRecorder>("PublicResumeViewController");
    }
    void TearDown() override {
        BrowseFixture::TearDown();
        ui::ClassRegistry::clear();
    }
    // Keeps the new centre in the member that table(), drag() and the notice checks read, so call
    // this before any of them. Calling it again, as the case loop does, points them at the newer
    // screen.
    std::shared_ptr<DistrictCenterViewController> openCentre() {
        centre = open(ui::make<DistrictCenterViewController>());
        return centre;
    }
    ui::TableView& table() { return *one<ui::TableView>(centre->view().get()); }
    void drag() { pullPastEnd(table()); }
    // Types into whatever the field already holds and does not clear it, so search("") after
    // search("x") asks for "x" again. A failed ASSERT here leaves only this helper, and the
    // calling test runs on.
    void search(const std::string& key) {
        ASSERT_TRUE(tap(field("请输入关键字...")));
        type(key);
        ASSERT_TRUE(tap("搜索"));
    }
    // (mact, start, key) of every list request since the mark.
    std::vector<std::string> asked(size_t since) const {
        // Turns each list request into one comparable string: a further page of posts without a
        // keyword gives "simple_list 10 ", trailing space included. Requests of other kinds are
        // skipped, and the fixed page size of 10 and subsite 0 are checked on the way, so no test
        // needs to repeat that.
        std::vector<std::string> out;
        for (auto& r : receivedSince(since)) {
            if (r.mact != "simple_list" && r.mact != "simple_resume_list") continue;
            EXPECT_EQ(value(r, "row"), "10");
            EXPECT_EQ(value(r, "subsite_id"), "0");
            out.push_back(r.mact + " " + value(r, "start") + " " + value(r, "key"));
        }
        return out;
    }
    std::shared_ptr<DistrictCenterViewController> centre;
};

// Each case opens a fresh centre, checks the first load, then plays its steps. After each step it
// compares the requests made by that step alone and the rows then held.
TEST_F(MicroCircleTest, ListsFollowTheTabTheKeywordAndTheRowsHeld) {
    enum class Act { Drag, TabResumes, TabPosts, Search, ReturnKey };
    struct Step {
        Act act;
        std::string key;  // typed for Search / ReturnKey
        // Empty means that the step must send no list request at all.
        std::vector<std::string> asked;
        size_t rows;
    };
    struct Case {
        const char* name;
        // Replies in the order they are served. The last one serves again when more are asked for:
        // a single resumes(10) answers both the tab switch and the drag, giving 10 and then 20
        // rows.
        std::vector<Service> postPages, resumePages;
        std::vector<std::string> firstAsked;
        size_t firstRows;
        std::vector<Step> steps;
    };
    // The start of a further page is the number of rows held, so 10 and then 20 after full pages.
    // A first load of 3 rows still allows one more request, at start 3, and the empty answer ends
    // paging. After a search or a later page, fewer than 10 rows end it at once. The keyword used
    // for paging is the one last searched: 会计 typed with Return alone is not sent by the following
    // drag.
    const Case cases[] = {
        {"a short first page leaves paging open once",
         {posts(3), posts(0)},
         {},
         {"simple_list 0 "},
         3,
         {{Act::Drag, "", {"simple_list 3 "}, 3}, {Act::Drag, "", {}, 3}}},
        {"full pages keep paging",
         {posts(10), posts(10, 11), posts(2, 21)},
         {},
         {"simple_list 0 "},
         10,
         {{Act::Drag, "", {"simple_list 10 "}, 20},
          {Act::Drag, "", {"simple_list 20 "}, 22},
          {Act::Drag, "", {}, 22}}},
        {"tab switches reload from 0 and the selected tab again does nothing",
         {posts(10)},
         {resumes(10)},
         {"simple_list 0 "},
         10,
         {{Act::TabResumes, "", {"simple_resume_list 0 "}, 10},
          {Act::TabResumes, "", {}, 10},
          {Act::Drag, "", {"simple_resume_list 10 "}, 20},
          {Act::TabPosts, "", {"simple_list 0 "}, 10}}},
        {"a search reloads the shown list with the keyword",
         {posts(10)},
         {resumes(4)},
         {"simple_list 0 "},
         10,
         {{Act::TabResumes, "", {"simple_resume_list 0 "}, 4},
          {Act::Search, "司机", {"simple_resume_list 0 司机"}, 4},
          {Act::Drag, "", {}, 4}}},
        {"Return only closes the keyboard; later pages keep the list's keyword",
         {posts(10), posts(10, 11)},
         {},
         {"simple_list 0 "},
         10,
         {{Act::ReturnKey, "会计", {}, 10}, {Act::Drag, "", {"simple_list 10 "}, 20}}},
        {"a failed reload ends paging until the next search",
         {posts(10), Service::status(0, nullptr, "暂无"), posts(1)},
         {},
         {"simple_list 0 "},
         10,
         {{Act::Search, "x", {"simple_list 0 x"}, 0},
          {Act::Drag, "", {}, 0},
          {Act::Search, "", {"simple_list 0 x"}, 1}}},
        {"a failed first load lets a drag ask the first page",
         {Service::status(0, nullptr, "暂无"), posts(2)},
         {},
         {"simple_list 0 "},
         0,
         {{Act::Drag, "", {"simple_list 0 "}, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.sequence("simple_list", "", c.postPages);
        // A case that never opens the resumes leaves its pages empty and gets one successful,
        // empty reply here.
        service.sequence("simple_resume_list", "",
                         c.resumePages.empty() ? std::vector{resumes(0)} : c.resumePages);
        // Marked before opening, since the first list request is sent by the opening itself.
        size_t start = mark();
        openCentre();
        // Reading the alerts also uses them up, so a message from a failed first load does not
        // linger into the steps.
        alerts();
        EXPECT_EQ(asked(start), c.firstAsked);
        EXPECT_EQ(size_t(table().numberOfRows(0)), c.firstRows);
        EXPECT_EQ(testsupport::barTitle(*stack_), "微商圈");
        int i = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(i++);
            start = mark();
            switch (step.act) {
                case Act::Drag:
                    drag();
                    break;
                case Act::TabResumes:
                    // An ASSERT in the test body ends the whole test, so the cases after a failed
                    // tap do not run.
                    ASSERT_TRUE(tap("微简历"));
                    break;
                case Act::TabPosts:
                    ASSERT_TRUE(tap("微招聘"));
                    break;
                case Act::Search:
                    search(step.key);
                    break;
                case Act::ReturnKey:
                    ASSERT_TRUE(tap(field("请输入关键字...")));
                    type(step.key);
                    pressReturn();
                    EXPECT_FALSE(ui::Keyboard::isVisible());
                    break;
            }
            alerts();
            EXPECT_EQ(asked(start), step.asked);
            EXPECT_EQ(size_t(table().numberOfRows(0)), step.rows);
            // The tab the list was last asked for, its looks and the publish button agree.
            const auto lists = asked(0);
            // Finding the prefix at position 0 means that the last request was for resumes.
            const bool resumesShown = lists.back().rfind("simple_resume_list", 0) == 0;
            auto* resumesTab = dynamic_cast<ui::Button*>(text("微简历"));
            auto* postsTab = dynamic_cast<ui::Button*>(text("微招聘"));
            // A missing label and a label that is not a button both end up null here, because
            // dynamic_cast passes null through.
            ASSERT_TRUE(resumesTab && postsTab);
            EXPECT_EQ(resumesTab->isSelected(), resumesShown);
            EXPECT_EQ(postsTab->isSelected(), !resumesShown);
            auto* publish = dynamic_cast<ui::Button*>(text(resumesShown ? "发布微简历" : "发布微招聘"));
            ASSERT_NE(publish, nullptr);
            EXPECT_EQ(publish->tag(), resumesShown ? 4 : 3);
        }
    }
}

// A list that did not come leaves the table empty: it says that the load failed, never that there
// is nothing, and a tap on the notice asks for the first page of the tab shown again.
TEST_F(MicroCircleTest, AListThatDidNotComeSaysSoAndATapAsksAgain) {
    // The first load gets no reply, and the tap on the notice then gets the two rows.
    service.sequence("simple_list", "", {Service::noReply(), posts(2)});
    service.on("simple_resume_list", Service::noReply());
    openCentre();
    alerts();
    EXPECT_EQ(table().numberOfRows(0), 0);
    EXPECT_TRUE(shows(frame::kLoadFailedText, centre->view().get()));
    size_t start = mark();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(asked(start), std::vector<std::string>{"simple_list 0 "});
    EXPECT_EQ(table().numberOfRows(0), 2);
    EXPECT_FALSE(shows(frame::kLoadFailedText, centre->view().get()));

    ASSERT_TRUE(tap("微简历"));
    alerts();
    EXPECT_EQ(table().numberOfRows(0), 0);
    EXPECT_TRUE(shows(frame::kLoadFailedText, centre->view().get()));
    // Replaces the silent reply, so that the tap on the notice can succeed for the resumes too.
    service.on("simple_resume_list", resumes(3));
    start = mark();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(asked(start), std::vector<std::string>{"simple_resume_list 0 "});
    EXPECT_EQ(table().numberOfRows(0), 3);
}

TEST_F(MicroCircleTest, APageAskedBeforeATabSwitchIsDropped) {
    // The second page is held back for 0.3 seconds, long enough for the tab to change while it is
    // on its way.
    service.sequence("simple_list", "", {posts(10), Service::slow(0.3, posts(10, 11))});
    service.on("simple_resume_list", resumes(3));
    openCentre();
    const size_t before = service.count();
    table().setContentOffset({0, table().maxContentOffset().y + 20});
    centre->scrollViewDidEndDragging(table(), false);  // the further page is under way...
    // Waits until the page request has really arrived. Without this the tab could change first,
    // and no late reply would exist to be dropped.
    service.awaitCount(before + 1);
    ASSERT_EQ(asked(before), (std::vector<std::string>{"simple_list 10 "}));
    ASSERT_TRUE(tap("微简历"));  // ...when the tab changes
    // Well past the 0.3 seconds, so the late page has had its chance to do harm. The table must
    // hold 3 rows, not 13.
    advance(1);
    ASSERT_EQ(table().numberOfRows(0), 3);
    EXPECT_FALSE(shows("职位11"));
    ASSERT_TRUE(tap(rowCell(table(), 0)));
    auto* resume = dynamic_cast<MicroResumeRecorder*>(top());
    ASSERT_NE(resume, nullptr);
    // 500 is the first id of resumes(), so the row's data as well as the row count belong to the
    // new tab.
    EXPECT_EQ(resume->mid(), 500);
    // Nothing is under way: the resumes' short page ended their list, and a drag asks nothing.
    stack_->dismissViewController();
    settle();
    const size_t after = mark();
    drag();
    EXPECT_TRUE(asked(after).empty());
}

TEST_F(MicroCircleTest, RowsShowTheirKindAndOpenTheirPage) {
    service.on("simple_list", posts(2, 40));
    service.on("simple_resume_list", resumes(1, 77));
    openCentre();
    EXPECT_TRUE(shows("职位41"));
    EXPECT_TRUE(shows("公司41"));
    EXPECT_TRUE(shows("历下区"));
    // Taps the second of the posts 40 and 41, so an id taken from the first row would be noticed.
    ASSERT_TRUE(tapRow("职位41"));
    auto* post = dynamic_cast<MicroZhaoPinViewController*>(top());
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->mid(), 41);
    stack_->dismissViewController();
    settle();
    alerts();
    ASSERT_TRUE(tap("微简历"));
    EXPECT_TRUE(shows("张三 (男 0岁 无经验)"));
    EXPECT_TRUE(shows("司机"));
    ASSERT_TRUE(tapRow("张三 (男 0岁 无经验)"));
    auto* resume = dynamic_cast<MicroResumeRecorder*>(top());
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->mid(), 77);
    stack_->dismissViewController();
    settle();
    EXPECT_EQ(testsupport::barTitle(*stack_), "微商圈");
    ASSERT_TRUE(tap("发布微简历"));
    EXPECT_NE(dynamic_cast<PublicResumeRecorder*>(top()), nullptr);
    stack_->dismissViewController();
    settle();
    // The publish button follows the tab shown, so the posts must be back before 发布微招聘 can be
    // tapped.
    ASSERT_TRUE(tap("微招聘"));
    ASSERT_TRUE(tap("发布微招聘"));
    auto* form = dynamic_cast<PublicJobViewController*>(top());
    ASSERT_NE(form, nullptr);
    // An id of 0 makes the form a new post.
    EXPECT_EQ(form->mid(), 0);
}

}  // namespace
}  // namespace browsetest
