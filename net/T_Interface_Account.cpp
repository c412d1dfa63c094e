/*
 * Sends the requests that log a person in and out, change the password, verify a phone number and
 * read the member centre. Each method fills a form, posts it and judges the reply by its status,
 * where 0 means refused. The member read at login goes back to the caller, who passes the
 * credentials into the later calls.
 */
#include "net/AccountSteps.h"
#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"

std::optional<T_User> T_Interface::loginByUsername(const std::optional<std::string>& username,
                                                   const std::optional<std::string>& password,
                                                   const std::optional<std::string>& mobile,
                                                   const std::optional<std::string>& veritycode) {
    // The form sent here and the branch taken below both follow from the same arguments, so
    // loginForm and loginBy must keep agreeing on which way of logging in applies.
    auto reply = post(loginForm(username, password, mobile, veritycode));
    if (loginBy(username, password, veritycode) == LoginBy::CodeRequest) {
        // The code request only tells whether the service sent the code.
        if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
        return reply.record(T_User::fields());
    }
    // A login must also bring a data object: without that test, a reply lacking the member would
    // pass as a login with an empty record.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Object))
        return std::nullopt;
    T_User user = reply.record(T_User::fields());
    // Replaces whatever the reply held in this field: a login with "abc" leaves "abc", and one
    // without a password leaves it empty.
    user.userpwd = password.value_or("");
    return user;
}

std::optional<T_User> T_Interface::loginByOPenID(const std::string& openId, const std::string& accessKey) {
    Form form("login");
    form.add("act", "username_login").add("agency_id", openId);
    // With the default argument the field is left out of the form altogether, not sent empty.
    if (!accessKey.empty()) form.add("userpwd", accessKey);
    auto reply = post(form.addDeviceId());
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Object))
        return std::nullopt;
    return reply.record(T_User::fields());
}

bool T_Interface::loginOutByUsername(const std::string& username, const std::string& password) {
    auto reply = post(Form("loginout").add("username", username).add("userpwd", password));
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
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
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
}

std::optional<T_Verify> T_Interface::personalVerifyByUsername(const std::string& username,
                                                              const std::string& userpwd,
                                                              const std::optional<std::string>& mobile,
                                                              const std::optional<std::string>& verifycode) {
    // One object both builds the form and reads the reply, because the arguments that choose the
    // act also decide what the reply means.
    const PhoneVerification verification("verify", username, userpwd, mobile, verifycode);
    return verification.result(post(verification.form()));
}

std::optional<T_UserCenter> T_Interface::getUserCenterInfByUser(const T_User& user) {
    auto reply = post(Form("personal_index").addUser(user));
    // The data test stands outside passes() so that missing data stays silent; asking for it
    // inside, as the logins do, would alert.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsObject())
        return std::nullopt;
    return reply.record(T_UserCenter::fields());
}
