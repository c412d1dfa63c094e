/*
 * Acts out QQ logins for objects that enter themselves in a process-wide list. Each authorize call
 * takes a new serial number and gets its outcome from the script or the account sheet; the answer
 * goes out as a URL carrying that serial, and HandleOpenURL uses it to find the waiting object,
 * which stores the result and tells its delegate. A missing network skips the URL and is reported
 * to the object directly. Nicknames learned at login stay in the shared state, where getUserInfo
 * looks them up by open id.
 */
#include "kits/TencentOAuth.h"

#include <algorithm>
#include <deque>
#include <map>

#include "base/Queue.h"
#include "kits/HandBack.h"
#include "kits/LoginProvider.h"

namespace kits {

namespace {

struct State {
    std::deque<QQOutcome> script;
    // Live objects, oldest first.
    std::vector<TencentOAuth*> objects;
    // What the QQ side knows of each user who logged in: open id -> nickname (none: no nickname).
    std::map<std::string, std::optional<std::string>> nicknames;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

// Only the no-network case uses `object`; for the other outcomes the app id and the serial in the
// URL lead back to the object.
void TencentOAuth::answer(const std::string& appId, uint64_t request, const QQOutcome& outcome,
                          const std::weak_ptr<TencentOAuth*>& object) {
    std::vector<std::pair<std::string, std::string>> query;
    switch (outcome.kind) {
        case QQOutcome::Kind::LoggedIn:
            // The URL carries no nickname, so it is kept here for a later getUserInfo.
            state().nicknames[outcome.openId] = outcome.nickname;
            query = {{"status", "ok"}, {"access_token", outcome.accessToken}, {"openid", outcome.openId}};
            break;
        case QQOutcome::Kind::LoggedInWithoutToken:
            state().nicknames[outcome.openId] = outcome.nickname;
            // The absent token reaches handle as an empty string: the delegate hears of a login,
            // yet getUserInfo returns false.
            query = {{"status", "ok"}, {"openid", outcome.openId}};
            break;
        case QQOutcome::Kind::Cancelled:
            query = {{"status", "cancel"}};
            break;
        case QQOutcome::Kind::Failed:
            query = {{"status", "fail"}};
            break;
        case QQOutcome::Kind::NoNetwork: {
            // Reported by the kit itself, without the QQ application.
            const auto self = object.lock();
            // Two checks: the lock fails once the shared cell is gone, and the pointer in it is
            // null once the destructor has run while someone still holds the cell.
            if (self && *self) (*self)->handle("nonetwork", "", "");
            return;
        }
    }
    query.emplace_back("state", std::to_string(request));
    handback::returnToApplication(handback::build("tencent" + appId, "qzapp", query),
                                  TencentOAuth::kSourceApplication);
}

// self_ is a shared cell holding `this`. Weak pointers to it let queued work notice that the
// object is gone, though the object itself need not be owned by a shared_ptr.
TencentOAuth::TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> delegate)
    : appId_(std::move(appId)), delegate_(std::move(delegate)), self_(std::make_shared<TencentOAuth*>(this)) {
    state().objects.push_back(this);
}

TencentOAuth::~TencentOAuth() {
    *self_ = nullptr;
    // The list holds raw pointers that HandleOpenURL follows, so an object has to leave it when it
    // dies.
    std::erase(state().objects, this);
}

bool TencentOAuth::authorize(const std::vector<std::string>& permissions, bool inSafari) {
    if (appId_.empty()) return false;
    permissions_ = permissions;
    inSafari_ = inSafari;
    waiting_ = true;
    static uint64_t serial = 0;
    // One counter serves all objects, so no two requests share a serial. A second authorize on the
    // same object replaces request_, and a URL for the first one no longer matches.
    request_ = ++serial;
    State& s = state();
    const std::weak_ptr<TencentOAuth*> weak = self_;
    if (!s.script.empty()) {
        const QQOutcome outcome = s.script.front();
        s.script.pop_front();
        // The hand-back (or the kit's own no-network report) comes one turn later.
        if (outcome.kind == QQOutcome::Kind::NoNetwork) {
            // This report calls the delegate directly, so without the queue the delegate would run
            // inside authorize, before it returned.
            base::mainQueue().async([appId = appId_, request = request_, outcome, weak] {
                answer(appId, request, outcome, weak);
            });
        } else {
            answer(appId_, request_, outcome, weak);
        }
        return true;
    }
    base::mainQueue().async([appId = appId_, request = request_, weak] {
        // A new account, made by QQ, or the demo account, signed in with its password.
        provider::showAccountSheet(
            "qq", "QQ授权登录", "QQ", kDemoNickname, kBoundNickname, kBoundOpenId,
            [appId, request, weak](const provider::Answer& reply) {
                // The order is token, open id, nickname; swapping the first two would still
                // compile.
                answer(appId, request,
                       {QQOutcome::Kind::LoggedIn, reply.accessToken, reply.id, reply.nickname}, weak);
            },
            [appId, request, weak] {
                answer(appId, request, {QQOutcome::Kind::Cancelled, "", "", {}}, weak);
            });
    });
    return true;
}

bool TencentOAuth::getUserInfo() {
    if (accessToken_.empty()) return false;
    TencentAPIResponse response;
    response.jsonResponse["ret"] = 0;
    response.jsonResponse["msg"] = "";
    const auto& nicknames = state().nicknames;
    // A user without a known nickname gets an answer lacking the field, not an empty one.
    if (const auto it = nicknames.find(openId_); it != nicknames.end() && it->second) {
        response.jsonResponse["nickname"] = *it->second;
    }
    // The response is complete before it is queued, so a login or reset in between does not change
    // it.
    base::mainQueue().async([weak = std::weak_ptr<TencentOAuth*>(self_), response] {
        const auto self = weak.lock();
        if (!self || !*self) return;
        if (const auto d = (*self)->delegate_.lock()) d->getUserInfoResponse(response);
    });
    return true;
}

bool TencentOAuth::HandleOpenURL(const std::string& url) {
    const auto parsed = handback::parse(url);
    if (!parsed || parsed->scheme.rfind("tencent", 0) != 0 || parsed->host != "qzapp") return false;
    // 7 is the length of "tencent": "tencent1234" gives the app id "1234".
    const std::string appId = parsed->scheme.substr(7);
    // The object that asked (the request's serial comes back as "state"), else the newest object
    // of that id that waits for an answer.
    const auto stateField = parsed->query.find("state");
    const std::string serial = stateField == parsed->query.end() ? "" : stateField->second;
    const auto& objects = state().objects;
    const auto matches = [&](const TencentOAuth* o) {
        return o->waiting_ && o->appId_ == appId && (serial.empty() || std::to_string(o->request_) == serial);
    };
    // Say two objects of one app id wait with serials 4 and 5: "state=4" picks the first, while a
    // URL without a state picks the one made last, as the search runs from the back.
    const auto it = std::find_if(objects.rbegin(), objects.rend(), matches);
    if (it == objects.rend()) return false;
    const auto field = [&](const char* name) {
        const auto f = parsed->query.find(name);
        return f == parsed->query.end() ? std::string() : f->second;
    };
    (*it)->handle(field("status"), field("access_token"), field("openid"));
    return true;
}

void TencentOAuth::handle(const std::string& status, const std::string& token, const std::string& openId) {
    // Cleared before the delegate is told, so that it can call authorize again from its callback.
    waiting_ = false;
    const auto keep = self_;
    const auto d = delegate_.lock();
    if (status == "ok") {
        // Token and open id are stored first, so the delegate can read them in tencentDidLogin;
        // they are kept even when the delegate is gone.
        accessToken_ = token;
        openId_ = openId;
        if (d) d->tencentDidLogin();
    } else if (status == "nonetwork") {
        if (d) d->tencentDidNotNetWork();
    } else {
        if (d) d->tencentDidNotLogin(status == "cancel");
    }
}

void TencentOAuth::scriptLogin(QQOutcome outcome) {
    state().script.push_back(std::move(outcome));
}

void TencentOAuth::reset() {
    State& s = state();
    s.script.clear();
    s.nicknames.clear();
    // HandleOpenURL passes over objects that do not wait, so a URL still on its way goes
    // unhandled. Tokens and open ids stay, and a new authorize makes the object wait again.
    for (TencentOAuth* o : s.objects) o->waiting_ = false;
}

}  // namespace kits
