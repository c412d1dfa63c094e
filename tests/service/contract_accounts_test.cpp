// The client's account requests against the service, and the refusals of the account operations.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "base/Http.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"
#include "state/ServiceConfig.h"

using servicetest::ServiceFixture;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Drives the account operations in two ways: through the client classes T_Interface, ITF_Company
// and ITF_Apply, whose results and alerts are checked, and through raw forms whose refusals are
// listed in tables. The client calls usually come first and leave state behind, such as a changed
// password, a verified number or a bound outside account, and the refusal rows after them rely on
// it. Codes are read back with lastCode, and time limits are passed by moving the clock with
// advance. Rows and calls therefore have to keep their order.
class AccountContract : public ServiceFixture {
  protected:
    // Refusal rows: each request must come back with status 0 and the message.
    struct Refused {
        // The first entry must be the mact pair, because expectRefusals takes its value by
        // position without looking at the key. The list may not be empty.
        Fields fields;
        const char* message;
    };
    // Sends the rows in order against the same service, so a row sees whatever the test did before
    // it. Besides the status and the message, each answer must carry null data.
    void expectRefusals(const std::vector<Refused>& rows) {
        for (const auto& row : rows) {
            // Puts the phone key right after mact and appends the row's other fields. The row
            // mact=reg, utype=3, act=email_reg is sent as mact, phonekey, utype, act, so rows
            // needn't repeat the key.
            Fields fields = {{"mact", row.fields.front().second}, {"phonekey", "520831"}};
            fields.insert(fields.end(), row.fields.begin() + 1, row.fields.end());
            // Adds the expected message to a failure's output; without it all rows would fail at
            // the same source line and be hard to tell apart.
            SCOPED_TRACE(row.message);
            const auto raw = form(fields);
            EXPECT_EQ(raw.json["status"], 0) << raw.body;
            EXPECT_EQ(raw.json["errormsg"], row.message) << raw.body;
            EXPECT_TRUE(raw.json["data"].is_null());
        }
    }
};

// The four arguments of loginByUsername are user name, password, mobile number and code; a
// password login leaves the last two unset. In the answers utype 2 marks a person and 1 a company.
TEST_F(AccountContract, PasswordLoginsOfBothKindsGiveTheMemberAndItsAccessKey) {
    auto person = T_Interface().loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt);
    ASSERT_TRUE(person);
    EXPECT_EQ(person->ID, 1);
    EXPECT_EQ(person->utype, 2);
    EXPECT_TRUE(person->profile);
    EXPECT_FALSE(person->photo_img.empty());
    auto company = ITF_Company().loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt);
    ASSERT_TRUE(company);
    EXPECT_EQ(company->utype, 1);
    EXPECT_FALSE(company->logo.empty());
    // By e-mail address and by mobile number too.
    EXPECT_TRUE(T_Interface().loginByUsername("zhangwei@example.com", "demo123", std::nullopt, std::nullopt));
    EXPECT_TRUE(T_Interface().loginByUsername("13800138001", "demo123", std::nullopt, std::nullopt));

    // An outside login, proven by the provider's token, hands over the member's access key: it proves
    // the open id at the next login and stands for the password.
    const auto outside = ITF_Apply().connectAgencyBytype(ITF_Apply::QQ, "QQDEMO0001", "张伟", false, 0, "",
                                                         "", "", "", outsideToken("qq", "QQDEMO0001"));
    // ASSERT rather than EXPECT, because the following calls read the access key through this
    // optional and would otherwise dereference an empty one.
    ASSERT_TRUE(outside);
    auto byOpenId = T_Interface().loginByOPenID("QQDEMO0001", outside->userpwd);
    ASSERT_TRUE(byOpenId);
    EXPECT_EQ(byOpenId->username, "demo_person");
    // After an outside login userpwd holds the access key and not the password. The key has to
    // stay the same from one login to the next, whichever client class asks, or a client holding
    // an earlier one would be locked out.
    EXPECT_NE(byOpenId->userpwd, "demo123");
    EXPECT_FALSE(byOpenId->userpwd.empty());
    EXPECT_EQ(byOpenId->userpwd, outside->userpwd);
    auto companyByOpenId = ITF_Company().loginByOPenID("QQDEMO0001", outside->userpwd);
    ASSERT_TRUE(companyByOpenId);
    EXPECT_EQ(companyByOpenId->userpwd, byOpenId->userpwd);
    // Drops the session cookies of the earlier logins, so the member centre has to open on the
    // user name and access key in byOpenId alone.
    base::http::clearCookies();
    auto centre = T_Interface().getUserCenterInfByUser(*byOpenId);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->profile, 1);
    EXPECT_TRUE(takeAlerts().empty());

    EXPECT_FALSE(T_Interface().loginByUsername("demo_person", "wrong-password", std::nullopt, std::nullopt));
    // The key is a valid one here and only the open id is unknown, so the refusal must speak of
    // the missing binding. The alerts below are compared in the order of these two calls.
    EXPECT_FALSE(T_Interface().loginByOPenID("NOT-BOUND", outside->userpwd));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"用户名或密码错误", "该第三方账号尚未绑定会员"}));
}

