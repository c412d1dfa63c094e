// What one address's flood must not take from everyone else, and the names a stranger must not take:
// the password hashing shared fairly among client networks, wrong logins for names no one has that
// cost no hash, new members limited per address and hour, a login by e-mail address that finds the
// member who owns the address, and the stand-in providers' tries counted before they are hashed,
// unknown accounts answered as known ones are, and tokens that expire.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MemberFixture.h"

using servicetest::Fields;
using servicetest::MemberFixture;
using servicetest::Raw;

namespace {

// Waits, up to `seconds`, until `done` holds; whether it does.
bool awaitUntil(const std::function<bool()>& done, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Requests sent side by side, each on a thread of its own, and their answers as they come.
class Crowd {
  public:
    ~Crowd() { join(); }
    void send(std::function<std::string()> request) {
        threads_.emplace_back([this, request = std::move(request)] {
            std::string answer = request();
            std::lock_guard lock(mutex_);
            answers_.push_back(std::move(answer));
        });
    }
    size_t answered() {
        std::lock_guard lock(mutex_);
        return answers_.size();
    }
    // Waits for every answer: how many were `answer`.
    int count(const std::string& answer) {
        join();
        int n = 0;
        for (const std::string& a : answers_) n += a == answer;
        return n;
    }
    std::vector<std::string> answers() {
        join();
        return answers_;
    }

  private:
    void join() {
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::vector<std::string> answers_;
};

class AccountFloods : public MemberFixture {
  protected:
    Fields registration(const std::string& name, const std::string& email = "") {
        return {{"utype", "2"},          {"act", "email_reg"},
                {"username", name},      {"email", email.empty() ? name + "@example.com" : email},
                {"password", "secret1"}, {"password_two", "secret1"}};
    }
    std::string registerFrom(const std::string& source, const std::string& name,
                             const std::string& email = "") {
        return from(source, "reg", registration(name, email)).json["errormsg"];
    }
    Raw loginFrom(const std::string& source, const std::string& username, const std::string& password) {
        return from(source, "login",
                    {{"act", "username_login"}, {"username", username}, {"password", password}});
    }
    // An outside login with the provider's token (plain: the member bound to the account, if any).
    Raw outsideLogin(const std::string& mact, const std::string& act, const std::string& id,
                     const std::string& token, const Fields& more = {}) {
        Fields fields = {{"act", act}, {"nickname", "x"}, {"agency_id", id}, {"access_token", token}};
        fields.insert(fields.end(), more.begin(), more.end());
        return from("127.0.0.9", mact, fields);
    }
};

TEST_F(AccountFloods, OneAddressFloodWaitsBehindItselfAndNewcomersGetTheirTurn) {
    // One hash at a time and four requests waiting; the test holds the hashing until everyone has
    // come, so the queue is as full as a flood keeps it.
    config.hashConcurrency = 1;
    config.hashWaiting = 4;
    restartService();
    auto hold = service->passwords().hold(1);
    Crowd flood;
    for (int i = 0; i < 8; ++i)
        flood.send([this, i] { return registerFrom("127.0.0.2", "flood" + std::to_string(i)); });
    // Four wait; the others are turned away at once.
    ASSERT_TRUE(awaitUntil([&] { return service->passwords().waiting() == 4 && flood.answered() == 4; }));

    // Newcomers from two other networks: a registration and a first login, each needing a hash.
    Crowd newcomers;
    newcomers.send([this] { return registerFrom("127.0.1.3", "newcomer"); });
    newcomers.send([this] { return loginFrom("127.0.2.4", "person05", "demo123").json["errormsg"]; });
    // Each takes a place of the flood's, which is turned away instead.
    const bool queued = awaitUntil([&] {
        return newcomers.answered() == 2 || (flood.answered() == 6 && service->passwords().waiting() == 4);
    });
    hold.reset();
    EXPECT_TRUE(queued);
    const std::vector<std::string> answers = newcomers.answers();
    EXPECT_EQ(newcomers.count("注册成功"), 1) << ::testing::PrintToString(answers);
    EXPECT_EQ(newcomers.count(""), 1) << ::testing::PrintToString(answers);  // logged in
    EXPECT_EQ(flood.count("注册成功"), 2) << ::testing::PrintToString(flood.answers());
    EXPECT_EQ(flood.count("服务器繁忙，请稍后再试"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE username LIKE 'flood%'"), 2);
}

TEST_F(AccountFloods, WrongLoginsForNamesNoOneHasTakeNoHashingPlace) {
    // The hashing is held, so whatever waits for a hash shows. Eight streams of wrong logins for made-up
    // names, each moving to an address of another network every two tries, are all answered meanwhile,
    // and none is hashed.
    Crowd flood, members;
    auto hold = service->passwords().hold(config.hashConcurrency);
    const int64_t hashed = service->passwords().slowWork();
    for (int stream = 0; stream < 8; ++stream) {
        flood.send([this, stream] {
            std::string answers;
            for (int i = 0; i < 6; ++i) {
                const std::string source =
                    "127." + std::to_string(10 + stream) + "." + std::to_string(i / 2) + ".9";
                const std::string name = "nobody" + std::to_string(stream) + "x" + std::to_string(i);
                answers += loginFrom(source, name, "wrong-1").json["errormsg"].get<std::string>() + ";";
            }
            return answers;
        });
    }
    std::string sixWrong;
    for (int i = 0; i < 6; ++i) sixWrong += "用户名或密码错误;";
    ASSERT_TRUE(awaitUntil([&] { return flood.answered() == 8; }))
        << service->passwords().waiting() << " waiting";
    EXPECT_EQ(flood.count(sixWrong), 8) << ::testing::PrintToString(flood.answers());
    EXPECT_EQ(service->passwords().slowWork(), hashed);
    EXPECT_EQ(service->passwords().waiting(), 0);

    // Members' first logins, each needing a hash, wait for their turn alone and get in once it comes.
    for (int i = 1; i <= 3; ++i)
        members.send([this, i] {
            return loginFrom("127.1." + std::to_string(i) + ".1", "person0" + std::to_string(i), "demo123")
                .json["errormsg"];
        });
    ASSERT_TRUE(awaitUntil([&] { return service->passwords().waiting() == 3; }));
    hold.reset();
    EXPECT_EQ(members.count(""), 3) << ::testing::PrintToString(members.answers());
    EXPECT_EQ(service->passwords().slowWork() - hashed, 3);
}

TEST_F(AccountFloods, HashingTurnsGoRoundClientNetworks) {
    // One hash at a time, held; a network's requests hold at most two of the six places.
    config.hashConcurrency = 1;
    config.hashWaiting = 6;
    config.hashWaitingPerNetwork = 2;
    restartService();
    Crowd flood, members;
    auto hold = service->passwords().hold(1);
    // Five addresses of one /24 register at once: one network, which waits behind itself.
    for (int i = 1; i <= 5; ++i)
        flood.send(
            [this, i] { return registerFrom("127.0.7." + std::to_string(i), "net" + std::to_string(i)); });
    ASSERT_TRUE(awaitUntil([&] { return service->passwords().waiting() == 2 && flood.answered() == 3; }));
    // A try for a name no one has from that network is refused as busy as a member's is; elsewhere it
    // is answered as a wrong password.
    EXPECT_EQ(loginFrom("127.0.7.20", "demo_person", "wrong-1").json["errormsg"], "服务器繁忙，请稍后再试");
    EXPECT_EQ(loginFrom("127.0.7.21", "nobody_here", "wrong-1").json["errormsg"], "服务器繁忙，请稍后再试");
    EXPECT_EQ(loginFrom("127.0.8.21", "nobody_here", "wrong-1").json["errormsg"], "用户名或密码错误");
    // Members of two other networks wait for their turns beside it.
    members.send([this] { return loginFrom("127.0.8.1", "person06", "demo123").json["errormsg"]; });
    members.send([this] { return loginFrom("127.0.9.1", "person07", "demo123").json["errormsg"]; });
    ASSERT_TRUE(awaitUntil([&] { return service->passwords().waiting() == 4; }));
    hold.reset();
    EXPECT_EQ(members.count(""), 2) << ::testing::PrintToString(members.answers());
    EXPECT_EQ(flood.count("注册成功"), 2) << ::testing::PrintToString(flood.answers());
    EXPECT_EQ(flood.count("服务器繁忙，请稍后再试"), 3);
}

TEST_F(AccountFloods, AMembersLoginWaitsItsTurnAmongManyNetworksRatherThanBeingRefused) {
    // The hashing is held while wrong passwords of members come from eight networks, one each, and
    // first logins of six members from six more: every one of them waits for its turn, on the request
    // slots the service runs with, of which they leave more than half to everyone else.
    config.threads = 32;
    restartService();
    Crowd wrong, members;
    auto hold = service->passwords().hold(config.hashConcurrency);
    for (int i = 0; i < 8; ++i) {
        wrong.send([this, i] {
            return loginFrom("127.2." + std::to_string(i) + ".1", "person1" + std::to_string(i), "wrong-1")
                .json["errormsg"];
        });
    }
    ASSERT_TRUE(awaitUntil([&] { return service->passwords().waiting() == 8; }));
    for (int i = 1; i <= 6; ++i) {
        members.send([this, i] {
            return loginFrom("127.3." + std::to_string(i) + ".1", "person0" + std::to_string(i), "demo123")
                .json["errormsg"];
        });
    }
    ASSERT_TRUE(awaitUntil([&] { return service->passwords().waiting() == 14; }))
        << service->passwords().waiting() << " waiting, " << members.answered() << " answered";
    hold.reset();
    EXPECT_EQ(members.count(""), 6) << ::testing::PrintToString(members.answers());
    EXPECT_EQ(wrong.count("用户名或密码错误"), 8) << ::testing::PrintToString(wrong.answers());
}

TEST_F(AccountFloods, ALoginThatWaitsPastItsTimeIsRefusedAsBusy) {
    config.hashWaitSeconds = 1;
    restartService();
    auto hold = service->passwords().hold(config.hashConcurrency);
    const auto asked = std::chrono::steady_clock::now();
    // The hashing stays held: the second it may wait passes for real.
    EXPECT_EQ(loginFrom("127.0.0.2", "person05", "demo123").json["errormsg"], "服务器繁忙，请稍后再试");
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_EQ(service->passwords().waiting(), 0);
    // Its place is free again: the member gets in once the hashing goes on.
    hold.reset();
    EXPECT_EQ(loginFrom("127.0.0.2", "person05", "demo123").json["errormsg"], "");
}

TEST_F(AccountFloods, OneAddressMakesABoundedNumberOfMembersAnHour) {
    const int allowed = config.membersPerClientHour;
    for (int i = 0; i < allowed; ++i)
        EXPECT_EQ(registerFrom("127.0.0.2", "many" + std::to_string(i)), "注册成功") << i;
    // Beyond them, refused before any password is hashed; by e-mail and through an outside account.
    const OutsideAccount outside = newOutsideAccount("qq");
    const int64_t hashed = service->passwords().slowWork();
    EXPECT_EQ(registerFrom("127.0.0.2", "one_more"), "注册次数过多，请一小时后再试");
    const Raw outsideNew = from("127.0.0.2", "qq_login",
                                {{"nickname", "x"},
                                 {"agency_id", outside.id},
                                 {"access_token", outside.token},
                                 {"act", "new"},
                                 {"password", "secret1"},
                                 {"utype", "2"},
                                 {"mobile", "13912345678"},
                                 {"email", "outside@example.com"}});
    EXPECT_EQ(outsideNew.json["errormsg"], "注册次数过多，请一小时后再试") << outsideNew.body;
    EXPECT_EQ(service->passwords().slowWork(), hashed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE username IN ('one_more', '13912345678')"), 0);
    // Other addresses register meanwhile, and the address itself an hour later.
    EXPECT_EQ(registerFrom("127.0.0.3", "elsewhere"), "注册成功");
    advance(3600);
    EXPECT_EQ(registerFrom("127.0.0.2", "one_more"), "注册成功");
}

TEST_F(AccountFloods, AnEmailAddressLogsInItsOwnerWhateverOthersAreCalled) {
    // No user name has the form of an e-mail address: the stranger cannot take demo_person's.
    int stranger = 0;
    for (const std::string name : {"zhangwei@example.com", "ZhangWei@Example.COM", "someone@else.org"})
        EXPECT_EQ(registerFrom("127.0.0.2", name, "s" + std::to_string(++stranger) + "@stranger.example"),
                  "用户名不能是邮箱地址")
            << name;
    EXPECT_EQ(count("SELECT COUNT(*) FROM member WHERE username LIKE '%@%'"), 0);

    // A store of an older service may hold such a name; the address still finds its owner.
    {
        const std::string hash = service->passwords().hash("stranger1");
        std::lock_guard lock(service->store().mutex());
        SQLite::Statement squat(service->store().db(),
                                "INSERT INTO member (username, password, utype, regtime) VALUES "
                                "('zhangwei@example.com', ?, 2, 0)");
        squat.bind(1, hash);
        squat.exec();
    }
    const Raw owner = loginFrom("127.0.0.3", "zhangwei@example.com", "demo123");
    ASSERT_EQ(owner.json["status"], 1) << owner.body;
    EXPECT_EQ(owner.json["data"]["username"], "demo_person");
    EXPECT_EQ(loginFrom("127.0.0.4", "zhangwei@example.com", "stranger1").json["errormsg"],
              "用户名或密码错误");
    // Binding an outside account by e-mail address binds the owner too.
    const Raw bound = outsideLogin("taobao_login", "old", "2200000001", outsideToken("taobao", "2200000001"),
                                   {{"username", "zhangwei@example.com"}, {"password", "demo123"}});
    ASSERT_EQ(bound.json["status"], 1) << bound.body;
    EXPECT_EQ(bound.json["data"]["username"], "demo_person");
    // A member's own user name and mobile number log in as before.
    EXPECT_EQ(loginFrom("127.0.0.3", "demo_person", "demo123").json["status"], 1);
}

TEST_F(AccountFloods, ProviderTriesAreCountedBeforeTheyAreHashed) {
    // Twelve wrong passwords of one account at once, from one address, while the hashing is held:
    // five are counted and wait for their hash, the others are refused unhashed. (The address may hold
    // more waiting places than it counts tries here.)
    config.hashWaitingPerNetwork = 8;
    restartService();
    auto hold = service->passwords().hold(config.hashConcurrency);
    const int64_t before = service->passwords().slowWork();
    Crowd guesses;
    for (int i = 0; i < 12; ++i)
        guesses.send([this, i] {
            const Raw answer =
                providerFrom("127.0.0.2", "qq", "authorize",
                             {{"account", "QQDEMO0001"}, {"password", "guess" + std::to_string(i)}});
            return std::to_string(answer.http);
        });
    const bool counted =
        awaitUntil([&] { return guesses.answered() == 7 && service->passwords().waiting() == 5; });
    hold.reset();
    EXPECT_TRUE(counted);
    EXPECT_EQ(guesses.count("401"), 5) << ::testing::PrintToString(guesses.answers());
    EXPECT_EQ(guesses.count("429"), 7);
    EXPECT_EQ(service->passwords().slowWork() - before, 5);
    // The stranger's address waits, even with the right password; the owner on theirs signs in.
    const Fields right = {{"account", "QQDEMO0001"}, {"password", "demo123"}};
    EXPECT_EQ(providerFrom("127.0.0.2", "qq", "authorize", right).http, 429);
    EXPECT_EQ(providerFrom("127.0.0.3", "qq", "authorize", right).http, 200);
}

TEST_F(AccountFloods, AnUnknownProviderAccountIsAnsweredAsAKnownOneIs) {
    struct Try {
        const char* provider;
        const char* account;
        const char* source;
    };
    for (const Try t : {Try{"qq", "QQDEMO0001", "127.0.0.2"}, Try{"qq", "QQNOSUCH01", "127.0.0.3"},
                        Try{"weibo", "5000000001", "127.0.0.4"}}) {
        SCOPED_TRACE(t.account);
        const bool known = std::string(t.account) == "QQDEMO0001";
        for (int i = 0; i < 5; ++i) {
            const int64_t before = service->passwords().slowWork();
            const Raw wrong =
                providerFrom(t.source, t.provider, "authorize",
                             {{"account", t.account}, {"password", "guess" + std::to_string(i)}});
            EXPECT_EQ(wrong.http, 401);
            EXPECT_EQ(wrong.json["error"], "账号或密码错误");
            // A known account's password is checked; an unknown one's costs no hash (its answer waits).
            EXPECT_EQ(service->passwords().slowWork() - before, known ? 1 : 0);
        }
        const Raw held =
            providerFrom(t.source, t.provider, "authorize", {{"account", t.account}, {"password", "x1"}});
        EXPECT_EQ(held.http, 429);
        EXPECT_EQ(held.json["error"], "登录失败次数过多，请1秒后再试");
    }
}

TEST_F(AccountFloods, ProviderTokensLogInUntilTheyExpire) {
    const int64_t lifetime = config.providerTokenSeconds;
    const std::string first = outsideToken("weibo", "2709531023");
    advance(100);
    const std::string second = outsideToken("weibo", "2709531023");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    auto logsIn = [&](const std::string& token) {
        return outsideLogin("sina_login", "sina", "2709531023", token).json["status"] == 1;
    };
    auto looksUp = [&](const std::string& token) {
        httplib::Client client("127.0.0.1", service->port());
        const auto reply = client.Get("/2/users/show.json?access_token=" + token + "&uid=2709531023");
        return reply && reply->status == 200;
    };
    // A token issued earlier still counts up to its end, a newer one and a restart notwithstanding.
    advance(lifetime - 101);
    EXPECT_TRUE(logsIn(first));
    EXPECT_TRUE(looksUp(first));
    restartService();
    EXPECT_TRUE(logsIn(first));
    advance(1);
    const Raw expired = outsideLogin("sina_login", "sina", "2709531023", first);
    EXPECT_EQ(expired.json["errormsg"], "第三方授权无效，请重新授权") << expired.body;
    EXPECT_FALSE(looksUp(first));
    EXPECT_TRUE(logsIn(second));
    advance(100);
    EXPECT_FALSE(logsIn(second));
    // A new authorisation gives a token that counts again.
    EXPECT_TRUE(logsIn(outsideToken("weibo", "2709531023")));
}

TEST_F(AccountFloods, ALoginNameLongerThanAnyMembersIsRememberedNowhere) {
    // What the limits keep has a bound in entries, each of one size whatever its name.
    config.limitRecords = 40;
    restartService();
    const size_t kept = service->credentials().records();
    const int64_t hashed = service->passwords().slowWork();
    // Names of 200 KB: longer than any member's (an e-mail address of 100 characters at most), refused
    // as a wrong login is, before anything is counted or hashed: by name and password, and in place of a
    // session.
    for (int i = 0; i < 30; ++i) {
        const std::string name = std::string(200 * 1024, static_cast<char>('a' + i % 26)) + std::to_string(i);
        const std::string source = "127.0.1." + std::to_string(1 + i);
        EXPECT_EQ(loginFrom(source, name, "secret1").json["errormsg"], "用户名或密码错误");
        EXPECT_EQ(
            from(source, "personal_index", {{"username", name}, {"userpwd", "secret1"}}).json["errormsg"],
            "用户名或密码错误，请重新登录");
    }
    EXPECT_EQ(service->credentials().records(), kept);
    EXPECT_EQ(service->passwords().slowWork(), hashed);
    // Names up to the longest are counted as before, and however many there are, the entries kept stay
    // within their bound: the newest failures among them, which still hold their address up.
    const std::string longest = std::string(88, 'n') + "@example.com";
    ASSERT_EQ(longest.size(), service::kLongestLoginName);
    for (int i = 0; i < 60; ++i) {
        const std::string source = "127.0.2." + std::to_string(1 + i);
        EXPECT_EQ(loginFrom(source, std::to_string(i) + longest.substr(3), "secret1").json["errormsg"],
                  "用户名或密码错误");
        EXPECT_LE(service->credentials().records(), 2u * 40u);
    }
    for (int i = 0; i < config.clientFailures; ++i)
        EXPECT_EQ(loginFrom("127.0.3.1", "stranger" + std::to_string(i), "secret1").json["errormsg"],
                  "用户名或密码错误");
    EXPECT_EQ(loginFrom("127.0.3.1", "demo_person", "demo123").json["errormsg"],
              "登录失败次数过多，请1秒后再试");
    EXPECT_LE(service->credentials().records(), 2u * 40u);
    EXPECT_EQ(loginFrom("127.0.3.2", "demo_person", "demo123").json["status"], 1);
}

TEST_F(AccountFloods, CodesAreCountedByTheIpv6NetworkThatAsksForThem) {
    // One host of an IPv6 network has every address of its /64 to send from.
    auto sendFrom = [&](const std::string& address, int n) {
        service::Fields fields;
        for (const auto& [name, value] : Fields{{"mact", "reg"},
                                                {"phonekey", "520831"},
                                                {"act", "send_code"},
                                                {"utype", "2"},
                                                {"mobile", "1350009" + std::to_string(1000 + n)}})
            fields.add(name, value);
        const auto answer = service->answer(std::move(fields), {}, {"", "", address});
        return base::parseJson(answer.body).value_or(base::Json())["errormsg"].get<std::string>();
    };
    int sent = 0;
    for (int i = 0; i < config.smsPerClientHour + 9; ++i)
        sent += sendFrom("2001:db8:5:6::" + std::to_string(i + 1), i) == "验证码已发送";
    EXPECT_EQ(sent, config.smsPerClientHour);
    EXPECT_EQ(sendFrom("2001:db8:5:6:ffff:1:2:3", 50), "验证码发送次数过多，请一小时后再试");
    // Another network asks on.
    EXPECT_EQ(sendFrom("2001:db8:5:7::1", 51), "验证码已发送");
}

TEST(HashingNetwork, AnIpv4AddressTakesTurnsAsItsSlash24AndAnIpv6OneAsItsSlash64) {
    const std::pair<std::string, std::string> cases[] = {
        {"127.0.0.2", "127.0.0.0/24"},
        {"203.0.113.255", "203.0.113.0/24"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"::ffff:10.1.2.3", "10.1.2.0/24"},
        {"", ""},
    };
    for (const auto& [address, network] : cases)
        EXPECT_EQ(service::hashingNetwork(address), network) << address;
}

TEST(ClientNetwork, AnIpv6HostCountsAsItsNetwork) {
    const std::pair<std::string, std::string> cases[] = {
        {"127.0.0.2", "127.0.0.2"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::9", "2001:db8:1:2::/64"},
        {"::ffff:10.1.2.3", "10.1.2.3"},
        {"", ""},
    };
    for (const auto& [address, client] : cases) EXPECT_EQ(service::clientNetwork(address), client) << address;
}

}  // namespace
