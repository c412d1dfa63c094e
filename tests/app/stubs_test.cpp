// The screen stubs, through what the rest of the application does with them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "account/ChangePasswordViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreCenterViewController.h"
#include "account/UserCenterViewController.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/SubsiteViewController.h"
#include "core/InitData.h"
#include "frame/ChoiceIndustryViewController.h"
#include "frame/Preview1ViewController.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "resume/SBCaptureToolKit.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableView.h"

namespace {

using Service = testsupport::Reply;

// Adds one helper to the shared application fixture: filling in and confirming the password form,
// which two of the tests below repeat with different entries.
class StubTest : public apptest::AppFixture {
  protected:
    // The three entries typed, then "确定".
    void change(ChangePasswordViewController& screen, const std::string& oldPwd, const std::string& newPwd,
                const std::string& repeated) {
        // The screen's own view is the root of each lookup, so the captions and the button are
        // searched for in this form and not in whatever else is displayed.
        const ui::View* root = screen.view().get();
        fieldBeside("旧密码", root)->setText(oldPwd);
        fieldBeside("新密码", root)->setText(newPwd);
        fieldBeside("确认密码", root)->setText(repeated);
        tap(text("确定", root));
    }
};

// Checks how the number given to setType turns into the kind of list and its bar title. Only 2 and
// 1 select something other than the jobs list; with no call at all the list is already a jobs
// list.
TEST_F(StubTest, JobListKindFollowsSetType) {
    struct Case {
        std::vector<int> types;
        FindResumeViewController::Kind kind;
        std::string title;
    };
    // Each row's types are applied in order to one new list. 0 and 3 leave a new list at Jobs, and
    // the last row shows that 0 does not reset either: after 2 then 0 the list is still Resumes,
    // with the title "简历列表".
    const std::vector<Case> cases = {
        {{}, FindResumeViewController::Jobs, "职位列表"},
        {{2}, FindResumeViewController::Resumes, "简历列表"},
        {{1}, FindResumeViewController::Applications, "应聘简历"},
        {{0}, FindResumeViewController::Jobs, "职位列表"},
        {{3}, FindResumeViewController::Jobs, "职位列表"},
        {{2, 0}, FindResumeViewController::Resumes, "简历列表"},
    };
    newStack(ui::make<ScreenStub>("首页"));
    for (const Case& c : cases) {
        auto list = ui::make<FindResumeViewController>();
        for (int type : c.types) list->setType(type);
        EXPECT_EQ(list->type(), c.kind);
        stack->pushAndDisplayViewController(list);
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        // Takes the list off again, so that each case pushes onto the bare home screen.
        stack->dismissViewController();
    }
}

// The page needs both its company id and the push before it asks the service, and it asks once.
// Being covered by another screen and shown again must not load it a second time.
TEST_F(StubTest, CompanyPageLoadsOnceForTheCompanyGivenBeforeThePush) {
    newStack(ui::make<ScreenStub>("首页"));
    service.on("company_show", Service::status(1, base::Json{{"id", 7}, {"companyname", "七号公司"}}));
    auto page = ui::make<JobDetailViewController>();
    page->setCompanyId(7);
    // Position in the record of received requests. Reading from here leaves out anything sent
    // while the home screen was set up.
    const size_t from = mark();
    settle();
    // The id alone sends nothing, even after pending work has run; the request has to wait for the
    // push.
    EXPECT_TRUE(receivedSince(from).empty());
    stack->pushAndDisplayViewController(page);
    settle();
    // Covers the page with another screen and uncovers it, which would add a second request if the
    // page loaded on every appearance.
    stack->pushAndDisplayViewController(ui::make<ScreenStub>());
    stack->dismissViewController();
    settle();
    const auto sent = receivedSince(from);
    // An assertion that ends the test, since sent[0] is read next and must exist.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mact, "company_show");
    EXPECT_EQ(sent[0].field("id"), "7");
    EXPECT_EQ(testsupport::barTitle(*stack), "详情");
}

// Follows a choice of site from the service's list to the stored setting and back to the home
// screen, including what the stack does with its return button and its screens on the way.
TEST_F(StubTest, BranchSiteChoiceStoresTheSiteAndGoesBack) {
    service.on("subsite_district",
               Service::status(1, base::Json::array({{{"s_id", 4}, {"s_sitename", "本站"}},
                                                     {{"s_id", 9}, {"s_sitename", "西城"}}})));
    auto home = ui::make<ScreenStub>("首页");
    newStack(home);
    stack->pushAndDisplayViewController(ui::make<SubsiteViewController>());
    settle();
    // The test keeps no owning pointer to the chooser, only this raw one. It is used up to the tap
    // and not afterwards, because the tap takes the chooser off the stack.
    auto* chooser = dynamic_cast<SubsiteViewController*>(stack->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(testsupport::barTitle(*stack), "选择分站");
    // The shared loading view has no parent once the list has arrived, so the overlay is gone from
    // the screen.
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    ASSERT_TRUE(shows("本站", chooser->view().get()));  // the two sites listed
    ASSERT_TRUE(shows("西城", chooser->view().get()));
    ASSERT_TRUE(tap("西城"));
    // 9 is the s_id sent with "西城", so the row tapped is matched to its own entry and not to the
    // first one, whose id is 4.
    EXPECT_EQ(InitData::getSubsite()->s_id, 9);
    EXPECT_EQ(stack->topViewController(), home.get());
    // Only the root is left on the stack, so there is nothing to return to and the button is
    // hidden.
    EXPECT_TRUE(stack->returnBut()->isHidden());
    // The stub records the calls made to it. The last one shows that the uncovered home screen was
    // told it is visible again.
    EXPECT_EQ(home->calls().back(), "viewCanBeSee");
}

// Runs the logout twice, once accepted and once refused by the service. The member is forgotten
// and the login screen shown only on acceptance; a refusal leaves the member in place and shows
// the service's message.
TEST_F(StubTest, LogoutForgetsTheMemberAndPutsALoginScreenInPlace) {
    struct Case {
        const char* what;
        Service reply;
        // Whether the member is logged out afterwards; the expectations below compare against this
        // instead of branching for each case.
        bool out;
    };
    for (const Case& c : {Case{"agreed", Service::status(1), true},
                          Case{"refused", Service::status(0, nullptr, "退出失败"), false}}) {
        SCOPED_TRACE(c.what);
        service.on("loginout", c.reply);
        // The logout request carries the stored name and password, so a member with known values
        // has to be in place before the screen is used.
        InitData::setUser(T_User{.username = "anna", .userpwd = "secret1", .utype = 2});
        newStack(ui::make<ScreenStub>("我的"));
        stack->pushAndDisplayViewController(ui::make<UserCenterViewController>());
        settle();  // the centre's counters
        // Taken after the counters have loaded; otherwise their requests would be counted along
        // with the logout.
        const size_t from = mark();
        ASSERT_TRUE(tap("退出登录"));
        // Read without settling first: the logout request must already have been received when the
        // tap returns.
        const auto sent = receivedSince(from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("username"), "anna");
        EXPECT_EQ(sent[0].field("userpwd"), "secret1");
        // True on the left means no member is stored. For "agreed" that must hold, for "refused"
        // the member must still be there.
        EXPECT_EQ(!InitData::getUser().has_value(), c.out);
        EXPECT_EQ(dynamic_cast<LoginViewController*>(stack->topViewController()) != nullptr, c.out);
        EXPECT_FALSE(tabBar->isTabBarHidden());
        if (!c.out) {
            EXPECT_EQ(alertMessage(), "退出失败");
            // Closes the alert before the application is taken down for the next case.
            answerAlert("确定");
        }
        // Replaces the whole application between cases, so that the first logout cannot affect the
        // second. Ending with SetUp also leaves a running fixture for the TearDown that the test
        // framework calls after the test.
        TearDown();
        SetUp();
    }
}

// Entries that break a rule must be stopped on the screen with an alert and no request. Those that
// pass reach the service, whose refusal is then the alert expected.
TEST_F(StubTest, PasswordChangeChecksItsEntriesFirst) {
    struct Case {
        const char* oldPwd;
        const char* newPwd;
        const char* repeated;
        std::string alert;  // empty: sent
    };
    // The rows cover the edges of 6 to 18 letters or digits: 5 characters in the old password,
    // then 3, 19, a space, and non-Latin characters in the new one. Next comes a repeat that
    // differs in its last letter. The last two rows have new passwords of exactly 6 and 18
    // characters and are sent.
    const std::vector<Case> cases = {
        {"12345", "abcdef", "abcdef", "请输入6-18位数字或字母"},
        {"123456", "abc", "abc", "请输入6-18位数字或字母"},
        {"123456", "abcdefghij123456789", "abcdefghij123456789", "请输入6-18位数字或字母"},
        {"123456", "abc de1", "abc de1", "请输入6-18位数字或字母"},
        {"123456", "密码密码12", "密码密码12", "请输入6-18位数字或字母"},
        {"123456", "abcdef", "abcdeg", "确认密码必须与新密码相同"},
        {"123456", "abcdef", "abcdef", ""},
        {"123456", "abcdefghij12345678", "abcdefghij12345678", ""},
    };
    // The service refuses every change, so the form stays open after a sent entry too and one
    // screen can serve all the rows.
    service.on("per_edit_password", Service::status(0, nullptr, "原密码错误"));
    InitData::setUser(T_User{.username = "anna", .userpwd = "123456", .utype = 2});
    newStack(ui::make<ScreenStub>());
    auto screen = ui::make<ChangePasswordViewController>();
    stack->pushAndDisplayViewController(screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldPwd) + " " + c.newPwd + " " + c.repeated);
        const size_t from = mark();
        change(*screen, c.oldPwd, c.newPwd, c.repeated);
        settle();
        // An empty alert text in the row means the entries were good: one request is expected,
        // otherwise none.
        EXPECT_EQ(receivedSince(from).size(), c.alert.empty() ? 1u : 0u);
        EXPECT_EQ(alertMessage(), c.alert.empty() ? "原密码错误" : c.alert);
        answerAlert("确定");
        // Neither a local check nor a refusal may close the form.
        EXPECT_EQ(stack->topViewController(), screen.get());
    }
}