// Without a code the call asks for one to be sent, and with a code it logs in. Both steps are the
// same client method, told apart by the last argument.
TEST_F(AccountContract, SmsLoginUsesTheCodeOnce) {
    ASSERT_TRUE(T_Interface().loginByUsername(std::nullopt, std::nullopt, "13800138001", std::nullopt));
    const std::string code = lastCode("13800138001");
    ASSERT_EQ(code.size(), 6u);
    auto member = T_Interface().loginByUsername(std::nullopt, std::nullopt, "13800138001", code);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->username, "demo_person");
    // Repeats the code that has just logged the member in. It is refused although no time has
    // passed, because a successful login uses it up. This is the single alert expected at the end
    // of the test.
    EXPECT_FALSE(T_Interface().loginByUsername(std::nullopt, std::nullopt, "13800138001", code));
    // The company twin of the SMS login.
    advance(60);
    ASSERT_TRUE(ITF_Company().loginByUsername(std::nullopt, std::nullopt, "13910000001", std::nullopt));
    auto company =
        ITF_Company().loginByUsername(std::nullopt, std::nullopt, "13910000001", lastCode("13910000001"));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->utype, 1);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"验证码错误或已过期"});
}

// Type 2 registers a person and type 1 a company. The e-mail way takes a chosen user name, while
// the mobile way makes the number itself the user name.
TEST_F(AccountContract, RegistrationsByEmailAndByMobile) {
    auto byEmail = ITF_Apply().emailRegisterByType(2, "new_person", "new@example.com", "secret1", "secret1");
    ASSERT_TRUE(byEmail);
    EXPECT_GT(byEmail->ID, 2);
    EXPECT_EQ(byEmail->username, "new_person");
    EXPECT_EQ(byEmail->utype, 2);

    auto sent = ITF_Apply().sendCodeByType(1, "13500000001");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->rand, "");  // the code goes to the phone only
    EXPECT_EQ(sent->mobile, "13500000001");
    // The code comes before the number in this call. It is read with lastCode, since the answer to
    // sendCodeByType leaves it blank.
    auto byMobile = ITF_Apply().phoneRegisterByType(1, lastCode("13500000001"), "13500000001", "secret2");
    ASSERT_TRUE(byMobile);
    EXPECT_EQ(byMobile->username, "13500000001");
    EXPECT_EQ(byMobile->utype, 1);
    auto company = ITF_Company().loginByUsername("13500000001", "secret2", std::nullopt, std::nullopt);
    ASSERT_TRUE(company);
    // A company that has only registered can log in but has no profile yet, unlike demo_person,
    // whose login reports one.
    EXPECT_FALSE(company->profile);
    EXPECT_TRUE(takeAlerts().empty());

    // Only the user name clashes; the e-mail address is a new one, so the refusal can't come from
    // the address check.
    EXPECT_FALSE(ITF_Apply().emailRegisterByType(2, "new_person", "other@example.com", "secret1", "secret1"));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"用户名已存在"});
}

