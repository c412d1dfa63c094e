// The resume list of a person who has resumes, reached from the member centre, while the stand-in
// service stops and starts again: a list that does not come is never "no resume", and "创建" keeps
// to the three-resume limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "account/UserCenterViewController.h"
#include "frame/LoadFailedNotice.h"
#include "net/T_Interface.h"
#include "resume/CreateResumeViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "service/Service.h"
#include "support/CentreFixture.h"
#include "support/ScreenStub.h"
#include "support/StandIn.h"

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

}  // namespace
}  // namespace resumetest
