// The company centre: the summary on every return, the profile form for a company without a profile,
// the menu and the rows with what they open, logout, the edit button and the logo upload.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "account/AuthenticationViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/ColloctionViewController.h"
#include "base/Json.h"
#include "browse/FindResumeViewController.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/CompanyCentreViews.h"
#include "employer/EditCompanyViewController.h"
#include "employer/ManageViewController.h"
#include "employer/PublishViewController.h"
#include "frame/LoadFailedNotice.h"
#include "gfx/Image.h"
#include "support/CentreFixture.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

// The data of a company_index reply. The four counters come in the order of the badges 0 to 3. The
// defaults describe the ordinary company: audit 0 leaves the name editable, and profile 1 keeps
// the centre on screen instead of sending the member to the profile form.
base::Json summary(int come, int down, int inter, int fav, int mobileAudit, const std::string& name,
                   int audit = 0, int profile = 1) {
    return base::Json{{"companyname", name},         {"nature_cn", "民营"},    {"scale_cn", "100-499人"},
                      {"trade_cn", "互联网"},        {"address", "滨江路8号"}, {"come_resume", come},
                      {"down_resume", down},         {"inter_resume", inter},  {"fav_resume", fav},
                      {"mobile_audit", mobileAudit}, {"audit", audit},         {"profile", profile}};
}

class CompanyCentreTest : public CentreFixture {
  protected:
    // The member is signed in after the base set-up. The cases look for this username and password
    // in the requests that the centre sends.
    void SetUp() override {
        CentreFixture::SetUp();
        InitData::setUser(T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = true});
    }
    // The centre at the bottom of the tab's stack, in the first screen's place, as after a login.
    std::shared_ptr<CompanyCenterViewController> openCentre() {
        // The summary is fetched while this settles, so the company_index reply has to be set
        // beforehand. A new stack is made per call, and the centre replaces its first screen,
        // which leaves nothing under it to go back to.
        auto centre = ui::make<CompanyCenterViewController>();
        newStack();
        stack->popAndPushViewController(centre);
        settle();
        return centre;
    }
    // Another screen over the centre and back: the summary again.
    void returnToCentre() {
        // The centre stays in the stack under the stub, so the same controller object asks again
        // and still has what an earlier summary put into its views.
        stack->pushAndDisplayViewController(ui::make<ScreenStub>());
        settle();
        stack->dismissViewController();
        settle();
    }
    // Used where a failed load may have raised an alert that would cover the screen for the next
    // tap. How many there were is not checked here.
    void answerAlerts() {
        while (alert()) answerAlert("确定");
    }
};

