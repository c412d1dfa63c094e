// What an attacker on the loopback tries and must not get: overlong texts, a data folder that cannot
// be written, contact data of others, guessed codes, logins by public ids, secrets read from the store,
// and a service held up by slow or wrong-password clients.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <linux/fs.h>
#include <poll.h>
#include <sodium.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "MemberFixture.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"
#include "support/StandIn.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

class AbuseTest : public MemberFixture {
  protected:
    Raw guest(const std::string& mact, const Fields& fields) {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}};
        all.insert(all.end(), fields.begin(), fields.end());
        return form(all);
    }
    std::string ownResume() { return std::to_string(count("SELECT MIN(id) FROM resume WHERE uid = 1")); }
};

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

TEST_F(AbuseTest, EveryStoredTextHasALengthLimit) {
    const T_User person = servicetest::memberOf("demo_person");
    const std::string pid = ownResume();
    const Fields period = {{"startime", "2015-09-01"}, {"todate", "1"}};
    struct Case {
        std::string mact;
        Fields fields;
        std::string message;  // "" accepted
    };
    auto work = [&](const std::string& company) {
        Fields f = {{"pid", pid}, {"act", "add"}, {"companyname", company}, {"jobs", "工程师"}};
        f.insert(f.end(), period.begin(), period.end());
        return f;
    };
    auto basic = [&](const std::string& residence) {
        return Fields{{"pid", pid},
                      {"act", "save"},
                      {"fullname", "张伟"},
                      {"sex_cn", "男"},
                      {"birthdate", "1994-06-18"},
                      {"education", "5"},
                      {"experience", "4"},
                      {"residence", residence},
                      {"telephone", "13800138001"},
                      {"email", "zhangwei@example.com"}};
    };
    const std::vector<Case> cases = {
        {"edit_resume_work", work(repeated("公", 51)), "公司名称不能超过50个字"},
        {"edit_resume_work", work(repeated("公", 50)), ""},
        {"edit_resume_baseinfo", basic(repeated("京", 51)), "现居住地不能超过50个字"},
        {"edit_resume_baseinfo", basic(repeated("京", 50)), ""},
        {"edit_resume_training",
         {{"pid", pid},
          {"act", "add"},
          period[0],
          period[1],
          {"agency", "某机构"},
          {"course", "某课"},
          {"description", std::string(3000, 'x')}},
         "培训描述不能超过1000个字"},
        {"edit_resume_intention",
         {{"pid", pid}, {"act", "save"}, {"trade_cn", std::string(5000, 'x')}},
         "选项名称不能超过200个字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mact + " " + c.message);
        const Raw raw = as(c.mact, person, c.fields);
        EXPECT_EQ(raw.json["status"], c.message.empty() ? 1 : 0) << raw.body.substr(0, 300);
        EXPECT_EQ(raw.json["errormsg"], c.message.empty() ? raw.json["errormsg"] : base::Json(c.message));
    }

    // The login's device id is stored on the member.
    const Raw login = guest("login", {{"act", "username_login"},
                                      {"username", "demo_person"},
                                      {"password", "demo123"},
                                      {"imei", std::string(65, 'i')},
                                      {"reg_type", "4"}});
    EXPECT_EQ(login.json["errormsg"], "设备标识不能超过64个字");
    EXPECT_LE(count("SELECT MAX(LENGTH(imei)) FROM member"), 64);

    // A micro job post whose company name is 900 KB is refused, as the client shows it.
    const int64_t posts = count("SELECT COUNT(*) FROM simple_job");
    T_AddJob job;
    job.companyname = std::string(900 * 1024, 'c');
    job.jobs_name = "服务员";
    job.amount = 2;
    job.subsite_id = 4;
    job.district = 104;
    job.district_cn = "北京/海淀区";
    job.contents = "负责点餐";
    job.contact = "王老板";
    job.telephone = "13911112222";
    job.email = "5678";
    job.days = 15;
    EXPECT_FALSE(ITF_Other().simpleZhaopinOperationByID(0, job));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"企业名称不能超过50个字"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM simple_job"), posts);
    EXPECT_LE(count("SELECT MAX(LENGTH(comname)) FROM simple_job"), 50 * 3);
}

TEST_F(AbuseTest, ContactDataReachesOnlyTheOwnerAndTheCompaniesItWasGivenTo) {
    struct Contact {
        int64_t resume;
        std::string telephone, email;
    };
    std::vector<Contact> contacts;
    {
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement q(service->store().db(),
                            "SELECT id, telephone, email FROM resume WHERE display = 1 ORDER BY id");
        while (q.executeStep())
            contacts.push_back(
                {q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString()});
    }
    ASSERT_GT(contacts.size(), 10u);
    // What the viewer's replies may show of which resume.
    auto leaks = [&](const std::string& body, const std::vector<int64_t>& entitled) {
        std::vector<int64_t> found;
        for (const Contact& c : contacts) {
            if (std::find(entitled.begin(), entitled.end(), c.resume) != entitled.end()) continue;
            if (body.find(c.telephone) != std::string::npos || body.find(c.email) != std::string::npos)
                found.push_back(c.resume);
        }
        return found;
    };
    auto replies = [&](const std::string& cookie) {
        std::string all;
        for (const Contact& c : contacts)
            all += form({{"mact", "show_resume"}, {"phonekey", "520831"}, {"pid", std::to_string(c.resume)}},
                        cookie)
                       .body;
        for (const char* mact : {"resumevideo", "resumeskill"})
            all += form({{"mact", mact}, {"phonekey", "520831"}, {"start", "0"}, {"row", "50"}}, cookie).body;
        all += form({{"mact", "index"}, {"phonekey", "520831"}, {"subsite_id", "4"}}, cookie).body;
        return all;
    };
    auto cookieOf = [&](const std::string& username) {
        const Raw in =
            guest("login", {{"act", "username_login"}, {"username", username}, {"password", "demo123"}});
        EXPECT_EQ(in.json["status"], 1) << in.body;
        return in.cookies.empty() ? std::string() : in.cookies.front();
    };

    EXPECT_EQ(leaks(replies(""), {}), std::vector<int64_t>{}) << "a guest";
    // A company given no resume (no application, no download).
    EXPECT_EQ(leaks(replies(cookieOf("hr05")), {}), std::vector<int64_t>{}) << "a company given nothing";
    // The owner sees its own; a company the ones applied to it or downloaded by it.
    const int64_t own = count("SELECT MIN(id) FROM resume WHERE uid = 1 AND display = 1");
    const std::string ownerBody =
        form({{"mact", "show_resume"}, {"phonekey", "520831"}, {"pid", std::to_string(own)}},
             cookieOf("demo_person"))
            .body;
    EXPECT_NE(ownerBody.find("13800138001"), std::string::npos);
    std::vector<int64_t> given;
    {
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement q(service->store().db(),
                            "SELECT resume_id FROM resume_download WHERE company_id = 1 UNION "
                            "SELECT a.resume_id FROM application a JOIN job j ON j.id = a.jobs_id "
                            "WHERE j.company_id = 1");
        while (q.executeStep()) given.push_back(q.getColumn(0).getInt64());
    }
    EXPECT_EQ(leaks(replies(cookieOf("demo_company")), given), std::vector<int64_t>{}) << "the demo company";
}

TEST_F(AbuseTest, ACodeIsVoidAfterFiveWrongTries) {
    const T_User person = servicetest::memberOf("demo_person");
    struct Road {
        std::string name;
        std::function<Raw()> send;
        std::function<Raw(const std::string& code, const std::string& cookie)> check;
        std::string address, success;
    };
    const std::vector<Road> roads = {
        {"login",
         [&] {
             return guest("login", {{"act", "send_code"}, {"mobile", "13800138001"}});
         },
         [&](const std::string& code, const std::string&) {
             return guest("login", {{"act", "phone_login"}, {"mobile", "13800138001"}, {"verifycode", code}});
         },
         "13800138001", ""},
        {"registration",
         [&] {
             return guest("reg", {{"act", "send_code"}, {"utype", "2"}, {"mobile", "13500000071"}});
         },
         [&](const std::string& code, const std::string&) {
             return guest("reg", {{"utype", "2"},
                                  {"act", "phone_reg"},
                                  {"verifycode", code},
                                  {"mobile", "13500000071"},
                                  {"password", "secret1"}});
         },
         "13500000071", "注册成功"},
        {"password reset",
         [&] {
             return guest("setpwd", {{"act", "phone"}, {"pact", "send_code"}, {"mobile", "13800138001"}});
         },
         [&](const std::string& code, const std::string& cookie) {
             return form({{"mact", "setpwd"},
                          {"phonekey", "520831"},
                          {"act", "phone"},
                          {"pact", "verify_code"},
                          {"verifycode", code}},
                         cookie);
         },
         "13800138001", "验证成功"},
        {"mobile verification",
         [&] {
             return as("verify", person, {{"act", "send_code"}, {"mobile", "13500000072"}});
         },
         [&](const std::string& code, const std::string&) {
             return as("verify", person, {{"act", "verify_code"}, {"verifycode", code}});
         },
         "13500000072", "手机认证成功"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        advance(3600);
        Raw sent = road.send();
        ASSERT_EQ(sent.json["status"], 1) << sent.body;
        std::string cookie = sent.cookies.empty() ? "" : sent.cookies.front();
        std::string code = lastCode(road.address);
        const std::string wrong = code == "000000" ? "000001" : "000000";
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(road.check(wrong, cookie).json["errormsg"], "验证码错误或已过期");
        const Raw late = road.check(code, cookie);
        EXPECT_EQ(late.json["status"], 0) << late.body;
        EXPECT_EQ(late.json["errormsg"], "验证码错误次数过多，请重新获取验证码");
        // A new code works.
        advance(61);
        sent = road.send();
        ASSERT_EQ(sent.json["status"], 1) << sent.body;
        cookie = sent.cookies.empty() ? "" : sent.cookies.front();
        code = lastCode(road.address);
        const Raw right = road.check(code, cookie);
        EXPECT_EQ(right.json["status"], 1) << right.body;
        EXPECT_EQ(right.json["errormsg"], road.success);
    }
}

TEST_F(AbuseTest, AResetCodeCountsOnlyOnTheDeviceThatAskedForIt) {
    const Raw asked =
        guest("setpwd", {{"act", "email"}, {"pact", "send_code"}, {"email", "hr@kelvaro.example"}});
    ASSERT_EQ(asked.json["status"], 1) << asked.body;
    ASSERT_EQ(asked.cookies.size(), 1u);
    const std::string code = lastCode("hr@kelvaro.example");
    // Another device, with no reset or a reset of its own address, cannot use it.
    advance(61);
    const Raw own =
        guest("setpwd", {{"act", "email"}, {"pact", "send_code"}, {"email", "zhangwei@example.com"}});
    ASSERT_EQ(own.json["status"], 1) << own.body;
    for (const std::string& cookie : {std::string(), own.cookies.front()}) {
        const Raw guessed = form({{"mact", "setpwd"},
                                  {"phonekey", "520831"},
                                  {"act", "email"},
                                  {"pact", "verify_code"},
                                  {"verifycode", code}},
                                 cookie);
        EXPECT_EQ(guessed.json["errormsg"], "验证码错误或已过期");
    }
    const Raw set = guest("setpwd", {{"act", "email"},
                                     {"pact", "set_password"},
                                     {"password", "taken1"},
                                     {"password_two", "taken1"},
                                     {"email", "hr@kelvaro.example"}});
    EXPECT_EQ(set.json["errormsg"], "请先获取并验证验证码");
    // The device that asked can.
    const Raw verified = form({{"mact", "setpwd"},
                               {"phonekey", "520831"},
                               {"act", "email"},
                               {"pact", "verify_code"},
                               {"verifycode", code}},
                              asked.cookies.front());
    EXPECT_EQ(verified.json["errormsg"], "验证成功");
}

TEST_F(AbuseTest, CodesAreLimitedPerAddressAndPerClient) {
    auto send = [&](const std::string& mobile) {
        return guest("reg", {{"act", "send_code"}, {"utype", "2"}, {"mobile", mobile}}).json["errormsg"];
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(send("13500000081"), "验证码已发送");
        advance(61);
    }
    EXPECT_EQ(send("13500000081"), "验证码发送次数过多，请一小时后再试");
    advance(3600);
    EXPECT_EQ(send("13500000081"), "验证码已发送");
    // One client, many numbers: 30 in an hour.
    advance(3600);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(send("135000002" + std::to_string(10 + i)), "验证码已发送");
    EXPECT_EQ(send("13500000299"), "验证码发送次数过多，请一小时后再试");
}

TEST_F(AbuseTest, APublicOutsideIdAloneOpensNoSession) {
    // The Weibo uid of demo_person is public; alone it is no login.
    for (const Fields& fields : std::vector<Fields>{
             {{"act", "username_login"}, {"agency_id", "2709531023"}},
             {{"act", "username_login"}, {"agency_id", "2709531023"}, {"userpwd", "k1.forged"}},
         }) {
        const Raw in = guest("login", fields);
        EXPECT_EQ(in.json["status"], 0) << in.body;
        EXPECT_EQ(in.json["errormsg"], "第三方登录已失效，请重新授权");
        EXPECT_TRUE(in.cookies.empty());
    }
    for (const std::string& token :
         {std::string(), std::string("pt1.forged"), newOutsideAccount("weibo").token}) {
        const Raw plain =
            guest("sina_login", {{"act", "sina"}, {"agency_id", "2709531023"}, {"access_token", token}});
        EXPECT_EQ(plain.json["errormsg"], "第三方授权无效，请重新授权") << token;
        EXPECT_TRUE(plain.cookies.empty());
    }
    // The provider's token opens a session and hands over the access key, which proves the id at the
    // next login until the member logs out.
    const Raw plain = guest("sina_login", {{"act", "sina"},
                                           {"agency_id", "2709531023"},
                                           {"access_token", outsideToken("weibo", "2709531023")}});
    ASSERT_EQ(plain.json["status"], 1) << plain.body;
    EXPECT_EQ(plain.json["data"]["username"], "demo_person");
    const std::string key = plain.json["data"]["userpwd"];
    ASSERT_EQ(plain.cookies.size(), 1u);
    const Raw again =
        guest("login", {{"act", "username_login"}, {"agency_id", "2709531023"}, {"userpwd", key}});
    ASSERT_EQ(again.json["status"], 1) << again.body;
    ASSERT_EQ(again.cookies.size(), 1u);
    const Raw out =
        form({{"mact", "loginout"}, {"phonekey", "520831"}, {"username", "demo_person"}, {"userpwd", key}},
             again.cookies.front());
    EXPECT_EQ(out.json["status"], 1);
    const Raw stale =
        guest("login", {{"act", "username_login"}, {"agency_id", "2709531023"}, {"userpwd", key}});
    EXPECT_EQ(stale.json["errormsg"], "第三方登录已失效，请重新授权");
    const Raw member = as("personal_index", T_User{.username = "demo_person", .userpwd = key}, {});
    EXPECT_EQ(member.json["errormsg"], "用户名或密码错误，请重新登录");
}

// "pt1." and the hex HMAC-SHA256 of "<provider>:<id>" under `key`: the shape of the providers'
// tokens, made by someone who knows only what is public.
std::string tokenUnder(const std::string& key, const std::string& provider, const std::string& id) {
    const std::string message = provider + ":" + id;
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, mac);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "pt1.";
    for (const unsigned char b : mac) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

TEST_F(AbuseTest, AnOutsideTokenMadeFromPublicTextOpensNothing) {
    // Keys anyone could try: what the public source once shared with the login kits, the client key,
    // nothing at all, the service's name.
    const std::vector<std::string> keys = {"kelvaro-stand-in-login-providers", "520831", "", "kelvaro"};
    struct Account {
        const char* mact;
        const char* act;
        const char* provider;
        const char* id;
    };
    const Account accounts[] = {{"qq_login", "qq", "qq", "QQDEMO0001"},
                                {"sina_login", "sina", "weibo", "2709531023"},
                                {"taobao_login", "taobao", "taobao", "2200000001"}};
    for (const std::string& key : keys) {
        for (const Account& account : accounts) {
            SCOPED_TRACE(std::string(account.provider) + " under \"" + key + "\"");
            const std::string token = tokenUnder(key, account.provider, account.id);
            const Raw in = guest(account.mact, {{"act", account.act},
                                                {"agency_id", account.id},
                                                {"nickname", "x"},
                                                {"access_token", token}});
            EXPECT_EQ(in.json["status"], 0) << in.body;
            EXPECT_EQ(in.json["errormsg"], "第三方授权无效，请重新授权") << in.body;
            EXPECT_TRUE(in.json["data"].is_null());
            EXPECT_TRUE(in.cookies.empty());
        }
        // The Weibo user lookup opens nothing to such a token either.
        httplib::Client client("127.0.0.1", service->port());
        const auto lookup = client.Get(
            "/2/users/show.json?access_token=" + tokenUnder(key, "weibo", "2709531023") + "&uid=2709531023");
        ASSERT_TRUE(lookup);
        EXPECT_EQ(lookup->status, 400) << key;
        EXPECT_EQ(lookup->body.find("爱跑步的小王"), std::string::npos) << key;
    }
}

TEST_F(AbuseTest, TheProviderHandsATokenOnlyToAnOutsideAccountThatProvesItself) {
    struct Try {
        std::string provider, account, password;
        int http;
        std::string error;
    };
    const std::vector<Try> tries = {
        {"qq", "QQDEMO0001", "wrong-1", 401, "账号或密码错误"},
        {"qq", "QQDEMO0001", "", 400, "请输入账号和密码"},
        {"qq", "", "demo123", 400, "请输入账号和密码"},
        {"qq", "QQ-NO-SUCH", "demo123", 401, "账号或密码错误"},
        {"weibo", "QQDEMO0001", "demo123", 401, "账号或密码错误"},  // an account of another provider
        {"taobao", "2200000001", "demo1234", 401, "账号或密码错误"},
    };
    for (const Try& t : tries) {
        SCOPED_TRACE(t.provider + " " + t.account + " " + t.password);
        const Raw answer =
            providerPost(t.provider, "authorize", {{"account", t.account}, {"password", t.password}});
        EXPECT_EQ(answer.http, t.http) << answer.body;
        EXPECT_EQ(answer.json["error"], t.error) << answer.body;
        EXPECT_EQ(answer.body.find("access_token"), std::string::npos);
    }
    // The demo account with its password: the token, which logs in as the member it is bound to.
    const Raw granted = providerPost("qq", "authorize", {{"account", "QQDEMO0001"}, {"password", "demo123"}});
    ASSERT_EQ(granted.http, 200) << granted.body;
    EXPECT_EQ(granted.json["id"], "QQDEMO0001");
    EXPECT_EQ(granted.json["nickname"], "张伟");
    const std::string token = granted.json["access_token"];
    const Raw in = guest("qq_login", {{"act", "qq"}, {"agency_id", "QQDEMO0001"}, {"access_token", token}});
    ASSERT_EQ(in.json["status"], 1) << in.body;
    EXPECT_EQ(in.json["data"]["username"], "demo_person");
    // It is that account's alone.
    const Raw elsewhere =
        guest("qq_login", {{"act", "qq"}, {"agency_id", "QQDEMO0002"}, {"access_token", token}});
    EXPECT_EQ(elsewhere.json["errormsg"], "第三方授权无效，请重新授权");

    // Requests of another shape are turned away before anything is read or checked.
    EXPECT_EQ(providerPost("wechat", "authorize", {{"account", "a"}, {"password", "demo123"}}).http, 404);
    EXPECT_EQ(providerPost("qq", "token", {{"account", "QQDEMO0001"}, {"password", "demo123"}}).http, 404);
    EXPECT_EQ(providerPost("qq", "authorize", {{"account", "QQDEMO0001"}, {"password", "demo123"}},
                           "multipart/form-data; boundary=x")
                  .http,
              415);
    EXPECT_EQ(
        providerPost("qq", "authorize", {{"account", "QQDEMO0001"}, {"password", repeated("p", 10000)}}).http,
        413);
}

TEST_F(AbuseTest, EachDataFolderHasAProviderKeyOfItsOwnThatOnlyItsOwnerReads) {
    const std::filesystem::path keyFile = serviceData.path() / "provider.key";
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A provider of another data folder issues tokens this service does not take.
    testsupport::StandIn other(
        {},
        {.store = testsupport::StandInOptions::Store::Empty, .clock = clock.load(), .pointClient = false});
    httplib::Client client("127.0.0.1", other->port());
    const auto made = client.Post("/provider/qq/register", "nickname=x&password=secret1",
                                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 200) << made->body;
    const base::Json account = base::parseJson(made->body).value_or(base::Json::object());
    const Raw in = guest("qq_login", {{"act", "qq"},
                                      {"agency_id", account.value("id", "")},
                                      {"access_token", account.value("access_token", "")}});
    EXPECT_EQ(in.json["errormsg"], "第三方授权无效，请重新授权") << in.body;
    EXPECT_TRUE(in.cookies.empty());
    other.stop();
    // The key outlives a restart: what was issued before still counts.
    const OutsideAccount mine = newOutsideAccount("qq");
    restartService();
    const Raw again =
        guest("qq_login", {{"act", "qq"}, {"agency_id", mine.id}, {"access_token", mine.token}});
    EXPECT_EQ(again.json["status"], 1) << again.body;
    EXPECT_TRUE(again.json["data"].is_null());  // bound to no member yet: the client offers registration
}

TEST_F(AbuseTest, WrongProviderPasswordsMakeTheNextTriesWait) {
    const Fields right = {{"account", "QQDEMO0001"}, {"password", "demo123"}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(providerPost("qq", "authorize", {{"account", "QQDEMO0001"}, {"password", "wrong-1"}}).http,
                  401);
    // Even the right password waits now.
    const Raw waiting = providerPost("qq", "authorize", right);
    EXPECT_EQ(waiting.http, 429);
    EXPECT_EQ(waiting.json["error"], "登录失败次数过多，请1秒后再试");
    EXPECT_EQ(waiting.body.find("access_token"), std::string::npos);
    advance(2);
    EXPECT_EQ(providerPost("qq", "authorize", right).http, 200);

    // Guesses spread over many accounts count against the address that sends them: with the five
    // above, twenty.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(providerPost("weibo", "authorize",
                               {{"account", "58000000" + std::to_string(10 + i)}, {"password", "x"}})
                      .http,
                  401);
    EXPECT_EQ(providerPost("qq", "authorize", right).http, 429);
}

TEST_F(AbuseTest, NewOutsideAccountsAreCheckedAndLimitedPerAddress) {
    const Raw shortPassword = providerPost("taobao", "register", {{"nickname", "a"}, {"password", "abc"}});
    EXPECT_EQ(shortPassword.http, 400);
    EXPECT_EQ(shortPassword.json["error"], "密码长度应为6-18位");
    const Raw longName =
        providerPost("taobao", "register", {{"nickname", repeated("淘", 21)}, {"password", "secret1"}});
    EXPECT_EQ(longName.http, 400);
    EXPECT_EQ(longName.json["error"], "昵称不能超过20个字");
    // A new account signs in again with its password.
    const OutsideAccount made = newOutsideAccount("taobao", "淘友", "secret7");
    ASSERT_FALSE(made.id.empty());
    EXPECT_EQ(outsideToken("taobao", made.id, "secret7"), made.token);
    EXPECT_EQ(outsideToken("taobao", made.id, "secret8"), "");
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(providerPost("qq", "register", {{"password", "secret1"}}).http, 200);
    const Raw tooMany = providerPost("weibo", "register", {{"password", "secret1"}});
    EXPECT_EQ(tooMany.http, 429);
    EXPECT_EQ(tooMany.json["error"], "注册次数过多，请一小时后再试");
    advance(3600);
    EXPECT_EQ(providerPost("weibo", "register", {{"password", "secret1"}}).http, 200);
}

TEST_F(AbuseTest, TheStoreKeepsNoCodeAndNoSessionIdInClear) {
    const Raw sent = guest("login", {{"act", "send_code"}, {"mobile", "13800138001"}});
    ASSERT_EQ(sent.json["status"], 1) << sent.body;
    const std::string code = lastCode("13800138001");
    ASSERT_EQ(code.size(), 6u);
    const Raw in = guest("login", {{"act", "phone_login"}, {"mobile", "13800138001"}, {"verifycode", code}});
    ASSERT_EQ(in.json["status"], 1) << in.body;
    ASSERT_EQ(in.cookies.size(), 1u);
    const std::string session = in.cookies.front().substr(in.cookies.front().find('=') + 1);
    ASSERT_EQ(session.size(), 32u);
    // Every text of the two tables, read as the store holds it.
    std::string stored;
    {
        std::lock_guard lock(service->store().mutex());
        for (const char* sql : {"SELECT id FROM session", "SELECT code || ' ' || holder FROM code"}) {
            SQLite::Statement q(service->store().db(), sql);
            while (q.executeStep()) stored += q.getColumn(0).getString() + "\n";
        }
    }
    EXPECT_EQ(stored.find(code), std::string::npos);
    EXPECT_EQ(stored.find(session), std::string::npos);
    // The session still serves, and the code was used up.
    const Raw centre = form({{"mact", "personal_index"}, {"phonekey", "520831"}, {"username", "demo_person"}},
                            in.cookies.front());
    EXPECT_EQ(centre.json["status"], 1) << centre.body;
    const Raw twice =
        guest("login", {{"act", "phone_login"}, {"mobile", "13800138001"}, {"verifycode", code}});
    EXPECT_EQ(twice.json["errormsg"], "验证码错误或已过期");
}

TEST_F(AbuseTest, FailedLoginsOfAnAccountWaitAGrowingDelay) {
    auto login = [&](const std::string& password) {
        return guest("login",
                     {{"act", "username_login"}, {"username", "demo_person"}, {"password", password}})
            .json["errormsg"];
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("wrong1"), "用户名或密码错误");
    // Even the right password waits now, and nothing is hashed meanwhile.
    EXPECT_EQ(login("demo123"), "登录失败次数过多，请1秒后再试");
    advance(1);
    EXPECT_EQ(login("demo123"), "");  // a right one clears the account
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("wrong1"), "用户名或密码错误");
    // Each further failure doubles the wait.
    for (int seconds : {1, 2, 4, 8}) {
        EXPECT_EQ(login("wrong1"), "登录失败次数过多，请" + std::to_string(seconds) + "秒后再试");
        advance(seconds);
        EXPECT_EQ(login("wrong1"), "用户名或密码错误");
    }
    // Another account is not held up by this one.
    EXPECT_EQ(guest("login", {{"act", "username_login"}, {"username", "person01"}, {"password", "demo123"}})
                  .json["status"],
              1);
}

