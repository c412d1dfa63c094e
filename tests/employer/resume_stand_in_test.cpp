// The two views of a resume against the stand-in service with its demo data: the person previews a
// seeded resume with a video; the demo company opens an application from its received resumes,
// remarks on it, the service keeps the answer and the list shows it when the company comes back.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/ColloctionViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobsListViews.h"
#include "employer/Preview2ViewController.h"
#include "frame/CustomAlertView.h"
#include "frame/VideoPlayerView.h"
#include "resume/ResumePreviewFixture.h"
#include "service/Service.h"
#include "support/StackReading.h"
#include "support/StandIn.h"
#include "ui/TableView.h"

namespace previewtest {
namespace {

class ResumeStandInTest : public PreviewFixture {
  protected:
    void SetUp() override {
        PreviewFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(folder());
    }
    void TearDown() override {
        PreviewFixture::TearDown();
        standIn.reset();
    }
    std::filesystem::path folder() const { return data.path() / "stand-in"; }
    std::vector<std::string> row(const std::string& sql) const {
        SQLite::Database db(folder() / "kelvaro.db", SQLite::OPEN_READONLY);
        SQLite::Statement query(db, sql);
        std::vector<std::string> out;
        if (query.executeStep()) {
            for (int i = 0; i < query.getColumnCount(); ++i) out.push_back(query.getColumn(i).getString());
        }
        return out;
    }

    // Remarks on the resume on show with one of the options, through its bar button.
    void remarkWith(Preview2ViewController& screen, const std::string& option) {
        ASSERT_TRUE(tapRightButton());
        CustomAlertView* options = nullptr;
        for (const auto& view : screen.view()->subviews()) {
            if (auto* alert = dynamic_cast<CustomAlertView*>(view.get())) options = alert;
        }
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(tap(text(option, options)));
        EXPECT_EQ(alertMessage(), "添加备注成功");
        ASSERT_TRUE(answerAlert("确定"));
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(ResumeStandInTest, PersonPreviewsASeededResumeWithItsVideo) {
    InitData::setUser(T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2});
    const auto seeded =
        row("SELECT id, title, fullname FROM resume WHERE uid = 1 AND video <> '' ORDER BY id");
    ASSERT_EQ(seeded.size(), 3u);
    // As the resume list's preview button opens it: the id, the push, the title.
    auto screen = ui::make<Preview1ViewController>();
    screen->setPid(std::stoi(seeded[0]));
    newStack();
    stack->pushAndDisplayViewController(screen);
    screen->setTitle(seeded[1]);
    settle();
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(testsupport::barTitle(*stack), seeded[1]);
    ASSERT_TRUE(showsResume(*screen));
    EXPECT_TRUE(shows(seeded[2], screen->view().get()));
    ASSERT_NE(playerOf(*screen), nullptr);
    EXPECT_TRUE(playerOf(*screen)->videoFileURL().starts_with("http"));
    EXPECT_EQ(backOf(*screen)->frame().y(), 0.4 * InitData::AllHeight());
    EXPECT_NE(titled(*screen, "  教育经历"), nullptr);
}

TEST_F(ResumeStandInTest, CompanyRemarksOnAnApplicationAndTheServiceKeepsIt) {
    InitData::setUser(T_User{.ID = 2, .username = "demo_company", .userpwd = "demo123", .utype = 1});
    // The job management list hands its job on through the current id.
    const auto job =
        row("SELECT a.jobs_id FROM application a JOIN job j ON j.id = a.jobs_id WHERE j.uid = 2 AND "
            "j.deleted = 0 "
            "ORDER BY a.id LIMIT 1");
    ASSERT_EQ(job.size(), 1u);
    InitData::setPid(std::stoi(job[0]));
    auto list = ui::make<ColloctionViewController>();
    list->setType(4, 0);
    open(list);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_FALSE(list->list().rows().empty());
    const auto& first = std::get<T_ApplyJob>(list->list().rows()[0]);
    ASSERT_GT(first.jobs_id, 0);
    list->didSelectRow(*list->mainTableView(), ui::IndexPath{0, 0});
    settle();
    auto* screen = dynamic_cast<Preview2ViewController*>(top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_TRUE(showsResume(*screen));
    // The resume of the application: the one asked for, and its person's name shows.
    EXPECT_EQ(screen->pid(), first.resume_id);
    const auto applicant = row("SELECT fullname FROM resume WHERE id = " + std::to_string(first.resume_id));
    ASSERT_EQ(applicant.size(), 1u);
    EXPECT_TRUE(shows(applicant[0], screen->view().get()));
    ASSERT_EQ(rightButton(), "备注");

    ASSERT_TRUE(tapRightButton());
    CustomAlertView* options = nullptr;
    for (const auto& view : screen->view()->subviews()) {
        if (auto* alert = dynamic_cast<CustomAlertView*>(view.get())) options = alert;
    }
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(tap(text("需要会和您联系", options)));
    EXPECT_EQ(alertMessage(), "添加备注成功");
    ASSERT_TRUE(answerAlert("确定"));
    const auto kept = row("SELECT reply_id, reply_status FROM application WHERE resume_id = " +
                          std::to_string(first.resume_id) +
                          " AND jobs_id = " + std::to_string(first.jobs_id) + " ORDER BY id LIMIT 1");
    EXPECT_EQ(kept, (std::vector<std::string>{"3", "待定"}));

    // Back on the list, the row shows the remark without a pull.
    stack->dismissViewController();
    settle();
    ASSERT_FALSE(list->list().rows().empty());
    EXPECT_EQ(std::get<T_ApplyJob>(list->list().rows()[0]).replay_status, "待定");
    const auto cells = list->mainTableView()->visibleCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_TRUE(shows("待定", cells.front().get()));
    EXPECT_EQ(alertMessage(), "");
}

// The applications list of the company centre shows a remark made on one of its rows once the company
// comes back to it, with no pull.
TEST_F(ResumeStandInTest, ApplicationsListShowsARemarkWhenTheCompanyComesBack) {
    InitData::setUser(T_User{.ID = 2, .username = "demo_company", .userpwd = "demo123", .utype = 1});
    auto list = ui::make<FindResumeViewController>();
    list->setType(1);
    open(list);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_GT(jobslist::rowCount(*list), 0u);
    ASSERT_NE(testsupport::listRowTexts(rowCell(*jobslist::table(*list), 0)).value, "不合适");
    list->didSelectRow(*jobslist::table(*list), ui::IndexPath{0, 0});
    settle();
    auto* screen = dynamic_cast<Preview2ViewController*>(top());
    ASSERT_NE(screen, nullptr);
    const int firstResume = screen->pid();
    ASSERT_TRUE(showsResume(*screen));
    remarkWith(*screen, "不符合要求");
    stack->dismissViewController();
    settle();
    ASSERT_GT(jobslist::rowCount(*list), 0u);
    EXPECT_EQ(testsupport::listRowTexts(rowCell(*jobslist::table(*list), 0)).value, "不合适");
    const auto cells = jobslist::table(*list)->visibleCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_TRUE(shows("不合适", cells.front().get()));
    EXPECT_EQ(alertMessage(), "");
    // The row is still the remarked resume's.
    ASSERT_TRUE(tap(rowCell(*jobslist::table(*list), 0)));
    auto* again = dynamic_cast<Preview2ViewController*>(top());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pid(), firstResume);
    stack->dismissViewController();
    settle();
}

}  // namespace
}  // namespace previewtest