// Each case plays one or more visits to the same centre and then reads the views once, so it
// states what is left after the last reply.
TEST_F(CompanyCentreTest, SummaryShowsAsBadgesPhoneStateNameAndFacts) {
    const std::string longName = "华东地区某某某某某某某某某某某某某某信息科技股份有限公司";
    struct Case {
        const char* what;
        // Needs at least one entry: the first answers the opening of the centre, the others one
        // return each.
        std::vector<Service> replies;  // one per visit of the centre
        std::string phone;
        std::array<std::string, 4> badges;  // "" : hidden
        std::string name;
        std::array<std::string, 4> facts;
        bool failed = false;  // the phone row says that the load failed
    };
    const std::array<std::string, 4> shownFacts = {"民营", "100-499人", "互联网", "滨江路8号"};
    const std::array<std::string, 4> none = {"", "", "", ""};
    // The cases fall into three groups: a summary that arrives, with full or missing fields; a
    // first load that fails, which leaves the texts empty and shows the failure notice; and a
    // second visit, where a failed load keeps the old figures without the notice while a new
    // summary replaces them, so that 2 and 5 become 0 and 7.
    const std::vector<Case> cases = {
        {"counts",
         {Service::status(1, summary(0, 1, 12, 0, 0, "甲公司"))},
         "未认证手机",
         {"", "1", "12", ""},
         "甲公司",
         shownFacts},
        {"phone verified",
         {Service::status(1, summary(3, 0, 0, 100, 1, "乙"))},
         "手机已认证",
         {"3", "", "", "100"},
         "乙",
         shownFacts},
        {"long name",
         {Service::status(1, summary(0, 0, 0, 0, 0, longName))},
         "未认证手机",
         none,
         longName,
         shownFacts},
        {"empty summary", {Service::status(1, base::Json({{"profile", 1}}))}, "未认证手机", none, "", none},
        // Before any summary, a failed load says so: never "未认证手机" nor the sample facts.
        {"no reply first", {Service::noReply()}, "", none, "", none, true},
        {"refused first", {Service::status(0, nullptr, "请先登录")}, "", none, "", none, true},
        {"no reply after a shown one",
         {Service::status(1, summary(2, 0, 0, 0, 1, "丙")), Service::noReply()},
         "手机已认证",
         {"2", "", "", ""},
         "丙",
         shownFacts},
        {"a newer summary replaces",
         {Service::status(1, summary(2, 5, 0, 0, 1, "丙")), Service::status(1, summary(0, 7, 0, 0, 0, "丁"))},
         "未认证手机",
         {"", "7", "", ""},
         "丁",
         shownFacts},
    };
    const double width = InitData::Width();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("company_index", c.replies[0]);
        auto centre = openCentre();
        answerAlerts();
        // Starts at 1 because reply 0 was used by openCentre. The new reply is set before the
        // return, since the return itself triggers the request.
        for (size_t k = 1; k < c.replies.size(); ++k) {
            service.on("company_index", c.replies[k]);
            returnToCentre();
            answerAlerts();
        }
        EXPECT_EQ(testsupport::barTitle(*stack), "企业中心");
        EXPECT_EQ(centreviews::phoneLabel(*centre)->text(), c.phone);
        EXPECT_EQ(shows(frame::kLoadFailedText, centre->view().get()), c.failed);
        for (size_t k = 0; k < 4; ++k) {
            const ui::Label& badge = *centreviews::badge(*centre, int(k));
            // A counter of 0 collapses the badge to no width but keeps its right edge at width -
            // 40, the same edge a filled badge ends at.
            if (c.badges[k].empty()) {
                EXPECT_EQ(badge.frame().width(), 0) << k;
                EXPECT_EQ(badge.frame().x(), width - 40) << k;
                continue;
            }
            EXPECT_EQ(badge.text(), c.badges[k]);
            // The badge is its measured text plus 15 points, so "12" is wider than "1". With the
            // right edge fixed, a longer number grows to the left.
            EXPECT_DOUBLE_EQ(badge.frame().width(),
                             ui::measureText(c.badges[k], badge.font(), {100, 25}).width + 15);
            EXPECT_DOUBLE_EQ(badge.frame().maxX(), width - 40);  // next to the arrow
        }
        // The name is measured in a box of width - 145, which caps a long one. On a 320 wide
        // screen that is 175 points, so the edit button, placed at 130 plus the name's width,
        // starts at 305 at the latest.
        const double nameWidth = ui::measureText(c.name, gfx::Font::system(15), {width - 145, 15}).width;
        EXPECT_LE(nameWidth, width - 145);
        // The field still holds the whole name when its frame is too narrow to show it.
        EXPECT_EQ(centreviews::nameField(*centre)->text(), c.name);
        EXPECT_DOUBLE_EQ(centreviews::nameField(*centre)->frame().width(), nameWidth);
        EXPECT_DOUBLE_EQ(centreviews::editButton(*centre)->frame().x(), 130 + nameWidth);
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(centreviews::fact(*centre, int(k))->text(), c.facts[k]) << k;
        // No case here has a profile of 0, so neither a nearly empty summary nor a failed load may
        // open the profile form.
        EXPECT_EQ(top(), centre.get());
    }
}

