// The company's road against the stand-in service with its demo data: the seeded company logs in,
// sees its centre, publishes a job through the pickers, finds it among its jobs, and logs out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobsListViews.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/CompanyCentreViews.h"
#include "employer/EditCompanyViewController.h"
#include "employer/EditJobViewController.h"
#include "employer/ManageViewController.h"
#include "employer/PublishViewController.h"
#include "employer/SearchResumeViewController.h"
#include "employer/ShownJobRows.h"
#include "employer/ShownProfileRows.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "service/Service.h"
#include "support/CentreFixture.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace centretest {
namespace {

class CompanyStandInTest : public CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        // Clears the user after the base set-up, so whatever user that leaves behind is gone and a
        // test starts logged out.
        InitData::setUser(std::nullopt);
        standIn = std::make_unique<testsupport::StandIn>(folder());
    }
    void TearDown() override {
        // The base is torn down while the service still exists, the reverse of the order in SetUp.
        CentreFixture::TearDown();
        standIn.reset();
    }
    // Built from the fixture's data path, so a test that replaces its service gives the new one
    // the same folder.
    std::filesystem::path folder() const { return data.path() / "stand-in"; }

    void typeInto(const std::string& placeholder, const std::string& text) {
        // A fatal assertion ends only the function it stands in. If the field can't be tapped,
        // nothing is typed, but the calling test goes on to its next line with the failure
        // recorded.
        ASSERT_TRUE(tap(field(placeholder, top()->view().get())));
        type(text);
        pressReturn();
        settle();
    }
    // Taps a row of a tree picker's table, by its position.
    void tapCell(ui::TableView& table, size_t row) {
        // Brings the row into view before its cell is asked for. The sum takes rows to be 40 high:
        // row 3 gives the band from 120 to 160.
        table.scrollRectToVisible(ui::Rect(0, 40.0 * static_cast<double>(row), 10, 40), false);
        settle();
        auto cell = table.cellForRow(ui::IndexPath(0, static_cast<int>(row)));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(tap(cell.get()));
        advance(0.5);
    }
    // A tree picker's table and its rows as they show.
    static ui::TableView& tableOf(ui::ViewController& picker) {
        ui::TableView* table = testsupport::tableIn(picker.view().get());
        // Throws because the function has to return a reference, and googletest's fatal assertions
        // work only in functions returning void. The framework reports the exception as a failure
        // of the running test.
        if (!table) throw std::runtime_error("the picker shows no list");
        return *table;
    }
    // Counts the rows showing now, so the result changes as branches of the tree open; read it
    // again after a tap.
    static size_t rowCount(ui::ViewController& picker) {
        return static_cast<size_t>(testsupport::shownRowCount(tableOf(picker)));
    }
    // Taps the first row whose title equals the name, and fails if no row shows it. Only rows now
    // in the table are searched, so a nested entry is reached by calling this for its parents
    // first, from the top level down.
    void tapJob(MutableMenuViewController& picker, const std::string& name) {
        for (size_t row = 0; row < rowCount(picker); ++row) {
            if (testsupport::treeRowTitle(rowCell(tableOf(picker), int(row))) == name)
                return tapCell(tableOf(picker), row);
        }
        FAIL() << "no row " << name;
    }
    // The first option of a coded row's list.
    void chooseFirst(PublishViewController& form, int row) {
        ASSERT_TRUE(tap(ShownJobRows(form).rowView(row).get()));
        auto* list = dynamic_cast<EduViewController*>(top());
        ASSERT_NE(list, nullptr);
        // The list must have an option before the first is tapped. Options are tagged from
        // kRowTagBase upwards, so the base tag itself is option 0.
        ASSERT_FALSE(testsupport::choiceOptionsIn(list->view().get()).empty());
        ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase, list->view().get())));
        ASSERT_TRUE(tapRightButton());
        advance(0.5);
        // Compares addresses: the picker must have closed onto the very form it was opened from,
        // not onto another of the same type.
        ASSERT_EQ(top(), &form);
        // The first option's wording comes from the list, so the check is only that the row no
        // longer reads as its placeholder.
        EXPECT_NE(ShownJobRows(form).value(row).text(), JobRows::placeholder(row));
    }

    // Logs the seeded company in through the login screen: its centre.
    CompanyCenterViewController* logInAsDemoCompany() {
        newStack(ui::make<LoginViewController>());
        typeInto("请输入用户名/邮箱/手机号", "demo_company");
        typeInto("请输入密码", "demo123");
        // Checks here are the non-fatal kind because the function returns a value.
        EXPECT_TRUE(tap(text("登录", top()->view().get())));
        advance(0.5);
        EXPECT_EQ(alertMessage(), "");
        // The cast gives null when another screen is on top, for example after a refused login, so
        // callers must test the result before using it.
        auto* centre = dynamic_cast<CompanyCenterViewController*>(top());
        EXPECT_NE(centre, nullptr) << dump();
        return centre;
    }
    // Fills every row of the publish form, through every picker, for a job of that name.
    void fillInJob(PublishViewController& form, const std::string& name) {
        typeInto("请输入职位名称", name);
        typeInto("请输入人数", "2");
        typeInto("请输入联系人", "周女士");
        typeInto("请输入联系电话", "0571-86660000");
        typeInto("请输入邮箱", "jobs@demo.example");
        for (int row : {JobRows::Nature, JobRows::Wage, JobRows::Education, JobRows::Experience}) {
            // Adds the row number to failure messages, since the four rows fail on the same lines
            // of chooseFirst.
            SCOPED_TRACE(row);
            chooseFirst(form, row);
        }

        ASSERT_TRUE(tap(ShownJobRows(form).rowView(JobRows::Category).get()));
        advance(0.5);
        auto* jobs = dynamic_cast<MutableMenuViewController*>(top());
        ASSERT_NE(jobs, nullptr);
        // Goes down three levels, each name looked up among the rows left by the tap before. The
        // form's row then shows only the last one, the job itself.
        tapJob(*jobs, "技术/IT");
        tapJob(*jobs, "软件开发");
        tapJob(*jobs, "C++开发工程师");
        ASSERT_TRUE(tapRightButton());
        advance(0.5);
        ASSERT_EQ(top(), &form);
        EXPECT_EQ(ShownJobRows(form).value(JobRows::Category).text(), "C++开发工程师");

        ASSERT_TRUE(tap(ShownJobRows(form).rowView(JobRows::District).get()));
        advance(0.5);
        auto* districts = dynamic_cast<MutableSubsiteViewController*>(top());
        ASSERT_NE(districts, nullptr);
        ASSERT_GT(rowCount(*districts), 0u);
        tapCell(tableOf(*districts), 0);  // the first branch site opens its districts
        // Row 1 has to exist before it can be tapped; it is the row directly under the site just
        // opened.
        ASSERT_GT(rowCount(*districts), 1u);
        tapCell(tableOf(*districts), 1);  // its first district
        ASSERT_TRUE(tapRightButton());
        advance(0.5);
        ASSERT_EQ(top(), &form);
        EXPECT_NE(ShownJobRows(form).value(JobRows::District).text(), "请选择工作地区");

        ASSERT_TRUE(tap(ShownJobRows(form).rowView(JobRows::Contents).get()));
        auto* editor = dynamic_cast<IntruduceViewController*>(top());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(tap(testsupport::findIn<ui::TextView>(editor->view().get())));
        type("负责车载设备软件开发");
        ASSERT_TRUE(tapRightButton());
        advance(0.5);
        ASSERT_EQ(top(), &form);
        // The row shows a length instead of the text. The typed text is 10 characters long but 30
        // bytes in UTF-8, so the expected 10 holds only if characters are counted.
        EXPECT_EQ(ShownJobRows(form).value(JobRows::Contents).text(), "已输入10字");
    }

    // Held by pointer so that a test can destroy the service and start one with other options
    // partway through.
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(CompanyStandInTest, SeededCompanyLogsInPublishesAJobAndLogsOut) {
    auto* centre = logInAsDemoCompany();
    ASSERT_NE(centre, nullptr);
    // A copy, so it stays usable whatever happens to the stored user, which the logout at the end
    // clears.
    const T_User member = *InitData::getUser();
    EXPECT_EQ(member.utype, 1);

    // The centre shows the service's summary.
    const auto summary = ITF_Company().getCompanyCenterInfoByUser(member);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->companyName.empty());
    EXPECT_EQ(centreviews::nameField(*centre)->text(), summary->companyName);
    EXPECT_EQ(centreviews::fact(*centre, int(0))->text(), summary->natureCn);
    EXPECT_EQ(centreviews::phoneLabel(*centre)->text(), summary->mobileAudit ? "手机已认证" : "未认证手机");

    // Publishing, through every picker.
    ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::PublishMenu)));
    ASSERT_EQ(alertMessage(), "");
    auto* form = dynamic_cast<PublishViewController*>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_GT(form->mode(), 0);
    fillInJob(*form, "嵌入式开发工程师");

    ASSERT_TRUE(tapRightButton());
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    // The same centre object as before the form opened, so the pointer taken at login is still
    // good for the logout below.
    ASSERT_EQ(top(), centre);  // back on the centre

    // The service lists the new job among the company's own.
    const auto own = ITF_Company().jobListByUser(member, 0, 50);
    ASSERT_TRUE(own);
    bool listed = false;
    // The flag gathers over the whole list, so the new job may stand at any position in it.
    for (const T_AddJob& job : *own) listed |= job.jobs_name == "嵌入式开发工程师";
    EXPECT_TRUE(listed);

    // Logout: the login screen in the centre's place.
    ASSERT_TRUE(tap(centreviews::row(*centre, CompanyCenterViewController::Logout)));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(InitData::getUser());
    EXPECT_NE(dynamic_cast<LoginViewController*>(top()), nullptr);
    // A single controller means the login screen replaced the centre instead of being pushed over
    // it, leaving no way back. The stack no longer holds the centre, so its pointer isn't used
    // after the logout tap.
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(CompanyStandInTest, AJobBeyondTheHoursShareIsRefusedAndTheFormKeepsItsRows) {
    // Destroys the first service before the second is built. The assignment alone would construct
    // the new one while the old was still alive, both on the same folder.
    standIn.reset();
    standIn = std::make_unique<testsupport::StandIn>(
        folder(), testsupport::StandInOptions{
                      .configure = [](service::Config& config) { config.jobsPerCompanyHour = 1; }});
    auto* centre = logInAsDemoCompany();
    ASSERT_NE(centre, nullptr);
    // The company's one job for the hour is still unused at this point, so the menu opens the form
    // without an alert.
    ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::PublishMenu)));
    ASSERT_EQ(alertMessage(), "");
    auto* form = dynamic_cast<PublishViewController*>(top());
    ASSERT_NE(form, nullptr);
    fillInJob(*form, "嵌入式开发工程师");
    // Keeps the rows' text as filled in, to compare row by row after the refusal.
    std::vector<std::string> rows;
    rows.reserve(JobRows::kCount);
    for (int row = 0; row < JobRows::kCount; ++row) rows.push_back(ShownJobRows(*form).text(row));

    // Meanwhile the company's share of the hour goes to a job published elsewhere.
    const auto elsewhere = standIn->service().answer(
        service::parseFormBody(
            "mact=add_jobs&&phonekey=520831&&username=demo_company&&userpwd=demo123&&act=save"
            "&&add_mode=1&&jobs_name=仓库理货员&&nature=1&&topclass=5&&category=52&&subclass=522"
            "&&amount=3&&district=104&&subsite_id=4&&wage=3&&education=2&&experience=1"
            "&&contents=理货&&contact=王先生&&telephone=13910000001"),
        {}, {"", "", "127.0.0.9"});
    // This job must be accepted; otherwise the form's job would be the first of the hour and there
    // would be nothing to refuse.
    ASSERT_NE(elsewhere.body.find("\"status\":1"), std::string::npos) << elsewhere.body;

    // The form's job is refused in the service's words; the form stays, every row as filled in.
    ASSERT_TRUE(tapRightButton());
    advance(0.5);
    EXPECT_EQ(alertMessage(), "发布职位次数过多，请一小时后再试");
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_EQ(top(), form);
    for (int row = 0; row < JobRows::kCount; ++row)
        EXPECT_EQ(ShownJobRows(*form).text(row), rows[row]) << row;
    // Asks the service's database itself. The job published elsewhere has another name, so it
    // doesn't count here, and the expected 0 means the refused job left no row.
    EXPECT_EQ(standIn->column("SELECT COUNT(*) FROM job WHERE jobs_name = '嵌入式开发工程师'"),
              std::vector<std::string>{"0"});

    // Back on the centre, the menu says so before another form is opened.
    ASSERT_TRUE(tapBack(*stack));
    ASSERT_EQ(top(), centre);
    ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::PublishMenu)));
    EXPECT_EQ(alertMessage(), "发布职位次数过多，请一小时后再试");
    ASSERT_TRUE(answerAlert("确定"));
    // The centre is still on top, so the refusal came without a form being opened.
    EXPECT_EQ(top(), centre);
}

