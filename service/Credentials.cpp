#include "service/Credentials.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "service/Call.h"
#include "service/Service.h"

namespace service {

namespace {

// Fields that carry a password to check against the member named by `username`.
constexpr const char* kCheckedFields[] = {"password", "userpwd", "oldpassword"};

// No stored password is longer (the rules allow 18 characters; access keys are checked apart).
constexpr size_t kLongestPassword = 64;

std::optional<std::string> given(const Fields& fields, std::string_view name) {
    const std::string* value = fields.find(name);
    if (!value || value->empty() || *value == "(null)") return std::nullopt;
    return *value;
}

// The new password a request sets, when it sets one: hashed before the lock.
std::optional<std::string> newPassword(const std::string& mact, const std::string& act,
                                       const Fields& fields) {
    const char* field = nullptr;
    size_t shortest = 6, longest = 18;
    if (mact == "reg" && (act == "email_reg" || act == "phone_reg")) field = "password";
    if ((mact == "qq_login" || mact == "sina_login" || mact == "taobao_login") && act == "new")
        field = "password";
    if (mact == "setpwd" && given(fields, "pact").value_or("") == "set_password") field = "password";
    if (mact == "per_edit_password" || mact == "com_edit_password") field = "password_one";
    if ((mact == "simple_operation" || mact == "simple_resume_operation") && act == "add") {
        field = "pwd";
        shortest = 4;
        longest = 16;
    }
    if (!field) return std::nullopt;
    auto value = given(fields, field);
    if (!value) return std::nullopt;
    const size_t length = characters(*value);
    if (length < shortest || length > longest) return std::nullopt;
    return value;
}

std::string waitMessage(int64_t seconds) {
    return "登录失败次数过多，请" + std::to_string(seconds) + "秒后再试";
}

}  // namespace

Credentials::Credentials(const Config& config) : config_(config) {}

int64_t Credentials::wait(const Failures& failures, int threshold, int64_t now) const {
    if (failures.count < threshold) return 0;
    const int doublings = std::min(failures.count - threshold, 20);
    const int64_t delay = std::min<int64_t>(int64_t{1} << doublings, config_.loginDelayCap);
    return std::max<int64_t>(0, failures.last + delay - now);
}

void Credentials::failed(Failures& failures, int64_t now) {
    // A quiet spell of the longest delay and more forgets earlier failures.
    if (failures.count > 0 && now - failures.last > 2 * config_.loginDelayCap) failures.count = 0;
    ++failures.count;
    failures.last = now;
}

std::optional<std::string> Credentials::prepare(Service& service, const std::string& mact,
                                                const std::string& act, const Fields& fields,
                                                const std::string& client) {
    Passwords& passwords = service.passwords();
    if (auto fresh = newPassword(mact, act, fields)) passwords.prepareHash(*fresh);

    // A micro post's management password, checked against the post's hash.
    if ((mact == "simple_operation" || mact == "simple_resume_operation") && act == "save") {
        const auto pwd = given(fields, "pwd");
        const auto id = given(fields, "id");
        if (pwd && id && pwd->size() <= kLongestPassword) {
            std::string hash;
            service.store().read([&](SQLite::Database& db) {
                Query q(db, std::string("SELECT pwd FROM ") +
                                (mact == "simple_operation" ? "simple_job" : "simple_resume") +
                                " WHERE id = ?");
                q.bind(1, leadingInteger(*id));
                if (q.executeStep()) hash = q.getColumn(0).getString();
            });
            if (!hash.empty()) passwords.prepareVerdict(hash, *pwd);
        }
    }

    // The members the request names, and the passwords it offers them.
    const auto name = given(fields, "username");
    if (!name) return std::nullopt;
    std::vector<std::string> offered;
    for (const char* field : kCheckedFields) {
        if (auto value = given(fields, field); value && value->size() <= kLongestPassword)
            offered.push_back(*value);
    }
    if (offered.empty()) return std::nullopt;
    struct Candidate {
        int64_t uid;
        std::string hash;
    };
    std::vector<Candidate> members;
    service.store().read([&](SQLite::Database& db) {
        Query q(db, "SELECT uid, password FROM member WHERE username = ? OR email = ? OR mobile = ? LIMIT 4");
        q.bind(1, *name);
        q.bind(2, *name);
        q.bind(3, *name);
        while (q.executeStep()) members.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString()});
    });
    // What is already known costs nothing and counts neither way.
    std::vector<std::pair<const Candidate*, const std::string*>> pending;
    for (const Candidate& member : members) {
        for (const std::string& password : offered) {
            if (!passwords.remembered(member.uid, member.hash, password))
                pending.emplace_back(&member, &password);
        }
    }
    if (pending.empty()) return std::nullopt;

    const int64_t now = config_.now();
    {
        std::lock_guard lock(mutex_);
        int64_t longest = 0;
        if (!client.empty()) longest = wait(clients_[client], config_.clientFailures, now);
        for (const auto& [member, password] : pending)
            longest = std::max(longest, wait(accounts_[member->uid], config_.loginFailures, now));
        if (longest > 0) return waitMessage(longest);
    }
    for (const auto& [member, password] : pending) {
        passwords.prepareVerdict(member->hash, *password);
        const bool match = passwords.preparedVerdict(member->hash, *password).value_or(false);
        // The fields a request carries are tried against each member it may name: a right one
        // clears the account, and only a request in which nothing held counts as a failure.
        std::lock_guard lock(mutex_);
        if (match) accounts_.erase(member->uid);
    }
    bool anyHeld = false;
    for (const auto& [member, password] : pending)
        anyHeld = anyHeld || passwords.preparedVerdict(member->hash, *password).value_or(false);
    if (!anyHeld) {
        std::lock_guard lock(mutex_);
        if (!client.empty()) failed(clients_[client], now);
        for (const Candidate& member : members) failed(accounts_[member.uid], now);
    }
    return std::nullopt;
}

}  // namespace service