// With profile 0 the summary swaps the centre for the form. The three blocks differ in where the
// centre is when the reply lands: on top, covered, or already closed.
TEST_F(CompanyCentreTest, CompanyWithoutProfileIsSentToTheProfileFormOnlyFromTheTop) {
    service.on("company_index", Service::status(1, summary(0, 0, 0, 0, 0, "", 0, 0)));
    {
        SCOPED_TRACE("on top");
        newStack();
        stack->pushAndDisplayViewController(ui::make<CompanyCenterViewController>());
        settle();
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), "EditCompanyViewController"));
        // The first screen and the form. A third controller would mean that the centre was still
        // underneath.
        EXPECT_EQ(stack->controllers().size(), 2u);  // in the centre's place
        EXPECT_EQ(testsupport::barTitle(*stack), "编辑企业资料");
    }
    {
        SCOPED_TRACE("under another screen when the summary lands");
        newStack();
        auto centre = ui::make<CompanyCenterViewController>();
        auto other = ui::make<ScreenStub>("其他");
        // Both pushes happen before the main queue turns, so the summary arrives with the other
        // screen already on top.
        stack->pushAndDisplayViewController(centre);
        stack->pushAndDisplayViewController(other);
        settle();
        EXPECT_EQ(top(), other.get());
        EXPECT_EQ(stack->controllers().size(), 3u);
        stack->dismissViewController();  // back on the centre: the summary again, and now the form
        settle();
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), "EditCompanyViewController"));
        EXPECT_EQ(stack->controllers().size(), 2u);
    }
    {
        SCOPED_TRACE("closed before the summary lands");
        newStack();
        auto centre = ui::make<CompanyCenterViewController>();
        // This reply has a profile, four applications and a verified phone. Had it been applied
        // after the close, the phone label and the first badge checked below would show it.
        service.on("company_index", Service::status(1, summary(4, 0, 0, 0, 1, "戊")));
        stack->pushAndDisplayViewController(centre);
        // Closed without settling in between, so the reply is still outstanding. The local pointer
        // keeps the controller alive so that its views can be read afterwards.
        stack->dismissViewController();
        settle();
        EXPECT_EQ(stack->controllers().size(), 1u);
        EXPECT_EQ(centreviews::phoneLabel(*centre)->text(), "");  // nothing applied
        EXPECT_EQ(centreviews::badge(*centre, 0)->frame().width(), 0);
        EXPECT_TRUE(tap(text("我的")));  // the root is not left covered
    }
}

// An audited company may not rename itself. Without a summary the audit state is unknown, and the
// form then opens with the name editable.
TEST_F(CompanyCentreTest, EditButtonLetsTheNameBeChangedUnlessAudited) {
    struct Case {
        const char* what;
        Service reply;
        std::string call;
    };
    const std::vector<Case> cases = {
        {"not audited", Service::status(1, summary(0, 0, 0, 0, 0, "甲", 0)), "setEditable 1"},
        {"audited", Service::status(1, summary(0, 0, 0, 0, 0, "甲", 1)), "setEditable 0"},
        {"no summary", Service::noReply(), "setEditable 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("company_index", c.reply);
        auto centre = openCentre();
        answerAlerts();
        ASSERT_TRUE(tap(centreviews::editButton(*centre)));
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), "EditCompanyViewController"));
        auto* form = dynamic_cast<EditCompanyViewController*>(top());
        ASSERT_NE(form, nullptr);
        // Turns the form's state into the text used in the table, so a failure prints both in the
        // same words.
        EXPECT_EQ(std::string("setEditable ") + (form->editable() ? "1" : "0"), c.call);
    }
}

// The tap asks the service for the publishing mode, and the form opens when the mode is above 0. A
// mode of 0 opens nothing and raises no alert; a refusal shows the service's own message.
TEST_F(CompanyCentreTest, PublishMenuOpensTheFormOnlyForAPositiveMode) {
    struct Case {
        const char* what;
        Service reply;
        bool opens;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"mode 2", Service::status(1, base::Json({{"add_mode", 2}})), true, ""},
        {"mode 0", Service::status(1, base::Json({{"add_mode", 0}})), false, ""},
        {"refused", Service::status(0, nullptr, "请先完善企业资料"), false, "请先完善企业资料"},
    };
    service.on("company_index", Service::status(1, summary(0, 0, 0, 0, 0, "甲")));
    auto centre = openCentre();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("add_jobs", c.reply);
        // Taken before the tap, so the request of an earlier case is not counted with this one.
        const size_t from = mark();
        ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::PublishMenu)));
        EXPECT_EQ(alertMessage(), c.alert);
        answerAlerts();
        const auto asked = sent(from, "add_jobs");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].act, "add");
        EXPECT_EQ(asked[0].field("username"), "acme");
        // The request carries no job name: it asks for the mode and does not publish anything.
        EXPECT_FALSE(asked[0].field("jobs_name"));
        auto* form = dynamic_cast<PublishViewController*>(top());
        EXPECT_EQ(form != nullptr, c.opens);
        if (!form) continue;
        // The one case that opens the form replies with mode 2, and that number has to reach the
        // form.
        EXPECT_EQ(form->mode(), 2);
        EXPECT_EQ(testsupport::barTitle(*stack), "发布职位");
        // Back to the same centre, which the next case taps again.
        stack->returnButtonClicked();
        settle();
        EXPECT_EQ(top(), centre.get());
    }
}

