/*
 * Handles a company's account: profile, summary, phone verification, password change, logo and
 * logins. Each request is a Form that is posted, and the status test decides between a result and
 * none or false; the logo upload gives an Outcome instead. Credentials come in as arguments and
 * nothing is stored here, so the caller keeps the member a login returns. Both logins read their
 * reply with memberOf(), while company objects are read by companyOf() from a reply and by
 * getCompany() from loose JSON.
 */
#include <string>

#include "net/AccountSteps.h"
#include "net/Form.h"
#include "net/ITF_Company.h"
#include "net/Outcome.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

// The profile's own fields, in the order the service expects them.
void addProfileFields(Form& form, const T_Company& company) {
    // `ID` is not among the fields: companyProfileByUser() uses it only to choose between "add"
    // and "save".
    form.add("companyname", company.companyname)
        .add("nature", company.nature)
        .add("nature_cn", company.nature_cn)
        .add("trade", company.trade)
        .add("trade_cn", company.trade_cn)
        .add("scale", company.scale)
        .add("scale_cn", company.scale_cn)
        .add("district", company.district)
        .add("sdistrict", company.sdistrict)
        .add("district_cn", company.district_cn)
        .add("address", company.address)
        .add("contents", company.contents)
        .add("contact", company.contact)
        .add("telephone", company.telephone)
        .add("email", company.email);
}

// A login reply's member; `userpwd` is left to the caller.
std::optional<T_User> memberOf(const Reply& reply) {
    // Data that is no object also gives none, but the alert is tied to the status test alone.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsObject())
        return std::nullopt;
    return reply.record(T_User::fields());
}

}  // namespace

std::optional<T_Company> ITF_Company::getCompany(const base::Json& company) {
    if (!company.is_object()) return std::nullopt;
    return T_Company::from(company);
}

std::optional<T_Company> ITF_Company::companyOf(const Reply& reply) {
    // The return type is spelled out because the two returns, nullopt and T_Company, would
    // otherwise deduce different types and not compile.
    return reply.readData([](const auto& company) -> std::optional<T_Company> {
        if (!record::isObject(company)) return std::nullopt;
        return T_Company::from(company);
    });
}

std::optional<T_Company> ITF_Company::companyProfileByUser(const T_User& user,
                                                           const std::optional<T_Company>& company,
                                                           Outcome* outcome) {
    Form form("profile");
    form.addUser(user);
    if (company) addProfileFields(form, *company);
    // No company gives "get", a company with `ID` 0 gives "add" and one with `ID` 7 gives "save".
    form.add("act", !company ? "get" : company->ID < 1 ? "add" : "save");
    auto reply = post(form);
    // Set before the status test can return, so the caller learns the outcome of a failed request
    // too.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    // After a write the reply's data is not read. The blank record only marks success and must not
    // replace the caller's profile.
    if (company) return T_Company{};
    return companyOf(reply);
}

std::optional<T_CompanyCenter> ITF_Company::getCompanyCenterInfoByUser(const T_User& user) {
    auto reply = post(Form("company_index").addUser(user));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsObject())
        return std::nullopt;
    return reply.record(T_CompanyCenter::fields());
}

std::optional<T_Verify> ITF_Company::companyVerifyByUsername(const std::string& username,
                                                             const std::string& userpwd,
                                                             const std::optional<std::string>& mobile,
                                                             const std::optional<std::string>& verifycode) {
    // One object makes the form and reads the reply, since the same two optional arguments decide
    // both the act and what the result holds.
    const PhoneVerification verification("com_verify", username, userpwd, mobile, verifycode);
    return verification.result(post(verification.form()));
}

bool ITF_Company::editPasswordByUser(const T_User& user, const std::string& oldPwd, const std::string& pwdOne,
                                     const std::string& pwdTwo) {
    auto reply = post(Form("com_edit_password")
                          .addUser(user)
                          .add("oldpassword", oldPwd)
                          .add("password_one", pwdOne)
                          .add("password_two", pwdTwo));
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
}

Outcome ITF_Company::companyPhotoByUsername(const std::string& username, const std::string& userpwd,
                                            const std::string& image) {
    // Tested before the upload, so no image is sent for a member without credentials.
    if (username.empty() || userpwd.empty()) return Outcome::refused("用户名或密码为空，请重新登录");
    auto reply = postImage(Form("logo").add("username", username).add("userpwd", userpwd), image);
    // There is no passes() call here: the refusal travels in the Outcome, and showing it is up to
    // the caller.
    return Outcome::of(reply, Reply::Test::StatusNotZero);
}

bool ITF_Company::loginOutByUsername(const std::string& username, const std::string& password) {
    auto reply = post(Form("loginout").add("username", username).add("userpwd", password));
    return reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure);
}

std::optional<T_User> ITF_Company::loginByUsername(const std::optional<std::string>& username,
                                                   const std::optional<std::string>& password,
                                                   const std::optional<std::string>& mobile,
                                                   const std::optional<std::string>& veritycode) {
    auto member = memberOf(post(loginForm(username, password, mobile, veritycode)));
    // Replaces whatever the reply gave with the password as passed in; a login by code without a
    // password leaves an empty string.
    if (member) member->userpwd = password.value_or("");
    return member;
}

std::optional<T_User> ITF_Company::loginByOPenID(const std::string& openId, const std::string& accessKey) {
    Form form("login");
    form.add("act", "username_login").add("agency_id", openId);
    // An empty key is left out of the form, not sent as an empty `userpwd`. Unlike in
    // loginByUsername(), the result's `userpwd` is not set from the argument.
    if (!accessKey.empty()) form.add("userpwd", accessKey);
    return memberOf(post(form.addDeviceId()));
}
