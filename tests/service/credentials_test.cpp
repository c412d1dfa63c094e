// Passwords against guessing from outside: wrong passwords of any length are counted per account (or
// micro post) and client address, a stranger's do not shut the owner out, hashing is bounded, a
// password reset is finished only by the device that asked for it, and a logout takes the access key
// with it whatever became of the session.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "MemberFixture.h"
#include "net/Form.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

class CredentialsTest : public MemberFixture {
  protected:
    std::string login(const std::string& source, const std::string& username, const std::string& password) {
        return from(source, "login",
                    {{"act", "username_login"}, {"username", username}, {"password", password}})
            .json["errormsg"];
    }
    Raw guest(const std::string& mact, const Fields& fields, const std::string& cookie = "") {
        Fields all = {{"mact", mact}, {"phonekey", "520831"}};
        all.insert(all.end(), fields.begin(), fields.end());
        return form(all, cookie);
    }
};

TEST_F(CredentialsTest, WrongPasswordsOfAnyLengthAreCountedAndNeverRight) {
    // Nothing the service keeps is longer than 18 characters: longer ones are wrong, and count.
    const std::string forgedKey = "k1." + std::string(64, 'a');
    const std::vector<std::string> tries = {std::string(19, 'x'), std::string(65, 'x'), forgedKey,
                                            std::string(300, 'y'), "密码" + std::string(70, 'z')};
    for (const std::string& wrong : tries)
        EXPECT_EQ(login("127.0.0.1", "demo_person", wrong), "用户名或密码错误");
    EXPECT_EQ(login("127.0.0.1", "demo_person", "demo123"), "登录失败次数过多，请1秒后再试");
    advance(1);
    EXPECT_EQ(login("127.0.0.1", "demo_person", "demo123"), "");

    // As the old password of a change, and in place of the password of a member's request.
    const Raw changed = as(
        "com_edit_password", servicetest::memberOf("demo_company", "demo123"),
        {{"oldpassword", std::string(80, 'o')}, {"password_one", "newpass1"}, {"password_two", "newpass1"}});
    EXPECT_EQ(changed.json["errormsg"], "原密码不正确");
    const T_User forged = servicetest::memberOf("demo_company", forgedKey);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(as("company_index", forged, {}).json["errormsg"], "用户名或密码错误，请重新登录");
    // (The right password, verified above, is remembered and costs nothing: it is not held up.)
    EXPECT_EQ(login("127.0.0.1", "demo_company", "demo12345"), "登录失败次数过多，请1秒后再试");
    EXPECT_EQ(login("127.0.0.1", "demo_company", "demo123"), "");
}

TEST_F(CredentialsTest, AStrangersWrongPasswordsDoNotShutTheOwnerOut) {
    // The stranger, on an address of their own, tries the owner's account again and again.
    int wrong = 0, held = 0;
    for (int i = 0; i < 38; ++i) {
        const std::string answer = login("127.0.0.2", "demo_person", "guess" + std::to_string(i));
        wrong += answer == "用户名或密码错误";
        held += answer.rfind("登录失败次数过多", 0) == 0;
    }
    EXPECT_EQ(wrong, 5);
    EXPECT_EQ(held, 33);
    // Even the right password waits on the stranger's address; the owner on theirs gets in.
    EXPECT_EQ(login("127.0.0.2", "demo_person", "demo123"), "登录失败次数过多，请1秒后再试");
    EXPECT_EQ(login("127.0.0.3", "demo_person", "demo123"), "");
    // One address trying many accounts waits too, and holds up no one else.
    for (int i = 1; i <= 20; ++i) {
        const std::string name = std::string(i < 10 ? "person0" : "person") + std::to_string(i);
        EXPECT_EQ(login("127.0.0.4", name, "wrong1"), "用户名或密码错误") << name;
    }
    EXPECT_EQ(login("127.0.0.4", "hr02", "demo123"), "登录失败次数过多，请1秒后再试");
    EXPECT_EQ(login("127.0.0.5", "hr02", "demo123"), "");
    EXPECT_EQ(login("127.0.0.5", "person01", "demo123"), "");
}

