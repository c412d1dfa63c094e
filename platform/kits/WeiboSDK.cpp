/*
 * Plays the Weibo application's side of a login and turns its answer into a response object.
 * sendRequest records the request and takes the next scripted outcome, or shows the account sheet
 * when there is none. Either way answer encodes the outcome as a URL for the application, and
 * handleOpenURL decodes that URL for the delegate. The key, the script and the log live in one
 * static state without a lock, so everything belongs on one thread.
 */
#include "kits/WeiboSDK.h"

#include <charconv>
#include <deque>

#include "base/Queue.h"
#include "kits/HandBack.h"
#include "kits/LoginProvider.h"

namespace kits {

namespace {

struct State {
    bool debug = false;
    std::string appKey;
    std::deque<WeiboOutcome> script;
    std::vector<WeiboAuthorizeRequest> sent;
};

State& state() {
    static State s;
    return s;
}

// Built from the key registered at the moment of the call, in answer as in handleOpenURL. With key
// "123" it is "wb123"; if the key changes before the URL comes back, the URL is no longer
// recognised.
std::string scheme() {
    return "wb" + state().appKey;
}

void answer(const WeiboOutcome& outcome) {
    std::vector<std::pair<std::string, std::string>> query;
    switch (outcome.kind) {
        case WeiboOutcome::Kind::Authorized:
            query = {{"type", "authorize"},
                     {"status", std::to_string(WeiboStatusSuccess)},
                     {"access_token", outcome.accessToken},
                     {"uid", outcome.userID}};
            break;
        case WeiboOutcome::Kind::AuthorizedWithoutUserId:
            query = {{"type", "authorize"},
                     {"status", std::to_string(WeiboStatusSuccess)},
                     {"access_token", outcome.accessToken}};
            break;
        case WeiboOutcome::Kind::Cancelled:
            query = {{"type", "authorize"}, {"status", std::to_string(WeiboStatusUserCancel)}};
            break;
        case WeiboOutcome::Kind::OtherResponse:
            query = {{"type", "message"}, {"status", std::to_string(WeiboStatusSuccess)}};
            break;
    }
    handback::returnToApplication(handback::build(scheme(), "response", query), WeiboSDK::kSourceApplication);
}

}  // namespace

void WeiboSDK::enableDebugMode(bool enabled) {
    state().debug = enabled;
}

bool WeiboSDK::isDebugMode() {
    return state().debug;
}

bool WeiboSDK::registerApp(const std::string& appKey) {
    if (appKey.empty()) return false;
    state().appKey = appKey;
    return true;
}

const std::string& WeiboSDK::appKey() {
    return state().appKey;
}

bool WeiboSDK::sendRequest(const WeiboAuthorizeRequest& request) {
    State& s = state();
    if (s.appKey.empty()) return false;
    s.sent.push_back(request);
    if (!s.script.empty()) {
        // Copied before the pop, which destroys the queue's own element.
        const WeiboOutcome outcome = s.script.front();
        s.script.pop_front();
        answer(outcome);  // the hand-back comes one turn later
        return true;
    }
    base::mainQueue().async([] {
        // A new account, made by Weibo, or the demo account, signed in with its password.
        provider::showAccountSheet(
            "weibo", "微博授权登录", "微博", kDemoScreenName, kBoundScreenName, kBoundUserID,
            [](const provider::Answer& reply) {
                answer({WeiboOutcome::Kind::Authorized, reply.accessToken, reply.id});
            },
            [] {
                answer({WeiboOutcome::Kind::Cancelled, "", ""});
            });
    });
    return true;
}

bool WeiboSDK::handleOpenURL(const std::string& url, WeiboSDKDelegate* delegate) {
    const State& s = state();
    if (s.appKey.empty()) return false;
    const auto parsed = handback::parse(url);
    if (!parsed || parsed->scheme != scheme() || parsed->host != "response") return false;
    const auto field = [&](const char* name) -> std::optional<std::string> {
        const auto it = parsed->query.find(name);
        if (it == parsed->query.end()) return std::nullopt;
        return it->second;
    };
    // A URL without a status counts as success, since "0" is WeiboStatusSuccess.
    const std::string statusText = field("status").value_or("0");
    int status = WeiboStatusSentFail;
    const auto [ptr, ec] = std::from_chars(statusText.data(), statusText.data() + statusText.size(), status);
    // The whole text must be a number: "-1" gives -1, while "1x" and an empty text give
    // WeiboStatusSentFail.
    if (ec != std::errc() || ptr != statusText.data() + statusText.size()) status = WeiboStatusSentFail;
    if (field("type").value_or("") == "authorize") {
        WeiboAuthorizeResponse response;
        response.statusCode = status;
        response.accessToken = field("access_token").value_or("");
        const auto uid = field("uid");
        // An empty uid is treated like a missing one, so a userID that is set is not empty.
        if (uid && !uid->empty()) response.userID = *uid;
        if (delegate) delegate->didReceiveWeiboResponse(response);
    } else {
        WeiboResponse response;
        response.statusCode = status;
        if (delegate) delegate->didReceiveWeiboResponse(response);
    }
    // The URL counts as handled even when there was no delegate to receive the response.
    return true;
}

void WeiboSDK::scriptOutcome(WeiboOutcome outcome) {
    state().script.push_back(std::move(outcome));
}

const std::vector<WeiboAuthorizeRequest>& WeiboSDK::sentRequests() {
    return state().sent;
}

void WeiboSDK::reset() {
    state() = State{};
}

}  // namespace kits
