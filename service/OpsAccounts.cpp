// Members: login, logout, registration, outside accounts, password reset and change, mobile
// verification, the person's member centre.
#include <sodium.h>

#include <algorithm>

#include "service/Accounts.h"
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/Service.h"

namespace service {

namespace {

// A request without an imei leaves the stored one as it is, so a login from a client that sends
// none does not erase the last known device.
void keepDevice(RequestContext& call, int64_t uid) {
    if (auto imei = call.text("imei")) {
        Query update(call.db, "UPDATE member SET imei = ? WHERE uid = ?");
        update.bind(1, *imei);
        update.bind(2, uid);
        update.exec();
    }
}

// The shared end of the password, outside id and phone logins. Nothing is checked here, so a
// caller must have proven the member first.
void loggedIn(RequestContext& call, const Member& member) {
    keepDevice(call, member.uid);
    call.openSession(member.uid);
    call.data = memberObject(call, member);
}

// Several members can match one number, so the order decides: a username match first (the
// comparison gives 1 or 0, and DESC puts 1 on top), then a verified mobile, then the lowest uid.
// If the number is the username of member 9 and the verified mobile of member 4, member 9 is
// returned.
std::optional<Member> memberByMobile(RequestContext& call, const std::string& mobile) {
    Query query(call.db,
                "SELECT uid FROM member WHERE username = ? OR mobile = ? "
                "ORDER BY username = ? DESC, mobile_audit DESC, uid LIMIT 1");
    query.bind(1, mobile);
    query.bind(2, mobile);
    query.bind(3, mobile);
    if (!query.executeStep()) return std::nullopt;
    return memberByUid(call.db, query.getColumn(0).getInt64());
}

// A number that another member has merely entered, with mobile_audit not 1, does not block a phone
// registration, because phone_reg makes the newcomer prove the number with a code.
bool mobileRegistered(RequestContext& call, const std::string& mobile) {
    Query query(call.db,
                "SELECT COUNT(*) FROM member WHERE username = ? OR (mobile = ? AND mobile_audit = 1)");
    query.bind(1, mobile);
    query.bind(2, mobile);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

// Stricter than mobileRegistered: an unverified copy of the number counts too. The outside "new"
// registration uses it, since that path asks for no code to prove the number.
bool mobileTaken(RequestContext& call, const std::string& mobile) {
    Query query(call.db, "SELECT COUNT(*) FROM member WHERE username = ? OR mobile = ?");
    query.bind(1, mobile);
    query.bind(2, mobile);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

// The e-mail reset in setpwd looks a member up by address and takes the first row, so both
// registrations that store an address ask here first to keep it with one member.
bool emailTaken(RequestContext& call, const std::string& email) {
    Query query(call.db, "SELECT COUNT(*) FROM member WHERE email = ?");
    query.bind(1, email);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

bool nameTaken(RequestContext& call, const std::string& name) {
    Query query(call.db, "SELECT COUNT(*) FROM member WHERE username = ?");
    query.bind(1, name);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

// One client address makes a few members an hour by e-mail or through an outside account (the phone
// road is bounded by its codes). Checked before the password is hashed.
void refuseManyMembers(RequestContext& call) {
    // This asks and does not record: the callers report the new member with memberAdded after
    // createMember has returned, so an attempt that is refused before then is not reported.
    if (!call.service.credentials().mayAddMember(call.client)) refuse("注册次数过多，请一小时后再试");
}

// Takes plain values, so reg can answer from what it has just stored without reading the member
// back; outsideMember adds the access key to the same object.
base::Json shortMember(int64_t uid, const std::string& username, int utype) {
    return {{"uid", uid}, {"username", username}, {"utype", utype}};
}

// With username_login a name and password are tried first, then an outside id with its access key.
// The other acts share the lookup by mobile: phone_login uses up a code, and whatever remains
// sends one. The code relies on refuse not returning, because optionals are dereferenced right
// after the checks.
void login(RequestContext& call) {
    const std::string act = call.str("act");
    if (act == "username_login") {
        const auto username = call.text("username");
        const auto password = call.text("password");
        // Either field alone selects the password login, so a half-filled form is told which field
        // is missing instead of dropping through to the outside id.
        if (username || password) {
            if (!username) refuse("请输入用户名");
            if (!password) refuse("请输入密码");
            return loggedIn(call, provenMember(call, *username, *password));
        }
        const auto agency = call.text("agency_id");
        if (!agency) refuse("请输入用户名和密码");
        // The request does not say which provider the id belongs to, so an id bound under several
        // kinds resolves to the lowest: bound as kind 0 and kind 2, it gives the member of kind 0.
        Query binding(call.db, "SELECT uid FROM binding WHERE openid = ? ORDER BY kind LIMIT 1");
        binding.bind(1, *agency);
        if (!binding.executeStep()) refuse("该第三方账号尚未绑定会员");
        auto member = memberByUid(call.db, binding.getColumn(0).getInt64());
        // A binding can name a member that is no longer found; that gets the same answer as no
        // binding at all.
        if (!member) refuse("该第三方账号尚未绑定会员");
        // An outside id is no secret: the member's access key, which the outside login handed to
        // the device, proves it.
        const auto key = call.text("userpwd");
        if (!key || !call.service.passwords().isAccessKey(*member, *key))
            refuse("第三方登录已失效，请重新授权");
        return loggedIn(call, *member);
    }
    const std::string mobile = call.str("mobile");
    if (!isMobile(mobile)) refuse("手机号码格式不正确");
    auto member = memberByMobile(call, mobile);
    if (!member) refuse("该手机号未注册");
    if (act == "phone_login") {
        const auto code = call.text("verifycode");
        if (!code) refuse("请输入验证码");
        // The purpose "login" is the one sendCode gets at the end of this function, while reg
        // works with "reg"; the two calls have to keep using the same purpose and number.
        useCode(call, "login", mobile, *code);
        return loggedIn(call, *member);
    }
    // Reached after the member lookup, so no login code goes to a number without a member, and the
    // code can be tied to the member's uid.
    sendCode(call, "login", "phone", mobile, member->uid);
    call.data = {{"mobile", mobile}, {"send_time", minuteText(call.now)}};
    call.message = "验证码已发送";
}

// There is no authenticate call: a request whose session is gone or was never there still gets its
// cookie cleared and the success message.
void loginout(RequestContext& call) {
    // A member who logs out takes the access keys handed out so far with it, whether its session is
    // still live or has been idle too long: the session names the member, and so does a key it carries.
    std::vector<int64_t> members;
    if (!call.sessionId.empty()) {
        // The row is found by sessionKey; sessionId merely tells whether the request carried a
        // session. A session already marked as ended names no member here, though the DELETE below
        // removes its row all the same.
        Query session(call.db, "SELECT uid FROM session WHERE id = ? AND ended = 0");
        session.bind(1, call.sessionKey);
        if (session.executeStep()) members.push_back(session.getColumn(0).getInt64());
        // Ends the read before the same row is deleted, so the SELECT holds no open cursor on the
        // table.
        session.reset();
        Query end(call.db, "DELETE FROM session WHERE id = ?");
        end.bind(1, call.sessionKey);
        end.exec();
    }
    const auto username = call.text("username");
    const auto key = call.text("userpwd");
    if (username && key) {
        const auto member = memberByLogin(call.db, *username);
        // The key is checked against the member as stored before key_gen is raised below. The find
        // keeps a member named by both session and key from being added twice, so a key_gen of 3
        // becomes 4 and not 5.
        if (member && call.service.passwords().isAccessKey(*member, *key) &&
            std::find(members.begin(), members.end(), member->uid) == members.end())
            members.push_back(member->uid);
    }
    for (const int64_t uid : members) {
        Query renew(call.db, "UPDATE member SET key_gen = key_gen + 1 WHERE uid = ?");
        renew.bind(1, uid);
        renew.exec();
    }
    // Max-Age=0 makes the browser drop the cookie at once. Name and path have to match those it
    // was set with, or the browser would keep the old one beside this.
    call.setCookies.push_back("KVSID=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
    call.message = "已退出登录";
}

// email_reg is complete in its own branch. phone_reg and the sending of its code share the number
// checks in the middle, so a code is not sent to a number that phone_reg would then refuse as
// registered.
void reg(RequestContext& call) {
    const std::string act = call.str("act");
    const int64_t utype = call.integer("utype");
    if (utype != 1 && utype != 2) refuse("会员类型不正确");
    if (act == "email_reg") {
        const auto username = call.text("username");
        if (!username) refuse("请输入用户名");
        if (!isUserName(*username)) refuse("用户名应为3-20个字符，且不能含有空格和特殊符号");
        // Stays true for exactly eleven characters that are all digits: ten digits start out
        // false, and one letter among eleven turns it false. Such a name has to be refused because
        // memberByMobile also matches usernames, and prefers them, so it could catch the phone
        // login of the number's owner.
        bool digits = username->size() == 11;
        for (char c : *username) digits = digits && c >= '0' && c <= '9';
        if (digits) refuse("用户名不能是手机号码");
        // A login by e-mail address finds the address's owner: no name may pass for one.
        if (isEmail(*username)) refuse("用户名不能是邮箱地址");
        if (nameTaken(call, *username)) refuse("用户名已存在");
        const auto email = call.text("email");
        if (!email) refuse("请输入常用邮箱");
        if (!isEmail(*email)) refuse("邮箱格式不正确");
        if (emailTaken(call, *email)) refuse("该邮箱已被注册");
        const std::string password = call.str("password");
        if (!isPassword(password)) refuse("密码长度应为6-18位");
        if (call.str("password_two") != password) refuse("两次输入的密码不一致");
        refuseManyMembers(call);
        const int64_t uid = createMember(call, *username, password, static_cast<int>(utype), *email, "", 0);
        call.service.credentials().memberAdded(call.client);
        call.openSession(uid);
        call.data = shortMember(uid, *username, static_cast<int>(utype));
        call.message = "注册成功";
        return;
    }
    // The password is checked before the code is touched further down, so a password of the wrong
    // length does not cost the user a code.
    if (act == "phone_reg") {
        const std::string password = call.str("password");
        if (!isPassword(password)) refuse("密码长度应为6-18位");
    }
    const std::string mobile = call.str("mobile");
    if (!isMobile(mobile)) refuse("手机号码格式不正确");
    if (mobileRegistered(call, mobile)) refuse("该手机号已注册");
    if (act == "phone_reg") {
        const auto code = call.text("verifycode");
        if (!code) refuse("请输入验证码");
        useCode(call, "reg", mobile, *code);
        // The number serves as the username as well as the mobile, which is why the lookups by
        // number compare both columns. The closing 1 stands where the registrations without a
        // phone code pass 0.
        const int64_t uid =
            createMember(call, mobile, call.str("password"), static_cast<int>(utype), "", mobile, 1);
        call.openSession(uid);
        call.data = shortMember(uid, mobile, static_cast<int>(utype));
        call.message = "注册成功";
        return;
    }
    // The code goes to the phone only: whoever asks for it proves the number by typing it.
    sendCode(call, "reg", "phone", mobile);
    call.data = {{"send_time", minuteText(call.now)}, {"verify_mobile", mobile}};
    call.message = "验证码已发送";
}

// The member reply of an outside login: the short member and its access key, which proves the
// outside account at the next login by open id.
base::Json outsideMember(RequestContext& call, int64_t uid) {
    // Reads the row by uid because after a registration the caller holds nothing else, and the
    // access key is made from a whole Member.
    const auto member = memberByUid(call.db, uid);
    if (!member) refuse("该会员不存在");
    base::Json data = shortMember(member->uid, member->username, member->utype);
    data["userpwd"] = call.service.passwords().accessKey(*member);
    return data;
}

// One flow for all three providers. The token is checked before anything else, so no binding is
// read or written for an unproven outside id. Then "old" ties the account to an existing member,
// "new" creates a member for it, and any other act is a plain login through the existing binding.
void outsideLogin(RequestContext& call, int kind, const char* kindName) {
    // kind is the index here and is also stored in the binding rows: 0 is qq, 1 weibo, 2 taobao.
    // Reordering the names would check stored bindings against another provider; a new one belongs
    // at the end.
    static const char* const kProviders[] = {"qq", "weibo", "taobao"};
    const auto agency = call.text("agency_id");
    if (!agency) refuse("未取得第三方账号信息，请重新授权");
    // The token the provider issued once this outside account proved itself to it.
    const auto token = call.text("access_token");
    if (!token || !call.service.provider().isToken(kProviders[kind], *agency, *token)) {
        refuse("第三方授权无效，请重新授权");
    }
    const std::string act = call.str("act");
    const std::string nickname = call.str("nickname");
    Query bound(call.db, "SELECT uid FROM binding WHERE kind = ? AND openid = ?");
    bound.bind(1, kind);
    bound.bind(2, *agency);
    // The column may be read only when a row was found; an empty value means that this outside
    // account has no binding yet, and all the branches below decide by it.
    const std::optional<int64_t> boundUid =
        bound.executeStep() ? std::optional<int64_t>(bound.getColumn(0).getInt64()) : std::nullopt;
    auto bind = [&](int64_t uid) {
        // The INSERT names no columns, so the values must follow the order of the table: kind,
        // openid, uid, nickname.
        Query insert(call.db, "INSERT OR REPLACE INTO binding VALUES (?, ?, ?, ?)");
        insert.bind(1, kind);
        insert.bind(2, *agency);
        insert.bind(3, uid);
        insert.bind(4, nickname);
        insert.exec();
    };
    if (act == "old") {
        const auto username = call.text("username");
        const auto password = call.text("password");
        if (!username || !password) refuse("请输入用户名和密码");
        const Member member = provenMember(call, *username, *password);
        // An outside account is not moved from one member to another. Bound to the same member
        // already, it passes and the binding is written again with the current nickname.
        if (boundUid && *boundUid != member.uid) refuse("该第三方账号已绑定其他会员");
        // Keeps a member to one account of each kind. A repeat of an existing pair has to skip the
        // count, which would find the member's own binding and refuse it.
        if (!boundUid) {
            Query other(call.db, "SELECT COUNT(*) FROM binding WHERE kind = ? AND uid = ?");
            other.bind(1, kind);
            other.bind(2, member.uid);
            other.executeStep();
            if (other.getColumn(0).getInt64() > 0) refuse(std::string("该会员已绑定其他") + kindName);
        }
        bind(member.uid);
        keepDevice(call, member.uid);
        call.openSession(member.uid);
        call.data = outsideMember(call, member.uid);
        call.message = "绑定成功";
        return;
    }
    if (act == "new") {
        if (boundUid) refuse("该第三方账号已绑定会员");
        const int64_t utype = call.integer("utype");
        if (utype != 1 && utype != 2) refuse("会员类型不正确");
        const auto email = call.text("email");
        if (!email) refuse("请输入常用邮箱");
        if (!isEmail(*email)) refuse("邮箱格式不正确");
        if (emailTaken(call, *email)) refuse("该邮箱已被注册");
        const auto mobile = call.text("mobile");
        if (!mobile) refuse("请输入手机号");
        if (!isMobile(*mobile)) refuse("手机号码格式不正确");
        // The number becomes the username and is stored without a code, so any other member
        // holding it, verified or not, is reason to refuse.
        if (mobileTaken(call, *mobile)) refuse("该手机号已注册");
        const std::string password = call.str("password");
        if (!isPassword(password)) refuse("密码长度应为6-18位");
        refuseManyMembers(call);
        const int64_t uid =
            createMember(call, *mobile, password, static_cast<int>(utype), *email, *mobile, 0);
        call.service.credentials().memberAdded(call.client);
        // The binding needs the uid that createMember returns, so it cannot be written earlier.
        bind(uid);
        call.openSession(uid);
        call.data = outsideMember(call, uid);
        call.message = "注册成功";
        return;
    }
    // The plain login: the bound member, or null to let the client offer binding or registration.
    if (!boundUid) {
        call.data = nullptr;
        return;
    }
    bind(*boundUid);  // keeps the latest nickname
    auto member = memberByUid(call.db, *boundUid);
    // A binding whose member is not found is answered like an unbound account, with null and no
    // session.
    if (!member) {
        call.data = nullptr;
        return;
    }
    keepDevice(call, member->uid);
    call.openSession(member->uid);
    call.data = outsideMember(call, member->uid);
}

// A reset takes three requests, told apart by pact: send_code stores a code and sets the KVRESET
// cookie, verify_code marks that code's row as verified, and set_password looks for the verified
// row. The progress between them lives in the code table and the cookie. act picks the channel,
// and anything but "phone" means e-mail.
void setpwd(RequestContext& call) {
    const bool byPhone = call.str("act") == "phone";
    const std::string channel = byPhone ? "phone" : "email";
    const std::string pact = call.str("pact");
    // Used where an address is required. verify_code reads the field itself, because there it may
    // be left out.
    auto address = [&]() {
        const auto value = call.text(byPhone ? "mobile" : "email");
        if (!value) refuse(byPhone ? "请输入手机号" : "请输入已注册的邮箱");
        if (byPhone ? !isMobile(*value) : !isEmail(*value))
            refuse(byPhone ? "手机号码格式不正确" : "邮箱格式不正确");
        return *value;
    };
    // The phone side uses the same lookup as the phone login, so a number shared by several
    // members resets the password of the one it would log in.
    auto member = [&](const std::string& value) -> std::optional<Member> {
        if (!byPhone) {
            Query query(call.db, "SELECT uid FROM member WHERE email = ?");
            query.bind(1, value);
            if (!query.executeStep()) return std::nullopt;
            return memberByUid(call.db, query.getColumn(0).getInt64());
        }
        return memberByMobile(call, value);
    };
    if (pact == "send_code") {
        const std::string value = address();
        auto who = member(value);
        if (!who) refuse(byPhone ? "该手机号未注册" : "该邮箱未注册");
        // The reset is bound to the device that asked for it: a cookie names it, and the code is
        // checked against that reset's address only.
        const std::string holderId = randomHex(16);
        // The row gets a keyed digest of the id, while the id itself goes out in the cookie alone;
        // the later steps digest the cookie again to find the row.
        sendCode(call, "setpwd", channel, value, who->uid, call.service.passwords().keyedDigest(holderId));
        // Without Max-Age or Expires the browser keeps this cookie until its session ends.
        call.setCookies.push_back("KVRESET=" + holderId + "; Path=/; HttpOnly; SameSite=Lax");
        call.message = "验证码已发送";
        return;
    }
    if (pact == "verify_code") {
        const auto code = call.text("verifycode");
        if (!code) refuse("请输入验证码");
        // The newest reset of this device, of the address when the request names one.
        if (call.resetId.empty()) refuse("验证码错误或已过期");
        std::string where = "purpose = 'setpwd' AND channel = ? AND holder = ?";
        // The values must follow the question marks in the condition: channel, holder, then the
        // address if one is added.
        std::vector<std::string> values = {channel, call.service.passwords().keyedDigest(call.resetId)};
        if (const auto named = call.text(byPhone ? "mobile" : "email")) {
            where += " AND address = ?";
            values.push_back(*named);
        }
        const auto pending = pendingCode(call, where, values);
        if (!pending) refuse("验证码错误或已过期");
        checkCode(call, *pending, *code);
        // Runs after checkCode has accepted the code. The row is marked verified but not used,
        // since set_password still has to find it, and verified_at starts the time left for that.
        Query verified(call.db, "UPDATE code SET verified = 1, verified_at = ? WHERE id = ?");
        verified.bind(1, call.now);
        verified.bind(2, pending->id);
        verified.exec();
        call.message = "验证成功";
        return;
    }
    if (pact != "set_password") refuse("未知的操作类型：" + pact);
    const std::string value = address();
    // Only the device that asked for the reset and checked its code finishes it, a few minutes at most
    // after the check.
    if (call.resetId.empty()) refuse("请先获取并验证验证码");
    Query record(call.db,
                 "SELECT id FROM code WHERE purpose = 'setpwd' AND channel = ? AND address = ? AND "
                 "holder = ? AND verified = 1 AND used = 0 AND verified_at > ? "
                 "ORDER BY verified_at DESC LIMIT 1");
    record.bind(1, channel);
    record.bind(2, value);
    record.bind(3, call.service.passwords().keyedDigest(call.resetId));
    // The row must be younger than resetSeconds. With 600 seconds and a check at 1000, the reset
    // still works at 1599; at 1600 the comparison is 1000 > 1000 and fails.
    record.bind(4, call.now - call.config.resetSeconds);
    if (!record.executeStep()) refuse("请先获取并验证验证码");
    const std::string password = call.str("password");
    // A refused password comes before the row is marked used, so the user can try another one with
    // the same verified code while its time lasts.
    if (!isPassword(password)) refuse("密码长度应为6-18位");
    if (call.str("password_two") != password) refuse("两次输入的密码不一致");
    auto who = member(value);
    if (!who) refuse(byPhone ? "该手机号未注册" : "该邮箱未注册");
    setPassword(call, who->uid, password);
    // Sessions opened with the old password end, and none is opened in their place: the member has
    // to log in with the new one.
    call.endSessions(who->uid);
    // The reset ends here, and so does every other reset of the member or the address.
    Query used(call.db,
               "UPDATE code SET used = 1 WHERE purpose = 'setpwd' AND used = 0 AND (uid = ? OR address = ?)");
    used.bind(1, who->uid);
    used.bind(2, value);
    used.exec();
    call.message = "密码重置成功，请重新登录";
}

// who decides which kind of member may call this. The old password is demanded on top of the
// authentication, so being logged in is not enough to change it.
void editPassword(RequestContext& call, Who who) {
    const Member member = call.authenticate(who);
    const auto old = call.text("oldpassword");
    if (!old) refuse("请输入原密码");
    if (!call.service.passwords().verify(member.uid, member.password, *old)) refuse("原密码不正确");
    const auto one = call.text("password_one");
    if (!one) refuse("请输入新密码");
    if (!isPassword(*one)) refuse("密码长度应为6-18位");
    if (call.str("password_two") != *one) refuse("两次输入的新密码不一致");
    // Plain text can be compared here because the old password has just been verified against the
    // stored one.
    if (*one == *old) refuse("新密码不能与原密码相同");
    setPassword(call, member.uid, *one);
    // The order matters: ending the sessions after opening the new one would log the caller out
    // too.
    call.endSessions(member.uid);
    call.openSession(member.uid);
    call.message = "密码修改成功";
}

// "get" reports the stored state, send_code sends a code to the number in the request, and any
// other act checks the code and stores the number.
void verifyMobile(RequestContext& call, Who who) {
    const Member member = call.authenticate(who);
    const std::string act = call.str("act");
    if (act == "get") {
        call.data = {{"mobile", member.mobile}, {"mobile_audit", member.mobileAudit}};
        return;
    }
    // A number that others have entered without verifying does not count, and the member's own row
    // is left out so that it can verify its present number again.
    auto verifiedElsewhere = [&](const std::string& mobile) {
        Query other(call.db,
                    "SELECT COUNT(*) FROM member WHERE mobile = ? AND mobile_audit = 1 AND uid <> ?");
        other.bind(1, mobile);
        other.bind(2, member.uid);
        other.executeStep();
        return other.getColumn(0).getInt64() > 0;
    };
    if (act == "send_code") {
        const std::string mobile = call.str("mobile");
        if (!isMobile(mobile)) refuse("手机号码格式不正确");
        if (verifiedElsewhere(mobile)) refuse("该手机号已被其他会员认证");
        // Marks the member's earlier verification codes as used before the new one goes out; done
        // afterwards, the update would catch the new code as well.
        Query drop(call.db, "UPDATE code SET used = 1 WHERE purpose = 'verify' AND uid = ? AND used = 0");
        drop.bind(1, member.uid);
        drop.exec();
        sendCode(call, "verify", "phone", mobile, member.uid);
        call.message = "验证码已发送";
        return;
    }
    const auto code = call.text("verifycode");
    if (!code) refuse("请输入验证码");
    const auto pending = pendingCode(call, "purpose = 'verify' AND uid = ?", {std::to_string(member.uid)});
    if (!pending) refuse("验证码错误或已过期");
    checkCode(call, *pending, *code);
    const int64_t codeId = pending->id;
    // The number comes from the code's row and not from the request, so the one stored as verified
    // is the one the code was sent to.
    const std::string mobile = pending->address;
    // Asked again, because another member may have verified the number between the sending of the
    // code and now.
    if (verifiedElsewhere(mobile)) refuse("该手机号已被其他会员认证");
    Query update(call.db, "UPDATE member SET mobile = ?, mobile_audit = 1 WHERE uid = ?");
    update.bind(1, mobile);
    update.bind(2, member.uid);
    update.exec();
    Query used(call.db, "UPDATE code SET used = 1 WHERE id = ?");
    used.bind(1, codeId);
    used.exec();
    call.data = {{"mobile", mobile}, {"mobile_audit", 1}};
    call.message = "手机认证成功";
}

void personalIndex(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    // Binds the uid to the first placeholder and nothing else, so each statement passed in must
    // have exactly one.
    auto count = [&](const char* sql) {
        Query query(call.db, sql);
        query.bind(1, member.uid);
        query.executeStep();
        return query.getColumn(0).getInt64();
    };
    // Favourites whose job is deleted are left out, so fav_num can be lower than the number of
    // stored rows. profile is a flag and not a count: three resumes still give 1.
    call.data = {
        {"photo_img", call.url(member.photo)},
        {"pms_num", count("SELECT COUNT(*) FROM pms WHERE msgtouid = ? AND read = 0")},
        {"fav_num",
         count("SELECT COUNT(*) FROM job_favorite f JOIN job j ON j.id = f.jobs_id WHERE f.uid = ? AND "
               "j.deleted = 0")},
        {"mobile_audit", member.mobileAudit},
        {"profile", count("SELECT COUNT(*) FROM resume WHERE uid = ?") > 0 ? 1 : 0},
    };
}

}  // namespace

// Each entry pairs the acts of an operation with its handler. login, reg, outsideLogin and
// verifyMobile end in a branch for whatever act they do not test by name, so an act added to their
// lists lands there until the handler gets a test for it.
void registerAccountOps(Registry& registry) {
    registry.add("login", {{"username_login", "phone_login", "send_code"}, login});
    registry.add("loginout", {{}, loginout});
    registry.add("reg", {{"email_reg", "phone_reg", "send_code"}, reg});
    registry.add("qq_login",
                 {{"qq", "old", "new"}, [](RequestContext& call) { outsideLogin(call, 0, "QQ账号"); }});
    registry.add("sina_login",
                 {{"sina", "old", "new"}, [](RequestContext& call) { outsideLogin(call, 1, "微博账号"); }});
    registry.add("taobao_login",
                 {{"taobao", "old", "new"}, [](RequestContext& call) { outsideLogin(call, 2, "淘宝账号"); }});
    // Here act names the channel; the step of the reset travels in pact, which setpwd checks
    // itself.
    registry.add("setpwd", {{"email", "phone"}, setpwd});
    registry.add("per_edit_password", {{}, [](RequestContext& call) { editPassword(call, Who::Person); }});
    registry.add("com_edit_password", {{}, [](RequestContext& call) { editPassword(call, Who::Company); }});
    registry.add("verify", {{"get", "send_code", "verify_code"},
                            [](RequestContext& call) { verifyMobile(call, Who::Person); }});
    registry.add("com_verify", {{"get", "send_code", "verify_code"},
                                [](RequestContext& call) { verifyMobile(call, Who::Company); }});
    registry.add("personal_index", {{}, personalIndex});
}

}  // namespace service
