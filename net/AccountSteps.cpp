/*
 * Builds the forms of the login and mobile verification steps, choosing the operation by which
 * optional arguments are present rather than by what they contain. A login form is complete once
 * returned. A verification object also remembers whether it asked for the state, because its reply
 * has to be read to match the request that was sent.
 */
#include "net/AccountSteps.h"

#include "net/Reply.h"
#include "records/Record.h"

LoginBy loginBy(const std::optional<std::string>& username, const std::optional<std::string>& password,
                const std::optional<std::string>& veritycode) {
    // A user name without a password, or the reverse, does not count as a password login and falls
    // through to the code test.
    if (username && password) return LoginBy::Password;
    return veritycode ? LoginBy::Code : LoginBy::CodeRequest;
}

Form loginForm(const std::optional<std::string>& username, const std::optional<std::string>& password,
               const std::optional<std::string>& mobile, const std::optional<std::string>& veritycode) {
    Form form("login");
    switch (loginBy(username, password, veritycode)) {
        case LoginBy::Password:
            // Both dereferences rely on loginBy giving Password only when the two values are set.
            form.add("act", "username_login").add("username", *username).add("password", *password);
            break;
        case LoginBy::Code:
            form.add("act", "phone_login").add("mobile", mobile.value_or("")).add("verifycode", *veritycode);
            break;
        case LoginBy::CodeRequest:
            form.add("act", "send_code").add("mobile", mobile.value_or(""));
            break;
    }
    form.addDeviceId();
    return form;
}

// With both a number and a code no branch below applies, so the form ends after userpwd.
PhoneVerification::PhoneVerification(std::string_view mact, const std::string& username,
                                     const std::string& userpwd, const std::optional<std::string>& mobile,
                                     const std::optional<std::string>& verifycode)
    : form_(mact), readsState_(!mobile && !verifycode) {
    form_.add("username", username).add("userpwd", userpwd);
    if (readsState_) {
        form_.add("act", "get");
    } else if (!mobile) {
        // The code is present here: the number is missing, and had both been missing the first
        // branch would have run.
        form_.add("act", "verify_code").add("verifycode", *verifycode);
    } else if (!verifycode) {
        form_.add("act", "send_code").add("mobile", *mobile);
    }
}

std::optional<T_Verify> PhoneVerification::result(const Reply& reply) const {
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    // Only the "get" step reads members from the reply; for the others, having a value at all is
    // the answer.
    if (!readsState_) return T_Verify{};
    static constexpr Binding<T_Verify> kState[] = {{"mobile", &T_Verify::mobile},
                                                   {"mobile_audit", &T_Verify::mobile_audit}};
    return reply.record(kState);
}
