/*
 * Drives the two screens that follow an outside login with no member behind it: filling in a new
 * registration, or binding the outside account to an existing member. openRegistration puts the
 * form on the stack with a kind, an id and a nickname; each test then scripts the service's
 * answer, fills rows by placeholder and presses a button. The kind picks the operation the service
 * is asked for: 0 goes out as qq_login, 1 as sina_login and 2 as taobao_login. Outcomes are judged
 * by the requests since a mark, the top screen, the alert and the stored session.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFixture.h"
#include "account/ContectUserViewController.h"
#include "account/OtherRegisterViewController.h"
#include "support/StackReading.h"

namespace accounttest {
namespace {

class BindTest : public AccountFixture {
  protected:
    // The registration form of an outside account in the login screen's place, as after an
    // outside login the service knew no member for.
    void openRegistration(int kind, const std::string& id, const std::string& nick) {
        launchApp();
        auto form = ui::make<OtherRegisterViewController>();
        form->setType(kind, id, nick);
        mine()->popAndPushViewController(form);
        settle();
        // A failed ASSERT returns from this helper alone; the test that called it goes on.
        ASSERT_EQ(topName(), "OtherRegisterViewController");
    }
};

TEST_F(BindTest, EmptyRowsAreAlertedInOrderAndNothingIsSent) {
    struct Case {
        std::string email, mobile, pwd, alert;
    };
    // The first row leaves all three texts empty, so its alert shows that the email is checked
    // first; the next two leave a single row empty each.
    const std::vector<Case> cases = {
        {"", "", "", "请输入常用邮箱"},
        {"a@b.cn", "", "x", "请输入手机号"},
        {"a@b.cn", "13800000000", "", "请输入密码"},
        // No format or length rule: spaces pass.
        {"a@b.cn", "13800000000", "   ", ""},
    };
    // One form serves all cases, so each text is typed again every time, the empty ones too.
    openRegistration(0, "QQ-OID-5", "小李");
    // Status 1 with uid 0 counts as no account, so the last case can check the request while the
    // form stays.
    service.on("qq_login", Service::status(1, {{"uid", 0}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        typeInto("请输入常用邮箱", c.email);
        typeInto("请输入手机号", c.mobile);
        typeInto("请输入密码", c.pwd);
        const size_t start = mark();
        press("保存");
        const auto asked = sent(start, "qq_login");
        if (!c.alert.empty()) {
            EXPECT_EQ(alertMessage(), c.alert);
            answerAlert("确定");
            EXPECT_TRUE(asked.empty());
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].act, "new");
        EXPECT_EQ(asked[0].field("agency_id"), "QQ-OID-5");
        EXPECT_EQ(asked[0].field("nickname"), "小李");
        // The test enters no utype, yet 2 goes out, the value the next test uses for a person.
        EXPECT_EQ(asked[0].field("utype"), "2");
        EXPECT_EQ(asked[0].field("password"), "   ");
        EXPECT_EQ(asked[0].field("email"), "a@b.cn");
        EXPECT_EQ(asked[0].field("mobile"), "13800000000");
        // A reply without an account: nothing more.
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(topName(), "OtherRegisterViewController");
        EXPECT_FALSE(InitData::getUser().has_value());
    }
}

TEST_F(BindTest, RegisteredOrBoundMemberIsStoredWithTheOutsideIdAndGoesHome) {
    struct Case {
        const char* name;
        bool bind;
        int utype;
        std::string top;
    };
    // Only utype 1 tells the two ways apart: registering leads to the company's edit screen,
    // binding to its centre.
    const std::vector<Case> cases = {
        {"registered person", false, 2, "UserCenterViewController"},
        {"registered, company reply", false, 1, "EditCompanyViewController"},
        {"bound person", true, 2, "UserCenterViewController"},
        {"bound company", true, 1, "CompanyCenterViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // Emptied between the two halves of the restart, so that the session read below can only
        // be this case's own.
        InitData::setUser(std::nullopt);
        SetUp();
        openRegistration(1, "5700000009", "微博小王");
        service.on("sina_login", member(40, "weibo_member", c.utype));
        size_t start = mark();
        if (c.bind) {
            press("已有账号,立即绑定>>");
            ASSERT_EQ(topName(), "ContectUserViewController");
            typeInto("请输入用户名", "old_member");
            typeInto("请输入密码", "oldpass");
            press("立即绑定");
            const auto asked = sent(start, "sina_login");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].act, "old");
            EXPECT_EQ(asked[0].field("username"), "old_member");
            EXPECT_EQ(asked[0].field("password"), "oldpass");
            // The id was given to the registration form, so finding it here shows that the form
            // handed it on.
            EXPECT_EQ(asked[0].field("agency_id"), "5700000009");
        } else {
            typeInto("请输入常用邮箱", "w@b.cn");
            typeInto("请输入手机号", "13900000000");
            typeInto("请输入密码", "pw");
            press("保存");
            ASSERT_EQ(sent(start, "sina_login").size(), 1u);
        }
        EXPECT_EQ(topName(), c.top);
        // The member's home is all that stays on the tab: neither form is under it.
        EXPECT_EQ(mine()->controllers().size(), 1u);
        EXPECT_FALSE(testsupport::backButtonShows(*mine()));
        const auto session = InitData::getUser();
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->ID, 40);
        EXPECT_EQ(session->openID, "5700000009");
        // Neither "pw" nor "oldpass" is kept in the session.
        EXPECT_EQ(session->userpwd, "");
    }
}

TEST_F(BindTest, RefusedBindingKeepsTheScreenAndItsTexts) {
    openRegistration(2, "TB-7", "淘宝用户");
    press("已有账号,立即绑定>>");
    service.on("taobao_login", Service::status(0, nullptr, "用户名或密码错误"));
    typeInto("请输入用户名", "old_member");
    typeInto("请输入密码", "wrong");
    press("立即绑定");
    EXPECT_EQ(alertMessage(), "用户名或密码错误");
    answerAlert("确定");
    EXPECT_EQ(topName(), "ContectUserViewController");
    EXPECT_EQ(field("old_member")->text(), "old_member");
    EXPECT_FALSE(InitData::getUser().has_value());
}

}  // namespace
}  // namespace accounttest