// Walks through the menu and the rows from one centre, so each screen must also close and leave
// the centre on top for the next entry.
TEST_F(CompanyCentreTest, MenuAndRowsOpenTheirScreensWithTheirSettings) {
    struct Case {
        const char* what;
        bool menu;
        // A menu number or a row tag, depending on the flag before it; the two are separate
        // numberings.
        int tag;
        const char* screen;
        int type;  // the list kind or account kind handed over; -1: none
    };
    const std::vector<Case> cases = {
        {"manage", true, CompanyCenterViewController::ManageMenu, "ManageViewController", -1},
        {"search", true, CompanyCenterViewController::SearchMenu, "SearchResumeViewController", -1},
        {"applications", false, CompanyCenterViewController::Applications, "FindResumeViewController",
         FindResumeViewController::Applications},
        {"downloaded", false, CompanyCenterViewController::Downloaded, "ColloctionViewController", 5},
        {"interviews", false, CompanyCenterViewController::Interviews, "ColloctionViewController", 6},
        {"favourites", false, CompanyCenterViewController::Favourites, "ColloctionViewController", 7},
        {"phone", false, CompanyCenterViewController::Phone, "AuthenticationViewController", 1},
        {"password", false, CompanyCenterViewController::Password, "ChangePasswordViewController", 1},
    };
    service.on("company_index", Service::status(1, summary(1, 1, 1, 1, 0, "甲")));
    auto centre = openCentre();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tap(c.menu ? static_cast<ui::View*>(centreviews::menuButton(*centre, c.tag))
                               : centreviews::row(*centre, c.tag)));
        // The opened screen may load something at once and raise an alert, which has to be gone
        // before the way back.
        answerAlerts();
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), c.screen));
        // The screen's class was checked by name above, so a cast that matches reads the setting
        // handed over. Screens with type -1 have none to compare.
        if (auto* list = dynamic_cast<FindResumeViewController*>(top())) EXPECT_EQ(list->type(), c.type);
        if (auto* list = dynamic_cast<ColloctionViewController*>(top())) {
            EXPECT_EQ(list->type(), c.type);
            EXPECT_EQ(list->pid(), 0);
        }
        if (auto* verify = dynamic_cast<AuthenticationViewController*>(top()))
            EXPECT_EQ(verify->type(), c.type);
        if (auto* change = dynamic_cast<ChangePasswordViewController*>(top()))
            EXPECT_EQ(change->type(), c.type);
        stack->returnButtonClicked();
        settle();
        answerAlerts();
        EXPECT_EQ(top(), centre.get());
    }
}

TEST_F(CompanyCentreTest, JobListOpenedAndLeftAtOnceLeavesTheCentreShowing) {
    // "管理职位" and at once back, both taps in before the main queue turns (the list's first page is
    // on its way): the list goes with everything it built, its page is never shown, and the centre
    // is on top under its own title.
    service.on("company_index", Service::status(1, summary(1, 1, 1, 1, 0, "甲")));
    base::Json jobs = base::Json::array();
    jobs.push_back(base::Json{{"id", 5}, {"jobs_name", "会计"}, {"addtime", "2026-03-04 10:20:30"}});
    // The delay keeps the first page outstanding while both taps are made; the advance of one
    // second below then runs well past it.
    service.on("jobs_list", Service::slow(0.2, Service::status(1, jobs)));
    auto centre = openCentre();
    // Weak, so that the test does not itself keep the list alive and the check for its release
    // means something.
    std::weak_ptr<ui::ViewController> list;
    ui::Point at;
    ASSERT_TRUE(host::HeadlessHost::visibleCenter(
        *centreviews::menuButton(*centre, CompanyCenterViewController::ManageMenu), at));
    // Taps the device directly, without settling, so the tap on the back button can follow before
    // the list has received its page.
    device->tap(at);
    ASSERT_TRUE(dynamic_cast<ManageViewController*>(top()));
    list = stack->controllers().back();
    ASSERT_TRUE(host::HeadlessHost::visibleCenter(*testsupport::backButton(*stack), at));
    device->tap(at);
    advance(1);
    EXPECT_EQ(top(), centre.get());
    EXPECT_TRUE(list.expired());
    EXPECT_EQ(testsupport::drawn::barTitle(), "企业中心");
    EXPECT_FALSE(shows("会计"));
    EXPECT_FALSE(alert());
    // The overlay object may exist and even still have a superview; what counts is that it is not
    // visible over the centre.
    const auto overlay = InitData::loadingView();
    EXPECT_FALSE(overlay && overlay->superview() && overlay->isVisibleOnScreen());
}

