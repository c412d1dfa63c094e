/*
 * Checks names, addresses and passwords, finds and creates members, and runs the life of a
 * verification code. A login is proved by provenMember, and memberObject builds the member part of
 * the reply. A code is made by sendCode, which stores its digest; useCode finds the last row, has
 * pendingCode test its age and checkCode compare the digests, then marks it used. Failures leave
 * through refuse, and the lines after such a call rely on it not returning.
 */
#include "service/Accounts.h"

#include <sodium.h>

#include <cstdio>

#include "service/Allowances.h"
#include "service/ReplyRows.h"
#include "service/Service.h"

namespace service {

bool isMobile(std::string_view text) {
    if (text.size() != 11 || text[0] != '1') return false;
    if (std::string_view("34578").find(text[1]) == std::string_view::npos) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isEmail(std::string_view text) {
    auto bad = [](char c) {
        return c == '@' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    const size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    for (char c : local) {
        if (bad(c)) return false;
    }
    for (char c : domain) {
        if (bad(c)) return false;
    }
    // Some dot with text before and after it.
    for (size_t i = 1; i + 1 < domain.size(); ++i) {
        // The loop skips the first and last characters, so "b.c" passes at i = 1 while ".com" and
        // "com." fail; an empty or one-character domain never enters it.
        if (domain[i] == '.') return true;
    }
    return false;
}

bool isPassword(std::string_view text) {
    const size_t length = characters(text);
    return length >= 6 && length <= 18 && text.find(' ') == std::string_view::npos;
}

bool isUserName(std::string_view text) {
    const size_t length = characters(text);
    if (length < 3 || length > 20) return false;
    // Control characters (a NUL byte among them) count as special symbols too.
    for (const char c : text) {
        // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed and be
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return text.find_first_of(" &=%+'\"<>") == std::string_view::npos;
}

namespace {

int64_t count(SQLite::Database& db, const char* sql, int64_t value) {
    Query query(db, sql);
    query.bind(1, value);
    query.executeStep();
    return query.getColumn(0).getInt64();
}

}  // namespace

std::optional<Member> memberByUid(SQLite::Database& db, int64_t uid) {
    return memberWhere(db, "uid = ?", std::to_string(uid));
}

std::optional<Member> memberByLogin(SQLite::Database& db, const std::string& name) {
    // An e-mail address is its owner's, whatever another member may be called: no user name takes
    // that form now, and one an older store keeps logs in only while no member has the address.
    if (isEmail(name)) {
        if (auto m = memberWhere(db, "email = ?", name)) return m;
        return memberWhere(db, "username = ?", name);
    }
    if (auto m = memberWhere(db, "username = ?", name)) return m;
    bool digits = name.size() == 11;
    for (char c : name) digits = digits && c >= '0' && c <= '9';
    // If several members have the number, the highest mobile_audit wins, then the lowest uid, so
    // the choice is stable.
    if (digits) return memberWhere(db, "mobile = ? ORDER BY mobile_audit DESC, uid LIMIT 1", name);
    return std::nullopt;
}

Member provenMember(RequestContext& call, const std::string& name, const std::string& password) {
    if (characters(name) > kLongestLoginName) refuse("用户名或密码错误");
    auto member = memberByLogin(call.db, name);
    // An unknown name still costs a password check, and both failures give the same message, so
    // the reply does not say whether the name exists.
    if (!member) call.service.passwords().verifyUnknown(name, password);
    if (!member || !call.service.passwords().verify(member->uid, member->password, password))
        refuse("用户名或密码错误");
    return *member;
}

base::Json memberObject(RequestContext& call, const Member& m) {
    base::Json member;
    member["uid"] = m.uid;
    member["username"] = m.username;
    member["userpwd"] = call.service.passwords().accessKey(m);
    member["utype"] = m.utype;
    // For utype 1 the figures cover its companies and the applications to its jobs; for any other,
    // the member's own resumes and applications. apply_resume_num goes out as a string, profile
    // and pms_num as numbers.
    if (m.utype == 1) {
        const int64_t profile = count(call.db, "SELECT COUNT(*) FROM company WHERE uid = ?", m.uid);
        member["profile"] = profile > 0 ? 1 : 0;
        member["apply_resume_num"] = std::to_string(count(
            call.db, "SELECT COUNT(*) FROM application a JOIN job j ON j.id = a.jobs_id WHERE j.uid = ?",
            m.uid));
    } else {
        member["profile"] = count(call.db, "SELECT COUNT(*) FROM resume WHERE uid = ?", m.uid) > 0 ? 1 : 0;
        member["apply_resume_num"] =
            std::to_string(count(call.db, "SELECT COUNT(*) FROM application WHERE uid = ?", m.uid));
    }
    member["pms_num"] = count(call.db, "SELECT COUNT(*) FROM pms WHERE msgtouid = ? AND read = 0", m.uid);
    member["logo"] = m.utype == 1 ? call.url(m.logo) : std::string();
    member["photo_img"] = m.utype == 2 ? call.url(m.photo) : std::string();
    member["email"] = m.email;
    member["mobile"] = m.mobile;
    return member;
}

int64_t createMember(RequestContext& call, const std::string& username, const std::string& password,
                     int utype, const std::string& email, const std::string& mobile, int mobileAudit) {
    // NULLIF stores an empty e-mail or mobile as NULL, which no "= ?" lookup can match.
    Query insert(call.db,
                 "INSERT INTO member (username, password, utype, email, mobile, mobile_audit, imei, "
                 "regtime) VALUES (?, ?, ?, NULLIF(?, ''), NULLIF(?, ''), ?, ?, ?)");
    insert.bind(1, username);
    insert.bind(2, call.service.passwords().hash(password));
    insert.bind(3, utype);
    insert.bind(4, email);
    insert.bind(5, mobile);
    insert.bind(6, mobileAudit);
    insert.bind(7, call.str("imei"));
    insert.bind(8, call.now);
    insert.exec();
    return call.db.getLastInsertRowid();
}

void setPassword(RequestContext& call, int64_t uid, const std::string& password) {
    Query update(call.db, "UPDATE member SET password = ? WHERE uid = ?");
    update.bind(1, call.service.passwords().hash(password));
    update.bind(2, uid);
    update.exec();
}

namespace {

// The store keeps a code only as a keyed digest bound to its address.
std::string codeDigest(RequestContext& call, const std::string& address, const std::string& code) {
    return call.service.passwords().keyedDigest("code\n" + address + "\n" + code);
}

}  // namespace

std::string sendCode(RequestContext& call, const std::string& purpose, const std::string& channel,
                     const std::string& address, int64_t uid, const std::string& holder) {
    Query last(call.db, "SELECT MAX(sent) FROM code WHERE address = ?");
    last.bind(1, address);
    // MAX gives a row even for an address without codes, with NULL in it, hence the second test.
    // With smsResend at 60 and the last code sent at 1000, a request at 1059 is refused and one at
    // 1060 goes on.
    if (last.executeStep() && !last.getColumn(0).isNull() &&
        call.now - last.getColumn(0).getInt64() < call.config.smsResend) {
        refuse("验证码发送过于频繁，请稍后再试");
    }
    Query toAddress(call.db, "SELECT COUNT(*) FROM code WHERE address = ? AND sent > ?");
    toAddress.bind(1, address);
    toAddress.bind(2, call.now - 3600);
    toAddress.executeStep();
    // Codes of every purpose and channel count together; with a limit of 5, the sixth within the
    // hour is refused.
    if (toAddress.getColumn(0).getInt64() >= call.config.smsPerAddressHour)
        refuse("验证码发送次数过多，请一小时后再试");
    // The client is its IPv4 address or the /64 network of its IPv6 address, as in every other limit.
    const std::string client = clientNetwork(call.client);
    if (!client.empty()) {
        Query fromClient(call.db, "SELECT COUNT(*) FROM code WHERE client = ? AND sent > ?");
        fromClient.bind(1, client);
        fromClient.bind(2, call.now - 3600);
        fromClient.executeStep();
        if (fromClient.getColumn(0).getInt64() >= call.config.smsPerClientHour)
            refuse("验证码发送次数过多，请一小时后再试");
    }
    std::string code = call.config.smsCode;
    if (code.empty()) {
        char digits[8];
        // The number is uniform over 0 to 999999 and padded, so 42 becomes 000042; the buffer has
        // room for the six digits and the closing zero.
        std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
        code = digits;
    }
    Query insert(call.db,
                 "INSERT INTO code (purpose, channel, address, uid, code, sent, client, holder) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, purpose);
    insert.bind(2, channel);
    insert.bind(3, address);
    insert.bind(4, uid);
    insert.bind(5, codeDigest(call, address, code));
    insert.bind(6, call.now);
    insert.bind(7, client);
    insert.bind(8, holder);
    insert.exec();
    // The log is where a code is "sent": it goes out at once, as a message would.
    call.service.log().lasting(Service::codeLinePrefix(address) + code);
    return code;
}

void checkCode(RequestContext& call, const PendingCode& pending, const std::string& given) {
    // Tested before the comparison: with codeTries at 5, five wrong tries make even the right code
    // fail.
    if (pending.tries >= call.config.codeTries) refuse("验证码错误次数过多，请重新获取验证码");
    const std::string digest = codeDigest(call, pending.address, given);
    // sodium_memcmp reads the same length from both sides, so the sizes must match first; its
    // running time does not depend on where the digests differ.
    if (digest.size() == pending.code.size() &&
        sodium_memcmp(digest.data(), pending.code.data(), digest.size()) == 0)
        return;
    const int64_t id = pending.id;
    // The count is queued in call.lasting instead of written here, because the refusal below would
    // undo the request's own writes. The lambda copies the id, since pending may be gone when it
    // runs.
    call.lasting.push_back([id](SQLite::Database& db) {
        Query tried(db, "UPDATE code SET tries = tries + 1 WHERE id = ?");
        tried.bind(1, id);
        tried.exec();
    });
    refuse("验证码错误或已过期");
}

std::optional<PendingCode> pendingCode(RequestContext& call, const std::string& where,
                                       const std::vector<std::string>& values) {
    // The condition becomes part of the SQL text, so it must be fixed text with its data passed in
    // values; an OR in it needs parentheses, as the ANDs added here bind tighter.
    Query last(call.db, "SELECT id, code, tries, address FROM code WHERE " + where +
                            " AND used = 0 AND sent > ? ORDER BY sent DESC, id DESC LIMIT 1");
    int i = 1;
    for (const auto& value : values) last.bind(i++, value);
    // After the loop, i is the index of the time limit. With smsTtl at 600 and the time at 2000, a
    // code sent at 1400 has expired and one sent at 1401 still counts.
    last.bind(i, call.now - call.config.smsTtl);
    if (!last.executeStep()) return std::nullopt;
    return PendingCode{last.getColumn(0).getInt64(), last.getColumn(1).getString(),
                       last.getColumn(2).getInt64(), last.getColumn(3).getString()};
}

void useCode(RequestContext& call, const std::string& purpose, const std::string& address,
             const std::string& code) {
    // Only the last code sent counts: an earlier one is replaced by it.
    Query last(call.db,
               "SELECT id FROM code WHERE purpose = ? AND address = ? ORDER BY sent DESC, id DESC "
               "LIMIT 1");
    last.bind(1, purpose);
    last.bind(2, address);
    if (!last.executeStep()) refuse("验证码错误或已过期");
    // Used and expired rows are ruled out here, by id, and not in the query above. Asking
    // pendingCode by purpose and address directly would bring an older unused code back into force
    // once the newest is used.
    const auto pending = pendingCode(call, "id = ?", {std::to_string(last.getColumn(0).getInt64())});
    if (!pending) refuse("验证码错误或已过期");
    checkCode(call, *pending, code);
    Query use(call.db, "UPDATE code SET used = 1 WHERE id = ?");
    use.bind(1, pending->id);
    use.exec();
}

}  // namespace service
