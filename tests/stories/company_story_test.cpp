// Story 4: the demo company logs in and publishes a job; a person applies for it; the company finds
// the application in its applications list; the person then sees in the application list that the
// company has looked at it. A guest reads the whole of a long title the company published.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/ColloctionViewController.h"
#include "account/LoginViewController.h"
#include "account/UserCenterViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/HomeViews.h"
#include "browse/JobsListViews.h"
#include "browse/RootViewController.h"
#include "browse/SearchViewController.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/CompanyCentreViews.h"
#include "employer/JobRows.h"
#include "employer/Preview2ViewController.h"
#include "employer/PublishViewController.h"
#include "employer/ShownJobRows.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/CustomAlertView.h"
#include "frame/IntruduceViewController.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "gfx/TextLayout.h"
#include "resume/ResumeCenterViewController.h"
#include "support/Drawn.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace stories {
namespace {

constexpr const char* kJobName = "嵌入式软件工程师";

class CompanyStory : public StoryFixture {
  protected:
    // From the Mine tab's login screen to the member's home.
    void logInOnTheMineTab(const std::string& username) {
        chooseTab(Mine);
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
        logIn(username, "demo123");
        ASSERT_EQ(alertMessage(), "");
    }
    // The logout row of the member's home; the login screen takes its place.
    void logOut(int logoutTag) {
        ASSERT_TRUE(tap(tagged(logoutTag, screen()->view().get())));
        advance(0.5);
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
    }
    // From the company centre: publishes a job of that name in 海淀区 of the 北京 site and comes back
    // to the centre; the job's id in the service.
    std::string publishJob(const std::string& name) {
        auto* centre = screenAs<CompanyCenterViewController>();
        EXPECT_NE(centre, nullptr) << screenName();
        if (!centre) return {};
        EXPECT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::PublishMenu)));
        advance(0.5);
        auto* form = screenAs<PublishViewController>();
        EXPECT_NE(form, nullptr) << screenName();
        if (!form) return {};
        EXPECT_EQ(barTitle(), "发布职位");
        typeInto("请输入职位名称", name);
        typeInto("请输入人数", "2");
        typeInto("请输入联系人", "周女士");
        typeInto("请输入联系电话", "010-62345678");
        typeInto("请输入邮箱", "jobs@kelvaro.example");
        for (int row : {JobRows::Nature, JobRows::Wage, JobRows::Education, JobRows::Experience})
            chooseTheFirstOption(ShownJobRows(*form).rowView(row).get());
        EXPECT_TRUE(tap(ShownJobRows(*form).rowView(JobRows::Category).get()));
        advance(0.5);
        auto* category = screenAs<MutableMenuViewController>();
        EXPECT_NE(category, nullptr) << screenName();
        if (!category) return {};
        openInTree(*category, {"技术/IT", "软件开发", "C++开发工程师"});
        EXPECT_TRUE(tapBarButton());
        EXPECT_EQ(screen(), form);
        EXPECT_TRUE(tap(ShownJobRows(*form).rowView(JobRows::District).get()));
        advance(0.5);
        auto* district = screenAs<MutableSubsiteViewController>();
        EXPECT_NE(district, nullptr) << screenName();
        if (!district) return {};
        openInTree(*district, {"北京", "海淀区"});
        EXPECT_TRUE(tapBarButton());
        EXPECT_EQ(screen(), form);
        EXPECT_TRUE(tap(ShownJobRows(*form).rowView(JobRows::Contents).get()));
        advance(0.5);
        auto* editor = screenAs<IntruduceViewController>();
        EXPECT_NE(editor, nullptr) << screenName();
        if (!editor) return {};
        EXPECT_TRUE(tap(testsupport::findIn<ui::TextView>(editor->view().get())));
        type("负责车载设备的嵌入式软件开发");
        EXPECT_TRUE(tapBarButton());
        EXPECT_EQ(screen(), form);
        EXPECT_EQ(barButtonTitle(), "发布");
        EXPECT_TRUE(tapBarButton());
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(screen(), centre) << screenName();
        const auto published =
            column("SELECT id FROM job WHERE jobs_name = '" + name + "' AND subsite_id = 4 AND deleted = 0");
        EXPECT_EQ(published.size(), 1u);
        return published.size() == 1 ? published[0] : std::string();
    }
    // From the home tab: the jobs the keyword finds (one).
    FindResumeViewController* searchJobs(const std::string& keyword) {
        chooseTab(Home);
        EXPECT_TRUE(tap(homeviews::searchBox(*screenAs<RootViewController>())));
        advance(0.5);
        EXPECT_NE(screenAs<SearchViewController>(), nullptr) << screenName();
        typeInto("请输入关键字...", keyword);
        EXPECT_TRUE(tapOnScreen("搜索"));
        auto* found = screenAs<FindResumeViewController>();
        EXPECT_NE(found, nullptr) << screenName();
        if (found) EXPECT_EQ(jobslist::rowCount(*found), 1u);
        return found;
    }
    static std::vector<std::string> rowTexts(ui::TableView& table, int row) {
        auto cell =
            std::dynamic_pointer_cast<CollectionTableViewCell>(table.cellForRow(ui::IndexPath{0, row}));
        if (!cell) return {};
        return {cell->title()->text(), cell->message()->text(), cell->time()->text(), cell->value()->text()};
    }
    // From the member centre: the resume centre, the applications sent with the first resume; the
    // newest row as the person reads it (job, company, date, state); back to the centre.
    std::vector<std::string> newestApplication(const std::string& resumeTitle) {
        auto* centre = screenAs<UserCenterViewController>();
        EXPECT_NE(centre, nullptr) << screenName();
        if (!centre) return {};
        tap(tagged(201, centre->view().get()));
        advance(0.5);
        auto* resumes = screenAs<ResumeCenterViewController>();
        EXPECT_NE(resumes, nullptr) << screenName();
        if (!resumes || testsupport::findAllIn<ResumeCenterView>(resumes->view().get()).size() < 2) return {};
        ResumeCenterView& card =
            *testsupport::findAllLeftToRightIn<ResumeCenterView>(resumes->view().get())[1];
        EXPECT_EQ(card.titleLabel()->text(), resumeTitle);
        tap(controlBefore(*card.haveApplyLa()));
        advance(0.5);
        auto* sent = screenAs<ColloctionViewController>();
        EXPECT_NE(sent, nullptr) << screenName();
        std::vector<std::string> shown;
        if (sent && !sent->list().rows().empty()) shown = rowTexts(*sent->mainTableView(), 0);
        goBack();
        goBack();
        EXPECT_EQ(screen(), centre);
        return shown;
    }
};

