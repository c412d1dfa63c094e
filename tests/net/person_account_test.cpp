/*
 * Checks the account calls of T_Interface: login by password, code or open id, logout, password
 * change, mobile verification and the member centre counters. The first test compares the full
 * body of each request; the rest script a reply for an operation and compare the parsed result and
 * the alerts. Which arguments are absent selects the kind of request, so the tables vary those as
 * well as the replies. Status 1 and 2 both count as success throughout, but unusable data is
 * treated differently from call to call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "net/T_Interface.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

class PersonAccountTest : public testsupport::RequestFixture {};

// Stands for an argument that was not given, which differs from an empty string: an empty user
// name with a password still takes the password login, while an absent one does not.
const std::optional<std::string> kNone;

TEST_F(PersonAccountTest, EachRequestSendsItsOperationAndFields) {
    struct Case {
        const char* what;
        bool registered;  // a device registration id is stored
        std::function<void()> call;
        // The operation name goes into the common head of the body, and tail is everything
        // expected after it.
        std::string mact, tail;
    };
    // Login picks its form in order: user name and password both present give username_login;
    // otherwise a code gives phone_login; otherwise send_code is sent, with an empty mobile if
    // none was given. A stored registration id adds imei and reg_type at the end of login
    // requests, but not to logout. Verification sends get with neither mobile nor code, one act
    // for either alone, and no act for both. Reserved characters in values are escaped, so p&w
    // becomes p%26w and n=1 becomes n%3D1.
    const std::vector<Case> cases = {
        {"user name and password", false, [] { T_Interface().loginByUsername("li", "p&w", kNone, kNone); },
         "login", "&&act=username_login&&username=li&&password=p%26w"},
        {"empty user name still logs in by password", false,
         [] { T_Interface().loginByUsername("", "pw", "13912345678", "1234"); }, "login",
         "&&act=username_login&&username=&&password=pw"},
        {"mobile number and code", false,
         [] { T_Interface().loginByUsername(kNone, kNone, "13912345678", "1234"); }, "login",
         "&&act=phone_login&&mobile=13912345678&&verifycode=1234"},
        {"a user name without password takes the code", false,
         [] { T_Interface().loginByUsername("li", kNone, "13912345678", "1234"); }, "login",
         "&&act=phone_login&&mobile=13912345678&&verifycode=1234"},
        {"a code without mobile number sends it empty", false,
         [] { T_Interface().loginByUsername(kNone, kNone, kNone, "1234"); }, "login",
         "&&act=phone_login&&mobile=&&verifycode=1234"},
        {"mobile number only asks for a code", false,
         [] { T_Interface().loginByUsername(kNone, kNone, "13912345678", kNone); }, "login",
         "&&act=send_code&&mobile=13912345678"},
        {"nothing given asks for a code to no number", false,
         [] { T_Interface().loginByUsername(kNone, kNone, kNone, kNone); }, "login",
         "&&act=send_code&&mobile="},
        {"registered device, password login", true,
         [] { T_Interface().loginByUsername("li", "pw", kNone, kNone); }, "login",
         "&&act=username_login&&username=li&&password=pw&&imei=dev-9&&reg_type=4"},
        {"registered device, code request", true,
         [] { T_Interface().loginByUsername(kNone, kNone, "13912345678", kNone); }, "login",
         "&&act=send_code&&mobile=13912345678&&imei=dev-9&&reg_type=4"},
        {"open id", false, [] { T_Interface().loginByOPenID("QQ-OPEN-1"); }, "login",
         "&&act=username_login&&agency_id=QQ-OPEN-1"},
        {"open id, registered device", true, [] { T_Interface().loginByOPenID("QQ-OPEN-1"); }, "login",
         "&&act=username_login&&agency_id=QQ-OPEN-1&&imei=dev-9&&reg_type=4"},
        {"logout", true, [] { T_Interface().loginOutByUsername("li", "pw"); }, "loginout",
         "&&username=li&&userpwd=pw"},
        {"password change", false,
         [] { T_Interface().editPasswordByUsername("li", "pw", "old", "n=1", "n=1"); }, "per_edit_password",
         "&&username=li&&userpwd=pw&&oldpassword=old&&password_one=n%3D1&&password_two=n%3D1"},
        {"verification state", false,
         [] { T_Interface().personalVerifyByUsername("li", "pw", kNone, kNone); }, "verify",
         "&&username=li&&userpwd=pw&&act=get"},
        {"verify a code", false, [] { T_Interface().personalVerifyByUsername("li", "pw", kNone, "4321"); },
         "verify", "&&username=li&&userpwd=pw&&act=verify_code&&verifycode=4321"},
        {"send a code", false,
         [] { T_Interface().personalVerifyByUsername("li", "pw", "13912345678", kNone); }, "verify",
         "&&username=li&&userpwd=pw&&act=send_code&&mobile=13912345678"},
        {"mobile and code: no act", false,
         [] { T_Interface().personalVerifyByUsername("li", "pw", "13912345678", "4321"); }, "verify",
         "&&username=li&&userpwd=pw"},
        {"member centre", false,
         [] { T_Interface().getUserCenterInfByUser(T_User{.username = "li", .userpwd = "pw"}); },
         "personal_index", "&&username=li&&userpwd=pw"},
    };
    for (const Case& c : cases) {
        if (c.registered) {
            base::settings().set("registerID", "dev-9");
        } else {
            // Settings outlast a single pass, so the id must be removed explicitly. Otherwise
            // dev-9 from a registered case would still be stored for the later cases that expect
            // no imei field.
            base::settings().remove("registerID");
        }
        // Drops the requests recorded by earlier cases, so that the count below covers this call
        // alone.
        service.clear();
        c.call();
        // A fatal check, because reading the last request makes sense only if one was sent.
        ASSERT_EQ(service.count(), 1u) << c.what;
        // Comparing the whole body also fixes the order of the fields and catches any extra one.
        EXPECT_EQ(service.last().body, head(c.mact) + c.tail) << c.what;
    }
}

TEST_F(PersonAccountTest, LoginsReadTheMemberOrAlert) {
    // Numbers and texts are mixed on purpose to cover conversion both ways: uid "12" must become
    // 12, apply_resume_num 3 must become "3", and profile "1" must become true.
    const Json member = {{"uid", "12"},    {"username", "li"},         {"userpwd", "server-copy"},
                         {"utype", 2},     {"profile", "1"},           {"apply_resume_num", 3},
                         {"pms_num", "4"}, {"logo", "http://x/l.png"}, {"photo_img", "http://x/p.jpg"}};
    // The member as parsed, still holding the password from the reply. Only the open id login is
    // expected to return it unchanged.
    const T_User read{.ID = 12,
                      .username = "li",
                      .userpwd = "server-copy",
                      .utype = 2,
                      .profile = true,
                      .apply_resume_num = "3",
                      .pms_num = 4,
                      .photo_img = "http://x/p.jpg",
                      .logo = "http://x/l.png"};
    // Works on a copy, so read stays intact for the other cases. The password login is expected to
    // return the typed "pw" and the code login an empty password, in place of "server-copy".
    const auto withPassword = [&](std::string password) {
        T_User user = read;
        user.userpwd = std::move(password);
        return user;
    };
    // Password, Code and CodeRequest all go through loginByUsername and differ only in which
    // arguments are absent; OpenId uses its own method.
    enum Road { Password, Code, CodeRequest, OpenId };
    struct Case {
        const char* what;
        Road road;
        Scripted reply;
        std::optional<T_User> expected;
        std::vector<std::string> alerts;
    };
    // For a login, null data or a list is a failure even with status 1, and the reply's message is
    // then alerted. A code request needs only the status: its data is a text, and success is
    // reported as a default T_User. An object without utype still logs in and leaves that field at
    // its default.
    const std::vector<Case> cases = {
        {"password: the member, with the password typed",
         Password,
         Scripted::status(1, member),
         withPassword("pw"),
         {}},
        {"password: expired status still logs in",
         Password,
         Scripted::status(2, member),
         withPassword("pw"),
         {}},
        {"password: refused", Password, Scripted::status(0, nullptr, "密码错误"), std::nullopt, {"密码错误"}},
        {"password: null data", Password, Scripted::status(1, nullptr, "无数据"), std::nullopt, {"无数据"}},
        {"password: data of the wrong shape",
         Password,
         Scripted::status(1, Json::array({member}), "格式"),
         std::nullopt,
         {"格式"}},
        {"password: no user type",
         Password,
         Scripted::status(1, Json{{"username", "li"}}),
         T_User{.username = "li", .userpwd = "pw"},
         {}},
        {"code: the password is empty whatever the reply held",
         Code,
         Scripted::status(1, member),
         withPassword(""),
         {}},
        {"code: refused", Code, Scripted::status(0, nullptr, "验证码错误"), std::nullopt, {"验证码错误"}},
        {"code request: success only", CodeRequest, Scripted::status(1, "已发送"), T_User{}, {}},
        {"code request: refused",
         CodeRequest,
         Scripted::status(0, nullptr, "发送太频繁"),
         std::nullopt,
         {"发送太频繁"}},
        {"open id keeps the reply's password", OpenId, Scripted::status(1, member), read, {}},
        {"open id: refused", OpenId, Scripted::status(0, nullptr, "未绑定"), std::nullopt, {"未绑定"}},
        {"open id: null data", OpenId, Scripted::status(2, nullptr, "x"), std::nullopt, {"x"}},
        {"no reply", Password, Scripted::noReply(), std::nullopt, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        InitData::resetProcessState();
        service.on("login", c.reply);
        // Declared inside the loop so that no member from the previous case can pass for this
        // one's result.
        std::optional<T_User> got;
        switch (c.road) {
            case Password:
                got = T_Interface().loginByUsername("li", "pw", kNone, kNone);
                break;
            case Code:
                got = T_Interface().loginByUsername(kNone, kNone, "13912345678", "1234");
                break;
            case CodeRequest:
                got = T_Interface().loginByUsername(kNone, kNone, "13912345678", kNone);
                break;
            case OpenId:
                got = T_Interface().loginByOPenID("QQ-OPEN-1");
                break;
        }
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(PersonAccountTest, LogoutAndPasswordChangeTellSuccess) {
    struct Case {
        const char* what;
        Scripted reply;
        bool expected;
        std::vector<std::string> alerts;
    };
    // Success depends on the status alone, so no data is needed. A reply without a status counts
    // as a refusal, and its errormsg is alerted.
    const std::vector<Case> cases = {
        {"done", Scripted::status(1), true, {}},
        {"expired status passes", Scripted::status(2), true, {}},
        {"refused", Scripted::status(0, nullptr, "操作失败"), false, {"操作失败"}},
        {"no status", Scripted::json(Json{{"errormsg", "无状态"}}), false, {"无状态"}},
        {"no reply", Scripted::noReply(), false, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        // Both operations must follow the same rule, so each reply is played to both. The state is
        // reset in the inner loop, giving the second operation the same start as the first.
        for (const char* mact : {"loginout", "per_edit_password"}) {
            InitData::resetProcessState();
            service.on(mact, c.reply);
            // The conversion to std::string makes this compare the text; comparing two char
            // pointers would compare addresses.
            const bool got = std::string(mact) == "loginout"
                                 ? T_Interface().loginOutByUsername("li", "pw")
                                 : T_Interface().editPasswordByUsername("li", "pw", "old", "new", "new");
            EXPECT_EQ(got, c.expected) << c.what << " / " << mact;
            EXPECT_EQ(takeAlerts(), c.alerts) << c.what << " / " << mact;
        }
    }
}

TEST_F(PersonAccountTest, VerificationReadsTheStateOnly) {
    // The mobile number comes as a JSON number too large for 32 bits and must be read into text
    // without losing digits. The rand and time members have no counterpart in the expected record.
    const Json state = {{"mobile", 13912345678LL}, {"mobile_audit", "1"}, {"rand", "4321"}, {"time", "x"}};
    struct Case {
        const char* what;
        std::optional<std::string> mobile, code;
        Scripted reply;
        std::optional<T_Verify> expected;
        std::vector<std::string> alerts;
    };
    // The state is read only when neither mobile nor code is given. Sending or verifying a code
    // gets the same data back but returns an empty record, which just signals success. Null data
    // is also accepted here, unlike in the logins, so only the refused case gives no value.
    const std::vector<Case> cases = {
        {"state",
         kNone,
         kNone,
         Scripted::status(1, state),
         T_Verify{.mobile = "13912345678", .mobile_audit = 1},
         {}},
        {"state without members", kNone, kNone, Scripted::status(1, Json::object()), T_Verify{}, {}},
        {"state with null data", kNone, kNone, Scripted::status(1), T_Verify{}, {}},
        {"code sent: empty record", "13912345678", kNone, Scripted::status(1, state), T_Verify{}, {}},
        {"code verified: empty record", kNone, "4321", Scripted::status(2, state), T_Verify{}, {}},
        {"refused", kNone, "4321", Scripted::status(0, nullptr, "验证码错误"), std::nullopt, {"验证码错误"}},
    };
    for (const Case& c : cases) {
        service.on("verify", c.reply);
        // The optionals are passed on as they are, so the table's kNone entries select the act of
        // the request.
        EXPECT_EQ(T_Interface().personalVerifyByUsername("li", "pw", c.mobile, c.code), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(PersonAccountTest, MemberCentreCounters) {
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<T_UserCenter> expected;
        std::vector<std::string> alerts;
    };
    // Counters are read from numbers or texts, so pms_num "3" gives 3; null or missing members
    // stay zero, and the unknown member is ignored. Null data or a list gives no value, as a
    // refusal does, but without an alert, whereas the logins alert in that situation.
    const std::vector<Case> cases = {
        {"counters",
         Scripted::status(1, Json{{"photo_img", "http://x/p.jpg"},
                                  {"pms_num", "3"},
                                  {"fav_num", 5},
                                  {"mobile_audit", "1"},
                                  {"profile", 1},
                                  {"other", 9}}),
         T_UserCenter{.photoImg = "http://x/p.jpg", .pmsNum = 3, .favNum = 5, .mobileAudit = 1, .profile = 1},
         {}},
        {"expired status passes", Scripted::status(2, Json{{"fav_num", 1}}), T_UserCenter{.favNum = 1}, {}},
        {"missing members stay zero", Scripted::status(1, Json{{"pms_num", nullptr}}), T_UserCenter{}, {}},
        {"refused", Scripted::status(0, nullptr, "请先登录"), std::nullopt, {"请先登录"}},
        {"null data: silent", Scripted::status(1), std::nullopt, {}},
        {"data of the wrong shape: silent",
         Scripted::status(1, Json::array({{{"fav_num", 1}}})),
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        service.on("personal_index", c.reply);
        EXPECT_EQ(T_Interface().getUserCenterInfByUser(T_User{.username = "li", .userpwd = "pw"}), c.expected)
            << c.what;
        // This is what separates a refusal from unusable data, since both return no value.
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

}  // namespace