TEST_F(CredentialsTest, MicroPostPasswordsAreLimitedAsLoginsAre) {
    struct Kind {
        const char* mact;
        Fields fields;
    };
    const Kind kinds[] = {
        {"simple_operation",
         {{"comname", "某店"},
          {"jobname", "店员"},
          {"amount", "1"},
          {"district", "104"},
          {"sdistrict", "0"},
          {"detailed", "要求"},
          {"contact", "王"},
          {"tel", "13911112222"},
          {"subsite_id", "4"}}},
        {"simple_resume_operation",
         {{"uname", "小赵"},
          {"sex", "1"},
          {"birthday", "1999-05-04"},
          {"experience", "3"},
          {"category", "厨师"},
          {"district", "202"},
          {"sdistrict", "0"},
          {"detailed", "会做川菜"},
          {"tel", "13522229999"},
          {"subsite_id", "5"}}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.mact);
        Fields add = kind.fields;
        add.insert(add.end(), {{"act", "add"}, {"pwd", "5678"}, {"validity", "7"}});
        const Raw made = from("127.0.0.1", kind.mact, add);
        ASSERT_EQ(made.json["status"], 1) << made.body;
        const std::string id = std::to_string(made.json["data"]["id"].get<int64_t>());
        auto save = [&](const std::string& source, const std::string& pwd) {
            Fields fields = kind.fields;
            fields.insert(fields.end(), {{"act", "save"}, {"id", id}, {"pwd", pwd}, {"days", "0"}});
            return from(source, kind.mact, fields).json["errormsg"].get<std::string>();
        };
        for (int i = 0; i < 5; ++i) EXPECT_EQ(save("127.0.0.2", std::to_string(1000 + i)), "管理密码错误");
        EXPECT_EQ(save("127.0.0.2", "1005"), "管理密码错误次数过多，请1秒后再试");
        EXPECT_EQ(save("127.0.0.2", "5678"), "管理密码错误次数过多，请1秒后再试");
        // The poster, elsewhere, still saves.
        EXPECT_EQ(save("127.0.0.3", "5678"), "保存成功");
        advance(1);
        EXPECT_EQ(save("127.0.0.2", "5678"), "保存成功");
    }
}