// After an accepted change the stored member must hold the new password, since later requests such
// as the logout send it from there. Both values of setType are tried because each uses its own
// service call.
TEST_F(StubTest, PasswordChangeKeepsTheNewPasswordWithTheMember) {
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        service.on("per_edit_password", Service::status(1));
        service.on("com_edit_password", Service::status(1));
        // The member's utype is made to agree with the screen's type: 1 goes with 1, and type 0
        // goes with 2.
        InitData::setUser(T_User{.username = "anna", .userpwd = "123456", .utype = type == 1 ? 1 : 2});
        newStack(ui::make<ScreenStub>());
        auto screen = ui::make<ChangePasswordViewController>();
        screen->setType(type);
        stack->pushAndDisplayViewController(screen);
        const size_t from = mark();
        change(*screen, "123456", "abc123", "abc123");
        settle();
        const auto sent = receivedSince(from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].mact, type == 1 ? "com_edit_password" : "per_edit_password");
        EXPECT_EQ(InitData::getUser()->userpwd, "abc123");
        // Success closes the form and leaves just the root on the stack.
        EXPECT_EQ(stack->controllers().size(), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(StubTest, PreviewLoadsItsResumeUnderTheOverlayAfterThePush) {
    // The delayed reply leaves a stretch of time in which the overlay can be seen; the check right
    // after setPid depends on it.
    service.on("show_resume", Service::slow(0.2, Service::status(1, {{"info", {{"fullname", "李雷"}}}})));
    newStack(ui::make<ScreenStub>());
    auto preview = ui::make<Preview1ViewController>();
    stack->pushAndDisplayViewController(preview);
    // The id comes after the push here, the reverse of the company page, and setting it is enough
    // to bring up the overlay and load the resume.
    preview->setPid(12);
    EXPECT_EQ(InitData::loadingView()->superview(), preview->view().get());
    settle();
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    // The last request received is the resume's, and it carries the id as text.
    EXPECT_EQ(receivedSince(0).back().field("pid"), "12");
    // The resume is drawn, with its sections under the name.
    ASSERT_TRUE(shows("  求职意向", preview->view().get()));
    EXPECT_TRUE(shows("李雷", preview->view().get()));
}

// The right-hand buttons belong to the stack's bar and not to a screen, so each screen has to
// replace what the one before it left there. Two buttons at once would mean that the list had not
// cleared its own.
TEST_F(StubTest, ResumeListSetsItsBarAndClearsItsButtonWhenLeft) {
    newStack(ui::make<ScreenStub>());
    stack->pushAndDisplayViewController(ui::make<ResumeCenterViewController>());
    EXPECT_EQ(testsupport::barTitle(*stack), "简历中心");
    ASSERT_EQ(stack->getRightBtn().size(), 1u);
    EXPECT_EQ(stack->getRightBtn()[0]->currentTitle(), "创建");
    stack->pushAndDisplayViewController(ui::make<ChangeResumeViewController>());
    // The overview puts its own button in place of the list's.
    ASSERT_EQ(stack->getRightBtn().size(), 1u);
    EXPECT_EQ(stack->getRightBtn()[0]->currentTitle(), "预览");
    // Back from the editor over the list lands on the list.
    stack->returnButtonClicked();
    EXPECT_NE(dynamic_cast<ResumeCenterViewController*>(stack->topViewController()), nullptr);
    // The root and the list: returning reuses the list that was already under the editor and does
    // not add another.
    EXPECT_EQ(stack->controllers().size(), 2u);
}

// Here no resume list lies under the editor. One press of the return button must still end on the
// root, with no button left over in the bar.
TEST_F(StubTest, EditorOpenedElsewhereGoesBackThroughANewResumeList) {
    auto root = ui::make<ScreenStub>("首页");
    newStack(root);
    stack->pushAndDisplayViewController(ui::make<ChangeResumeViewController>());
    stack->returnButtonClicked();
    EXPECT_EQ(stack->topViewController(), root.get());
    EXPECT_TRUE(stack->getRightBtn().empty());
}

// Records what the industry screen hands over as one string, names before the bar and ids after
// it. A missing value is written as "?", so it can be told apart from an empty one.
class ChoiceCatcher : public MutableChoiceDelegate {
  public:
    void mutableChoiceByContent(const std::optional<std::string>& content,
                                const std::optional<std::string>& ids) override {
        got = content.value_or("?") + "|" + ids.value_or("?");
    }
    std::string got;
};

TEST_F(StubTest, IndustryChoiceHandsOverJoinedNamesAndIdsAndCloses) {
    // An empty list from the service is enough, because the test reports the selections to the
    // screen itself instead of tapping rows.
    service.on("classify", Service::status(1, base::Json::array()));
    newStack(ui::make<ScreenStub>());
    auto catcher = std::make_shared<ChoiceCatcher>();
    auto choice = ui::make<ChoiceIndustryViewController>();
    choice->setHanshuName("QS_trade");
    choice->setDelegate(catcher);
    stack->pushAndDisplayViewController(choice);
    settle();
    // Two selections in a row must both be kept. Names and ids are joined with commas in the order
    // chosen, giving "计算机,金融" and "1,12".
    choice->MutableMenuSelectedId(1, "1", "计算机", "计算机");
    choice->MutableMenuSelectedId(12, "12", "金融", "金融");
    // at(0) throws when the bar has no button, so a missing "确定" fails the test instead of reading
    // past the end.
    ASSERT_TRUE(tap(stack->getRightBtn().at(0).get()));  // "确定"
    EXPECT_EQ(catcher->got, "计算机,金融|1,12");
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(StubTest, MoreMenuShowsItsTitleAndRows) {
    newStack(ui::make<ScreenStub>());
    auto more = ui::make<MoreCenterViewController>();
    stack->pushAndDisplayViewController(more);
    settle();
    EXPECT_EQ(testsupport::barTitle(*stack), "更多");
    for (const char* row : {"摇一摇", "推送设置", "清除缓存", "用户反馈", "关于我们"}) {
        // The row's text is added to the failure message, since the loop would not otherwise show
        // which row is missing.
        EXPECT_TRUE(shows(row, more->view().get())) << row;
    }
}

TEST_F(StubTest, EveryNamedScreenIsRegistered) {
    apptest::AppFixture::SetUp();  // an empty registry, then the application's
    newStack(ui::make<ScreenStub>());
    for (const char* name : {"RootViewController", "FindResumeViewController", "LeisureSkillViewController",
                             "JobDetailViewController", "CompanyListViewController", "SearchViewController",
                             "ShakeViewController", "ChoiceIndustryViewController", "SubsiteViewController",
                             "LoginViewController", "MoreCenterViewController", "AboutUsViewController",
                             "UserCenterViewController", "ChangePasswordViewController",
                             "Preview1ViewController", "Preview2ViewController", "ResumeCenterViewController",
                             "ChangeResumeViewController", "GuideViewController"}) {
        // Screens are made from their names as text, so a missing registration shows up only at
        // run time. The cast gives null both for a null screen and for one that is not a
        // SuperViewController, and either fails with the name printed.
        auto screen = ui::ClassRegistry::make(name);
        EXPECT_NE(dynamic_cast<SuperViewController*>(screen.get()), nullptr) << name;
    }
}

}  // namespace