TEST_F(AccountContract, RegistrationRefusals) {
    // A code to a number that is free, sent before the rows that need one.
    ASSERT_EQ(form({{"mact", "reg"},
                    {"phonekey", "520831"},
                    {"act", "send_code"},
                    {"utype", "2"},
                    {"mobile", "13500000009"}})
                  .json["status"],
              1);
    // Each email_reg row repairs what the row before it was refused for and fails at the next
    // check: type, user name, e-mail address, password, repeated password. Values sit just outside
    // the limits, such as "ab" with 2 characters where 3 are needed and "12345" with 5 where 6
    // are. "1 23456" has 7 characters and is still refused, because of its space. "000000x" is one
    // character longer than a code, so it can never match by chance. The resend row relies on the
    // code sent above.
    expectRefusals({
        {{{"mact", "reg"}, {"utype", "3"}, {"act", "email_reg"}}, "会员类型不正确"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "email_reg"}}, "请输入用户名"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "email_reg"}, {"username", "ab"}},
         "用户名应为3-20个字符，且不能含有空格和特殊符号"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "email_reg"}, {"username", "a'b or 1"}},
         "用户名应为3-20个字符，且不能含有空格和特殊符号"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "email_reg"}, {"username", "13812345678"}},
         "用户名不能是手机号码"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "email_reg"}, {"username", "demo_person"}},
         "用户名已存在"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "email_reg"}, {"username", "fresh"}}, "请输入常用邮箱"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "email_reg"}, {"username", "fresh"}, {"email", "a@b"}},
         "邮箱格式不正确"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "email_reg"},
          {"username", "fresh"},
          {"email", "zhangwei@example.com"}},
         "该邮箱已被注册"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "email_reg"},
          {"username", "fresh"},
          {"email", "f@x.cn"},
          {"password", "12345"}},
         "密码长度应为6-18位"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "email_reg"},
          {"username", "fresh"},
          {"email", "f@x.cn"},
          {"password", "123456"},
          {"password_two", "1234567"}},
         "两次输入的密码不一致"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "phone_reg"},
          {"mobile", "13500000009"},
          {"password", "1 23456"}},
         "密码长度应为6-18位"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "phone_reg"},
          {"mobile", "12700000009"},
          {"password", "123456"}},
         "手机号码格式不正确"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "phone_reg"},
          {"mobile", "13800138001"},
          {"password", "123456"}},
         "该手机号已注册"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "phone_reg"},
          {"mobile", "13500000009"},
          {"password", "123456"}},
         "请输入验证码"},
        {{{"mact", "reg"},
          {"utype", "2"},
          {"act", "phone_reg"},
          {"mobile", "13500000009"},
          {"password", "123456"},
          {"verifycode", "000000x"}},
         "验证码错误或已过期"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "send_code"}, {"mobile", "13500000009"}},
         "验证码发送过于频繁，请稍后再试"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "send_code"}, {"mobile", "13800138001"}},
         "该手机号已注册"},
        {{{"mact", "reg"}, {"utype", "2"}, {"act", "unknown"}}, "未知的操作类型：unknown"},
    });
    // Refusals must leave nothing behind: neither the user name nor the number used in the rows
    // may have become a member.
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE username IN ('fresh', '13500000009')"), 0);
}