TEST_F(CredentialsTest, HashesBeyondThoseWaitingAreRefusedAtOnce) {
    // Slow hashes, one at a time and one waiting: of six registrations sent together, those that would
    // wait further are refused at once and leave nothing behind.
    config.pwhashOps = 200;
    config.pwhashMem = 4 * 1024 * 1024;
    config.hashConcurrency = 1;
    config.hashWaiting = 1;
    restartService();
    const int64_t members = count("SELECT COUNT(*) FROM member");
    std::vector<std::string> answers(6);
    std::vector<std::thread> senders;
    senders.reserve(6);
    for (int i = 0; i < 6; ++i) {
        senders.emplace_back([&, i] {
            const std::string name = "flood" + std::to_string(i);
            answers[i] = from("127.0.0.1", "reg",
                              {{"utype", "2"},
                               {"act", "email_reg"},
                               {"username", name},
                               {"email", name + "@example.com"},
                               {"password", "secret1"},
                               {"password_two", "secret1"}})
                             .json["errormsg"];
        });
    }
    for (auto& sender : senders) sender.join();
    int made = 0, busy = 0;
    for (const std::string& answer : answers) {
        made += answer == "注册成功";
        busy += answer == "服务器繁忙，请稍后再试";
    }
    EXPECT_EQ(made + busy, 6) << ::testing::PrintToString(answers);
    EXPECT_GE(made, 2);
    EXPECT_GE(busy, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM member"), members + made);
}

TEST_F(CredentialsTest, APasswordResetIsFinishedOnlyByTheDeviceThatAskedAndOnlyOnce) {
    const Fields sendCode = {{"act", "phone"}, {"pact", "send_code"}, {"mobile", "13800138001"}};
    auto verify = [&](const std::string& cookie) {
        return guest("setpwd",
                     {{"act", "phone"}, {"pact", "verify_code"}, {"verifycode", lastCode("13800138001")}},
                     cookie)
            .json["errormsg"];
    };
    auto setPassword = [&](const std::string& password, const std::string& cookie) {
        return guest("setpwd",
                     {{"act", "phone"},
                      {"pact", "set_password"},
                      {"password", password},
                      {"password_two", password},
                      {"mobile", "13800138001"}},
                     cookie)
            .json["errormsg"];
    };
    // The owner asks and checks the code on their device.
    const Raw asked = guest("setpwd", sendCode);
    ASSERT_EQ(asked.cookies.size(), 1u) << asked.body;
    const std::string owner = asked.cookies.front();
    EXPECT_EQ(verify(owner), "验证成功");
    // Another device, with no reset or a reset of its own that it has not checked, cannot finish it.
    advance(61);
    const Raw other = guest("setpwd", sendCode);
    ASSERT_EQ(other.cookies.size(), 1u) << other.body;
    for (const std::string& cookie : {std::string(), other.cookies.front()})
        EXPECT_EQ(setPassword("stolen1", cookie), "请先获取并验证验证码");
    EXPECT_EQ(login("127.0.0.1", "demo_person", "stolen1"), "用户名或密码错误");
    // A refused password keeps the reset for another try; the first one set ends it.
    EXPECT_EQ(setPassword("short", owner), "密码长度应为6-18位");
    EXPECT_EQ(setPassword("reset123", owner), "密码重置成功，请重新登录");
    EXPECT_EQ(setPassword("again123", owner), "请先获取并验证验证码");
    EXPECT_EQ(login("127.0.0.1", "demo_person", "reset123"), "");

    // A verified reset of the same member on a second device ends with it too.
    advance(61);
    const Raw first = guest("setpwd", sendCode);
    EXPECT_EQ(verify(first.cookies.front()), "验证成功");
    advance(61);
    const Raw second = guest("setpwd", sendCode);
    EXPECT_EQ(verify(second.cookies.front()), "验证成功");
    EXPECT_EQ(setPassword("reset456", second.cookies.front()), "密码重置成功，请重新登录");
    EXPECT_EQ(setPassword("reset789", first.cookies.front()), "请先获取并验证验证码");

    // The window after the check is minutes.
    advance(61);
    const Raw late = guest("setpwd", sendCode);
    EXPECT_EQ(verify(late.cookies.front()), "验证成功");
    advance(601);
    EXPECT_EQ(setPassword("late1234", late.cookies.front()), "请先获取并验证验证码");
    EXPECT_EQ(login("127.0.0.1", "demo_person", "reset456"), "");
}

TEST_F(CredentialsTest, ALogoutTakesTheAccessKeyWithItWhateverBecameOfTheSession) {
    auto outsideLogin = [&] {
        const Raw in = guest("sina_login", {{"act", "sina"},
                                            {"agency_id", "2709531023"},
                                            {"access_token", outsideToken("weibo", "2709531023")}});
        EXPECT_EQ(in.json["status"], 1) << in.body;
        return std::make_pair(in.json["data"]["userpwd"].get<std::string>(), in.cookies.at(0));
    };
    auto keyLogsIn = [&](const std::string& key) {
        return guest("login", {{"act", "username_login"}, {"agency_id", "2709531023"}, {"userpwd", key}})
                   .json["status"] == 1;
    };
    struct Case {
        const char* name;
        bool cookie, key;
    };
    for (const Case c : {Case{"idle session and key", true, true}, Case{"key without a session", false, true},
                         Case{"idle session alone", true, false}}) {
        SCOPED_TRACE(c.name);
        const auto [key, cookie] = outsideLogin();
        ASSERT_TRUE(keyLogsIn(key));
        advance(config.sessionTtl + 1);
        Fields fields = {{"username", "demo_person"}};
        if (c.key) fields.push_back({"userpwd", key});
        const Raw out = guest("loginout", fields, c.cookie ? cookie : "");
        EXPECT_EQ(out.json["errormsg"], "已退出登录");
        EXPECT_FALSE(keyLogsIn(key));
    }
    // A key that is not the member's renews nothing.
    const auto [key, cookie] = outsideLogin();
    EXPECT_EQ(guest("loginout", {{"username", "demo_person"}, {"userpwd", "k1." + std::string(64, '0')}})
                  .json["errormsg"],
              "已退出登录");
    EXPECT_TRUE(keyLogsIn(key));
}

}  // namespace