TEST_F(CompanyCentreTest, PublishingChosenAndAnotherTabAtOnceLeavesThatTabItsBar) {
    // "发布职位" and at once the first tab, before the publishing mode came: the form opens on the
    // centre's tab, out of sight, and the tab in sight keeps its bar; back on the centre's tab the
    // form shows full screen, and back from it the centre under its title.
    service.on("company_index", Service::status(1, summary(0, 0, 0, 0, 0, "甲")));
    // The mode comes 0.3 seconds after the request, which leaves time to change tabs first and
    // still falls within the advance of one second.
    service.on("add_jobs", Service::slow(0.3, Service::status(1, base::Json({{"add_mode", 2}}))));
    auto centre = ui::make<CompanyCenterViewController>();
    auto home = ui::make<CustomNavigationController>(ui::make<ScreenStub>("首页"));
    auto mine = ui::make<CustomNavigationController>(centre);
    auto tabs = ui::make<ui::TabBarController>();
    tabs->setViewControllers(
        {ui::make<ui::NavigationController>(home), ui::make<ui::NavigationController>(mine)});
    // The tabs need a window of their own, because the case is about a tab bar around the
    // navigation stacks and not about a single stack.
    auto own = ui::make<ui::Window>();
    own->makeKeyAndVisible();
    own->setRootViewController(tabs);
    tabs->setSelectedIndex(1);
    settle();
    ui::Point at;
    ASSERT_TRUE(host::HeadlessHost::visibleCenter(
        *centreviews::menuButton(*centre, CompanyCenterViewController::PublishMenu), at));
    device->tap(at);
    ASSERT_TRUE(host::HeadlessHost::visibleCenter(*tabs->tabBar().itemButton(0), at));
    device->tap(at);
    advance(1);
    // The late reply must neither switch back to the centre's tab nor hide the bar of the tab in
    // sight, although the form has been pushed on the other stack.
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_TRUE(dynamic_cast<PublishViewController*>(mine->topViewController()));
    ASSERT_TRUE(tap(tabs->tabBar().itemButton(1)));
    // Hiding the bar takes effect once the form's tab is shown, and is undone when the form is
    // left.
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_EQ(testsupport::drawn::barTitle(), "发布职位");
    ASSERT_TRUE(tapBack(*mine));
    EXPECT_EQ(mine->topViewController(), centre.get());
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(testsupport::drawn::barTitle(), "企业中心");
    // Takes the tabs out of the window while both still exist, then lets the work queued by that
    // run before the case ends.
    own->setRootViewController(nullptr);
    settle();
}

