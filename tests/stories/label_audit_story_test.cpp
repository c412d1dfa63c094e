// The labels that show the service's texts, read as they are drawn: a guest, the demo person and the
// demo company walk the screens that show names, titles, dates, places and descriptions from the
// service (its demo data), and on each screen no label's text is cut without an ellipsis, scrolled to
// the end where the screen scrolls.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <string>

#include "StoryFixture.h"
#include "account/LoginViewController.h"
#include "account/UserCenterViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/LeiSureSkillTableViewCell.h"
#include "browse/LeisureSkillViewController.h"
#include "employer/CompanyCenterViewController.h"
#include "resume/Preview1ViewController.h"
#include "support/Drawn.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace stories {
namespace {

class LabelAudit : public StoryFixture {
  protected:
    // No label of the current screen is cut; where the screen's main scroll view scrolls, at its
    // end too.
    void expectNothingCut(const std::string& where) {
        ui::ViewController* shown = screen();
        ASSERT_NE(shown, nullptr) << where;
        auto cut = testsupport::drawn::cutLabels(shown->view().get());
        EXPECT_TRUE(cut.empty()) << where << " (" << screenName() << "):\n"
                                 << testsupport::drawn::describe(cut);
        if (auto* scroll = testsupport::findIn<ui::ScrollView>(shown->view().get())) {
            scroll->setContentOffset(scroll->maxContentOffset());
            settle();
            cut = testsupport::drawn::cutLabels(shown->view().get());
            EXPECT_TRUE(cut.empty()) << where << ", scrolled to the end (" << screenName() << "):\n"
                                     << testsupport::drawn::describe(cut);
            scroll->setContentOffset(scroll->minContentOffset());
            settle();
        }
    }
    void logInOnTheMineTab(const std::string& username) {
        chooseTab(Mine);
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
        logIn(username, "demo123");
        ASSERT_EQ(alertMessage(), "");
    }
    void openRow(const std::string& row, const std::string& where) {
        ASSERT_TRUE(tapOnScreen(row)) << where;
        advance(0.5);
        expectNothingCut(where);
    }
};

TEST_F(LabelAudit, NoLabelShowingTheServicesTextIsCut) {
    // Texts at the long end of what the service holds.
    {
        SQLite::Database db(standInFolder() / "kelvaro.db", SQLite::OPEN_READWRITE);
        const std::string longName = "北京凯瓦罗科技有限公司上海浦东新区第二分公司人力资源服务中心";
        const std::string longText =
            "负责公司前端产品的架构设计与开发，参与需求评审、技术方案制定与代码审查，指导初级工程师，"
            "推动工程化与性能优化，保障产品质量与交付进度。熟悉主流框架与构建工具，具备良好的沟通能力。";
        db.exec("UPDATE job SET companyname = '" + longName +
                "', jobs_name = '高级前端开发工程师（电商平台方向，可远程）'");
        db.exec("UPDATE company SET companyname = '" + longName + "', address = '" + longName + "'");
        db.exec("UPDATE resume SET title = '我的第一份简历（高级前端开发工程师方向）', specialty = '" +
                longText + longText +
                "', intention_jobs = '前端开发工程师,移动开发工程师,全栈开发工程师,技术经理'");
        db.exec("UPDATE resume_skill SET skill_name = '钢琴十级与声乐教学（少儿启蒙）', skill_desc = '" +
                longText + "'");
        db.exec("UPDATE resume_entry SET school = '" + longName + "', companyname = '" + longName +
                "', achievements = '" + longText + longText + "', agency = '" + longName +
                "', description = '" + longText + longText + "'");
        db.exec("UPDATE pms SET message = '" + longText + "'");
    }
    launchPastTheGuide();
    expectNothingCut("home tab");

    // ---- A guest: the jobs, a job, its company, the spare-time skills and a skill's resume.
    chooseTab(Jobs);
    advance(0.5);
    expectNothingCut("jobs tab");
    auto* jobs = screenAs<FindResumeViewController>();
    ASSERT_NE(jobs, nullptr) << screenName();
    ASSERT_TRUE(tap(tagged(2000, jobs->view().get())));
    advance(0.5);
    auto* job = screenAs<DetailJobViewController>();
    ASSERT_NE(job, nullptr) << screenName();
    expectNothingCut("job page");
    ASSERT_TRUE(job->job());
    {
        auto page = ui::make<JobDetailViewController>();
        page->setCompanyId(job->job()->company_id);
        stackOfTab(Jobs)->pushAndDisplayViewController(page);
        advance(0.5);
    }
    expectNothingCut("company page");
    goBack();
    goBack();

    chooseTab(SpareTime);
    advance(0.5);
    expectNothingCut("spare-time tab");
    auto* skills = screenAs<LeisureSkillViewController>();
    ASSERT_NE(skills, nullptr) << screenName();
    auto* skillList = one<ui::TableView>(skills->view().get());
    ASSERT_NE(skillList, nullptr);
    ASSERT_GT(skillList->numberOfRows(0), 0);
    auto* firstSkill = dynamic_cast<LeiSureSkillTableViewCell*>(rowCell(*skillList, 0));
    ASSERT_NE(firstSkill, nullptr);
    ASSERT_TRUE(tapOnScreen(firstSkill->lab_Skill->text()));
    advance(0.5);
    ASSERT_NE(screenAs<Preview1ViewController>(), nullptr) << screenName();
    expectNothingCut("a skill's resume");
    goBack();

    // ---- The demo person: the member centre and its lists.
    logInOnTheMineTab("demo_person");
    ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
    expectNothingCut("member centre");
    openRow("简历中心", "resume centre");
    goBack();
    openRow("我的收藏", "favourites");
    goBack();
    openRow("消息提醒", "site messages");
    goBack();
    ASSERT_TRUE(tap(tagged(UserCenterViewController::kLogoutTag, screen()->view().get())));
    advance(0.5);

    // ---- The demo company: its centre, its lists and its profile.
    logInOnTheMineTab("demo_company");
    ASSERT_NE(screenAs<CompanyCenterViewController>(), nullptr) << screenName();
    expectNothingCut("company centre");
    openRow("应聘简历", "applications");
    goBack();
    openRow("已下载的简历", "downloaded resumes");
    goBack();
    openRow("收藏的简历", "favourite resumes");
    goBack();
}

}  // namespace
}  // namespace stories
