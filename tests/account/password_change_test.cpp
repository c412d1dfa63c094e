// Password change: the checks in their order, the request of each member kind, and the stored
// password after a change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ChangePasswordViewController.h"
#include "net/T_Interface.h"
#include "support/CentreFixture.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

class PasswordChangeTest : public CentreFixture {
  protected:
    // The type picks the request: 0 sends "per_edit_password", 1 and 3 send "com_edit_password".
    // It is set before the screen is opened.
    std::shared_ptr<ChangePasswordViewController> openScreen(int type = 0) {
        auto screen = ui::make<ChangePasswordViewController>();
        screen->setType(type);
        return open(screen);
    }
    // Enters the three passwords as a user would, by tapping each field and typing. A missing
    // field ends only this helper, with the failure recorded.
    void fill(ChangePasswordViewController& screen, const std::string& oldPwd, const std::string& newPwd,
              const std::string& repeated) {
        for (auto [title, text] :
             {std::pair{"旧密码", oldPwd}, std::pair{"新密码", newPwd}, std::pair{"确认密码", repeated}}) {
            ui::TextField* f = fieldBeside(title, screen.view().get());
            ASSERT_NE(f, nullptr);
            // The screen keeps its entries after a refusal, so without emptying the field the next
            // case would type on behind the old text.
            f->setText("");
            tap(f);
            type(text);
        }
    }
};

// Both the old and the new password need 6 to 18 ASCII letters or digits, and only then is the
// repetition compared, with case mattering. The entry "abcdef" / "abcdeg" behind a Chinese old
// password breaks both rules and must report the format, which fixes the order.
TEST_F(PasswordChangeTest, EntriesAreCheckedInOrderBeforeAnythingIsSent) {
    const std::string bad = "请输入6-18位数字或字母", differ = "确认密码必须与新密码相同";
    struct Case {
        std::string oldPwd, newPwd, repeated, alert;  // alert "": sent
    };
    const std::vector<Case> cases = {
        {"12345", "abcdef", "abcdef", bad},
        {"1234567890123456789", "abcdef", "abcdef", bad},
        {"123456", "abcde", "abcde", bad},
        {"123456", "abcdefghij123456789", "abcdefghij123456789", bad},
        {"123456", "abc de1", "abc de1", bad},
        {"123456", "abc_de1", "abc_de1", bad},
        {"123456", "密码abcdef", "密码abcdef", bad},
        {"12345密", "abcdef", "abcdef", bad},
        {"密码密码密码", "abcdef", "abcdeg", bad},  // six letters, not ASCII
        {"123 456", "abcdef", "abcdef", bad},
        {"123456", "abcdef", "ABCDEF", differ},
        {"123456", "abcdef", "abcdef1", differ},
        {"123456", "abcdef", "", differ},
        {"123456", "abcdef", "abcdef", ""},
        {"123456789012345678", "abcdefghij12345678", "abcdefghij12345678", ""},
    };
    // The service refuses every change, so entries that pass the checks leave the screen open and
    // the stored password as it was. That lets one screen serve all cases.
    service.on("per_edit_password", Service::status(0, nullptr, "原密码错误"));
    auto screen = openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldPwd + " / " + c.newPwd + " / " + c.repeated);
        fill(*screen, c.oldPwd, c.newPwd, c.repeated);
        const size_t from = mark();
        ASSERT_TRUE(tap(text("确定", screen->view().get())));
        // An empty alert in the table means the request goes out, and the alert seen is then the
        // service's refusal. The old password "123456" is sent although the member's stored one is
        // "secret1": the screen leaves that comparison to the service.
        EXPECT_EQ(receivedSince(from).size(), c.alert.empty() ? 1u : 0u);
        EXPECT_EQ(alertMessage(), c.alert.empty() ? "原密码错误" : c.alert);
        answerAlert("确定");
        EXPECT_EQ(top(), screen.get());
        EXPECT_EQ(InitData::getUser()->userpwd, "secret1");
        EXPECT_EQ(fieldBeside("新密码", screen->view().get())->text(), c.newPwd);  // kept for another try
    }
}

TEST_F(PasswordChangeTest, DoneChangeClosesAndTheMemberKeepsTheNewPassword) {
    struct Case {
        int type;
        std::string mact;
    };
    for (const Case& c :
         {Case{0, "per_edit_password"}, Case{1, "com_edit_password"}, Case{3, "com_edit_password"}}) {
        SCOPED_TRACE(c.type);
        // Set anew in each round, because the round before left "Newpass9" as the stored password.
        // The member's utype is 2 throughout, so the differing requests come from the screen's
        // type and not from the member.
        InitData::setUser(T_User{.ID = 7, .username = "anna", .userpwd = "secret1", .utype = 2});
        service.on(c.mact, Service::status(1));
        auto screen = openScreen(c.type);
        fill(*screen, "secret1", "Newpass9", "Newpass9");
        const size_t from = mark();
        ASSERT_TRUE(tap(text("确定", screen->view().get())));
        const auto got = receivedSince(from);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].mact, c.mact);
        EXPECT_EQ(got[0].field("username"), "anna");
        EXPECT_EQ(got[0].field("userpwd"), "secret1");
        // The stored password travels as "userpwd" and the typed one as "oldpassword"; here the
        // two are equal.
        EXPECT_EQ(got[0].field("oldpassword"), "secret1");
        EXPECT_EQ(got[0].field("password_one"), "Newpass9");
        EXPECT_EQ(got[0].field("password_two"), "Newpass9");
        // A success is silent: no alert, and the screen leaves the stack with only its root.
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(stack->controllers().size(), 1u);
        ASSERT_TRUE(InitData::getUser());
        // The session is updated in place, with the ID kept. If it still held "secret1", later
        // requests would carry a password that is no longer valid.
        EXPECT_EQ(InitData::getUser()->userpwd, "Newpass9");
        EXPECT_EQ(InitData::getUser()->ID, 7);
        // The next request sends the new password.
        service.on("loginout", Service::status(1));
        const size_t next = mark();
        T_Interface().loginOutByUsername(InitData::getUser()->username, InitData::getUser()->userpwd);
        // at(0) throws if nothing was received, which fails the test instead of reading past the
        // end.
        EXPECT_EQ(receivedSince(next).at(0).field("userpwd"), "Newpass9");
    }
}

}  // namespace
}  // namespace centretest