// A missing user name, a missing password and both missing each have their own message. A request
// with agency_id and no user name or password goes the open id way, so it is told about the
// binding and not about the missing fields. The number 1380013800 has only ten digits, and
// 13899999999 is well formed but unregistered, which keeps the format check apart from the lookup.
TEST_F(AccountContract, LoginRefusals) {
    expectRefusals({
        {{{"mact", "login"}, {"act", "username_login"}, {"password", "x"}}, "请输入用户名"},
        {{{"mact", "login"}, {"act", "username_login"}, {"username", "x"}}, "请输入密码"},
        {{{"mact", "login"}, {"act", "username_login"}}, "请输入用户名和密码"},
        {{{"mact", "login"}, {"act", "username_login"}, {"username", "nobody"}, {"password", "demo123"}},
         "用户名或密码错误"},
        {{{"mact", "login"}, {"act", "username_login"}, {"agency_id", "nobody"}}, "该第三方账号尚未绑定会员"},
        {{{"mact", "login"}, {"act", "phone_login"}, {"mobile", "1380013800"}}, "手机号码格式不正确"},
        {{{"mact", "login"}, {"act", "phone_login"}, {"mobile", "13899999999"}}, "该手机号未注册"},
        {{{"mact", "login"}, {"act", "phone_login"}, {"mobile", "13800138001"}}, "请输入验证码"},
        {{{"mact", "login"}, {"act", "phone_login"}, {"mobile", "13800138001"}, {"verifycode", "1"}},
         "验证码错误或已过期"},
        {{{"mact", "login"}, {"act", "send_code"}, {"mobile", "13899999999"}}, "该手机号未注册"},
    });
}

// Asks for a second code at once, which is refused, and then tries the first one 601 seconds
// later, when it no longer counts. The two alerts are expected in that order.
TEST_F(AccountContract, CodesExpireAndCannotBeResentTooSoon) {
    ASSERT_TRUE(T_Interface().loginByUsername(std::nullopt, std::nullopt, "13800138001", std::nullopt));
    const std::string first = lastCode("13800138001");
    EXPECT_FALSE(T_Interface().loginByUsername(std::nullopt, std::nullopt, "13800138001", std::nullopt));
    advance(601);
    EXPECT_FALSE(T_Interface().loginByUsername(std::nullopt, std::nullopt, "13800138001", first));
    EXPECT_EQ(takeAlerts(),
              (std::vector<std::string>{"验证码发送过于频繁，请稍后再试", "验证码错误或已过期"}));
}

