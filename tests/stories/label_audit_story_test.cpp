// The texts that show the service's data, read as they are drawn: a guest, the demo person and the
// demo company walk the screens that show names, titles, dates, places and descriptions from the
// service (its demo data, with its long company names, and then the longest texts the service
// holds), and on each screen no text is cut without an ellipsis, no button's title is cut, and no two
// texts are drawn over each other, scrolled to the end where the screen scrolls. Every screen is drawn
// as the phone draws it, and the checks of drawn texts fail the story on any report.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <string>

#include "StoryFixture.h"
#include "account/ColloctionViewController.h"
#include "account/LoginViewController.h"
#include "account/UserCenterViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/LeiSureSkillTableViewCell.h"
#include "browse/LeisureSkillViewController.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/SearchResumeViewController.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/Preview1ViewController.h"
#include "resume/ResumeCenterView.h"
#include "resume/ResumeCenterViewController.h"
#include "support/Drawn.h"
#include "ui/Button.h"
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
        SCOPED_TRACE(where);
        ui::ViewController* shown = screen();
        ASSERT_NE(shown, nullptr) << where;
        lookAtTheScreen();
        auto cut = testsupport::drawn::cutLabels(shown->view().get());
        EXPECT_TRUE(cut.empty()) << where << " (" << screenName() << "):\n"
                                 << testsupport::drawn::describe(cut);
        if (auto* scroll = testsupport::findIn<ui::ScrollView>(shown->view().get())) {
            const ui::Point before = scroll->contentOffset();
            scroll->setContentOffset(scroll->maxContentOffset());
            settle();
            lookAtTheScreen();
            cut = testsupport::drawn::cutLabels(shown->view().get());
            EXPECT_TRUE(cut.empty()) << where << ", scrolled to the end (" << screenName() << "):\n"
                                     << testsupport::drawn::describe(cut);
            scroll->setContentOffset(before);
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
    // The resume centre's counters open the records of the first resume: the applications sent, who
    // followed it (the companies) and the interview invitations.
    void openTheResumeCentresRecords() {
        ASSERT_TRUE(tap(tagged(201, screen()->view().get())));
        advance(0.5);
        auto* resumes = screenAs<ResumeCenterViewController>();
        ASSERT_NE(resumes, nullptr) << screenName();
        expectNothingCut("resume centre");
        // The centre draws its cards anew each time it shows: the card is found again for each counter.
        const char* const titles[] = {"申请的职位", "谁关注我", "面试邀请"};
        for (int counter = 0; counter < 3; ++counter) {
            const char* title = titles[counter];
            const auto cards = testsupport::findAllLeftToRightIn<ResumeCenterView>(screen()->view().get());
            ASSERT_GE(cards.size(), 2u) << title;
            const ResumeCenterView& card = *cards[1];
            const ui::Label* count = counter == 0   ? card.haveApplyLa().get()
                                     : counter == 1 ? card.careMeLa().get()
                                                    : card.inviteLa().get();
            ASSERT_TRUE(tap(controlBefore(*count))) << title;
            advance(0.5);
            auto* records = screenAs<ColloctionViewController>();
            ASSERT_NE(records, nullptr) << screenName();
            EXPECT_EQ(barTitle(), title);
            EXPECT_FALSE(records->list().rows().empty()) << title << ": the demo person's records show";
            expectNothingCut(title);
            goBack();
            ASSERT_NE(screenAs<ResumeCenterViewController>(), nullptr) << screenName();
        }
        goBack();
    }
    // The resume search of the company, with a keyword searched: its history and the control that
    // clears it, whose whole text reads.
    void searchResumesAndComeBack() {
        auto* centre = screenAs<CompanyCenterViewController>();
        ASSERT_NE(centre, nullptr) << screenName();
        const ui::View* searchMenu = testsupport::findButtonWithImageIn("sousuo.png", centre->view().get());
        ASSERT_TRUE(tap(searchMenu));
        advance(0.5);
        ASSERT_NE(screenAs<SearchResumeViewController>(), nullptr) << screenName();
        expectNothingCut("resume search");
        typeInto("请输入关键字...", "前端");
        ASSERT_TRUE(tapOnScreen("搜索"));
        ASSERT_NE(screenAs<FindResumeViewController>(), nullptr) << screenName();
        expectNothingCut("resumes found");
        goBack();
        auto* search = screenAs<SearchResumeViewController>();
        ASSERT_NE(search, nullptr) << screenName();
        expectNothingCut("resume search with its history");
        auto* clear = dynamic_cast<ui::Label*>(text("清空搜索记录", search->view().get()));
        ASSERT_NE(clear, nullptr);
        EXPECT_TRUE(testsupport::drawn::wholeTextShows(*clear))
            << "\"清空搜索记录\" in " << clear->frame().width() << " points";
        goBack();
    }
    // Everything the guest, the demo person and the demo company are walked through.
    void walkTheScreens();
};

void LabelAudit::walkTheScreens() {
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
    openTheResumeCentresRecords();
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
    searchResumesAndComeBack();
}

TEST_F(LabelAudit, NoTextOfTheDemoDataIsCutOrDrawnOverAnother) {
    // As seeded: 上海浦江互联网科技有限公司 follows the demo person's resume.
    ASSERT_FALSE(column("SELECT id FROM company WHERE companyname = '上海浦江互联网科技有限公司'").empty());
    walkTheScreens();
}

TEST_F(LabelAudit, NoTextShowingTheServicesLongestTextsIsCutOrDrawnOverAnother) {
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
    walkTheScreens();
}

}  // namespace
}  // namespace stories
