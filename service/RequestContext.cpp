#include "service/RequestContext.h"

#include <sodium.h>

#include <cctype>
#include <cstdlib>

#include "service/Service.h"

namespace service {

void refuse(std::string message) {
    throw Refusal{0, std::move(message)};
}

int64_t leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        digits = true;
        if (value < 100000000000000000) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (!digits) return 0;
    return negative ? -value : value;
}

double leadingReal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    }
    const std::string number(text.substr(i, end - i));
    if (number.empty()) return 0;
    char* stop = nullptr;
    const double value = std::strtod(number.c_str(), &stop);
    return std::isfinite(value) ? value : 0;
}

RequestContext::RequestContext(Service& owner, SQLite::Database& database, const Fields& given,
                               const std::vector<FilePart>& parts, const Caller& caller)
    : service(owner),
      db(database),
      config(owner.config()),
      now(owner.config().now()),
      fields(given),
      files(parts),
      sessionId(caller.sessionId),
      sessionKey(sessionId.empty() ? std::string() : owner.passwords().keyedDigest(sessionId)),
      resetId(caller.resetId),
      client(caller.address) {}

std::optional<std::string> RequestContext::text(std::string_view name) const {
    const std::string* value = fields.find(name);
    if (!value || value->empty() || *value == "(null)") return std::nullopt;
    return *value;
}

int64_t RequestContext::integer(std::string_view name) const {
    const std::string* value = fields.find(name);
    return value ? leadingInteger(*value) : 0;
}

int64_t RequestContext::id(std::string_view name) const {
    const int64_t value = integer(name);
    return value < 0 ? 0 : value;
}

double RequestContext::real(std::string_view name) const {
    const std::string* value = fields.find(name);
    return value ? leadingReal(*value) : 0;
}

std::optional<Member> memberWhere(SQLite::Database& db, std::string_view where, const std::string& value) {
    Query query(db,
                "SELECT uid, username, password, utype, IFNULL(email, ''), IFNULL(mobile, ''), "
                "mobile_audit, photo, logo, key_gen FROM member WHERE " +
                    std::string(where));
    query.bind(1, value);
    if (!query.executeStep()) return std::nullopt;
    Member m;
    m.uid = query.getColumn(0).getInt64();
    m.username = query.getColumn(1).getString();
    m.password = query.getColumn(2).getString();
    m.utype = query.getColumn(3).getInt();
    m.email = query.getColumn(4).getString();
    m.mobile = query.getColumn(5).getString();
    m.mobileAudit = query.getColumn(6).getInt();
    m.photo = query.getColumn(7).getString();
    m.logo = query.getColumn(8).getString();
    m.keyGen = query.getColumn(9).getInt64();
    return m;
}

namespace {

void checkKind(const Member& member, Who who) {
    if (who == Who::Person && member.utype != 2) refuse("该操作仅限个人会员");
    if (who == Who::Company && member.utype != 1) refuse("该操作仅限企业会员");
}

}  // namespace

// True when the request carries a live session of `uid`; renews it.
static bool liveSession(RequestContext& call, int64_t uid) {
    if (call.sessionId.empty()) return false;
    Query query(call.db, "SELECT uid, last_used, ended FROM session WHERE id = ?");
    query.bind(1, call.sessionKey);
    if (!query.executeStep()) return false;
    if (query.getColumn(0).getInt64() != uid || query.getColumn(2).getInt() != 0) return false;
    if (call.now - query.getColumn(1).getInt64() >= call.config.sessionTtl) return false;
    Query renew(call.db, "UPDATE session SET last_used = ? WHERE id = ?");
    renew.bind(1, call.now);
    renew.bind(2, call.sessionKey);
    renew.exec();
    return true;
}

static bool passwordHolds(RequestContext& call, const Member& member, const std::string& given) {
    return call.service.passwords().isAccessKey(member, given) ||
           call.service.passwords().verify(member.uid, member.password, given);
}

Member RequestContext::authenticate(Who who, std::string_view passwordField) {
    const auto username = text("username");
    if (!username) refuse("请先登录");
    if (characters(*username) > kLongestLoginName) refuse("用户名或密码错误，请重新登录");
    auto member = memberWhere(db, "username = ?", *username);
    if (!member) {
        // Checked as a member's password would be, so the answer tells no name apart.
        if (const auto password = text(passwordField))
            service.passwords().verifyUnknown(*username, *password);
        refuse("用户名或密码错误，请重新登录");
    }
    const bool session = liveSession(*this, member->uid);
    if (!session) {
        const auto password = text(passwordField);
        if (!password || !passwordHolds(*this, *member, *password)) refuse("用户名或密码错误，请重新登录");
    }
    if (who != Who::Guest) checkKind(*member, who);
    return *member;
}

Member RequestContext::authenticateUpload(Who who) {
    const auto username = text("username");
    if (!username) refuse("请先登录");
    auto member = memberWhere(db, "username = ?", *username);
    const auto password = text("userpwd");
    if (!member || !liveSession(*this, member->uid) ||
        (password && !passwordHolds(*this, *member, *password))) {
        throw Refusal{2, "登录已失效，请重新登录"};
    }
    checkKind(*member, who);
    return *member;
}

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : random) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

void RequestContext::openSession(int64_t uid) {
    const std::string id = randomHex(16);
    Query insert(db, "INSERT INTO session (id, uid, created, last_used) VALUES (?, ?, ?, ?)");
    insert.bind(1, service.passwords().keyedDigest(id));
    insert.bind(2, uid);
    insert.bind(3, now);
    insert.bind(4, now);
    insert.exec();
    Query login(db, "UPDATE member SET lastlogin = ? WHERE uid = ?");
    login.bind(1, now);
    login.bind(2, uid);
    login.exec();
    setCookies.push_back("KVSID=" + id + "; Path=/; HttpOnly; SameSite=Lax");
    // Sessions do not pile up. A member keeps its newest ones; a session idle past its lifetime stays a
    // day more (a logout with it still takes the member's access keys along) and then goes, a few at
    // each login.
    Query older(db,
                "DELETE FROM session WHERE uid = ?1 AND id NOT IN (SELECT id FROM session WHERE uid = ?1 "
                "ORDER BY last_used DESC, rowid DESC LIMIT ?2)");
    older.bind(1, uid);
    older.bind(2, std::max(1, config.sessionsPerMember));
    older.exec();
    Query expired(db,
                  "DELETE FROM session WHERE id IN (SELECT id FROM session WHERE last_used < ? LIMIT 64)");
    expired.bind(1, now - config.sessionTtl - 86400);
    expired.exec();
}

void RequestContext::endSessions(int64_t uid) {
    Query end(db, "DELETE FROM session WHERE uid = ?");
    end.bind(1, uid);
    end.exec();
}

std::string RequestContext::url(const std::string& relativePath) const {
    if (relativePath.empty()) return {};
    return config.publicUrl + "/data/" + relativePath;
}

}  // namespace service