TEST_F(CompanyStandInTest, NewCompanyFillsItsProfileAndLandsOnTheCentre) {
    // Registers the account through the service interface with type 1, the same type number the
    // seeded company is checked for after its login.
    ASSERT_TRUE(ITF_Apply().emailRegisterByType(1, "new_firm", "hr@newfirm.example", "secret1", "secret1"));
    // Drops whatever user the registration may have stored, so the login below starts from none.
    InitData::setUser(std::nullopt);
    newStack(ui::make<LoginViewController>());
    typeInto("请输入用户名/邮箱/手机号", "new_firm");
    typeInto("请输入密码", "secret1");
    ASSERT_TRUE(tap(text("登录", top()->view().get())));
    advance(0.5);
    ASSERT_EQ(alertMessage(), "");
    // A company that has no profile yet lands on the profile form instead of the centre.
    auto* form = dynamic_cast<EditCompanyViewController*>(top());
    ASSERT_NE(form, nullptr) << dump();
    ASSERT_TRUE(ShownProfileRows(*form).built());
    // Pairs each typed row with its value; the row number also gives the placeholder by which
    // typeInto finds the field.
    const std::vector<std::pair<int, std::string>> typed = {
        {EditCompanyViewController::Name, "新企业名称"},
        {EditCompanyViewController::Address, "滨江路8号"},
        {EditCompanyViewController::Contact, "周女士"},
        {EditCompanyViewController::Telephone, "0571-86660000"},
        {EditCompanyViewController::Email, "hr@newfirm.example"},
    };
    for (const auto& [row, value] : typed) {
        advance(0.5);  // the keyboard of the row before has gone
        typeInto(EditCompanyViewController::placeholder(row), value);
    }
    for (int row : {EditCompanyViewController::Nature, EditCompanyViewController::Trade,
                    EditCompanyViewController::Scale}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(tap(ShownProfileRows(*form).rowView(row)));
        advance(0.5);
        auto* list = dynamic_cast<EduViewController*>(top());
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(testsupport::choiceOptionsIn(list->view().get()).empty());
        ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase, list->view().get())));
        ASSERT_TRUE(tapRightButton());
        advance(0.5);
        ASSERT_EQ(top(), form);
    }
    ASSERT_TRUE(tap(ShownProfileRows(*form).rowView(EditCompanyViewController::District)));
    advance(0.5);
    // The profile form picks its district in the menu picker, whereas the publish form uses the
    // subsite picker.
    auto* districts = dynamic_cast<MutableMenuViewController*>(top());
    ASSERT_NE(districts, nullptr);
    ASSERT_GT(rowCount(*districts), 0u);
    // The site's id and level are read while it is row 0, before the tap opens it. The id is what
    // the company's district must equal later, and the level is the measure for finding a child.
    const int site = testsupport::treeRowId(rowCell(tableOf(*districts), 0));
    const int siteLevel = testsupport::treeRowLevel(rowCell(tableOf(*districts), 0));
    tapCell(tableOf(*districts), 0);
    // Its districts open under it, a level deeper.
    size_t child = 0;
    // Stops at the first row deeper than the site. Zero can stand for "none found" because row 0
    // is the site itself: levels 0, 1, 1 give child 1.
    for (size_t r = 1; r < rowCount(*districts) && !child; ++r) {
        if (testsupport::treeRowLevel(rowCell(tableOf(*districts), int(r))) > siteLevel) child = r;
    }
    ASSERT_GT(child, 0u);
    tapCell(tableOf(*districts), child);
    ASSERT_TRUE(tapRightButton());
    advance(0.5);
    ASSERT_EQ(top(), form);
    ASSERT_TRUE(form->company());
    // Although a row below the site was tapped, the district field holds the id of the site above
    // it.
    EXPECT_EQ(form->company()->district, site);
    ASSERT_TRUE(tap(ShownProfileRows(*form).rowView(EditCompanyViewController::Contents)));
    auto* editor = dynamic_cast<IntruduceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tap(testsupport::findIn<ui::TextView>(editor->view().get())));
    type("专业的物流服务公司");
    ASSERT_TRUE(tapRightButton());
    advance(0.5);
    ASSERT_EQ(top(), form);

    ASSERT_TRUE(tapRightButton());
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    auto* centre = dynamic_cast<CompanyCenterViewController*>(top());
    ASSERT_NE(centre, nullptr) << dump();
    EXPECT_EQ(stack->controllers().size(), 1u);
    // The stored user is marked as having a profile by the save itself, with no new login in
    // between.
    EXPECT_TRUE(InitData::getUser()->profile);
    EXPECT_EQ(centreviews::nameField(*centre)->text(), "新企业名称");
    // Read back from the service, so the two checks below are on what was stored, not on what the
    // form held.
    const auto saved = ITF_Company().companyProfileByUser(*InitData::getUser(), std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->contents, "专业的物流服务公司");
    EXPECT_EQ(saved->email, "hr@newfirm.example");
}