TEST_F(AbuseTest, FailedLoginsOfOneClientAcrossAccountsWaitToo) {
    auto login = [&](const std::string& username, const std::string& password) {
        return guest("login", {{"act", "username_login"}, {"username", username}, {"password", password}})
            .json["errormsg"];
    };
    // Twenty accounts tried once each from one address.
    for (int i = 1; i <= 20; ++i) {
        const std::string name = std::string(i < 10 ? "person0" : "person") + std::to_string(i);
        EXPECT_EQ(login(name, "wrong1"), "用户名或密码错误") << name;
    }
    EXPECT_EQ(login("hr02", "demo123"), "登录失败次数过多，请1秒后再试");
    advance(1);
    EXPECT_EQ(login("hr02", "demo123"), "");
}

// The address the attackers' connections come from: another one than the bystanders' (127.0.0.1), as
// an attacker's would be, and the loopback answers to all of 127.0.0.0/8.
constexpr const char* kAttacker = "127.0.0.2";

// A client that opens a connection and sends the start of a request, then a byte now and then.
class SlowSender {
  public:
    explicit SlowSender(int port,
                        const std::string& start =
                            "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 400\r\n",
                        const char* from = kAttacker) {
        fd_ = servicetest::connectFrom(port, from);
        connected_ = fd_ >= 0;
        const timeval patience{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        // Of the start, what the connection takes without waiting (a service not reading takes less).
        for (size_t sent = 0; connected_ && sent < start.size();) {
            const ssize_t n =
                ::send(fd_, start.data() + sent, start.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) {
                connected_ = sent > 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
                break;
            }
            sent += static_cast<size_t>(n);
        }
    }
    ~SlowSender() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }
    // Sends all of it, waiting (10 s at most) while the service does not read.
    bool send(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // One more byte of the head; false once the service has dropped the connection.
    bool trickle() {
        char reply[256];
        if (::recv(fd_, reply, sizeof reply, MSG_DONTWAIT) == 0) return false;
        return ::send(fd_, "X", 1, MSG_NOSIGNAL) == 1;
    }
    // What the service answers within the time (up to its closing the connection), "" when nothing.
    std::string reply(std::chrono::milliseconds within) {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return got.empty() ? "(closed)" : got;
            got.append(buffer, static_cast<size_t>(n));
            if (servicetest::wholeReply(got)) return got;
        }
    }
    void close() {
        ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

// Whether a job search from 127.0.0.1 is answered within the time.
bool bystanderAnswered(int port, int seconds) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(seconds, 0);
    client.set_read_timeout(seconds, 0);
    client.set_write_timeout(seconds, 0);
    const auto searched =
        client.Post("/sphone/index.php", "mact=jobs&&phonekey=520831&&key=Java&&start=0&&row=10",
                    "application/x-www-form-urlencoded");
    if (!searched) return false;
    const auto json = base::parseJson(searched->body);
    return json && (*json)["status"] == 1;
}

TEST_F(AbuseTest, SlowSendersAreDroppedAndHoldNoOneUp) {
    config.requestSeconds = 2;
    restartService();
    // More slow senders than the service answers requests at once, each sending a byte at a time.
    std::vector<std::unique_ptr<SlowSender>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<SlowSender>(service->port()));
        ASSERT_TRUE(slow.back()->connected());
    }
    std::atomic<bool> trickling{true};
    std::atomic<int> dropped{0};
    std::thread sender([&] {
        std::vector<bool> gone(slow.size(), false);
        for (int round = 0; round < 60 && trickling && dropped < int(slow.size()); ++round) {
            for (size_t i = 0; i < slow.size(); ++i) {
                if (!gone[i] && !slow[i]->trickle()) {
                    gone[i] = true;
                    ++dropped;
                }
            }
            // The attack's own pace, in real time: a byte every quarter second is what the service
            // must not wait on for ever.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    // Meanwhile another client's search is answered (the client gives up after 5 s).
    httplib::Client client("127.0.0.1", service->port());
    client.set_read_timeout(5, 0);
    const auto searched =
        client.Post("/sphone/index.php", "mact=jobs&&phonekey=520831&&key=Java&&start=0&&row=10",
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(searched) << "no answer while slow senders wait";
    const auto json = base::parseJson(searched->body);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["status"], 1);
    // The slow senders do not keep their connections: the request's time counts whole.
    sender.join();
    trickling = false;
    EXPECT_EQ(dropped.load(), 64);
}

// The bytes of a picture upload by a guest: the request's head and its multipart body.
std::string pictureUpload(size_t pictureBytes) {
    const std::string boundary = "0xKhTmLbOuNdArY";
    std::string body;
    for (const auto& [name, value] :
         Fields{{"phonekey", "520831"}, {"mact", "avatar_photo"}, {"act", "avatar"}}) {
        body.append("--").append(boundary).append("\r\nContent-Disposition: form-data; name=\"");
        body.append(name).append("\"\r\n\r\n").append(value).append("\r\n");
    }
    body += "--" + boundary +
            "\r\nContent-Disposition: form-data; name=\"uploadedfile\"; filename=\"filename0.png\"\r\n"
            "Content-Type: image/png\r\n\r\n" +
            servicetest::pngBytes(pictureBytes) + "\r\n--" + boundary + "--\r\n";
    return "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
           "boundary=" +
           boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(AbuseTest, SlowAndEndlessBodiesHoldNoOneUp) {
    const std::string head = "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // As large as an upload may be: a video and the rest of its form.
    const int64_t upload = std::max(config.maxImageBytes, config.maxVideoBytes) + 1024 * 1024;
    struct Attack {
        const char* name;
        std::string start;  // sent at once; a byte follows now and then
        bool received;      // its bodies are received (the others are refused at their head)
    };
    const std::vector<Attack> attacks = {
        {"an upload of 31 MB declared, its first 100 KB sent",
         head + "Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY\r\nContent-Length: " +
             std::to_string(upload) + "\r\n\r\n--0xKhTmLbOuNdArY\r\n" + std::string(100 * 1024, 'v'),
         true},
        {"a chunked body", head + "Transfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(100, 'c'), false},
        {"a length of -5", head + "Content-Length: -5\r\n\r\nmact=", false},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        const uint64_t admitted = service->gate().report().admitted;
        // More of them than the service answers requests at once.
        std::vector<std::unique_ptr<SlowSender>> senders;
        for (int i = 0; i < 40; ++i) {
            senders.push_back(std::make_unique<SlowSender>(service->port(), attack.start));
            ASSERT_TRUE(senders.back()->connected());
        }
        std::atomic<bool> trickling{true};
        std::thread trickler([&] {
            while (trickling) {
                for (auto& sender : senders) sender->trickle();
                // The attack's own pace, in real time: a byte now and then keeps each body coming.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        // The senders have taken their places before the bystander comes: the service has taken
        // every connection, and is receiving the bodies it receives.
        ASSERT_TRUE(gateHolds([&](const service::http::GateReport& held) {
            return held.admitted >= admitted + 40 && (!attack.received || held.at(kAttacker).bodies == 40);
        }));
        // Answered within a second; three allow for a busy machine.
        EXPECT_TRUE(bystanderAnswered(service->port(), 3));
        trickling = false;
        trickler.join();
    }
}

TEST_F(AbuseTest, ImpossibleLengthsAreRefusedBeforeTheirBody) {
    const std::string multipart = "Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY\r\n";
    const int64_t upload = std::max(config.maxImageBytes, config.maxVideoBytes) + 1024 * 1024;
    struct Case {
        std::string headers;
        int status;
    };
    const std::vector<Case> cases = {
        {"Content-Length: -5\r\n", 400},
        {"Content-Length: 12abc\r\n", 400},
        {"Content-Length: \r\n", 400},
        {"Content-Length: 5, 5\r\n", 400},
        {"Content-Length: 5\r\nContent-Length: 5\r\n", 400},
        {"Content-Length: 5\r\nContent-Length: 6\r\n", 400},
        {"Content-Length : 5\r\n", 400},
        {"X-Note: a\nContent-Length: 5\r\n", 400},
        {"Transfer-Encoding: chunked\r\n", 411},
        {"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", 411},
        // A compressed body: what it unpacks to is not known until it is unpacked.
        {"Content-Encoding: gzip\r\nContent-Length: 5\r\n", 415},
        {"Content-Length: 99999999999999999999999\r\n", 413},
        {"Content-Length: " + std::to_string(config.maxFormBytes + 1) + "\r\n", 413},
        {multipart + "Content-Length: " + std::to_string(upload + 1) + "\r\n", 413},
        // A body within its limit is waited for and answered.
        {"Content-Length: 0\r\n", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        // The head alone: no byte of the body is sent.
        SlowSender client(service->port(),
                          "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers + "\r\n");
        ASSERT_TRUE(client.connected());
        const std::string reply = client.reply(std::chrono::seconds(3));
        EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << reply;
        // An upload over the limit gets the service's own refusal, which the client shows.
        if (c.status == 413) EXPECT_NE(reply.find("请求内容过大"), std::string::npos) << reply;
    }
}

TEST_F(AbuseTest, TheFormOfAnUploadHoldsNoMoreThanItsShare) {
    // An upload within its length whose form (its parts without a file) holds more than the 1 MB beside
    // the file: refused as a body over its limit is, whatever the operation.
    const std::string boundary = "0xKhTmLbOuNdArY";
    std::string body;
    for (const auto& [name, value] : Fields{{"phonekey", "520831"},
                                            {"mact", "avatar_photo"},
                                            {"act", "avatar"},
                                            {"note", std::string(2 * 1024 * 1024, 'n')}}) {
        body.append("--").append(boundary).append("\r\nContent-Disposition: form-data; name=\"");
        body.append(name).append("\"\r\n\r\n").append(value).append("\r\n");
    }
    body += "--" + boundary + "--\r\n";
    httplib::Client client("127.0.0.1", service->port());
    const auto sent = client.Post("/sphone/index.php", body, "multipart/form-data; boundary=" + boundary);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 413);
    const auto json = base::parseJson(sent->body);
    ASSERT_TRUE(json) << sent->body;
    EXPECT_EQ((*json)["status"], 0);
    EXPECT_EQ((*json)["errormsg"], "请求内容过大");
}

TEST_F(AbuseTest, OneAddressHoldsItsShareOfConnectionsAndIdleOnesAreClosed) {
    config.connections = 48;
    config.connectionsPerAddress = 16;
    config.idleSeconds = 3;
    restartService();
    // More connections than the service serves at once, all from one address, none sending a byte.
    const auto seen = [](const service::http::GateReport& held) { return held.admitted + held.turnedAway; };
    const uint64_t before = seen(service->gate().report());
    std::vector<std::unique_ptr<SlowSender>> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<SlowSender>(service->port(), ""));
        ASSERT_TRUE(idle.back()->connected());
    }
    // The service has taken or turned away every one of them before the bystander comes.
    ASSERT_TRUE(gateHolds([&](const service::http::GateReport& held) { return seen(held) >= before + 100; }));
    EXPECT_EQ(service->gate().report().at(kAttacker).connections, 16u);
    EXPECT_TRUE(bystanderAnswered(service->port(), 3));
    // Those beyond the address's share were refused at once, the others closed once idle for 3 s:
    // each end is awaited, up to a deadline well past the idle time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    std::map<std::string, int> ends;
    for (auto& connection : idle) ++ends[connection->reply(left()).substr(0, 12)];
    EXPECT_EQ(ends, (std::map<std::string, int>{{"HTTP/1.1 503", 100 - 16}, {"(closed)", 16}}));
    idle.clear();
    SlowSender again(service->port(),
                     "POST /sphone/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(again.reply(std::chrono::seconds(3)).substr(0, 12), "HTTP/1.1 200");
}

TEST_F(AbuseTest, LargeBodiesOfOneAddressHoldItsShareOfTheDisk) {
    // An address may have 1 MB of bodies on disk at once, and two connections.
    config.bodyDiskPerAddress = 1024 * 1024;
    config.connectionsPerAddress = 2;
    restartService();
    const std::string upload = pictureUpload(600 * 1024);
    const size_t head = upload.find("\r\n\r\n") + 4;
    const size_t sent = head + 500 * 1024;
    SlowSender first(service->port(), "");
    ASSERT_TRUE(first.send(upload.substr(0, sent)));
    ASSERT_TRUE(gateHolds([](const service::http::GateReport& held) {
        return held.at(kAttacker).bodiesInFiles == 1 && held.at(kAttacker).disk == 500 * 1024;
    }));
    // One that comes and goes away leaves its connection's place at once.
    {
        SlowSender quitter(service->port(), "");
        ASSERT_TRUE(quitter.connected());
        ASSERT_TRUE(gateHolds(
            [](const service::http::GateReport& held) { return held.at(kAttacker).connections == 2; }));
    }
    ASSERT_TRUE(
        gateHolds([](const service::http::GateReport& held) { return held.at(kAttacker).connections == 1; }));
    // A second body of that address, which would pass its share, is refused at once in the script's
    // words...
    SlowSender second(service->port(), "");
    ASSERT_TRUE(second.send(upload.substr(0, head)));
    const std::string refused = second.reply(std::chrono::seconds(5));
    EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503") << refused;
    EXPECT_NE(refused.find("同时上传的内容过多，请稍后再试"), std::string::npos) << refused;
    // ...while another address's is received.
    SlowSender other(service->port(), "", "127.0.0.1");
    ASSERT_TRUE(other.send(upload));
    EXPECT_EQ(other.reply(std::chrono::seconds(5)).substr(0, 12), "HTTP/1.1 200");
    // Once the first has come whole and been answered, its share is free again.
    ASSERT_TRUE(first.send(upload.substr(sent)));
    EXPECT_EQ(first.reply(std::chrono::seconds(5)).substr(0, 12), "HTTP/1.1 200");
    ASSERT_TRUE(gateHolds([](const service::http::GateReport& held) {
        return held.at(kAttacker).disk == 0 && held.at(kAttacker).connections == 1;
    }));
    SlowSender again(service->port(), "");
    ASSERT_TRUE(again.send(upload));
    EXPECT_EQ(again.reply(std::chrono::seconds(5)).substr(0, 12), "HTTP/1.1 200");
}

TEST_F(AbuseTest, TheClientShowsTheRefusalOfAnUploadBeyondAnyLimit) {
    // Uploads of at most 3 MB: a 2 MB picture or a 256 KB video, and 1 MB of form.
    config.maxVideoBytes = 256 * 1024;
    restartService();
    const auto video = serviceData.path() / "20240521093015.mp4";
    {
        std::ofstream out(video, std::ios::binary);
        out << std::string(4 * 1024 * 1024, 'v');
    }
    // The service answers by the declared length while the client is still sending; the client reads
    // that answer, not a reset connection.
    T_Interface person;
    ASSERT_TRUE(person.loginByUsername("demo_person", "demo123", std::nullopt, std::nullopt));
    EXPECT_FALSE(person.personalPhotoByUsername("demo_person", "demo123", 1, video, true));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"请求内容过大"});
}

}  // namespace

namespace {

// The program's exit status and what it wrote, run by the shell (`command` is shell text).
struct ProgramRun {
    int status = -1;
    std::string output;
};
ProgramRun runShell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string program() {
    return KELVARO_SERVICE_PROGRAM;
}

// Keeps new entries out of a folder, as a read-only mount does: the immutable flag for root (who
// writes through any mode), the mode for others.
bool makeReadOnly(const std::filesystem::path& dir, bool readOnly) {
    if (::geteuid() != 0) {
        std::filesystem::permissions(
            dir, readOnly ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec
                          : std::filesystem::perms::owner_all);
        return true;
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

TEST(ServiceStartUp, AReadOnlyDataFolderStopsTheStartWithAPlainMessage) {
    servicetest::TempFolder folder("kelvaro-service-readonly");
    const auto data = folder.path() / "data";
    std::filesystem::copy(servicetest::seededTemplate(), data, std::filesystem::copy_options::recursive);
    if (!makeReadOnly(data, true)) GTEST_SKIP() << "this file system keeps no folder from writes";
    const ProgramRun run = runShell("timeout 30 " + program() + " --port 0 --data " + data.string());
    makeReadOnly(data, false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("the data folder " + data.string() + " is not writable"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("listening"), std::string::npos) << run.output;
}

TEST(ServiceStartUp, AFullDiskIsNamedAsSuch) {
    if (runShell("unshare -m true").status != 0) GTEST_SKIP() << "no private mounts here";
    servicetest::TempFolder folder("kelvaro-service-full");
    const auto data = folder.path() / "data";
    std::filesystem::create_directories(data);
    // A small file system of its own, filled to the last byte, in a mount namespace of the run.
    const ProgramRun run = runShell("unshare -m sh -c 'mount -t tmpfs -o size=4m tmpfs " + data.string() +
                                    " && (dd if=/dev/zero of=" + data.string() +
                                    "/filler bs=64k >/dev/null 2>&1; true) && exec timeout 30 " + program() +
                                    " --port 0 --data " + data.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("the disk holding the data folder " + data.string() + " is full"),
              std::string::npos)
        << run.output;
}

}  // namespace
