// Step two of creating a resume: the job intention choosers, the check of the rows in order, and the
// creation request with what follows its answer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace resumetest {
namespace {

// Takes the second page of a new resume from an empty job intention to the created resume and
// checks each way it can stop before that. The page gets step one's record before it opens, the
// pick helpers change that record and the six rows together, and saving either alerts the first
// empty row or sends a single request. The helpers work on the member step_, so a test has to
// assign it before it picks anything. A refused or lost answer leaves page, choices and current
// resume alone; a good one makes the new resume current and puts its overview in the page's place.
base::Json codes() {
    // Each single-choice row gets these two entries, so status "在职" is sent as 2, while work type
    // and salary both become "全职" with code 5.
    return base::Json::array({{{"id", 2}, {"parentid", 0}, {"categoryname", "在职"}},
                              {{"id", 5}, {"parentid", 0}, {"categoryname", "全职"}}});
}

T_Resume stepOne() {
    T_Resume r;
    // The name holds two ampersands, the character that separates form fields, so the creation
    // request shows whether values are escaped.
    r.fullname = "王&&芳";
    r.sex = 2;
    r.sex_cn = "女";
    r.birthdate = "1990-05-01";
    r.experience = 4;
    r.experience_cn = "三年";
    r.residence = 42;
    r.residence_cn = "西湖区";
    r.education = 3;
    r.education_cn = "本科";
    r.major = 9;
    r.major_cn = "计算机";
    r.telephone = "13812345678";
    r.email = "anna@example.com";
    // Recognisable values for the lower district levels: a path that names fewer levels must leave
    // 5 and 6 standing.
    r.district = 5;
    r.sdistrict = 6;
    return r;
}

using Picks = std::vector<std::pair<std::string, std::string>>;

class StepTwoTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        service.on("classify", Service::status(1, codes()));
    }
    std::shared_ptr<CreateResume2ViewController> openStep() {
        auto step = ui::make<CreateResume2ViewController>();
        // The record goes in before the page opens, and all later picks are written into this copy
        // held by the page.
        step->setResume(stepOne());
        return open(step);
    }
    // The row is found by its position and not by its text, so it can be picked again after it has
    // a value.
    void pickSingle(int row, const std::string& option) {
        ASSERT_TRUE(tap(intentionValue(*step_, row)));
        ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr) << row;
        ASSERT_TRUE(tap(text(option, top()->view().get())));
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
    }
    // Ids are separated by dots and titles by slashes, one part for each level. The pick goes
    // straight to the page's callback, so the picker is still open and is dismissed here.
    void pickDistrict(const std::string& ids, const std::string& titles) {
        const size_t asked = mark();
        ASSERT_TRUE(tap(intentionValue(*step_, 2)));
        auto* picker = dynamic_cast<MutableSubsiteViewController*>(top());
        ASSERT_NE(picker, nullptr);
        // The picker lists the branch sites.
        std::vector<std::string> lists;
        for (const RecordedRequest& r : sent(asked, "classify_company_district"))
            lists.push_back(r.field("categorytype").value_or(""));
        EXPECT_EQ(lists, std::vector<std::string>{"subsite"});
        step_->subsiteSelectedThisIdString(ids, titles);
        stack_->dismissViewController();
        advance(0.5);
    }
    // Hands each pick to the chooser and then confirms with its bar button. An empty list of picks
    // still confirms, which is how a row is emptied again.
    void pickMany(int row, const Picks& picks) {
        ASSERT_TRUE(tap(intentionValue(*step_, row)));
        auto* choice = dynamic_cast<ChoiceIndustryViewController*>(top());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->sign(), row == 3 ? 1 : 2);  // industries or job functions
        EXPECT_EQ(choice->title(), row == 3 ? "选择行业" : "选择职能");
        // What the person reads: the bar and the picks' header name the kind.
        EXPECT_EQ(testsupport::drawn::barTitle(), row == 3 ? "选择行业" : "选择职能");
        EXPECT_TRUE(shows(row == 3 ? "已选行业" : "已选职能", choice->view().get()));
        // Picks add up in the order given, and the page joins them with commas: 1 and 12 become
        // "1,12" beside "计算机,金融".
        for (const auto& [name, id] : picks) choice->MutableMenuSelectedId(0, id, name, name);
        ASSERT_TRUE(tap("确定"));  // the chooser's bar button
        advance(0.5);
    }
    // Chooses rows 0 to `last`.
    void chooseUpTo(int last) {
        // The conditions build on each other: 2 fills rows 0, 1 and 2, and -1 fills none.
        if (last >= 0) pickSingle(0, "在职");
        if (last >= 1) pickSingle(1, "全职");
        if (last >= 2) pickDistrict("3.31.311", "杭州/西湖/文三");
        if (last >= 3) pickMany(3, {{"计算机", "1"}, {"金融", "12"}});
        if (last >= 4) pickMany(4, {{"程序员", "7.71.711"}});
        if (last >= 5) pickSingle(5, "全职");
    }
    std::string shown(int row) const { return intentionValue(*step_, row)->text(); }

    // Holds the page of the current pass; a loop assigns a new one each time, after the old one
    // has been dismissed.
    std::shared_ptr<CreateResume2ViewController> step_;
};