TEST_F(CompanyStory, PublishesAJobFindsThePersonsApplicationAndThePersonSeesItViewed) {
    launchPastTheGuide();

    // ---- The company logs in: its centre, with the service's counters.
    logInOnTheMineTab("demo_company");
    auto* centre = screenAs<CompanyCenterViewController>();
    ASSERT_NE(centre, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "企业中心");
    ASSERT_FALSE(centreviews::nameField(*centre)->text().empty());  // the summary has come
    EXPECT_EQ(centreviews::nameField(*centre)->text(), "北京凯瓦罗科技有限公司");
    const std::string applicationsBefore = centreviews::badge(*centre, 0)->text();

    // ---- It publishes a job in 海淀区 of the 北京 site.
    const std::string published = publishJob(kJobName);
    ASSERT_FALSE(published.empty());
    logOut(CompanyCenterViewController::Logout);

    // ---- The person logs in, finds the job by its name and applies with the first resume.
    logInOnTheMineTab("demo_person");
    ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
    auto* found = searchJobs("嵌入式");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(jobslist::rowCount(*found), 1u);
    EXPECT_TRUE(screenShows(kJobName));
    ASSERT_TRUE(tap(tagged(2000, found->view().get())));
    advance(0.5);
    auto* job = screenAs<DetailJobViewController>();
    ASSERT_NE(job, nullptr) << screenName();
    EXPECT_EQ(std::to_string(job->jid()), published);
    EXPECT_TRUE(screenShows("北京凯瓦罗科技有限公司"));
    const auto titles = column("SELECT title FROM resume WHERE uid = 1 ORDER BY id");
    ASSERT_FALSE(titles.empty());
    ASSERT_TRUE(tap(text("申请职位", job->view().get())));
    ASSERT_NE(testsupport::findIn<CustomAlertView>(), nullptr);
    ASSERT_TRUE(tap(titles[0]));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_NE(testsupport::findTextIn("已申请该职位", job->view().get()),
              nullptr);  // the apply button says so
    // Back home, then to the member centre: the application waits to be looked at.
    goBack();
    goBack();
    goBack();
    ASSERT_NE(screenAs<RootViewController>(), nullptr) << screenName();
    chooseTab(Mine);
    ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
    const auto waiting = newestApplication(titles[0]);
    ASSERT_EQ(waiting.size(), 4u);
    EXPECT_EQ(waiting[0], kJobName);
    EXPECT_EQ(waiting[3], "企业未查看");
    logOut(UserCenterViewController::kLogoutTag);

    // ---- The company again: one more application, and the person's among them.
    logInOnTheMineTab("demo_company");
    centre = screenAs<CompanyCenterViewController>();
    ASSERT_NE(centre, nullptr) << screenName();
    EXPECT_EQ(centreviews::badge(*centre, 0)->text(),
              std::to_string(std::stoi("0" + applicationsBefore) + 1));
    ASSERT_TRUE(tap(centreviews::row(*centre, CompanyCenterViewController::Applications)));
    advance(0.5);
    auto* applications = screenAs<FindResumeViewController>();
    ASSERT_NE(applications, nullptr) << screenName();
    EXPECT_EQ(applications->type(), int(FindResumeViewController::Applications));
    ASSERT_GT(jobslist::rowCount(*applications), 0u);
    // Its row, on top, names the person.
    const auto row = rowTexts(*jobslist::table(*applications), 0);
    ASSERT_FALSE(row.empty());
    EXPECT_TRUE(row[0].starts_with("张伟 (")) << row[0];
    // It is for the job published above: the row opens the resume for that job.
    ASSERT_TRUE(tap(tagged(2000, applications->view().get())));
    advance(0.5);
    auto* resume = screenAs<Preview2ViewController>();
    ASSERT_NE(resume, nullptr) << screenName();
    EXPECT_EQ(std::to_string(resume->jid()), published);
    goBack();
    ASSERT_EQ(screen(), applications);
    goBack();
    ASSERT_EQ(screen(), centre);
    logOut(CompanyCenterViewController::Logout);

    // ---- The person: the application list of that resume says the company has looked.
    logInOnTheMineTab("demo_person");
    const auto looked = newestApplication(titles[0]);
    ASSERT_EQ(looked.size(), 4u);
    EXPECT_EQ(looked[0], kJobName);
    EXPECT_EQ(looked[1], "北京凯瓦罗科技有限公司");
    EXPECT_EQ(looked[3], "企业已查看");
}

