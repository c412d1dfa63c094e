/*
 * Acts out a Taobao login inside the process, ending in a scripted outcome or in what the user
 * does on an account sheet. Either way the answer leaves as a URL through the application's
 * hand-back and comes in again through handleOpenURL, which sets the shared session and calls one
 * of the callbacks kept by showLogin. A URL is accepted only while a login waits, so showLogin has
 * to come first. Session, kit and script are process-wide.
 */
#include "kits/TaeSDK.h"

#include <deque>
#include <utility>

#include "base/Queue.h"
#include "kits/HandBack.h"
#include "kits/LoginProvider.h"

namespace kits {

namespace {

struct Script {
    std::deque<TaobaoOutcome> logins;
    bool initFails = false;
};

Script& script() {
    static Script s;
    return s;
}

// Both answer and handleOpenURL take the scheme from here, so that a URL built by the one passes
// the check of the other.
std::string scheme() {
    return std::string("tbopen") + TaeSDK::kAppKey;
}

void answer(const TaobaoOutcome& outcome) {
    std::vector<std::pair<std::string, std::string>> query;
    if (outcome.success) {
        query = {{"status", "ok"},
                 {"user_id", outcome.userId},
                 {"nick", outcome.nick},
                 {"access_token", outcome.accessToken}};
    } else {
        query = {{"status", "fail"}, {"error", "login failed"}};
    }
    handback::returnToApplication(handback::build(scheme(), "login", query), TaeSDK::kSourceApplication);
}

}  // namespace

TaeSession& TaeSession::sharedInstance() {
    static TaeSession* const session = new TaeSession();
    return *session;
}

void TaeLoginService::logout() {
    TaeSession::sharedInstance().user_.reset();
}

void TaeLoginService::showLogin(ui::ViewController* from, Success success, Failure failure) {
    (void)from;  // the sheet covers the whole window whoever asks
    // The callbacks and the waiting flag are set before any answer can go out, since handleOpenURL
    // needs all three.
    success_ = std::move(success);
    failure_ = std::move(failure);
    waiting_ = true;
    Script& s = script();
    if (!s.logins.empty()) {
        const TaobaoOutcome outcome = s.logins.front();
        s.logins.pop_front();
        answer(outcome);  // the hand-back comes one turn later
        return;
    }
    base::mainQueue().async([] {
        // A new account, made by Taobao, or the demo account, signed in with its password.
        provider::showAccountSheet(
            "taobao", "淘宝授权登录", "淘宝", TaeSDK::kNewNick, TaeSDK::kDemoNick, TaeSDK::kDemoUserId,
            [](const provider::Answer& reply) {
                answer({true, reply.id, reply.nickname, reply.accessToken});
            },
            [] {
                answer({false, "", "", ""});
            });
    });
}

TaeSDK& TaeSDK::sharedInstance() {
    static TaeSDK* const sdk = new TaeSDK();
    return *sdk;
}

void TaeSDK::asyncInit(std::function<void()> success, std::function<void(const std::string& error)> failure) {
    // The scripted failure is used up here, not in the queued task, so it counts for this call
    // alone: a second asyncInit right after it succeeds.
    const bool fails = std::exchange(script().initFails, false);
    base::mainQueue().async([this, fails, success = std::move(success), failure = std::move(failure)] {
        initialised_ = !fails;
        if (fails) {
            if (failure) failure("initialisation failed");
        } else if (success) {
            success();
        }
    });
}

bool TaeSDK::handleOpenURL(const std::string& url) {
    const auto parsed = handback::parse(url);
    if (!parsed || parsed->scheme != scheme() || parsed->host != "login" || !login_.waiting_) return false;
    // Flag and callbacks are cleared before a callback runs, so that the callback can open a new
    // login without its state being wiped afterwards. The same URL delivered twice is refused the
    // second time.
    login_.waiting_ = false;
    auto success = std::exchange(login_.success_, nullptr);
    auto failure = std::exchange(login_.failure_, nullptr);
    const auto field = [&](const char* name) {
        const auto f = parsed->query.find(name);
        return f == parsed->query.end() ? std::string() : f->second;
    };
    TaeSession& session = TaeSession::sharedInstance();
    // An "ok" without a user id counts as a failure. A failure leaves the user of an earlier login
    // in the session.
    if (field("status") == "ok" && !field("user_id").empty()) {
        session.user_ = TaeUser{field("user_id"), field("nick"), field("access_token")};
        if (success) success(session);
    } else {
        const std::string error = field("error");
        if (failure) failure(error.empty() ? "login failed" : error);
    }
    return true;
}

void TaeSDK::scriptLogin(TaobaoOutcome outcome) {
    script().logins.push_back(std::move(outcome));
}

void TaeSDK::scriptInitFailure() {
    script().initFails = true;
}

// Waiting callbacks are dropped without being called; a login URL still on its way is then
// refused, unless a new login has started meanwhile.
void TaeSDK::reset() {
    script() = Script{};
    TaeSession::sharedInstance().user_.reset();
    TaeSDK& sdk = sharedInstance();
    sdk.appVersion_.clear();
    sdk.crashHandlerClosed_ = false;
    sdk.initialised_ = false;
    sdk.login_.success_ = nullptr;
    sdk.login_.failure_ = nullptr;
    sdk.login_.waiting_ = false;
}

}  // namespace kits
