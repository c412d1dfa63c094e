#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/HandBack.h"
#include "kits/LoginProvider.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "kits/WeiboSDK.h"
#include "service/Service.h"
#include "support/AppHarness.h"
#include "support/StandIn.h"
#include "ui/Application.h"
#include "ui/TextField.h"

namespace {

using kits::QQOutcome;
using kits::TaeSDK;
using kits::TencentOAuth;
using kits::WeiboOutcome;
using kits::WeiboSDK;

// The same digits appear in the wb URLs of the refusal test, where the key must match for the
// URL's other flaw to be what decides. Change them together.
constexpr const char* kWeiboKey = "3912870564";
// Also part of the tencent URLs in the refusal test, after the scheme's prefix; the two have to
// stay in step.
constexpr const char* kQQAppId = "1104556123";

// What the kits' delegates and callbacks were told, in order, as text.
using Log = std::vector<std::string>;

// The application's side: the open-URL chain (Weibo with itself as delegate, then QQ, then Taobao)
// and the Weibo delegate.
struct ChainDelegate : ui::ApplicationDelegate, kits::WeiboSDKDelegate {
    // Points to the fixture's log and has to be set before a response arrives, since the callback
    // writes through it without a check.
    Log* log = nullptr;
    std::vector<std::string> asked;  // which kits each hand-back was offered to
    // A name is noted before its kit is asked, so the last entry is the kit that took the URL, or
    // all three are listed when none did. The order decides who sees a URL first, and the tests
    // compare it exactly.
    bool openURL(ui::Application&, const std::string& url, const std::string&) override {
        asked.push_back("weibo");
        if (WeiboSDK::handleOpenURL(url, this)) return true;
        asked.push_back("qq");
        if (TencentOAuth::HandleOpenURL(url)) return true;
        asked.push_back("taobao");
        return TaeSDK::sharedInstance().handleOpenURL(url);
    }
    void didReceiveWeiboResponse(const kits::WeiboResponse& response) override {
        // Weibo uses one callback for all its responses, so the dynamic type tells an
        // authorization from the rest. A missing user id is written as "none" to set it apart from
        // an empty one.
        if (const auto* auth = dynamic_cast<const kits::WeiboAuthorizeResponse*>(&response)) {
            log->push_back("weibo authorize " + std::to_string(auth->statusCode) +
                           " token=" + auth->accessToken + " uid=" + auth->userID.value_or("none"));
        } else {
            log->push_back("weibo other " + std::to_string(response.statusCode));
        }
    }
};

// The login screen's side of QQ: asks for the user's information once logged in with a token.
struct QQScreen : kits::TencentSessionDelegate {
    Log* log = nullptr;
    // The screen owns its login object, and the callbacks read token and id through this pointer.
    // Replacing it therefore also drops a login that is still under way.
    std::unique_ptr<TencentOAuth> oauth;
    void tencentDidLogin() override {
        log->push_back("qq login token=" + oauth->accessToken() + " openid=" + oauth->openId());
        // A login may succeed without a token; the request for user information then returns
        // false, and this line takes the place of the "qq info" answer.
        if (!oauth->getUserInfo()) log->push_back("qq no user info");
    }
    void tencentDidNotLogin(bool cancelled) override {
        log->push_back(cancelled ? "qq cancelled" : "qq failed");
    }
    void tencentDidNotNetWork() override { log->push_back("qq no network"); }
    void getUserInfoResponse(const kits::TencentAPIResponse& response) override {
        // The nickname may be missing from the answer, in which case the pointer is null and the
        // log says so.
        const auto* nick = base::member(response.jsonResponse, "nickname");
        log->push_back("qq info " + (nick ? nick->get<std::string>() : std::string("without nickname")));
    }
};

// Clears what the kits keep between tests: registered keys, scripted outcomes, sessions and the
// provider address. A kit that gains static state of its own needs a line here.
void resetKits() {
    WeiboSDK::reset();
    TencentOAuth::reset();
    TaeSDK::reset();
    kits::provider::setAddress("");
}

class LoginKitsTest : public ::testing::Test {
  public:
    // The delegates get their log before the launch, and the kits are cleared before anything is
    // registered; a reset after registerApp would drop the key and make Weibo requests fail.
    LoginKitsTest() {
        resetKits();
        chain->log = &log;
        qq->log = &log;
        ui::Application::shared().launch(chain);
        WeiboSDK::enableDebugMode(true);
        WeiboSDK::registerApp(kWeiboKey);
        TaeSDK::sharedInstance().setAppVersion("1.5.2");
    }
    // The body runs before the members are destroyed, so the kits are cleared while the
    // application, the log and the delegates still exist.
    ~LoginKitsTest() override { resetKits(); }

