// The resume list of a person who has resumes, reached from the member centre, and the overview its
// cards open, while the stand-in service stops and starts again: a list that does not come is never
// "no resume", and "创建" keeps to the three-resume limit; an overview that does not come is never a
// resume with nothing filled in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "account/UserCenterViewController.h"
#include "frame/LoadFailedNotice.h"
#include "net/T_Interface.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/CreateResumeViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "service/Service.h"
#include "support/CentreFixture.h"
#include "support/ScreenStub.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"

namespace resumetest {
namespace {

class ResumeListOutageTest : public centretest::CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
        person = T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2};
        InitData::setUser(person);
    }
    void TearDown() override {
        CentreFixture::TearDown();
        standIn.reset();
    }

    // The seeded person's third resume, so that the list is full.
    void addThirdResume() {
        T_Resume resume;
        resume.fullname = "张伟";
        resume.sex_cn = "男";
        resume.birthdate = "1990-05-20";
        resume.education = 5;
        resume.education_cn = "本科";
        resume.major = 2;
        resume.major_cn = "软件工程";
        resume.experience = 3;
        resume.experience_cn = "1-3年";
        resume.residence_cn = "北京/朝阳区";
        resume.telephone = "13800138001";
        resume.email = "zhangwei@example.com";
        resume.current = 1;
        resume.current_cn = "目前正在找工作";
        resume.nature = 1;
        resume.nature_cn = "全职";
        resume.tradeIdString = "1";
        resume.trade_cn = "计算机软件";
        resume.intention_jobs_id_string = "2.21.211";
        resume.intention_jobs = "Java开发工程师";
        resume.wage = 6;
        resume.wage_cn = "8000-12000元/月";
        resume.subsite_id = 4;
        resume.district = 104;
        resume.district_cn = "北京/海淀区";
        ASSERT_GT(T_Interface().createUsername(person.username, person.userpwd, resume), 0) << alertMessage();
    }
    // Opens the resume list from the member centre's row.
    ResumeCenterViewController* openList(UserCenterViewController& centre) {
        if (!tap(tagged(201, centre.view().get()))) return nullptr;
        dismissAlert();
        return dynamic_cast<ResumeCenterViewController*>(top());
    }
    // Another screen opens over the top one and closes again: the top one loads again.
    void coverAndReturn() {
        stack->pushAndDisplayViewController(ui::make<ScreenStub>("别处"));
        settle();
        stack->returnButtonClicked();
        settle();
        dismissAlert();
    }
    // "创建": whether the creation form opened (it is closed again), with the alert it showed.
    bool createOpens(std::string& alert) {
        if (!tapRightButton()) return false;
        alert = alertMessage();
        dismissAlert();
        if (!dynamic_cast<CreateResumeViewController*>(top())) return false;
        stack->returnButtonClicked();
        settle();
        return true;
    }

    T_User person;
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(ResumeListOutageTest, ThePersonsResumesStayThroughAnOutageAndCreateKeepsToTheLimit) {
    addThirdResume();
    auto centre = open(ui::make<UserCenterViewController>());
    ResumeCenterViewController* list = openList(*centre);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(resumeCards(*list).size(), 5u);  // three resumes and the two copies at the ends
    std::string alert;
    EXPECT_FALSE(createOpens(alert));
    EXPECT_EQ(alert, "最多可以创建3份简历！");

    // The service stops: coming back to the list keeps its cards, and the limit still holds.
    standIn->stop();
    coverAndReturn();
    EXPECT_EQ(top(), list);
    EXPECT_EQ(resumeCards(*list).size(), 5u);
    EXPECT_FALSE(shows("您还没有简历", list->view().get()));
    EXPECT_FALSE(createOpens(alert));
    EXPECT_EQ(alert, "最多可以创建3份简历！");

    // A list opened while the service is down has nothing to keep: it says that the load failed,
    // and "创建" cannot count the resumes.
    stack->returnButtonClicked();
    settle();
    dismissAlert();
    list = openList(*centre);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(resumeCards(*list).empty());
    EXPECT_FALSE(shows("您还没有简历", list->view().get()));
    EXPECT_TRUE(shows(frame::kLoadFailedText, list->view().get()));
    EXPECT_FALSE(createOpens(alert));
    EXPECT_EQ(alert, frame::kLoadFirstText);

    // The service is back: a tap on the notice brings the resumes, and the limit with them.
    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(resumeCards(*list).size(), 5u);
    EXPECT_FALSE(shows(frame::kLoadFailedText, list->view().get()));
    EXPECT_FALSE(createOpens(alert));
    EXPECT_EQ(alert, "最多可以创建3份简历！");
}

TEST_F(ResumeListOutageTest, AnOverviewThatDidNotComeIsNoEmptyResumeAndLoadsOnceTheServiceIsBack) {
    auto centre = open(ui::make<UserCenterViewController>());
    ResumeCenterViewController* list = openList(*centre);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(resumeCards(*list).size(), 3u);
    // "编辑简历" on the card shown opens the overview of that resume.
    auto openOverview = [&]() -> ChangeResumeViewController* {
        if (!tap(tagged(ResumeCenterView::kActionTagBase, resumeCards(*list)[1]))) return nullptr;
        dismissAlert();
        return dynamic_cast<ChangeResumeViewController*>(top());
    };
    ChangeResumeViewController* overview = openOverview();
    ASSERT_NE(overview, nullptr);
    const auto record =
        T_Interface().personalResumeEditResumeByUsername(person.username, person.userpwd, InitData::getPid());
    ASSERT_TRUE(record.has_value());
    ASSERT_FALSE(record->title.empty());
    ASSERT_GT(record->complete_precent, 0);
    const std::string percent = std::to_string(record->complete_precent) + "%";
    const ui::View* shown = overview->view().get();
    ASSERT_TRUE(shows(record->title, shown)) << dump(shown);
    ASSERT_TRUE(shows(percent, shown));

    // The service stops: coming back to the overview keeps the resume as it showed.
    standIn->stop();
    coverAndReturn();
    EXPECT_EQ(top(), overview);
    EXPECT_TRUE(shows(record->title, shown));
    EXPECT_TRUE(shows(percent, shown));
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));

    // An overview opened while the service is down has nothing to keep: no 0 %, no section said to be
    // empty, no row or pencil that would work on a resume that never came; it says that the load
    // failed, and the preview cannot be titled.
    stack->returnButtonClicked();
    settle();
    dismissAlert();
    ASSERT_EQ(top(), list);
    overview = openOverview();
    ASSERT_NE(overview, nullptr);
    shown = overview->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);
    for (const char* wrong : {"0%", "不完整", "完整", "个人信息", "完 整 度"})
        EXPECT_FALSE(shows(wrong, shown)) << wrong;
    EXPECT_EQ(testsupport::findButtonWithImageIn("edit.jpg", shown), nullptr);
    EXPECT_EQ(testsupport::findTagIn(ChangeResumeViewController::kFirstRowTag, shown), nullptr);
    ASSERT_TRUE(tapRightButton());
    EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
    dismissAlert();
    EXPECT_EQ(top(), overview);

    // The service is back: a tap on the notice brings the resume.
    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    EXPECT_TRUE(shows(record->title, shown));
    EXPECT_TRUE(shows(percent, shown));
    ASSERT_NE(testsupport::findTagIn(ChangeResumeViewController::kFirstRowTag, shown), nullptr);
    EXPECT_TRUE(shows(record->info ? "完整" : "不完整",
                      testsupport::findTagIn(ChangeResumeViewController::kFirstRowTag, shown)));
}

}  // namespace
}  // namespace resumetest