TEST_F(StepTwoTest, SavingAlertsTheFirstRowStillShowingItsPlaceholder) {
    const std::vector<std::string> alerts = {"请选择状态", "请选择工作类型", "请选择地区",
                                             "请选择行业", "请选择职能",     "请选择薪水"};
    // The counter is both the number of rows filled and the index of the alert expected. With 0
    // nothing is chosen and the status is asked for; with 5 rows 0 to 4 are filled and only the
    // salary is missing.
    for (int chosen = 0; chosen < 6; ++chosen) {
        SCOPED_TRACE(chosen);
        step_ = openStep();
        // No title of its own (the root below left the bar without one).
        if (chosen == 0) EXPECT_EQ(testsupport::barTitle(*stack_), "");
        chooseUpTo(chosen - 1);
        const size_t start = mark();
        ASSERT_TRUE(tap(text("保存并继续完善", step_->view().get())));
        EXPECT_EQ(alertMessage(), alerts[chosen]);
        answerAlert("确定");
        // The check runs before anything is sent, so an incomplete page never reaches the service.
        EXPECT_TRUE(sent(start, "create_resume").empty());
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(StepTwoTest, TheDistrictPathSetsAsManyLevelsAsItHas) {
    struct Case {
        std::string ids, titles;
        int subsite, district, sdistrict;
    };
    // "3" sets only the site and keeps 5 and 6 from step one, "3.31" replaces the 5, and three
    // parts replace both. In "12x.31" the first part counts as 12: its leading digits are read and
    // the rest is dropped.
    const std::vector<Case> cases = {
        {"3", "杭州", 3, 5, 6},
        {"3.31", "杭州/西湖", 3, 31, 6},
        {"3.31.311", "杭州/西湖/文三", 3, 31, 311},
        {"12x.31", "宁波/海曙", 12, 31, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        step_ = openStep();
        pickDistrict(c.ids, c.titles);
        const T_Resume& r = *step_->resume();
        EXPECT_EQ(r.subsite_id, c.subsite);
        EXPECT_EQ(r.district, c.district);
        EXPECT_EQ(r.sdistrict, c.sdistrict);
        // The titles are kept whole as one text, whatever the number of levels.
        EXPECT_EQ(r.district_cn, c.titles);
        EXPECT_EQ(shown(2), c.titles);
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(StepTwoTest, MultipleChoicesShowTheirNamesAndAnEmptyOneIsAskedForAgain) {
    step_ = openStep();
    pickMany(3, {{"计算机", "1"}, {"金融", "12"}});
    EXPECT_EQ(shown(3), "计算机,金融");
    EXPECT_EQ(step_->resume()->trade_cn, "计算机,金融");
    EXPECT_EQ(step_->resume()->tradeIdString, "1,12");
    pickMany(4, {{"程序员", "7.71.711"}});
    EXPECT_EQ(shown(4), "程序员");
    EXPECT_EQ(step_->resume()->intention_jobs_id_string, "7.71.711");

    // Confirmed again with nothing picked: the row is empty again and saving asks for it.
    pickMany(4, {});
    // Confirming without a pick brings back the placeholder and clears names and ids in the
    // record, so no old choice can be sent from behind an empty-looking row.
    EXPECT_EQ(shown(4), "请选择职能");
    EXPECT_EQ(step_->resume()->intention_jobs, "");
    EXPECT_EQ(step_->resume()->intention_jobs_id_string, "");
    // The remaining rows are filled so that the job functions are the only gap and the alert
    // cannot come from an earlier row.
    pickSingle(0, "在职");
    pickSingle(1, "全职");
    pickDistrict("3.31", "杭州/西湖");
    pickSingle(5, "全职");
    const size_t start = mark();
    ASSERT_TRUE(tap(text("保存并继续完善", step_->view().get())));
    EXPECT_EQ(alertMessage(), "请选择职能");
    answerAlert("确定");
    EXPECT_TRUE(sent(start, "create_resume").empty());
}

TEST_F(StepTwoTest, RefusedCreationKeepsEveryChoice) {
    // A current resume is set beforehand, so that a failed creation can be seen to leave it at 5.
    InitData::setPid(5);
    step_ = openStep();
    chooseUpTo(5);
    // Three ways to fail: a refusal with its message, a status of success whose pid is 0, which
    // creates nothing and shows no alert, and no reply at all. The "*" stands for any message that
    // is not empty.
    const std::vector<std::pair<Service, std::string>> answers = {
        {Service::status(0, nullptr, "创建失败"), "创建失败"},
        {Service::status(1, {{"pid", 0}}), ""},
        {Service::noReply(), "*"},
    };
    // All three answers meet the same open page, so each new attempt also shows that the one
    // before it left the page able to send.
    for (const auto& [reply, alert] : answers) {
        service.on("create_resume", "add", reply);
        const size_t start = mark();
        ASSERT_TRUE(tap(text("保存并继续完善", step_->view().get())));
        EXPECT_EQ(sent(start, "create_resume").size(), 1u);
        if (alert == "*") {
            EXPECT_FALSE(alertMessage().empty());
        } else {
            EXPECT_EQ(alertMessage(), alert);
        }
        if (!alertMessage().empty()) answerAlert("确定");
        EXPECT_EQ(top(), step_.get());
        EXPECT_EQ(InitData::getPid(), 5);
        EXPECT_FALSE(profile());
        const std::vector<std::string> kept = {"在职",        "全职",   "杭州/西湖/文三",
                                               "计算机,金融", "程序员", "全职"};
        for (int row = 0; row < 6; ++row) EXPECT_EQ(shown(row), kept[row]) << row;
    }
}

TEST_F(StepTwoTest, CreatedResumeBecomesCurrentAndItsOverviewTakesThePlace) {
    T_Subsite site;
    // The current site is 5, while the district picked below starts with site 3. The request must
    // carry 5 as its "subsite_id", and the picked path still supplies district 31 and sub-district
    // 311.
    site.s_id = 5;
    site.s_sitename = "宁波";
    InitData::setSubsite(site);
    step_ = openStep();
    const size_t opened = mark();
    chooseUpTo(5);
    std::vector<std::string> tables;
    // The district row does not appear in this list because it asks through a different request;
    // the other five rows follow in the order of the page.
    for (const auto& r : sent(opened, "classify")) tables.push_back(r.field("categorytype").value_or("?"));
    // The single-choice rows' lists, and the trees of the two multiple choices.
    EXPECT_EQ(tables,
              (std::vector<std::string>{"QS_current", "QS_jobs_nature", "QS_trade", "jobs", "QS_wage"}));
    service.on("create_resume", "add", Service::status(1, {{"pid", 88}}));
    const size_t start = mark();
    ASSERT_TRUE(tap(text("保存并继续完善", step_->view().get())));
    const auto asked = sent(start, "create_resume");
    ASSERT_EQ(asked.size(), 1u);
    const RecordedRequest& body = asked[0];
    EXPECT_EQ(body.act, "add");
    // Choices travel as a code with the name beside it under "_cn", but the residence goes out as
    // its name, not as the 42 in the record.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"username", "anna"},
        {"userpwd", "secret"},
        {"fullname", "王%26%26芳"},
        {"sex_cn", "女"},
        {"birthdate", "1990-05-01"},
        {"education", "3"},
        {"education_cn", "本科"},
        {"major", "9"},
        {"experience", "4"},
        {"residence", "西湖区"},
        {"telephone", "13812345678"},
        {"email", "anna@example.com"},
        {"current", "2"},
        {"current_cn", "在职"},
        {"nature", "5"},
        {"nature_cn", "全职"},
        {"trade", "1,12"},
        {"trade_cn", "计算机,金融"},
        {"intention_jobs_id", "7.71.711"},
        {"intention_jobs", "程序员"},
        {"wage", "5"},
        {"wage_cn", "全职"},
        {"subsite_id", "5"},
        {"district", "31"},
        {"sdistrict", "311"},
        {"district_cn", "杭州/西湖/文三"},
    };
    // Values arrive as sent on the wire: the name's "&&" is escaped, so it cannot split the form.
    for (const auto& [name, value] : fields) EXPECT_EQ(body.field(name), value) << name;
    // The pid of the answer becomes the current resume, and the profile flag goes on with it.
    EXPECT_EQ(InitData::getPid(), 88);
    EXPECT_TRUE(profile());
    // The overview is recognised by its registered class name, so the test needs no header of that
    // screen. A depth of two means that it replaced the page and was not stacked on top of it.
    EXPECT_TRUE(ui::ClassRegistry::isKindOf(*top(), "ChangeResumeViewController"));
    EXPECT_EQ(stack_->controllers().size(), 2u);
    // Back from the overview leads under the creation steps.
    stack_->returnButtonClicked();
    advance(0.5);
    EXPECT_EQ(top(), root.get());
    // The shared loading view must be detached once the answer is in, or it would go on covering
    // the screens that follow.
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
}

}  // namespace
}  // namespace resumetest
