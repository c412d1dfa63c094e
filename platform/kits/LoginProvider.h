#pragma once
#include <functional>
#include <string>

// Where the QQ, Weibo and Taobao kits' sheets get their access tokens: the outside account signs in
// to its provider (played by the local stand-in service, under /provider/<name>/), which
// issues a token only to an account that proved itself with its password, or makes a new account.
namespace kits::provider {

// The password of the providers' demo accounts, which the sheets fill in for them (and give
// a new account unless the user types another).
inline constexpr const char* kDemoPassword = "demo123";

// The address the providers answer at ("http://host:port"); the application sets it at start.
void setAddress(std::string baseUrl);
std::string address();

// What a provider answered: the account and its token, or why not (a message for the sheet).
struct Answer {
    bool granted = false;
    std::string id;
    std::string nickname;
    std::string accessToken;
    std::string refusal;
};

// Signs `account` of `provider` ("qq", "weibo", "taobao") in with `password`. The exchange runs on
// the global queue; `done` runs on the main queue.
void signIn(const std::string& provider, const std::string& account, const std::string& password,
            std::function<void(const Answer&)> done);
// Makes a new account of `provider` with the nickname and password, signed in.
void createAccount(const std::string& provider, const std::string& nickname, const std::string& password,
                   std::function<void(const Answer&)> done);

// The provider's sign-in sheet "<title>": a new account named `newNickname`, made with the password
// typed ("将以所填密码注册一个新的<kind>账号" under the field), or the demo account `demoId`, shown as
// "<demoNickname>（<demoId>）" with its password filled in. A refusal stays on the sheet for another
// try; `granted` runs once the provider said yes and the sheet went; `cancelled` as the sheet's.
void showAccountSheet(const std::string& provider, const std::string& title, const std::string& kind,
                      const std::string& newNickname, const std::string& demoNickname,
                      const std::string& demoId, std::function<void(const Answer&)> granted,
                      std::function<void()> cancelled);

}  // namespace kits::provider
