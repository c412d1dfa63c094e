/*
 * Checks the account calls of ITF_Company in both directions: the request text that a call sends,
 * and the record, flag or alert that comes out of a scripted reply. A test puts the reply in place
 * with service.on, makes the call on company, then reads the request with service.last and the
 * alerts with takeAlerts. Taking the alerts also empties them, so a later check sees new ones
 * only. The larger tests keep their cases in tables, run one by one by a fixture helper or a loop.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "net/ITF_Company.h"
#include "support/CompanyFixture.h"

using base::Json;
using Scripted = testsupport::Reply;
using testsupport::acme;

namespace {

// The numbers all differ, so two swapped number fields would change the request text. ID, video
// and countJobs are set too, although the expected save text has no field for them.
T_Company filledCompany() {
    T_Company c;
    c.ID = 5;
    c.companyname = "星海科技";
    c.nature = 3;
    c.nature_cn = "民营";
    c.trade = 11;
    c.trade_cn = "软件";
    c.scale = 2;
    c.scale_cn = "50-99人";
    c.district = 7;
    c.sdistrict = 71;
    c.district_cn = "城区/东街";
    c.address = "东街1号";
    // Fields are separated by &&, so an ampersand inside a text has to be escaped: this goes out
    // as 简介 %26 说明, with spaces and Chinese characters left as they are.
    c.contents = "简介 & 说明";
    c.contact = "王";
    c.telephone = "13912345678";
    c.email = "hr@example.com";
    c.video = "not sent";
    c.countJobs = 4;
    return c;
}

class CompanyAccountTest : public testsupport::CompanyFixture {};

TEST_F(CompanyAccountTest, EachRequestSendsItsFieldsInOrder) {
    const std::string profileFields =
        "&&companyname=星海科技&&nature=3&&nature_cn=民营&&trade=11&&trade_cn=软件&&scale=2"
        "&&scale_cn=50-99人&&district=7&&sdistrict=71&&district_cn=城区/东街&&address=东街1号"
        "&&contents=简介 %26 说明&&contact=王&&telephone=13912345678&&email=hr@example.com";
    // A default record still sends all 15 profile keys, with 0 for numbers and nothing after the
    // equals sign for texts.
    const std::string emptyProfile =
        "&&companyname=&&nature=0&&nature_cn=&&trade=0&&trade_cn=&&scale=0&&scale_cn=&&district=0"
        "&&sdistrict=0&&district_cn=&&address=&&contents=&&contact=&&telephone=&&email=";
    // The arguments that are present choose the act. The profile call sends get without a record,
    // add with a default one and save with the filled one. Verification sends verify_code for a
    // code alone and send_code for a number alone; with both it sends neither act nor values.
    // Login prefers name and password, so 139 and 11 are left out there; number and code without
    // them give phone_login, and a number with neither password nor code gives send_code, even
    // though acme is passed.
    const std::vector<Sent> cases = {
        {"profile get", [this] { company.companyProfileByUser(acme(), std::nullopt); }, "profile",
         "&&username=acme&&userpwd=pw&&act=get"},
        {"first profile: empty texts stay empty",
         [this] { company.companyProfileByUser(acme(), T_Company{}); }, "profile",
         "&&username=acme&&userpwd=pw" + emptyProfile + "&&act=add"},
        {"profile save", [this] { company.companyProfileByUser(acme(), filledCompany()); }, "profile",
         "&&username=acme&&userpwd=pw" + profileFields + "&&act=save"},
        {"summary", [this] { company.getCompanyCenterInfoByUser(acme()); }, "company_index",
         "&&username=acme&&userpwd=pw"},
        {"verification state",
         [this] { company.companyVerifyByUsername("acme", "pw", std::nullopt, std::nullopt); }, "com_verify",
         "&&username=acme&&userpwd=pw&&act=get"},
        {"verification code", [this] { company.companyVerifyByUsername("acme", "pw", std::nullopt, "4321"); },
         "com_verify", "&&username=acme&&userpwd=pw&&act=verify_code&&verifycode=4321"},
        {"send a code",
         [this] { company.companyVerifyByUsername("acme", "pw", "13912345678", std::nullopt); }, "com_verify",
         "&&username=acme&&userpwd=pw&&act=send_code&&mobile=13912345678"},
        {"number and code: no act", [this] { company.companyVerifyByUsername("acme", "pw", "139", "4321"); },
         "com_verify", "&&username=acme&&userpwd=pw"},
        {"password change", [this] { company.editPasswordByUser(acme(), "old", "new1", "new2"); },
         "com_edit_password",
         "&&username=acme&&userpwd=pw&&oldpassword=old&&password_one=new1&&password_two=new2"},
        {"logout", [this] { company.loginOutByUsername("acme", "pw"); }, "loginout",
         "&&username=acme&&userpwd=pw"},
        {"login by password", [this] { company.loginByUsername("acme", "pw", "139", "11"); }, "login",
         "&&act=username_login&&username=acme&&password=pw"},
        {"login by code", [this] { company.loginByUsername(std::nullopt, std::nullopt, "139", "11"); },
         "login", "&&act=phone_login&&mobile=139&&verifycode=11"},
        {"login code request", [this] { company.loginByUsername("acme", std::nullopt, "139", std::nullopt); },
         "login", "&&act=send_code&&mobile=139"},
        {"open id login", [this] { company.loginByOPenID("wb-77"); }, "login",
         "&&act=username_login&&agency_id=wb-77"},
    };
    expectEachSends(cases);

    // Set only after the table has run, because its open id row expects a request without imei and
    // reg_type. Once registerID is stored, the same call appends both.
    base::settings().set("registerID", "dev-1");
    company.loginByOPenID("wb-77");
    EXPECT_EQ(service.last().body,
              head("login") + "&&act=username_login&&agency_id=wb-77&&imei=dev-1&&reg_type=4");
    takeAlerts();
}

TEST_F(CompanyAccountTest, LogoUploadSendsFourFieldsAndThePicture) {
    // Sixteen bytes: the 8-byte PNG signature, the 6 characters --0xKh and a line break of 2. The
    // middle piece is how a boundary line begins, so the picture must neither be changed nor split
    // there.
    const std::string png("\x89PNG\r\n\x1a\n--0xKh\r\n", 16);
    // In a multipart body the boundary separates the fields, not &&, so the password p&w is
    // expected as it stands and not as p%26w.
    ASSERT_TRUE(company.companyPhotoByUsername("acme", "p&w", png));
    const std::string expected =
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"mact\"\r\n\r\nlogo\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"phonekey\"\r\n\r\n" +
        InitData::phonekey() +
        "\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\nacme\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"userpwd\"\r\n\r\np&w\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"uploadedfile\"; "
        "filename=\"filename0.png\"\r\nContent-Type: image/png\r\n\r\n" +
        png + "\r\n--0xKhTmLbOuNdArY--";
    const testsupport::RecordedRequest got = service.last();
    EXPECT_EQ(got.body, expected);
    // Four fields and the picture make 5. This has to stop the test on failure, since back() on an
    // empty list is undefined.
    ASSERT_EQ(got.parts.size(), 5u);
    EXPECT_EQ(got.parts.back().content, png);
}

TEST_F(CompanyAccountTest, LogoUploadTellsDoneRefusedAndNoReplyApart) {
    struct Case {
        const char* what;
        std::string username, userpwd;
        std::optional<Scripted> reply;
        Outcome::Kind kind;
        std::string message;
        size_t sent;
    };
    // Status 1 gives Done and status 0 Refused, each with the service's message. Status 2 is a
    // refusal here too, and the count of 1 shows that the upload is not repeated. An empty user
    // name or password is refused before sending, with a fixed message and a count of 0.
    const std::vector<Case> cases = {
        {"done", "acme", "pw", Scripted::status(1, Json::object(), "上传成功"), Outcome::Kind::Done,
         "上传成功", 1},
        {"refused", "acme", "pw", Scripted::status(0, nullptr, "图片格式不正确"), Outcome::Kind::Refused,
         "图片格式不正确", 1},
        {"expired session that cannot be renewed", "acme", "pw", Scripted::status(2, nullptr, "请登录"),
         Outcome::Kind::Refused, "请登录", 1},
        {"no reply", "acme", "pw", Scripted::noReply(), Outcome::Kind::NoReply, "", 1},
        {"no user name: nothing sent", "", "pw", std::nullopt, Outcome::Kind::Refused,
         "用户名或密码为空，请重新登录", 0},
        {"no password: nothing sent", "acme", "", std::nullopt, Outcome::Kind::Refused,
         "用户名或密码为空，请重新登录", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second case would count 2 requests instead of 1. It comes before on, so
        // that clearing cannot touch the reply just scripted.
        service.clear();
        if (c.reply) service.on("logo", *c.reply);
        const Outcome outcome = company.companyPhotoByUsername(c.username, c.userpwd, "png");
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(bool(outcome), c.kind == Outcome::Kind::Done);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(service.count(), c.sent);
        // The caller shows the message; only a missing reply has the transport's own alert.
        EXPECT_EQ(takeAlerts(), c.kind == Outcome::Kind::NoReply
                                    ? std::vector<std::string>{"网络请求超时，请稍后重试!"}
                                    : std::vector<std::string>{});
    }
}

// The contact key has two shapes: a text is the value of contact itself, while an object becomes
// the source of the contact members. There is no fallback to the company object for members the
// inner one lacks. Null counts as no object.
TEST_F(CompanyAccountTest, CompanyObjectTakesContactMembersFromANestedContactObject) {
    struct Case {
        const char* what;
        Json data;
        T_Company expected;
    };
    T_Company flat;
    flat.ID = 12;
    flat.uid = 3;
    flat.companyname = "星海";
    flat.nature = 2;
    flat.nature_cn = "国企";
    flat.trade = 9;
    flat.trade_cn = "制造";
    flat.scale = 1;
    flat.scale_cn = "小";
    flat.district = 4;
    flat.sdistrict = 41;
    flat.district_cn = "北区";
    flat.address = "路1号";
    flat.contents = "介绍";
    // The data carries countjobs 7 and countJobs 9; the lower-case key wins.
    flat.countJobs = 7;
    flat.video = "http://v/1.mp4";
    flat.contact = "王";
    flat.telephone = "0551-1";
    flat.email = "a@b.c";
    // lon comes from map_x and lat from map_y, as text or number: here the text 117.25 and the
    // number 31.5.
    flat.lon = 117.25;
    flat.lat = 31.5;
    // lon keeps its default: once contact is an object the outer map_x of 1.5 is not used, even
    // though the inner object has none.
    T_Company nested;
    nested.telephone = "inner";
    nested.contact = "李";
    T_Company nullContact;
    nullContact.telephone = "outer";
    nullContact.lat = 2;
    const std::vector<Case> cases = {
        {"contact members on the company object",
         {{"id", "12"},
          {"uid", 3},
          {"companyname", "星海"},
          {"nature", "2"},
          {"nature_cn", "国企"},
          {"trade", 9},
          {"trade_cn", "制造"},
          {"scale", 1},
          {"scale_cn", "小"},
          {"district", 4},
          {"sdistrict", "41"},
          {"district_cn", "北区"},
          {"address", "路1号"},
          {"contents", "介绍"},
          {"countjobs", 7},
          {"countJobs", 9},
          {"video", "http://v/1.mp4"},
          {"contact", "王"},
          {"telephone", "0551-1"},
          {"email", "a@b.c"},
          {"map_x", "117.25"},
          {"map_y", 31.5}},
         flat},
        {"a contact object hides the outer members",
         {{"telephone", "outer"}, {"map_x", "1.5"}, {"contact", {{"telephone", "inner"}, {"contact", "李"}}}},
         nested},
        {"a null contact keeps the company object as the source",
         {{"contact", nullptr}, {"telephone", "outer"}, {"map_y", "2"}},
         nullContact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is read twice, through a scripted profile reply and by getCompany directly,
        // and both must give the same record.
        service.on("profile", "get", Scripted::status(1, c.data));
        EXPECT_EQ(company.companyProfileByUser(acme(), std::nullopt), c.expected);
        EXPECT_EQ(ITF_Company::getCompany(c.data), c.expected);
    }
    EXPECT_EQ(ITF_Company::getCompany(Json(nullptr)), std::nullopt);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(CompanyAccountTest, RecordsReadFromTheirReplies) {
    // A profile save tells success with an empty record whatever data holds.
    service.on("profile", "save", Scripted::status(1, {{"id", 5}, {"companyname", "x"}}));
    EXPECT_EQ(company.companyProfileByUser(acme(), filledCompany()), T_Company{});

    service.on("company_index", Scripted::status(1, {{"logo", "http://l.png"},
                                                     {"companyname", "星海"},
                                                     {"nature_cn", "民营"},
                                                     {"scale_cn", "小"},
                                                     {"trade_cn", "软件"},
                                                     {"address", "路1号"},
                                                     {"come_resume", "3"},
                                                     {"down_resume", 4},
                                                     {"inter_resume", 5},
                                                     {"fav_resume", 6},
                                                     {"mobile_audit", 1},
                                                     {"audit", nullptr},
                                                     {"profile", 1}}));
    // The values follow the member order of T_CompanyCenter, so reordering the members breaks this
    // line. The text 3 is read as a number and the null audit as 0.
    const T_CompanyCenter center{"http://l.png", "星海", "民营", "小", "软件", "路1号", 3, 4, 5, 6, 1, 0, 1};
    EXPECT_EQ(company.getCompanyCenterInfoByUser(acme()), center);
    // A null and an unread key would both leave 0, so only this reply shows that audit is read.
    service.on("company_index", Scripted::status(1, {{"audit", 1}}));
    EXPECT_EQ(company.getCompanyCenterInfoByUser(acme())->audit, 1);

    service.on("com_verify", "get",
               Scripted::status(1, {{"mobile", "13912345678"}, {"mobile_audit", "1"}, {"rand", "9999"}}));
    // The number and the audit state come through, but rand 9999 ends up in no member.
    EXPECT_EQ(company.companyVerifyByUsername("acme", "pw", std::nullopt, std::nullopt),
              (T_Verify{"13912345678", 1, "", ""}));
    service.on("com_verify", "send_code", Scripted::status(1, {{"mobile", "139"}, {"rand", "1234"}}));
    EXPECT_EQ(company.companyVerifyByUsername("acme", "pw", "139", std::nullopt), T_Verify{});
    // Null data still counts as success here and gives an empty record, unlike the profile call,
    // where it gives none.
    service.on("com_verify", "get", Scripted::status(1, nullptr));
    EXPECT_EQ(company.companyVerifyByUsername("acme", "pw", std::nullopt, std::nullopt), T_Verify{});

    // The logins keep the password they were given, and an empty one after an SMS login.
    service.on("login", Scripted::status(1, {{"uid", 8},
                                             {"username", "acme"},
                                             {"userpwd", "md5"},
                                             {"utype", 1},
                                             {"profile", "1"},
                                             {"logo", "l.png"}}));
    // One reply, with userpwd md5, serves the three logins. The password login overwrites it with
    // secret and the SMS login with an empty text; the open id login keeps md5.
    const auto byPassword = company.loginByUsername("acme", "secret", std::nullopt, std::nullopt);
    ASSERT_TRUE(byPassword);
    EXPECT_EQ(byPassword->ID, 8);
    EXPECT_EQ(byPassword->userpwd, "secret");
    EXPECT_TRUE(byPassword->profile);
    EXPECT_EQ(company.loginByUsername(std::nullopt, std::nullopt, "139", "11")->userpwd, "");
    EXPECT_EQ(company.loginByOPenID("wb")->userpwd, "md5");
    EXPECT_EQ(InitData::getUser(), std::nullopt);  // nothing is stored
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(CompanyAccountTest, FailuresAlertOrStaySilentByMethod) {
    // The lambdas reduce each result to success or failure, so that methods returning records and
    // methods returning a bool fit one table.
    auto profileGet = [](ITF_Company& c) { return c.companyProfileByUser(acme(), std::nullopt).has_value(); };
    auto profileSave = [](ITF_Company& c) {
        return c.companyProfileByUser(acme(), filledCompany()).has_value();
    };
    auto summary = [](ITF_Company& c) { return c.getCompanyCenterInfoByUser(acme()).has_value(); };
    auto verify = [](ITF_Company& c) {
        return c.companyVerifyByUsername("acme", "pw", std::nullopt, std::nullopt).has_value();
    };
    auto password = [](ITF_Company& c) { return c.editPasswordByUser(acme(), "a", "b", "b"); };
    auto logout = [](ITF_Company& c) { return c.loginOutByUsername("acme", "pw"); };
    auto login = [](ITF_Company& c) {
        return c.loginByUsername("acme", "pw", std::nullopt, std::nullopt).has_value();
    };
    // Here the data key is absent, not null. Saving a profile and logging out succeed on the
    // status alone.
    const Json noData = {{"status", 1}};
    // Status 0 fails and shows the service's message. Status 1 with null data fails silently for
    // the profile, the summary and the login: those replies carry the message x, which must not
    // appear as an alert. The password change takes status 2 as success, although the logo upload
    // refuses it.
    const std::vector<Failure> cases = {
        {"profile get, status 0",
         "profile",
         "get",
         Scripted::status(0, nullptr, "未登录"),
         profileGet,
         false,
         {"未登录"}},
        {"profile get, null data",
         "profile",
         "get",
         Scripted::status(1, nullptr, "x"),
         profileGet,
         false,
         {}},
        {"profile save, status 0",
         "profile",
         "save",
         Scripted::status(0, nullptr, "名称重复"),
         profileSave,
         false,
         {"名称重复"}},
        {"profile save, no data", "profile", "save", Scripted::json(noData), profileSave, true, {}},
        {"summary, status 0",
         "company_index",
         "",
         Scripted::status(0, nullptr, "未登录"),
         summary,
         false,
         {"未登录"}},
        {"summary, null data", "company_index", "", Scripted::status(1, nullptr, "x"), summary, false, {}},
        {"verification, status 0",
         "com_verify",
         "get",
         Scripted::status(0, nullptr, "验证码错误"),
         verify,
         false,
         {"验证码错误"}},
        {"password, status 2",
         "com_edit_password",
         "",
         Scripted::status(2, nullptr, "x"),
         password,
         true,
         {}},
        {"password, status 0",
         "com_edit_password",
         "",
         Scripted::status(0, nullptr, "旧密码错误"),
         password,
         false,
         {"旧密码错误"}},
        {"logout, no data", "loginout", "", Scripted::json(noData), logout, true, {}},
        {"logout, status 0", "loginout", "", Scripted::status(0, nullptr, "失败"), logout, false, {"失败"}},
        {"login, status 0",
         "login",
         "",
         Scripted::status(0, nullptr, "密码错误"),
         login,
         false,
         {"密码错误"}},
        {"login, null data", "login", "", Scripted::status(1, nullptr, "x"), login, false, {}},
    };
    expectEachFailure(cases);
}

TEST_F(CompanyAccountTest, NoReplyFailsWithoutAnAlertOfItsOwn) {
    network->set(false);
    EXPECT_EQ(company.companyProfileByUser(acme(), std::nullopt), std::nullopt);
    EXPECT_FALSE(company.loginOutByUsername("acme", "pw"));
    // NoReply also covers a request that never went out: the count below stays at 0.
    EXPECT_EQ(company.companyPhotoByUsername("acme", "pw", "png").kind, Outcome::Kind::NoReply);
    EXPECT_EQ(service.count(), 0u);
    // Three failed calls leave a single alert, so the methods must not add messages of their own.
    EXPECT_EQ(takeAlerts(),
              std::vector<std::string>{"当前网络不可用，请检查网络连接！"});  // the check's own, once
}

}  // namespace