// A title as long as the service takes (30 characters), published by the company, reads whole on the
// job page a guest opens: on as many lines as it needs, the certified badge after its last character,
// the rows below moved down, nothing drawn over anything else.
TEST_F(CompanyStory, AGuestReadsALongJobTitleWholeOnTheJobPage) {
    const std::string title = "资深嵌入式Linux软件工程师（车载智能座舱与自动驾驶方向）";
    launchPastTheGuide();
    logInOnTheMineTab("demo_company");
    ASSERT_EQ(column("SELECT audit FROM company WHERE id = 1"), std::vector<std::string>{"1"});
    const std::string published = publishJob(title);
    ASSERT_FALSE(published.empty());
    ASSERT_EQ(column("SELECT length(jobs_name) FROM job WHERE id = " + published),
              std::vector<std::string>{"30"});
    logOut(CompanyCenterViewController::Logout);

    auto* found = searchJobs("座舱");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(jobslist::rowCount(*found), 1u);
    ASSERT_TRUE(tap(tagged(2000, found->view().get())));
    advance(0.5);
    auto* job = screenAs<DetailJobViewController>();
    ASSERT_NE(job, nullptr) << screenName();
    EXPECT_EQ(std::to_string(job->jid()), published);
    lookAtTheScreen();  // no text cut, none drawn over another
    EXPECT_TRUE(testsupport::drawn::cutLabels(job->view().get()).empty())
        << testsupport::drawn::describe(testsupport::drawn::cutLabels(job->view().get()));

    // The title as it is drawn, line after line.
    auto* label = dynamic_cast<ui::Label*>(text(title, job->view().get()));
    ASSERT_NE(label, nullptr);
    const ui::Rect box = testsupport::drawn::frameInWindow(*label);
    gfx::TextLayout drawn = label->layout(box.width());
    drawn.height = box.height();
    std::string read = drawn.shownText();
    EXPECT_GT(std::erase(read, '\n'), 0u) << "on one line: " << read;
    EXPECT_EQ(read, title);
    EXPECT_TRUE(testsupport::drawn::wholeTextShows(*label));
    EXPECT_LE(box.maxX(), testsupport::drawn::frameInWindow(*job->view()).maxX());

    // The badge follows its last character, on its last line, within the screen.
    ui::ImageView* badge = testsupport::findImageIn("attestation.png", job->view().get());
    ASSERT_NE(badge, nullptr);
    const ui::Rect b = testsupport::drawn::frameInWindow(*badge);
    const gfx::TextMetrics metrics = drawn.metrics();
    const double top = box.y() + (box.height() - metrics.rawHeight) / 2;
    const ui::Rect end = drawn.caretRect(title.size()).offset(box.x(), top);
    EXPECT_NEAR(b.minX(), end.x() + 5, 1);
    EXPECT_GE(b.minY(), end.minY());
    EXPECT_LE(b.maxY(), end.maxY());
    EXPECT_LE(b.maxX(), testsupport::drawn::frameInWindow(*job->view()).maxX());
    // The info line comes below the title's last line.
    ui::ImageView* clock = testsupport::findImageIn("watch.png", job->view().get());
    ASSERT_NE(clock, nullptr);
    EXPECT_GE(testsupport::drawn::frameInWindow(*clock).minY(), metrics.ink.offset(box.x(), top).maxY());
}

}  // namespace
}  // namespace stories
