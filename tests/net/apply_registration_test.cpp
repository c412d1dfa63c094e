/*
 * Checks ITF_Apply's registration, SMS code, password reset, outside login and Weibo lookup calls
 * against a scripted service. Requests are compared as whole bodies, so field order counts as much
 * as the values, and the key of the running application is filled in before comparing. The result
 * tests script a reply, make the call and compare the returned value and the alerts. The stored
 * device id and the Weibo address are shared settings, so the tests set them before the calls that
 * depend on them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "net/ITF_Apply.h"
#include "state/ServiceConfig.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

// Points the Weibo lookup at the scripted service for the length of a test. The base fixture is
// constructed first, so the service's address is already available here.
class RegistrationRequestTest : public testsupport::RequestFixture {
  protected:
    RegistrationRequestTest() {
        ServiceConfig::setWeiboUserShowUrl(service.baseUrl() + "/2/users/show.json");
    }
    // The address is set through a static function and outlives the fixture, so the default is put
    // back for whatever runs next in the same process.
    ~RegistrationRequestTest() override {
        ServiceConfig::setWeiboUserShowUrl(std::string(ServiceConfig::kDefaultWeiboUserShowUrl));
    }
};

TEST_F(RegistrationRequestTest, EachRequestSendsItsOperationAndFields) {
    struct Case {
        const char* what;
        bool deviceId;  // a device id is stored
        std::function<void()> call;
        std::string body;  // without the phonekey, written as {key}
    };
    // The fields a stored device id adds at the end of a registration or a plain outside login.
    // The value after imei is the registerID setting written in the loop below.
    const std::string device = "&&imei=0a1b&&reg_type=4";
    // setPwdByType picks its step from what is filled in. An address without a password sends a
    // code, even if a code was given; otherwise a code is checked, and the address and passwords
    // are left out; with no code the password is set. Type 0 sends phone and mobile, type 1 sends
    // email. connectAgencyBytype sends act=old when the flag says the member exists, act=new when
    // a utype such as 2 is given, and the plain login with utype 0, where act stands before
    // nickname instead of after agency_id.
    const std::vector<Case> cases = {
        {"e-mail registration", false,
         [] { ITF_Apply().emailRegisterByType(2, "li", "li@x.cn", "pw", "pw"); },
         "mact=reg&&phonekey={key}&&utype=2&&act=email_reg&&username=li&&email=li@x.cn&&password=pw"
         "&&password_two=pw"},
        {"e-mail registration of a device", true,
         [] { ITF_Apply().emailRegisterByType(1, "li", "li@x.cn", "pw", "pw2"); },
         "mact=reg&&phonekey={key}&&utype=1&&act=email_reg&&username=li&&email=li@x.cn&&password=pw"
         "&&password_two=pw2" +
             device},
        {"phone registration", false, [] { ITF_Apply().phoneRegisterByType(2, "4321", "13912345678", "pw"); },
         "mact=reg&&phonekey={key}&&utype=2&&act=phone_reg&&verifycode=4321&&mobile=13912345678&&password="
         "pw"},
        {"phone registration of a device", true,
         [] { ITF_Apply().phoneRegisterByType(2, "4321", "13912345678", "pw"); },
         "mact=reg&&phonekey={key}&&utype=2&&act=phone_reg&&verifycode=4321&&mobile=13912345678&&password="
         "pw" +
             device},
        {"SMS code: act before utype, never the device", true,
         [] { ITF_Apply().sendCodeByType(2, "13912345678"); },
         "mact=reg&&phonekey={key}&&act=send_code&&utype=2&&mobile=13912345678"},
        {"reset by e-mail: send a code", false, [] { ITF_Apply().setPwdByType(1, "li@x.cn", "", "", ""); },
         "mact=setpwd&&phonekey={key}&&act=email&&pact=send_code&&email=li@x.cn"},
        {"reset: an address and no password sends a code even with a code", false,
         [] { ITF_Apply().setPwdByType(0, "13912345678", "4321", "", ""); },
         "mact=setpwd&&phonekey={key}&&act=phone&&pact=send_code&&mobile=13912345678"},
        {"reset by mobile: check the code alone", false,
         [] { ITF_Apply().setPwdByType(0, "", "4321", "", ""); },
         "mact=setpwd&&phonekey={key}&&act=phone&&pact=verify_code&&verifycode=4321"},
        {"reset: address, password and code checks the code", false,
         [] { ITF_Apply().setPwdByType(1, "li@x.cn", "4321", "new", "new"); },
         "mact=setpwd&&phonekey={key}&&act=email&&pact=verify_code&&verifycode=4321"},
        {"reset by mobile: set the password", false,
         [] { ITF_Apply().setPwdByType(0, "13912345678", "", "new", "new"); },
         "mact=setpwd&&phonekey={key}&&act=phone&&pact=set_password&&password=new&&password_two=new"
         "&&mobile=13912345678"},
        {"reset: no address sends an empty one, never a null text", false,
         [] { ITF_Apply().setPwdByType(1, "", "", "new", "new"); },
         "mact=setpwd&&phonekey={key}&&act=email&&pact=set_password&&password=new&&password_two=new&&email="},
        {"Weibo plain login", false,
         [] { ITF_Apply().connectAgencyBytype(ITF_Apply::Weibo, "u1", "小李", false, 0, "", "", "", ""); },
         "phonekey={key}&&mact=sina_login&&act=sina&&nickname=小李&&agency_id=u1"},
        {"QQ plain login of a device", true,
         [] { ITF_Apply().connectAgencyBytype(ITF_Apply::QQ, "q1", "小李", false, 0, "", "", "", ""); },
         "phonekey={key}&&mact=qq_login&&act=qq&&nickname=小李&&agency_id=q1" + device},
        {"Taobao plain login", false,
         [] { ITF_Apply().connectAgencyBytype(ITF_Apply::Taobao, "t1", "小李", false, 0, "", "", "", ""); },
         "phonekey={key}&&mact=taobao_login&&act=taobao&&nickname=小李&&agency_id=t1"},
        {"Weibo bound to an existing member", false,
         [] { ITF_Apply().connectAgencyBytype(ITF_Apply::Weibo, "u1", "小李", true, 0, "pw", "", "", "li"); },
         "phonekey={key}&&mact=sina_login&&nickname=小李&&agency_id=u1&&act=old&&username=li&&password=pw"},
        {"QQ registering a new person", false,
         [] {
             ITF_Apply().connectAgencyBytype(ITF_Apply::QQ, "q1", "小李", false, 2, "pw", "li@x.cn",
                                             "13912345678", "");
         },
         "phonekey={key}&&mact=qq_login&&nickname=小李&&agency_id=q1&&act=new&&password=pw&&utype=2"
         "&&mobile=13912345678&&email=li@x.cn"},
    };
    for (const Case& c : cases) {
        if (c.deviceId) {
            base::settings().set("registerID", "0a1b");
        } else {
            // Without this the id stored for the row before would remain, and the plain phone
            // registration that follows a device's row would gain the imei fields.
            base::settings().remove("registerID");
        }
        service.clear();
        c.call();
        std::string expected = c.body;
        // The 5 is the length of "{key}". Every row has to contain that marker: if find failed,
        // replace would throw out_of_range.
        expected.replace(expected.find("{key}"), 5, InitData::phonekey());
        EXPECT_EQ(service.last().body, expected) << c.what;
    }
}

TEST_F(RegistrationRequestTest, OutsideLoginWithoutAnAccountIdSendsNothing) {
    struct Case {
        const char* what;
        int type;
        std::string uid;
    };
    // The first two rows have a known kind but no id, the third an id but an unknown kind, so
    // either fault alone has to stop the login.
    const std::vector<Case> cases = {
        {"a failed Weibo lookup's empty id", ITF_Apply::Weibo, ""},
        {"an empty QQ id", ITF_Apply::QQ, ""},
        {"an unknown kind of account", 3, "u1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ITF_Apply().connectAgencyBytype(c.type, c.uid, "小李", false, 0, "", "", "", ""),
                  std::nullopt)
            << c.what;
        // One alert per refused login; its wording is left open here.
        EXPECT_EQ(takeAlerts().size(), 1u) << c.what;
    }
    // Checked once after the loop, so it covers the three calls together.
    EXPECT_EQ(service.count(), 0u);
}

TEST_F(RegistrationRequestTest, MemberAndCodeResults) {
    // The uid is text and utype a number, and both have to end up as numbers: "8" becomes ID 8.
    const Json member = {
        {"uid", "8"}, {"username", "li"}, {"utype", 2}, {"userpwd", "not read"}, {"pms_num", 3}};
    // Leaves userpwd empty although the reply contains one: the two registration calls do not take
    // it over.
    const T_User made{.ID = 8, .username = "li", .utype = 2};
    // An outside login keeps the member's access key, its proof at the next login by open id.
    T_User outsideMade = made;
    outsideMade.userpwd = "not read";
    using Member = std::optional<T_User>;
    struct Case {
        const char* what;
        std::string mact;
        std::function<Member()> call;
        Scripted reply;
        Member expected;
        std::vector<std::string> alerts;
    };
    // The arguments stay fixed, so the differences between the rows come from the scripted reply
    // alone.
    auto email = [] { return ITF_Apply().emailRegisterByType(2, "li", "li@x.cn", "pw", "pw"); };
    auto phone = [] { return ITF_Apply().phoneRegisterByType(2, "4321", "13912345678", "pw"); };
    auto outside = [] {
        return ITF_Apply().connectAgencyBytype(ITF_Apply::Weibo, "u1", "小李", false, 0, "", "", "", "");
    };
    // An outside login has three outcomes. A bound account gives the member, success without data
    // gives a blank T_User, meaning the account still has to be bound, and a refusal gives nullopt
    // with an alert. Treating a blank member like nullopt would lose the difference between the
    // last two.
    const std::vector<Case> cases = {
        {"e-mail registration", "reg", email, Scripted::status(1, member), made, {}},
        {"phone registration on status 2", "reg", phone, Scripted::status(2, member), made, {}},
        {"refused registration",
         "reg",
         email,
         Scripted::status(0, nullptr, "用户名已存在"),
         std::nullopt,
         {"用户名已存在"}},
        {"outside login", "sina_login", outside, Scripted::status(1, member), outsideMade, {}},
        {"outside account not bound yet", "sina_login", outside, Scripted::status(1), T_User{}, {}},
        {"refused outside login",
         "sina_login",
         outside,
         Scripted::status(0, nullptr, "登录失败"),
         std::nullopt,
         {"登录失败"}},
    };
    for (const Case& c : cases) {
        service.on(c.mact, c.reply);
        EXPECT_EQ(c.call(), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }

    // Registration and SMS codes share the operation reg, so this reply is scripted for
    // act=send_code in particular.
    service.on(
        "reg", "send_code",
        Scripted::status(
            1, Json{{"mobile_rand", "0042"}, {"send_time", 1394000000}, {"verify_mobile", "13912345678"}}));
    // The code stays text, since "0042" read as a number would lose its leading zeros, while the
    // numeric send_time is turned into text.
    EXPECT_EQ(ITF_Apply().sendCodeByType(2, "13912345678"),
              (T_Verify{.mobile = "13912345678", .rand = "0042", .time = "1394000000"}));
    service.on("reg", "send_code", Scripted::status(0, nullptr, "发送太频繁"));
    EXPECT_EQ(ITF_Apply().sendCodeByType(2, "13912345678"), std::nullopt);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"发送太频繁"});

    struct ResetCase {
        Scripted reply;
        bool expected;
        std::vector<std::string> alerts;
    };
    // A reset step reports success from the status alone: 1 and 2 give true without any data in
    // the reply.
    const std::vector<ResetCase> resets = {
        {Scripted::status(1), true, {}},
        {Scripted::status(2), true, {}},
        {Scripted::status(0, nullptr, "验证码错误"), false, {"验证码错误"}},
    };
    for (const ResetCase& c : resets) {
        service.on("setpwd", c.reply);
        // With no address and a code, this is the verify_code step.
        EXPECT_EQ(ITF_Apply().setPwdByType(0, "", "4321", "", ""), c.expected);
        EXPECT_EQ(takeAlerts(), c.alerts);
    }
}

// The lookup answers with plain JSON, without the status the other replies carry. The numeric id
// is returned as text in userpwd and screen_name as username; idstr is not used.
TEST_F(RegistrationRequestTest, WeiboUserLookup) {
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<T_User> expected;
    };
    // Readable JSON without the expected fields, such as an error answer, gives a blank T_User,
    // and only an unreadable body gives nullopt. A caller therefore has to check for an empty id
    // as well; connectAgencyBytype turns one down without sending anything.
    const std::vector<Case> cases = {
        {"user", Scripted::json({{"id", 1404376560}, {"screen_name", "微博小李"}, {"idstr", "x"}}),
         T_User{.username = "微博小李", .userpwd = "1404376560"}},
        {"no nickname", Scripted::json({{"id", 5}}), T_User{.userpwd = "5"}},
        {"an error answer", Scripted::json({{"error", "invalid_access_token"}, {"error_code", 21332}}),
         T_User{}},
        {"unreadable", Scripted::raw("<html>"), std::nullopt},
    };
    for (const Case& c : cases) {
        service.clear();
        service.onGet("/2/users/show.json", c.reply);
        EXPECT_EQ(ITF_Apply().getSinaUserInfoByToken("2.00a&b", "1404376560"), c.expected) << c.what;
        const testsupport::RecordedRequest got = service.last();
        EXPECT_EQ(got.method, "GET") << c.what;
        EXPECT_EQ(got.path, "/2/users/show.json") << c.what;
        // The "&" inside the token has to be escaped as %26, or it would read as a field
        // separator. The query begins with "&&", like the separators between its fields.
        EXPECT_EQ(got.query, "&&access_token=2.00a%26b&&uid=1404376560") << c.what;
        EXPECT_TRUE(got.body.empty()) << c.what;
    }
    // The error answer and the unreadable one raise no alert either, unlike a refusal in the calls
    // above.
    EXPECT_TRUE(takeAlerts().empty());
}

}  // namespace