// The refusal comes first, so the second tap also shows that a refused logout leaves the row
// working. The member is forgotten after the service agrees, not when the row is tapped.
TEST_F(CompanyCentreTest, LogoutAtTheBottomShowsTheLoginScreenAndARefusalKeepsTheMember) {
    service.on("company_index", Service::status(1, summary(0, 0, 0, 0, 0, "甲")));
    service.on("loginout", Service::status(0, nullptr, "退出失败"));
    auto centre = openCentre();
    const size_t from = mark();
    ASSERT_TRUE(tap(centreviews::row(*centre, CompanyCenterViewController::Logout)));
    EXPECT_EQ(alertMessage(), "退出失败");
    answerAlerts();
    EXPECT_EQ(top(), centre.get());
    ASSERT_TRUE(InitData::getUser());
    EXPECT_EQ(InitData::getUser()->username, "acme");
    const auto asked = sent(from, "loginout");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("userpwd"), "pw");

    service.on("loginout", Service::status(1, base::Json({{"ok", 1}})));
    ASSERT_TRUE(tap(centreviews::row(*centre, CompanyCenterViewController::Logout)));
    EXPECT_FALSE(InitData::getUser());
    ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), "LoginViewController"));
    // The centre was the bottom of the stack, so the login screen takes its place and there is no
    // way back to the member's screens.
    EXPECT_EQ(stack->controllers().size(), 1u);
}

// The picture is exchanged on the service's agreement and not when it is picked; a refusal or a
// missing reply leaves the old one on the button.
TEST_F(CompanyCentreTest, NewLogoShowsOnlyOnceTheServiceHasIt) {
    const gfx::Image logo = gfx::Image::named("logo.png").resized({30, 30}, 1);
    struct Case {
        const char* what;
        Service reply;
        bool shown;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"done", Service::status(1, nullptr, "上传成功"), true, "上传成功"},
        {"refused", Service::status(0, nullptr, "图片格式不对"), false, "图片格式不对"},
        {"no reply", Service::noReply(), false, InitData::failureMessage(InitData::Failure::NoReply)},
    };
    service.on("company_index", Service::status(1, summary(0, 0, 0, 0, 0, "甲")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("logo", c.reply);
        // Opened anew for each case, so a logo accepted in one case is not what the next one
        // starts with.
        auto centre = openCentre();
        ASSERT_TRUE(tap(centreviews::logoButton(*centre)));
        ASSERT_NE(dynamic_cast<CutImageViewController*>(top()), nullptr);
        // The cutting screen is just checked for and closed. The test then plays its part by
        // handing the result to getCutImage.
        stack->dismissViewController();
        settle();
        const gfx::Image before = centreviews::logoButton(*centre)->currentBackgroundImage();
        const size_t from = mark();
        // An empty image sends no request, which the count of one upload below confirms.
        centre->getCutImage(gfx::Image());  // cancelled: nothing
        centre->getCutImage(logo);
        settle();
        EXPECT_EQ(alertMessage(), c.alert);
        answerAlert("确定");
        EXPECT_FALSE(alert());  // one alert for one upload
        const auto uploads = sent(from, "logo");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].field("username"), "acme");
        bool png = false;
        // One of the uploaded parts must be the PNG data of the logo, byte for byte; which part it
        // is does not matter.
        for (const auto& part : uploads[0].parts) png |= part.content == logo.pngData();
        EXPECT_TRUE(png);
        // Images are compared by their PNG bytes. In the failing cases the button must still have
        // what it showed before the upload.
        EXPECT_EQ(centreviews::logoButton(*centre)->currentBackgroundImage().pngData(),
                  (c.shown ? logo : before).pngData());
    }
}

// Runs once for a member without a logo path and once with one. The stored picture is 20 pixels
// wide, and that width tells it from the built-in logo.
TEST_F(CompanyCentreTest, StoredLogoIsShownWhenTheMemberHasOne) {
    const gfx::Image logo = gfx::Image::named("logo.png").resized({20, 20}, 1);
    service.onGet("/logos/acme.png", Service::raw(logo.pngData()));
    service.on("company_index", Service::status(1, summary(0, 0, 0, 0, 0, "甲")));
    for (const std::string& path : {std::string(), service.baseUrl() + "/logos/acme.png"}) {
        SCOPED_TRACE(path);
        T_User member = *InitData::getUser();
        member.logo = path;
        // Set before the centre is opened, so that the centre finds the path in the signed-in
        // member.
        InitData::setUser(member);
        auto centre = openCentre();
        EXPECT_EQ(centreviews::logoButton(*centre)->currentBackgroundImage().pixelWidth(),
                  path.empty() ? gfx::Image::named("logo.png").pixelWidth() : 20);
        EXPECT_TRUE(
            tap(centreviews::row(*centre, CompanyCenterViewController::Password)));  // not left covered
    }
}

}  // namespace
}  // namespace centretest