TEST_F(CompanyStandInTest, SeededCompanyManagesItsJobsAndSearchesResumes) {
    newStack(ui::make<LoginViewController>());
    typeInto("请输入用户名/邮箱/手机号", "demo_company");
    typeInto("请输入密码", "demo123");
    ASSERT_TRUE(tap(text("登录", top()->view().get())));
    advance(0.5);
    auto* centre = dynamic_cast<CompanyCenterViewController*>(top());
    ASSERT_NE(centre, nullptr) << dump();
    const T_User member = *InitData::getUser();

    // "管理职位": the company's jobs, paged; one deleted is gone from the service.
    const auto before = ITF_Company().jobListByUser(member, 0, 100);
    ASSERT_TRUE(before);
    ASSERT_FALSE(before->empty());
    ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::ManageMenu)));
    advance(0.5);
    auto* list = dynamic_cast<ManageViewController*>(top());
    ASSERT_NE(list, nullptr);
    auto* jobs = testsupport::findIn<ui::TableView>(list->view().get());
    ASSERT_NE(jobs, nullptr);
    // The table starts with at most 8 rows: 12 jobs would show 8, and 5 jobs would show 5.
    ASSERT_EQ(size_t(jobs->numberOfRows(0)), std::min<size_t>(before->size(), 8));
    // The first row is the service's first job.
    const int gone = before->front().ID;
    // Makes sure the row about to be deleted is the job whose ID was kept; without it the later
    // checks could be about a different job.
    ASSERT_TRUE(shows(before->front().jobs_name, jobs->cellForRow(ui::IndexPath{0, 0}).get()));
    ASSERT_TRUE(
        tap(testsupport::findIn<ui::TableView>(list->view().get())->cellForRow(ui::IndexPath{0, 0}).get()));
    advance(0.5);
    // Tapping a job puts its actions in the row beneath it, so row 1 is now the action cell of the
    // job in row 0.
    auto* actions = dynamic_cast<ManageTableViewCell*>(
        testsupport::findIn<ui::TableView>(list->view().get())->cellForRow(ui::IndexPath{0, 1}).get());
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(tap(actions->actionButton(ManageViewController::Delete)));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    // Cells of another type or without a title are skipped. Rows are compared by name, while the
    // check on the service's list below goes by ID.
    for (int row = 0; row < jobs->numberOfRows(0); ++row)  // no row shows it
        if (auto* cell = dynamic_cast<ManageTableViewCell*>(rowCell(*jobs, row)); cell && cell->title())
            EXPECT_NE(cell->title()->text(), before->front().jobs_name);
    const auto after = ITF_Company().jobListByUser(member, 0, 100);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), before->size() - 1);
    for (const T_AddJob& job : *after) EXPECT_NE(job.ID, gone);
    stack->returnButtonClicked();
    advance(0.5);
    ASSERT_EQ(top(), centre);

    // "搜索简历": a seeded resume is found.
    ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::SearchMenu)));
    advance(0.5);
    auto* search = dynamic_cast<SearchResumeViewController*>(top());
    ASSERT_NE(search, nullptr);
    testsupport::findIn<ui::TextField>(search->view().get())->setText("Java");  // the keyword box
    ASSERT_TRUE(tap(text("搜索", search->view().get())));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    auto* found = dynamic_cast<FindResumeViewController*>(top());
    ASSERT_NE(found, nullptr);
    // A resume row's title is the name, then its details in brackets.
    bool seeded = false;
    // One matching row is enough. The bracket in the prefix ends the name, so a longer name
    // beginning with the same characters doesn't match.
    for (size_t row = 0; row < jobslist::rowCount(*found); ++row)
        seeded |= testsupport::listRowTexts(rowCell(*jobslist::table(*found), int(row)))
                      .title.starts_with("张伟 (");
    EXPECT_TRUE(seeded) << jobslist::rowCount(*found);
}

