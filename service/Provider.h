#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/Credentials.h"

namespace service::http {
struct Request;
struct Response;
}  // namespace service::http

namespace SQLite {
class Database;
}

namespace service {

class Service;

// The stand-in of the outside-login providers (QQ, Weibo, Taobao) that the login kits' sheets talk
// to, at its own paths beside the script:
//   POST /provider/<qq|weibo|taobao>/authorize   account=<id>&password=<password>
//   POST /provider/<qq|weibo|taobao>/register    nickname=<nickname>&password=<password>
// Both answer {"id", "nickname", "access_token"} for the account that proved itself (or was just
// made), else an HTTP error with {"error": <message to show>}. It keeps its outside accounts (with
// Argon2id password hashes) in provider.db and the key its access tokens are made with in
// provider.key (random, made at the first start, readable by the owner only), both in the data
// folder. The demo accounts are added when missing.
class Provider {
  public:
    Provider(Service& service, const std::filesystem::path& dataDir);
    ~Provider();
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    // True when `token` is an access token this provider issued for the account `id` of `provider`
    // ("qq", "weibo", "taobao") and it has not expired: "pt2." + its end (seconds since 1970, the
    // service's clock) + "." + hex HMAC-SHA256(provider.key, provider + ":" + id + ":" + end). A token
    // lives Config::providerTokenSeconds from its issue.
    bool isToken(std::string_view provider, std::string_view id, std::string_view token) const;

    // A POST under /provider/.
    void answer(const http::Request& request, http::Response& response);

    // The outside accounts every store has; their password is kDemoPassword.
    struct DemoAccount {
        const char* provider;
        const char* id;
        const char* nickname;
    };
    static const std::vector<DemoAccount>& demoAccounts();
    static constexpr const char* kDemoPassword = "demo123";

  private:
    std::string token(std::string_view provider, std::string_view id, int64_t end) const;
    void seedDemoAccounts();

    Service& service_;
    std::string key_;
    std::unique_ptr<SQLite::Database> db_;
    std::mutex dbMutex_;
    // Wrong passwords, counted before they are hashed as the service's own logins count theirs: per
    // account (known or not) and client address, and per address.
    Credentials tries_;
    std::mutex limitMutex_;
    Records<std::vector<int64_t>> registrations_;  // client -> times of its new accounts this hour
};

}  // namespace service