TEST_F(AccountContract, LogoutAndPasswordChange) {
    auto person = T_Interface().loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt);
    ASSERT_TRUE(person);
    // The current password is passed twice, once to log the request in and once as the old
    // password to be confirmed; the new one follows, also twice.
    EXPECT_TRUE(
        T_Interface().editPasswordByUsername("demo_person", "demo123", "demo123", "newpass1", "newpass1"));
    // Logging out already needs the new password, as does each later request that sends the user
    // name and password. The old one must fail from here on, which gives the only alert of this
    // test.
    EXPECT_TRUE(T_Interface().loginOutByUsername("demo_person", "newpass1"));
    EXPECT_FALSE(T_Interface().loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    EXPECT_TRUE(T_Interface().loginByUsername("demo_person", "newpass1", std::nullopt, std::nullopt));
    // The company twin.
    T_User company;
    // User name and password are all that is filled in here; the call logs in with them and takes
    // the old and new passwords as arguments.
    company.username = "demo_company";
    company.userpwd = "demo123";
    EXPECT_TRUE(ITF_Company().editPasswordByUser(company, "demo123", "newpass2", "newpass2"));
    EXPECT_TRUE(ITF_Company().loginOutByUsername("demo_company", "newpass2"));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"用户名或密码错误"});

    // Relies on the passwords set above: demo123 is now stale for demo_person, and newpass2 is
    // correct for demo_company, so that row gets past the login and is refused for its member
    // type. The rows then go on through the old password, the new one, its length ("short" has 5
    // characters), the repetition, and last a new password equal to the old.
    expectRefusals({
        {{{"mact", "per_edit_password"}}, "请先登录"},
        {{{"mact", "per_edit_password"}, {"username", "demo_person"}, {"userpwd", "demo123"}},
         "用户名或密码错误，请重新登录"},
        {{{"mact", "per_edit_password"}, {"username", "demo_company"}, {"userpwd", "newpass2"}},
         "该操作仅限个人会员"},
        {{{"mact", "com_edit_password"}, {"username", "demo_person"}, {"userpwd", "newpass1"}},
         "该操作仅限企业会员"},
        {{{"mact", "per_edit_password"}, {"username", "demo_person"}, {"userpwd", "newpass1"}},
         "请输入原密码"},
        {{{"mact", "per_edit_password"},
          {"username", "demo_person"},
          {"userpwd", "newpass1"},
          {"oldpassword", "demo123"}},
         "原密码不正确"},
        {{{"mact", "per_edit_password"},
          {"username", "demo_person"},
          {"userpwd", "newpass1"},
          {"oldpassword", "newpass1"}},
         "请输入新密码"},
        {{{"mact", "per_edit_password"},
          {"username", "demo_person"},
          {"userpwd", "newpass1"},
          {"oldpassword", "newpass1"},
          {"password_one", "short"}},
         "密码长度应为6-18位"},
        {{{"mact", "per_edit_password"},
          {"username", "demo_person"},
          {"userpwd", "newpass1"},
          {"oldpassword", "newpass1"},
          {"password_one", "another1"},
          {"password_two", "another2"}},
         "两次输入的新密码不一致"},
        {{{"mact", "per_edit_password"},
          {"username", "demo_person"},
          {"userpwd", "newpass1"},
          {"oldpassword", "newpass1"},
          {"password_one", "newpass1"},
          {"password_two", "newpass1"}},
         "新密码不能与原密码相同"},
    });
}

// The verify calls do three things depending on the two optional arguments: with neither they
// report the current state, with a number they send it a code, and with a code they complete the
// verification.
TEST_F(AccountContract, MobileVerificationOfBothKinds) {
    auto person =
        T_Interface().personalVerifyByUsername("demo_person", "demo123", std::nullopt, std::nullopt);
    ASSERT_TRUE(person);
    EXPECT_EQ(person->mobile, "13800138001");
    EXPECT_EQ(person->mobile_audit, 1);

    ASSERT_TRUE(
        ITF_Company().companyVerifyByUsername("hr02", "demo123", std::string("13912340002"), std::nullopt));
    const std::string code = lastCode("13912340002");
    // Only the code is passed, without the number. The service has to remember which number it was
    // sent to, and the state read next must show that number as verified.
    ASSERT_TRUE(ITF_Company().companyVerifyByUsername("hr02", "demo123", std::nullopt, code));
    auto state = ITF_Company().companyVerifyByUsername("hr02", "demo123", std::nullopt, std::nullopt);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mobile, "13912340002");
    EXPECT_EQ(state->mobile_audit, 1);
    EXPECT_TRUE(takeAlerts().empty());

    advance(120);
    // The number ending in 0002 is refused to demo_person because hr02 verified it above. The
    // first row has no act, so its message ends right after the colon. The code 123456 has the
    // right length, but demo_person never asked for one in this test.
    expectRefusals({
        {{{"mact", "verify"}, {"username", "demo_person"}, {"userpwd", "demo123"}}, "未知的操作类型："},
        {{{"mact", "verify"}, {"username", "demo_person"}, {"userpwd", "demo123"}, {"act", "send_code"}},
         "手机号码格式不正确"},
        {{{"mact", "verify"},
          {"username", "demo_person"},
          {"userpwd", "demo123"},
          {"act", "send_code"},
          {"mobile", "13912340002"}},
         "该手机号已被其他会员认证"},
        {{{"mact", "verify"}, {"username", "demo_person"}, {"userpwd", "demo123"}, {"act", "verify_code"}},
         "请输入验证码"},
        {{{"mact", "verify"},
          {"username", "demo_person"},
          {"userpwd", "demo123"},
          {"act", "verify_code"},
          {"verifycode", "123456"}},
         "验证码错误或已过期"},
        {{{"mact", "com_verify"}, {"username", "demo_person"}, {"userpwd", "demo123"}, {"act", "get"}},
         "该操作仅限企业会员"},
    });
}

