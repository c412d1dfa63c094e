/*
 * Registers members by e-mail or phone, requests phone codes, sets passwords in steps and logs in
 * through outside accounts. Requests to the service are Forms handed to post(), and a reply must
 * pass the status test, with an alert on failure, before its record is read. The Weibo user lookup
 * is the exception: it goes through PostController to another address and reads the bare answer.
 * Nothing is kept here between calls, so the caller carries codes, ids and passwords from one step
 * to the next.
 */
#include <iterator>

#include "base/Url.h"
#include "net/Form.h"
#include "net/ITF_Apply.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "records/Record.h"
#include "state/NetAlerts.h"
#include "state/ServiceConfig.h"

namespace {

// What a registration or outside-account login gives back of the member.
std::optional<T_User> memberOf(const Reply& reply) {
    // The outside login has a longer table of its own and does not come through here, because it
    // also reads `userpwd`.
    static constexpr Binding<T_User> kMember[] = {
        {"uid", &T_User::ID},
        {"username", &T_User::username},
        {"utype", &T_User::utype},
    };
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.record(kMember);
}

struct Agency {
    const char* mact;
    const char* act;  // the plain login
};

// `type` is the index into the table, so the rows must stay in the order of the ITF_Apply
// constants named beside them. Type 1 gives "sina_login" with "sina"; -1 and 3 give null, which
// the caller has to test.
const Agency* agencyOf(int type) {
    static constexpr Agency kAgencies[] = {
        {"qq_login", "qq"},          // ITF_Apply::QQ
        {"sina_login", "sina"},      // ITF_Apply::Weibo
        {"taobao_login", "taobao"},  // ITF_Apply::Taobao
    };
    if (type < 0 || type >= static_cast<int>(std::size(kAgencies))) return nullptr;
    // The table is static, so the pointer stays valid after the return.
    return &kAgencies[type];
}

}  // namespace

std::optional<T_User> ITF_Apply::emailRegisterByType(int utype, const std::string& username,
                                                     const std::string& email, const std::string& pwd,
                                                     const std::string& pwdtwo) {
    return memberOf(post(Form("reg")
                             .add("utype", utype)
                             .add("act", "email_reg")
                             .add("username", username)
                             .add("email", email)
                             .add("password", pwd)
                             .add("password_two", pwdtwo)
                             .addDeviceId()));
}

std::optional<T_User> ITF_Apply::phoneRegisterByType(int utype, const std::string& verifycode,
                                                     const std::string& mobile, const std::string& pwd) {
    return memberOf(post(Form("reg")
                             .add("utype", utype)
                             .add("act", "phone_reg")
                             .add("verifycode", verifycode)
                             .add("mobile", mobile)
                             .add("password", pwd)
                             .addDeviceId()));
}

std::optional<T_Verify> ITF_Apply::sendCodeByType(int utype, const std::string& mobile) {
    static constexpr Binding<T_Verify> kCode[] = {
        {"mobile_rand", &T_Verify::rand},
        {"send_time", &T_Verify::time},
        {"verify_mobile", &T_Verify::mobile},
    };
    auto reply = post(Form("reg").add("act", "send_code").add("utype", utype).add("mobile", mobile));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.record(kCode);
}

// Which arguments are empty chooses the step, and the tests run in order. Phone "555" without a
// password asks for a code, even if `code` is filled. Otherwise a filled `code` is verified, and a
// password given along with it is not sent. The last step, which sets the password, therefore
// needs `code` empty.
bool ITF_Apply::setPwdByType(int channel, const std::string& phone, const std::string& code,
                             const std::string& pwd, const std::string& pwd_two) {
    // On any channel but 0 `phone` holds an e-mail address and is sent under "email".
    const char* const addressField = channel != 0 ? "email" : "mobile";
    Form form("setpwd");
    form.add("act", channel != 0 ? "email" : "phone");
    if (!phone.empty() && pwd.empty()) {
        form.add("pact", "send_code").add(addressField, phone);
    } else if (!code.empty()) {
        form.add("pact", "verify_code").add("verifycode", code);
    } else {
        form.add("pact", "set_password")
            .add("password", pwd)
            .add("password_two", pwd_two)
            .add(addressField, phone);
    }
    return post(form).passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
}

std::optional<T_User> ITF_Apply::connectAgencyBytype(int type, const std::string& uid,
                                                     const std::string& nick, bool idold, int utype,
                                                     const std::string& userpwd, const std::string& email,
                                                     const std::string& mobile, const std::string& username,
                                                     const std::string& accessToken) {
    const Agency* agency = agencyOf(type);
    if (agency == nullptr) {
        NetAlerts::netAlert("不支持此登录方式");
        return std::nullopt;
    }
    // Without the outside account's id every such login would land on one and the same account.
    if (uid.empty()) {
        NetAlerts::netAlert("未取得第三方账号信息，请重新授权");
        return std::nullopt;
    }
    Form form = Form::phonekeyFirst(agency->mact);
    // A plain login has neither a member kind nor a user name. With `utype` 1, or with a user
    // name, `act` becomes "old" or "new" by `idold`: the first sends a user name and password, the
    // second a password, member kind, mobile and e-mail.
    const bool plainLogin = utype == 0 && username.empty();
    if (plainLogin) form.add("act", agency->act);
    form.add("nickname", nick).add("agency_id", uid);
    // Without a token the field is left out, not sent empty.
    if (!accessToken.empty()) form.add("access_token", accessToken);
    if (!plainLogin) {
        if (idold) {
            form.add("act", "old").add("username", username).add("password", userpwd);
        } else {
            form.add("act", "new")
                .add("password", userpwd)
                .add("utype", utype)
                .add("mobile", mobile)
                .add("email", email);
        }
    }
    static constexpr Binding<T_User> kOutsideMember[] = {
        {"uid", &T_User::ID},
        {"username", &T_User::username},
        {"utype", &T_User::utype},
        {"userpwd", &T_User::userpwd},
    };
    auto reply = post(form.addDeviceId());
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.record(kOutsideMember);
}

// The result borrows T_User's fields: the Weibo id lands in `userpwd` and the screen name in
// `username`. A caller must not take `userpwd` for a password here.
std::optional<T_User> ITF_Apply::getSinaUserInfoByToken(const std::string& token, const std::string& uid) {
    static constexpr Binding<T_User> kWeiboUser[] = {
        {"id", &T_User::userpwd},
        {"screen_name", &T_User::username},
    };
    // Both values are escaped because they are joined into the parameter string by hand; a bare
    // "&" in the token would otherwise start another parameter.
    auto answer = PostController().connectUrlThouthGetByData(
        ServiceConfig::weiboUserShowUrl(),
        "&&access_token=" + base::url::escapeComponent(token) + "&&uid=" + base::url::escapeComponent(uid));
    if (!answer) return std::nullopt;
    return record::from(*answer, kWeiboUser);
}
