#include "core/InitData.h"
#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"
#include "records/Record.h"

namespace {

// A login reply: the status is not 0 and "data" is an object; otherwise the alert.
bool loginPasses(const Reply& reply) {
    if (!reply.passes(Test::StatusNotZero, Alert::OnFailure)) return false;
    if (reply.dataIsObject()) return true;
    InitData::netAlert(reply.errormsg());
    return false;
}

}  // namespace

std::optional<T_User> T_Interface::loginByUsername(const std::optional<std::string>& username,
                                                   const std::optional<std::string>& password,
                                                   const std::optional<std::string>& mobile,
                                                   const std::optional<std::string>& veritycode) {
    Form form("login");
    const bool byPassword = username && password;
    const bool byCode = !byPassword && veritycode;
    if (byPassword) {
        form.add("act", "username_login").add("username", *username).add("password", *password);
    } else if (byCode) {
        form.add("act", "phone_login").add("mobile", mobile.value_or("")).add("verifycode", *veritycode);
    } else {
        form.add("act", "send_code").add("mobile", mobile.value_or(""));
    }
    auto reply = post(form.addDeviceId());
    if (!byPassword && !byCode) {
        // The code request only tells whether the service sent the code.
        if (!reply.passes(Test::StatusNotZero, Alert::OnFailure)) return std::nullopt;
        return T_User::from(reply.data());
    }
    if (!loginPasses(reply)) return std::nullopt;
    T_User user = T_User::from(reply.data());
    user.userpwd = password.value_or("");
    return user;
}

std::optional<T_User> T_Interface::loginByOPenID(const std::string& openId) {
    auto reply = post(Form("login").add("act", "username_login").add("agency_id", openId).addDeviceId());
    if (!loginPasses(reply)) return std::nullopt;
    return T_User::from(reply.data());
}

bool T_Interface::loginOutByUsername(const std::string& username, const std::string& password) {
    auto reply = post(Form("loginout").add("username", username).add("userpwd", password));
    return reply.passes(Test::StatusNotZero, Alert::OnFailure);
}

bool T_Interface::editPasswordByUsername(const std::string& username, const std::string& userpwd,
                                         const std::string& oldPwd, const std::string& pwdOne,
                                         const std::string& pwdTwo) {
    auto reply = post(Form("per_edit_password")
                          .add("username", username)
                          .add("userpwd", userpwd)
                          .add("oldpassword", oldPwd)
                          .add("password_one", pwdOne)
                          .add("password_two", pwdTwo));
    return reply.passes(Test::StatusNotZero, Alert::OnFailure);
}

std::optional<T_Verify> T_Interface::personalVerifyByUsername(const std::string& username,
                                                              const std::string& userpwd,
                                                              const std::optional<std::string>& mobile,
                                                              const std::optional<std::string>& verifycode) {
    Form form("verify");
    form.add("username", username).add("userpwd", userpwd);
    const bool readsState = !mobile && !verifycode;
    if (readsState) {
        form.add("act", "get");
    } else if (!mobile) {
        form.add("act", "verify_code").add("verifycode", *verifycode);
    } else if (!verifycode) {
        form.add("act", "send_code").add("mobile", *mobile);
    }
    auto reply = post(form);
    if (!reply.passes(Test::StatusNotZero, Alert::OnFailure)) return std::nullopt;
    if (!readsState) return T_Verify{};
    static const Bindings<T_Verify> kState = {{"mobile", &T_Verify::mobile},
                                              {"mobile_audit", &T_Verify::mobile_audit}};
    return record::from(reply.data(), kState);
}

std::optional<T_UserCenter> T_Interface::getUserCenterInfByUser(const T_User& user) {
    auto reply = post(Form("personal_index").addUser(user));
    if (!reply.passes(Test::StatusNotZero, Alert::OnFailure) || !reply.dataIsObject()) return std::nullopt;
    return T_UserCenter::from(reply.data());
}