    void startWeibo() {
        kits::WeiboAuthorizeRequest request;
        request.redirectURI = "https://weibo.example/oauth2/default";
        request.scope = "all";
        // A failed ASSERT leaves this helper but not the calling test, which goes on and fails
        // again at its log comparison.
        ASSERT_TRUE(WeiboSDK::sendRequest(request));
    }
    void startQQ() {
        // Makes a new login object per call, which destroys the previous one together with any
        // login it was still waiting for.
        qq->oauth = std::make_unique<TencentOAuth>(kQQAppId, qq);
        qq->oauth->setRedirectURI("http://www.qq.com");
        ASSERT_TRUE(qq->oauth->authorize({"get_info", "get_user_info", "get_simple_userinfo"}, false));
    }
    void startTaobao() {
        auto& login = TaeSDK::sharedInstance().loginService();
        // Begins logged out, so that a session left by an earlier login plays no part in this one.
        login.logout();
        login.showLogin(
            nullptr,
            [this](kits::TaeSession& session) {
                log.push_back("taobao ok " + session.getUser()->userId + " " + session.getUser()->nick +
                              " token=" + session.getUser()->accessToken);
            },
            [this](const std::string&) { log.push_back("taobao failed"); });
    }

    // Declared first, so it is built before the log and the delegates and torn down after them.
    testsupport::AppHarness app;
    Log log;
    std::shared_ptr<ChainDelegate> chain = std::make_shared<ChainDelegate>();
    std::shared_ptr<QQScreen> qq = std::make_shared<QQScreen>();
};

TEST_F(LoginKitsTest, ScriptedOutcomesComeBackThroughTheOpenURLHandBack) {
    struct Row {
        const char* name;
        // Takes the fixture as a parameter because the table is built before any row runs; the
        // loop passes in the current test object.
        std::function<void(LoginKitsTest&)> start;
        Log expected;
        std::vector<std::string> asked;  // the kits the hand-back was offered to
    };
    // Returns a closure with its own copy of the outcome. Scripting happens when the row is
    // started, not while the table is built, so a row finds its own outcome and not a queue of all
    // of them.
    const auto weibo = [](const WeiboOutcome& o) {
        return [o](LoginKitsTest& t) {
            WeiboSDK::scriptOutcome(o);
            t.startWeibo();
        };
    };
    const auto qqLogin = [](const QQOutcome& o) {
        return [o](LoginKitsTest& t) {
            TencentOAuth::scriptLogin(o);
            t.startQQ();
        };
    };
    const auto taobao = [](const kits::TaobaoOutcome& o) {
        return [o](LoginKitsTest& t) {
            TaeSDK::scriptLogin(o);
            t.startTaobao();
        };
    };
    using WK = WeiboOutcome::Kind;
    using QK = QQOutcome::Kind;
    // The expected offers are prefixes of the delegate's order, since the chain ends at the kit
    // that takes the URL: a QQ answer passes Weibo first, a Taobao answer passes both.
    const std::vector<std::string> weiboOnly{"weibo"}, toQQ{"weibo", "qq"}, toTaobao{"weibo", "qq", "taobao"};
    // The QQ row without network expects no offers at all, because that outcome reaches the
    // delegate without a URL. The Taobao nickname contains spaces, & and =, which separate fields
    // in a query, so it arrives whole only if it is escaped on the way out and decoded on return.
    const Row rows[] = {
        {"weibo authorised",
         weibo({WK::Authorized, "2.00abc", "1234567"}),
         {"weibo authorize 0 token=2.00abc uid=1234567"},
         weiboOnly},
        {"weibo without user id",
         weibo({WK::AuthorizedWithoutUserId, "2.00abc", ""}),
         {"weibo authorize 0 token=2.00abc uid=none"},
         weiboOnly},
        {"weibo cancelled",
         weibo({WK::Cancelled, "", ""}),
         {"weibo authorize -1 token= uid=none"},
         weiboOnly},
        {"weibo other response", weibo({WK::OtherResponse, "", ""}), {"weibo other 0"}, weiboOnly},
        {"qq with nickname",
         qqLogin({QK::LoggedIn, "tok1", "OPENID1", "小李"}),
         {"qq login token=tok1 openid=OPENID1", "qq info 小李"},
         toQQ},
        {"qq without nickname",
         qqLogin({QK::LoggedIn, "tok2", "OPENID2", std::nullopt}),
         {"qq login token=tok2 openid=OPENID2", "qq info without nickname"},
         toQQ},
        {"qq without token",
         qqLogin({QK::LoggedInWithoutToken, "", "OPENID3", "x"}),
         {"qq login token= openid=OPENID3", "qq no user info"},
         toQQ},
        {"qq cancelled", qqLogin({QK::Cancelled, "", "", {}}), {"qq cancelled"}, toQQ},
        {"qq failed", qqLogin({QK::Failed, "", "", {}}), {"qq failed"}, toQQ},
        {"qq no network", qqLogin({QK::NoNetwork, "", "", {}}), {"qq no network"}, {}},
        {"taobao success",
         taobao({true, "88001", "淘 & 宝=好", "tb1"}),
         {"taobao ok 88001 淘 & 宝=好 token=tb1"},
         toTaobao},
        {"taobao failure", taobao({false, "", "", ""}), {"taobao failed"}, toTaobao},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so both records are emptied first; otherwise a row would
        // also be compared with the lines of the rows before it.
        log.clear();
        chain->asked.clear();
        row.start(*this);
        EXPECT_TRUE(log.empty());  // nothing comes back during the call
        app.settle();
        EXPECT_EQ(log, row.expected);
        EXPECT_EQ(chain->asked, row.asked);
        EXPECT_EQ(app.findText("授权"), nullptr);  // a scripted outcome shows no sheet
    }
    // Four of the rows are Weibo logins, and the cancelled one counts too: a request is recorded
    // when it is sent, whatever comes of it.
    EXPECT_EQ(WeiboSDK::sentRequests().size(), 4u);
    EXPECT_EQ(WeiboSDK::sentRequests().back().scope, "all");
    // Read from the object of the last QQ row, the one without network, so the permissions are
    // kept even when the login does not succeed.
    EXPECT_EQ(qq->oauth->permissions(),
              (std::vector<std::string>{"get_info", "get_user_info", "get_simple_userinfo"}));
    EXPECT_FALSE(qq->oauth->authorizesInSafari());
    // The Taobao session follows the last login: failed, so logged out.
    EXPECT_FALSE(kits::TaeSession::sharedInstance().isLogin());
}

TEST_F(LoginKitsTest, AnURLNoKitTakesIsRefusedByEveryHandler) {
    // A QQ object and a Taobao login waiting, so that only the URL's own shape decides.
    TencentOAuth::scriptLogin({QQOutcome::Kind::NoNetwork, "", "", {}});
    startQQ();
    // The login ends here with its one log line, which the check at the end of the test uses as
    // its baseline. The object itself stays alive in the screen, so the QQ handler still has a
    // live object to consider.
    app.settle();
    // The list varies one part at a time: foreign schemes, a wrong key or app id, a right scheme
    // with a wrong host, and a well-formed Taobao answer that nobody asked for.
    const char* urls[] = {
        "",
        "http://www.example.com/",
        "tel://10086",
        "wb0000000000://response?type=authorize&status=0&uid=1",  // another application's key
        "wb3912870564://other?type=authorize",                    // not a response
        "tencent999://qzapp?status=ok&access_token=t&openid=o",   // no such QQ app id waiting
        "tencent1104556123://elsewhere?status=ok",
        "tbopen1://login?status=ok&user_id=1",
        "tbopen23015712://login?status=ok&user_id=1",  // no Taobao login waiting
        "not a url at all",
    };
    for (const char* url : urls) {
        EXPECT_FALSE(WeiboSDK::handleOpenURL(url, chain.get())) << url;
        EXPECT_FALSE(TencentOAuth::HandleOpenURL(url)) << url;
        EXPECT_FALSE(TaeSDK::sharedInstance().handleOpenURL(url)) << url;
        // Goes through the application and so through the delegate's whole chain, while the three
        // calls above ask the kits one by one.
        EXPECT_FALSE(ui::Application::shared().handleOpenURL(url, "other")) << url;
    }
    // Nothing was added by the refused URLs, so a handler that returns false has not called its
    // delegate either.
    EXPECT_EQ(log, (Log{"qq no network"}));
}

// The value of `name=` in a log line ("" when absent).
std::string valueIn(const std::string& line, const std::string& name) {
    // Finds the first occurrence as plain text, so the name must not be the tail of an earlier
    // field's name.
    const size_t at = line.find(name + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 1;
    // Takes the text up to the next space, or to the end of the line when there is none, since
    // substr cuts an oversized count. In "qq login token=tok1 openid=OPENID1" the token starts at
    // 15 and the space is at 19, which gives the four characters "tok1". A value with a space in
    // it would be cut short.
    return line.substr(from, line.find(' ', from) - from);
}

TEST_F(LoginKitsTest, TheSheetGetsATokenOnlyOnceTheAccountProvedItselfToItsProvider) {
    // The stand-in service's login providers answer beside its script.
    testsupport::StandIn standIn(
        app.dataFolder() / "stand-in",
        {.store = testsupport::StandInOptions::Store::Empty, .clock = std::nullopt, .pointClient = false});
    kits::provider::setAddress(standIn.baseUrl());
    // Whether the service takes a token as the provider's for that account.
    const auto accepted = [&](const char* mact, const char* act, const std::string& id,
                              const std::string& token) {
        // Talks to the service directly instead of through the application, so it tests the token
        // itself and not what the sheet made of it.
        httplib::Client client("127.0.0.1", standIn->port());
        const auto reply = client.Post("/sphone/index.php",
                                       std::string("mact=") + mact + "&&phonekey=520831&&act=" + act +
                                           "&&agency_id=" + id + "&&access_token=" + token,
                                       "application/x-www-form-urlencoded");
        // A missing reply counts as not accepted, the same as a reply without the success status.
        return reply && reply->body.find("\"status\":1") != std::string::npos;
    };
    const auto passwordField = [&]() -> ui::TextField* {
        auto* field = app.find<ui::TextField>();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers therefore still have to handle null.
        EXPECT_NE(field, nullptr);
        return field;
    };
    const auto typePassword = [&](const std::string& password) {
        ui::TextField* field = passwordField();
        if (!field) return;
        // The sheet fills in a password by itself, so the field is emptied before typing. The tap
        // gives it the focus that the typed keys go to.
        field->setText("");
        ASSERT_TRUE(app.tap(field));
        app.type(password);
        app.pressReturn();
    };

    // A new QQ account: the first row, its password filled in; QQ makes it and hands over its token.
    startQQ();
    app.settle();
    ASSERT_NE(app.findText("QQ授权登录"), nullptr);
    ASSERT_NE(app.findText(std::string("● ") + TencentOAuth::kDemoNickname + "（新账号）"), nullptr);
    ASSERT_NE(app.findText(std::string("○ ") + TencentOAuth::kBoundNickname + "（QQDEMO0001）"), nullptr);
    ASSERT_EQ(passwordField()->text(), "demo123");
    app.writePng("authorization_sheet");
    ASSERT_TRUE(app.tap("授权"));
    // The sheet is gone right after the tap, and the log is already complete: with a sheet, no
    // settling is needed between the tap and the callbacks.
    EXPECT_EQ(app.findText("QQ授权登录"), nullptr);
    // ASSERT, as the lines below index into the log and would read past its end if the login had
    // not come back.
    ASSERT_EQ(log.size(), 2u);
    const std::string openId = valueIn(log[0], "openid");
    const std::string qqToken = valueIn(log[0], "token");
    EXPECT_EQ(openId.size(), 32u);
    EXPECT_EQ(log[1], std::string("qq info ") + TencentOAuth::kDemoNickname);
    // The token is accepted for the account it was issued to and refused for the demo account, so
    // it is tied to one id and does not merely prove that some login took place.
    EXPECT_TRUE(accepted("qq_login", "qq", openId, qqToken));
    EXPECT_FALSE(accepted("qq_login", "qq", "QQDEMO0001", qqToken));

    // The demo account with a wrong password: refused in the sheet, which stays for another try.
    log.clear();
    startQQ();
    app.settle();
    // Picks the second row, the account already known to the provider; until now the first row was
    // the selected one.
    ASSERT_TRUE(app.tap(app.findTextContaining("QQDEMO0001")));
    EXPECT_NE(app.findText("演示账号的密码已填好"), nullptr);
    typePassword("demo12");
    ASSERT_TRUE(app.tap("授权"));
    EXPECT_NE(app.findText("QQ授权登录"), nullptr);
    EXPECT_NE(app.findText("账号或密码错误"), nullptr);
    app.writePng("authorization_sheet_refused");
    // A refusal stays between the sheet and the provider: the delegate hears nothing until the
    // login succeeds or is cancelled.
    EXPECT_TRUE(log.empty());
    typePassword("demo123");
    ASSERT_TRUE(app.tap("授权"));
    EXPECT_EQ(app.findText("QQ授权登录"), nullptr);
    ASSERT_EQ(log.size(), 2u);
    // The existing account keeps its fixed id, where the new account above was given a 32
    // character one.
    EXPECT_EQ(valueIn(log[0], "openid"), "QQDEMO0001");
    EXPECT_EQ(log[1], std::string("qq info ") + TencentOAuth::kBoundNickname);
    EXPECT_TRUE(accepted("qq_login", "qq", "QQDEMO0001", valueIn(log[0], "token")));

    log.clear();
    startWeibo();
    app.settle();
    ASSERT_NE(app.findText("微博授权登录"), nullptr);
    ASSERT_TRUE(app.tap("取消"));
    // Cancelling in the sheet gives the same line as the scripted cancellation in the table, so
    // both ways out look alike to the application.
    EXPECT_EQ(log, (Log{"weibo authorize -1 token= uid=none"}));

    log.clear();
    startWeibo();
    app.settle();
    ASSERT_TRUE(app.tap("授权"));
    ASSERT_EQ(log.size(), 1u);
    const std::string uid = valueIn(log[0], "uid");
    // The account is new and its id is not known beforehand, so its form is checked: ten
    // characters, all of them digits.
    EXPECT_EQ(uid.size(), 10u);
    EXPECT_EQ(uid.find_first_not_of("0123456789"), std::string::npos) << uid;
    EXPECT_TRUE(accepted("sina_login", "sina", uid, valueIn(log[0], "token")));

    log.clear();
    startTaobao();
    app.settle();
    ASSERT_NE(app.findText("淘宝授权登录"), nullptr);
    ASSERT_TRUE(app.tap(app.findTextContaining(TaeSDK::kDemoUserId)));
    app.writePng("authorization_sheet_taobao");
    ASSERT_TRUE(app.tap("授权"));
    ASSERT_EQ(log.size(), 1u);
    // Compares the beginning of the line up to "token=", since the token differs from login to
    // login; the next check shows that the service accepts it.
    EXPECT_EQ(log[0].rfind(
                  std::string("taobao ok ") + TaeSDK::kDemoUserId + " " + TaeSDK::kDemoNick + " token=", 0),
              0u)
        << log[0];
    EXPECT_TRUE(accepted("taobao_login", "taobao", TaeSDK::kDemoUserId, valueIn(log[0], "token")));
    EXPECT_TRUE(kits::TaeSession::sharedInstance().isLogin());
    TaeSDK::sharedInstance().loginService().logout();
    // The session is shared, so the logout through the login service must show in it at once.
    EXPECT_FALSE(kits::TaeSession::sharedInstance().isLogin());
}

TEST_F(LoginKitsTest, AProviderThatCannotBeReachedIsSaidSoInTheSheet) {
    // Nothing listens there.
    kits::provider::setAddress("http://127.0.0.1:1");
    // Starting the login still works without a provider, because it is contacted when the
    // authorization is confirmed. The failure then shows in the sheet.
    startQQ();
    app.settle();
    ASSERT_TRUE(app.tap("授权"));
    EXPECT_NE(app.findText("QQ授权登录"), nullptr);
    EXPECT_NE(app.findText("无法连接授权服务，请检查网络后重试"), nullptr);
    // An unreachable provider does not end the login by itself. The delegate is told once the user
    // cancels, and hears a cancellation and not a failure.
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(app.tap("取消"));
    EXPECT_EQ(app.findText("QQ授权登录"), nullptr);
    EXPECT_EQ(log, (Log{"qq cancelled"}));
}

TEST_F(LoginKitsTest, EachQQObjectHearsTheAnswerToItsOwnLoginAndAGoneOneNothing) {
    // Has its own log, so that an answer delivered to the wrong object would show up as a line in
    // the wrong place.
    auto other = std::make_shared<QQScreen>();
    Log otherLog;
    other->log = &otherLog;
    other->oauth = std::make_unique<TencentOAuth>(kQQAppId, other);
    // Scripted logins are used in the order given: the first goes to the other screen, which
    // starts first, and the second to the fixture's screen.
    TencentOAuth::scriptLogin({QQOutcome::Kind::LoggedIn, "t1", "O1", "one"});
    TencentOAuth::scriptLogin({QQOutcome::Kind::LoggedIn, "t2", "O2", "two"});
    ASSERT_TRUE(other->oauth->authorize({"get_user_info"}, false));
    startQQ();  // a second login before the first came back
    // Both answers come back in this one run under the same app id, so the id alone cannot tell
    // the kit which object a URL belongs to.
    app.settle();
    EXPECT_EQ(otherLog, (Log{"qq login token=t1 openid=O1", "qq info one"}));
    EXPECT_EQ(log, (Log{"qq login token=t2 openid=O2", "qq info two"}));

    // The screen replaces its object before the answer: the old one is gone and nobody is told.
    log.clear();
    chain->asked.clear();
    TencentOAuth::scriptLogin({QQOutcome::Kind::LoggedIn, "t3", "O3", "three"});
    startQQ();
    // Destroys the object that started the login and puts one in its place that is waiting for
    // nothing. The answer's URL still arrives, and the new object must not take it for its own.
    qq->oauth = std::make_unique<TencentOAuth>(kQQAppId, qq);
    app.settle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(chain->asked, (std::vector<std::string>{"weibo", "qq", "taobao"}));  // refused all along

    EXPECT_FALSE(TencentOAuth("", qq).authorize({"get_user_info"}, false));  // no app id
}

TEST_F(LoginKitsTest, KitSetUpIsRecorded) {
    EXPECT_TRUE(WeiboSDK::isDebugMode());
    EXPECT_EQ(WeiboSDK::appKey(), kWeiboKey);
    EXPECT_FALSE(WeiboSDK::registerApp(""));
    auto& tae = TaeSDK::sharedInstance();
    EXPECT_EQ(tae.appVersion(), "1.5.2");
    tae.closeCrashHandler();
    EXPECT_TRUE(tae.isCrashHandlerClosed());

    Log inits;
    tae.asyncInit([&] { inits.push_back("ok"); }, [&](const std::string&) { inits.push_back("failed"); });
    // Initialising reports later even when it succeeds; the callback waits for the application to
    // settle.
    EXPECT_TRUE(inits.empty());
    app.settle();
    // Scripted after the first initialisation has finished, so that it applies to the second.
    TaeSDK::scriptInitFailure();
    tae.asyncInit([&] { inits.push_back("ok"); }, [&](const std::string&) { inits.push_back("failed"); });
    app.settle();
    EXPECT_EQ(inits, (Log{"ok", "failed"}));
    // A later failure overrides the earlier success: the state follows the last attempt.
    EXPECT_FALSE(tae.isInitialised());

    // Without a registered key the Weibo kit sends nothing and takes no URL.
    WeiboSDK::reset();
    EXPECT_FALSE(WeiboSDK::sendRequest({}));
    EXPECT_FALSE(WeiboSDK::handleOpenURL("wb://response?type=authorize", chain.get()));
}

TEST(HandBackTest, QueryTextSurvivesTheTripThroughAURL) {
    // Holds the characters with a meaning of their own in a URL (&, =, %, ?, #, + and /) along
    // with a space and non-ASCII text. One left unescaped would split the value or cut it off.
    const std::string tricky = "张三 & co=1%?#+/";
    const std::string url = kits::handback::build("wb1", "response", {{"nick", tricky}, {"empty", ""}});
    const auto parsed = kits::handback::parse(url);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->scheme, "wb1");
    EXPECT_EQ(parsed->host, "response");
    EXPECT_EQ(parsed->query.at("nick"), tricky);
    // A name with an empty value stays in the query and is not dropped; at() would throw if it
    // were missing.
    EXPECT_EQ(parsed->query.at("empty"), "");
    EXPECT_EQ(kits::handback::percentDecode("100%"), "100%");  // a broken escape stays as it is
    // An escape needs two hexadecimal digits: "%zz" has none and "%4" is one short, so both are
    // copied through unchanged.
    EXPECT_EQ(kits::handback::percentDecode("%zz%4"), "%zz%4");
    EXPECT_FALSE(kits::handback::parse("no scheme here"));
}

}  // namespace