// The first argument chooses the way, 0 for mobile and 1 for e-mail. Which of the others are
// filled in decides the step: the address alone sends a code, the code alone checks it, and the
// address with both passwords sets the new one.
TEST_F(AccountContract, ThreeStepPasswordReset) {
    ITF_Apply apply;
    ASSERT_TRUE(apply.setPwdByType(0, "13800138001", "", "", ""));
    const std::string code = lastCode("13800138001");
    // The address is left blank here, so this step depends on the one before it to know whose code
    // is being checked. The third step names the address again and works only after this one has
    // succeeded.
    ASSERT_TRUE(apply.setPwdByType(0, "", code, "", ""));
    ASSERT_TRUE(apply.setPwdByType(0, "13800138001", "", "reset123", "reset123"));
    EXPECT_TRUE(T_Interface().loginByUsername("demo_person", "reset123", std::nullopt, std::nullopt));
    // By e-mail.
    ASSERT_TRUE(apply.setPwdByType(1, "hr@kelvaro.example", "", "", ""));
    ASSERT_TRUE(apply.setPwdByType(1, "", lastCode("hr@kelvaro.example"), "", ""));
    ASSERT_TRUE(apply.setPwdByType(1, "hr@kelvaro.example", "", "reset456", "reset456"));
    EXPECT_TRUE(ITF_Company().loginByUsername("demo_company", "reset456", std::nullopt, std::nullopt));
    EXPECT_TRUE(takeAlerts().empty());

    // The rows of the first step check presence, then format, then registration, for both ways.
    // The last two show that an unknown pact and an unknown act are each named in the message, so
    // "fax" is reported although its pact is valid.
    expectRefusals({
        {{{"mact", "setpwd"}, {"act", "phone"}, {"pact", "send_code"}}, "请输入手机号"},
        {{{"mact", "setpwd"}, {"act", "email"}, {"pact", "send_code"}}, "请输入已注册的邮箱"},
        {{{"mact", "setpwd"}, {"act", "phone"}, {"pact", "send_code"}, {"mobile", "123"}},
         "手机号码格式不正确"},
        {{{"mact", "setpwd"}, {"act", "email"}, {"pact", "send_code"}, {"email", "x@"}}, "邮箱格式不正确"},
        {{{"mact", "setpwd"}, {"act", "phone"}, {"pact", "send_code"}, {"mobile", "13899999999"}},
         "该手机号未注册"},
        {{{"mact", "setpwd"}, {"act", "email"}, {"pact", "send_code"}, {"email", "none@example.com"}},
         "该邮箱未注册"},
        {{{"mact", "setpwd"}, {"act", "phone"}, {"pact", "verify_code"}}, "请输入验证码"},
        {{{"mact", "setpwd"}, {"act", "phone"}, {"pact", "verify_code"}, {"verifycode", "x"}},
         "验证码错误或已过期"},
        // The record was used up by the reset above.
        {{{"mact", "setpwd"},
          {"act", "phone"},
          {"pact", "set_password"},
          {"mobile", "13800138001"},
          {"password", "again123"},
          {"password_two", "again123"}},
         "请先获取并验证验证码"},
        {{{"mact", "setpwd"}, {"act", "phone"}, {"pact", "other"}}, "未知的操作类型：other"},
        {{{"mact", "setpwd"}, {"act", "fax"}, {"pact", "send_code"}}, "未知的操作类型：fax"},
    });
}

