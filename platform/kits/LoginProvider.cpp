/*
 * Turns a sign-in or a registration into a form POST to the provider and reduces every outcome, a
 * missing reply included, to one Answer. Both operations share a single exchange, which sends from
 * the global queue and hands the answer over on the main queue. The account sheet sits on top: the
 * chosen row picks the operation, and the answer goes back to the sheet as its verdict. The stored
 * address is the only shared state; it is read when a request is built, so it has to be set before
 * the first one.
 */
#include "kits/LoginProvider.h"

#include <mutex>
#include <utility>
#include <vector>

#include "base/Http.h"
#include "base/Json.h"
#include "base/Queue.h"
#include "kits/HandBack.h"

namespace kits::provider {

namespace {

// Guards the stored address, which setAddress and address() may reach from different threads.
std::mutex addressMutex;
std::string& storedAddress() {
    static std::string address;
    return address;
}

// A missing member and one that is not a string both give an empty string, so callers test for
// emptiness alone: a numeric id counts as no id.
std::string text(const base::Json& object, std::string_view name) {
    const base::Json* value = base::member(object, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// The provider's reply read as an answer.
Answer answerOf(const std::optional<base::http::Response>& reply) {
    // Starts out not granted, so each early return below is a refusal and only has to supply its
    // message.
    Answer answer;
    if (!reply) {
        answer.refusal = "无法连接授权服务，请检查网络后重试";
        return answer;
    }
    const auto json = base::parseJson(reply->body);
    if (!json || !json->is_object()) {
        answer.refusal = "授权服务暂时不可用，请稍后再试";
        return answer;
    }
    // Status 200 alone does not grant: id and token must both be present. The nickname may be
    // empty.
    if (reply->status == 200) {
        answer.id = text(*json, "id");
        answer.nickname = text(*json, "nickname");
        answer.accessToken = text(*json, "access_token");
        answer.granted = !answer.id.empty() && !answer.accessToken.empty();
        if (!answer.granted) answer.refusal = "授权服务暂时不可用，请稍后再试";
        return answer;
    }
    // With any other status the provider's own "error" text goes to the user; the general message
    // stands in when there is none.
    answer.refusal = text(*json, "error");
    if (answer.refusal.empty()) answer.refusal = "授权服务暂时不可用，请稍后再试";
    return answer;
}

void exchange(const std::string& provider, const std::string& action,
              const std::vector<std::pair<std::string, std::string>>& fields,
              std::function<void(const Answer&)> done) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // The separator precedes every pair but the first, giving account=a&password=b. Encoding
        // both sides keeps an '&' or '=' inside a password from splitting the field.
        if (!body.empty()) body += '&';
        body += handback::percentEncode(name) + "=" + handback::percentEncode(value);
    }
    base::http::Request request;
    request.method = "POST";
    request.url = address() + "/provider/" + provider + "/" + action;
    request.body = std::move(body);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.timeoutSeconds = 20;
    request.maxReplyBytes = 64 * 1024;
    base::globalQueue().async([request = std::move(request), done = std::move(done)] {
        Answer answer = answerOf(base::http::send(request));
        base::mainQueue().async([answer = std::move(answer), done] { done(answer); });
    });
}

}  // namespace

// Trailing slashes go because exchange() appends "/provider/..." itself and would otherwise double
// them.
void setAddress(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    std::lock_guard lock(addressMutex);
    storedAddress() = std::move(baseUrl);
}

// Returns a copy made under the lock, so the caller never reads the string while it is being
// replaced.
std::string address() {
    std::lock_guard lock(addressMutex);
    return storedAddress();
}

void signIn(const std::string& provider, const std::string& account, const std::string& password,
            std::function<void(const Answer&)> done) {
    exchange(provider, "authorize", {{"account", account}, {"password", password}}, std::move(done));
}

void createAccount(const std::string& provider, const std::string& nickname, const std::string& password,
                   std::function<void(const Answer&)> done) {
    exchange(provider, "register", {{"nickname", nickname}, {"password", password}}, std::move(done));
}

void showAccountSheet(const std::string& provider, const std::string& title, const std::string& kind,
                      const std::string& newNickname, const std::string& demoNickname,
                      const std::string& demoId, std::function<void(const Answer&)> granted,
                      std::function<void()> cancelled) {
    // The order matters: the sheet reports the chosen row by index, and row 0 is taken as the new
    // account below.
    const std::vector<handback::SheetAccount> accounts = {
        {newNickname + "（新账号）", kDemoPassword, "将以所填密码注册一个新的" + kind + "账号"},
        {demoNickname + "（" + demoId + "）", kDemoPassword, "演示账号的密码已填好"}};
    handback::showSignInSheet(
        title, accounts,
        [provider, newNickname, demoId, granted = std::move(granted)](int chosen, const std::string& password,
                                                                      const handback::SheetVerdict& verdict) {
            // A refusal is passed to the sheet as text. On success the sheet is told first, and
            // granted runs only if that verdict call returns true.
            auto answered = [granted, verdict](const Answer& reply) {
                if (!reply.granted) {
                    verdict(reply.refusal);
                    return;
                }
                if (verdict(std::nullopt)) granted(reply);
            };
            if (chosen == 0) {
                createAccount(provider, newNickname, password, answered);
            } else {
                signIn(provider, demoId, password, answered);
            }
        },
        std::move(cancelled));
}

}  // namespace kits::provider