TEST_F(CompanyStandInTest, SeededCompanyEditsAJobsWageAndKeepsItsDeadline) {
    newStack(ui::make<LoginViewController>());
    typeInto("请输入用户名/邮箱/手机号", "demo_company");
    typeInto("请输入密码", "demo123");
    ASSERT_TRUE(tap(text("登录", top()->view().get())));
    advance(0.5);
    auto* centre = dynamic_cast<CompanyCenterViewController*>(top());
    ASSERT_NE(centre, nullptr) << dump();
    const T_User member = *InitData::getUser();

    ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::ManageMenu)));
    advance(0.5);
    auto* list = dynamic_cast<ManageViewController*>(top());
    ASSERT_NE(list, nullptr);
    // Asks for as many jobs as the screen's page size, so that the first one can be matched with
    // the first row.
    const auto listed = ITF_Company().jobListByUser(member, 0, ManageViewController::kPageSize);
    ASSERT_TRUE(listed && !listed->empty());
    const int jid = listed->front().ID;  // the first row's job
    ASSERT_TRUE(
        shows(listed->front().jobs_name,
              testsupport::findIn<ui::TableView>(list->view().get())->cellForRow(ui::IndexPath{0, 0}).get()));
    // The full record before the edit, kept as the baseline for the comparison at the end.
    const auto before = ITF_Company().editJobsByUser(member, jid, std::nullopt);
    ASSERT_TRUE(before);
    ASSERT_FALSE(before->olddeadline.empty());

    // "编辑" on the first job: the form shows it.
    ASSERT_TRUE(
        tap(testsupport::findIn<ui::TableView>(list->view().get())->cellForRow(ui::IndexPath{0, 0}).get()));
    advance(0.5);
    auto* actions = dynamic_cast<ManageTableViewCell*>(
        testsupport::findIn<ui::TableView>(list->view().get())->cellForRow(ui::IndexPath{0, 1}).get());
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(tap(actions->actionButton(ManageViewController::Edit)));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    auto* form = dynamic_cast<EditJobViewController*>(top());
    ASSERT_NE(form, nullptr) << dump();
    ASSERT_TRUE(ShownJobRows(*form).drawn());
    EXPECT_EQ(ShownJobRows(*form).text(JobRows::Name), before->jobs_name);
    EXPECT_EQ(ShownJobRows(*form).text(JobRows::Wage), before->wage_cn);
    // The stored deadline is turned into a date and formatted with InitData's own functions,
    // because the form shows a date and not the stored value.
    const auto deadline = InitData::dateFromNum(base::Json(before->olddeadline));
    ASSERT_TRUE(deadline);
    EXPECT_EQ(ShownJobRows(*form).validity()->text(), InitData::stringFromDate(*deadline));

    // Another wage from the service's list.
    ASSERT_TRUE(tap(ShownJobRows(*form).rowView(JobRows::Wage).get()));
    advance(0.5);
    auto* wages = dynamic_cast<EduViewController*>(top());
    ASSERT_NE(wages, nullptr);
    // Looks for the first option that differs from the current wage, with -1 for none. If the
    // options read A, B, C and the wage is A, other becomes 1 and the tag tapped is kRowTagBase +
    // 1.
    int other = -1;
    const auto wagesShown = testsupport::choiceOptionsIn(wages->view().get());
    for (size_t i = 0; i < wagesShown.size() && other < 0; ++i) {
        if (wagesShown[i] != before->wage_cn) other = static_cast<int>(i);
    }
    ASSERT_GE(other, 0);
    // Refers into the local list, which lasts to the end of the test, so the text can still be
    // compared after the picker has closed.
    const std::string& wage = wagesShown[static_cast<size_t>(other)];
    ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase + other, wages->view().get())));
    ASSERT_TRUE(tapRightButton());
    advance(0.5);
    ASSERT_EQ(top(), form);
    EXPECT_EQ(ShownJobRows(*form).text(JobRows::Wage), wage);

    ASSERT_TRUE(tapRightButton());
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(top(), list);  // closed, back on the job list

    // The service has the new wage, the deadline and everything else as they were.
    const auto after = ITF_Company().editJobsByUser(member, jid, std::nullopt);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->wage_cn, wage);
    // The wage's code must have changed along with its text; a save that altered only the wording
    // would fail here.
    EXPECT_NE(after->wage, before->wage);
    EXPECT_EQ(after->olddeadline, before->olddeadline);
    EXPECT_EQ(after->days, before->days);
    // Puts the old wage and its text back into a copy of the new record and compares the whole
    // with the baseline, so a change to another compared field fails the test without each being
    // listed.
    T_AddJob unchanged = *after;
    unchanged.wage = before->wage;
    unchanged.wage_cn = before->wage_cn;
    EXPECT_EQ(unchanged, *before);
}

}  // namespace
}  // namespace centretest