// connectAgencyBytype works in three ways: with the flag false and type 0 it looks up the member
// bound to the account, with the flag true it binds the account to the member whose user name and
// password are given, and with a member type it registers a new member.
TEST_F(AccountContract, OutsideAccountsLogInBindAndRegister) {
    ITF_Apply apply;
    // Each outside account proves itself to its provider, which hands over the token: the demo
    // accounts with their passwords, new ones as the provider makes them.
    const std::string demoQQ = outsideToken("qq", "QQDEMO0001");
    const std::string weiboLi = outsideToken("weibo", "1850123456");
    ASSERT_FALSE(demoQQ.empty());
    ASSERT_FALSE(weiboLi.empty());
    // Two fresh QQ accounts, because one is tried against a member who already has a QQ account
    // and the other is used for missing and wrong passwords. None of the rows below binds or
    // registers the fresh Weibo account, so it can be used again from row to row.
    const OutsideAccount otherQQ = newOutsideAccount("qq");
    const OutsideAccount x = newOutsideAccount("qq");
    const OutsideAccount n1 = newOutsideAccount("weibo");
    const OutsideAccount taobaoNew = newOutsideAccount("taobao", "淘友");
    auto bound =
        apply.connectAgencyBytype(ITF_Apply::QQ, "QQDEMO0001", "小张", false, 0, "", "", "", "", demoQQ);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->username, "demo_person");
    auto unbound = apply.connectAgencyBytype(ITF_Apply::Weibo, "1850123456", "津门小李", false, 0, "", "", "",
                                             "", weiboLi);
    ASSERT_TRUE(unbound);
    // An unbound account is not an error: the call succeeds with a blank user name, which tells
    // the client to offer binding or registration. Callers must check the name and not just the
    // optional.
    EXPECT_TRUE(unbound->username.empty());
    // Bind it to the demo company, then it logs in as that company.
    auto bind = apply.connectAgencyBytype(ITF_Apply::Weibo, "1850123456", "津门小李", true, 0, "demo123", "",
                                          "", "demo_company", weiboLi);
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->username, "demo_company");
    auto again = apply.connectAgencyBytype(ITF_Apply::Weibo, "1850123456", "津门小李", false, 0, "", "", "",
                                           "", weiboLi);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->username, "demo_company");
    // Type 2 registers a person with password, e-mail address and mobile number. The number
    // becomes the user name, and the access key in the answer must open the new account by its
    // open id.
    auto created = apply.connectAgencyBytype(ITF_Apply::Taobao, taobaoNew.id, "淘友", false, 2, "secret9",
                                             "tb@example.com", "13600000077", "", taobaoNew.token);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->username, "13600000077");
    EXPECT_TRUE(T_Interface().loginByOPenID(taobaoNew.id, created->userpwd));
    EXPECT_TRUE(takeAlerts().empty());

    // The token must belong to the very account named: none at all and one of another QQ account
    // get the same refusal. A binding is refused from both sides, when the outside account has a
    // member already and when the member already has another QQ account. The Weibo account counts
    // as bound only because of the steps above. The rows of the fresh Weibo account then add one
    // field at a time, and 13600000078 is used as the free number because 13600000077 was
    // registered above.
    expectRefusals({
        {{{"mact", "qq_login"}, {"act", "qq"}}, "未取得第三方账号信息，请重新授权"},
        {{{"mact", "qq_login"}, {"act", "sina"}, {"agency_id", "X"}}, "未知的操作类型：sina"},
        {{{"mact", "qq_login"}, {"act", "qq"}, {"agency_id", "QQDEMO0001"}}, "第三方授权无效，请重新授权"},
        {{{"mact", "qq_login"}, {"act", "qq"}, {"agency_id", "QQDEMO0001"}, {"access_token", otherQQ.token}},
         "第三方授权无效，请重新授权"},
        {{{"mact", "qq_login"}, {"act", "old"}, {"agency_id", x.id}, {"access_token", x.token}},
         "请输入用户名和密码"},
        {{{"mact", "qq_login"},
          {"act", "old"},
          {"agency_id", x.id},
          {"access_token", x.token},
          {"username", "demo_person"},
          {"password", "nope123"}},
         "用户名或密码错误"},
        {{{"mact", "qq_login"},
          {"act", "old"},
          {"agency_id", "QQDEMO0001"},
          {"access_token", demoQQ},
          {"username", "demo_company"},
          {"password", "demo123"}},
         "该第三方账号已绑定其他会员"},
        {{{"mact", "qq_login"},
          {"act", "old"},
          {"agency_id", otherQQ.id},
          {"access_token", otherQQ.token},
          {"username", "demo_person"},
          {"password", "demo123"}},
         "该会员已绑定其他QQ账号"},
        {{{"mact", "sina_login"}, {"act", "new"}, {"agency_id", "1850123456"}, {"access_token", weiboLi}},
         "该第三方账号已绑定会员"},
        {{{"mact", "sina_login"},
          {"act", "new"},
          {"agency_id", n1.id},
          {"access_token", n1.token},
          {"utype", "0"}},
         "会员类型不正确"},
        {{{"mact", "sina_login"},
          {"act", "new"},
          {"agency_id", n1.id},
          {"access_token", n1.token},
          {"utype", "2"}},
         "请输入常用邮箱"},
        {{{"mact", "sina_login"},
          {"act", "new"},
          {"agency_id", n1.id},
          {"access_token", n1.token},
          {"utype", "2"},
          {"email", "n1@example.com"}},
         "请输入手机号"},
        {{{"mact", "sina_login"},
          {"act", "new"},
          {"agency_id", n1.id},
          {"access_token", n1.token},
          {"utype", "2"},
          {"email", "n1@example.com"},
          {"mobile", "13800138001"}},
         "该手机号已注册"},
        {{{"mact", "sina_login"},
          {"act", "new"},
          {"agency_id", n1.id},
          {"access_token", n1.token},
          {"utype", "2"},
          {"email", "n1@example.com"},
          {"mobile", "13600000078"},
          {"password", "abc"}},
         "密码长度应为6-18位"},
    });
}

TEST_F(AccountContract, WeiboLookupStandIn) {
    // Sends the client's Weibo lookup to the test service instead of the default address. The
    // setting is static and outlives this test, so the last line puts the default back for the
    // tests that follow.
    ServiceConfig::setWeiboUserShowUrl(service->baseUrl() + "/2/users/show.json");
    auto seeded = ITF_Apply().getSinaUserInfoByToken(outsideToken("weibo", "2709531023"), "2709531023");
    ASSERT_TRUE(seeded);
    // The lookup returns its result in a user object: userpwd carries the Weibo id and username
    // the nickname, so neither is a login here.
    EXPECT_EQ(seeded->userpwd, "2709531023");
    EXPECT_EQ(seeded->username, "爱跑步的小王");
    const OutsideAccount fresh = newOutsideAccount("weibo");
    auto other = ITF_Apply().getSinaUserInfoByToken(fresh.token, fresh.id);
    ASSERT_TRUE(other);
    // An account made without a nickname gets one from the last four characters of its id; an id
    // ending in 3456 would be shown as 微博用户3456.
    EXPECT_EQ(other->username, "微博用户" + fresh.id.substr(fresh.id.size() - 4));
    // A token of another user opens nothing.
    auto forged = ITF_Apply().getSinaUserInfoByToken(fresh.token, "2709531023");
    // Either outcome counts as refused, no result or a user with a blank name, since a caller
    // finds no nickname in either case.
    EXPECT_TRUE(!forged || forged->username.empty());
    auto noToken = ITF_Apply().getSinaUserInfoByToken("", "1234567890");
    EXPECT_TRUE(!noToken || noToken->username.empty());
    ServiceConfig::setWeiboUserShowUrl(std::string(ServiceConfig::kDefaultWeiboUserShowUrl));
}

}  // namespace
