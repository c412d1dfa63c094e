#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "net/Form.h"
#include "records/T_Verify.h"

class Reply;

// The account steps that members and companies take alike; only what they make of a login reply and
// the name of the verification operation differ.

// How a login goes: by user name and password when both are given (even empty), else by mobile
// number and SMS code when a code is given, else it asks for an SMS code to the mobile number.
enum class LoginBy { Password, Code, CodeRequest };
LoginBy loginBy(const std::optional<std::string>& username, const std::optional<std::string>& password,
                const std::optional<std::string>& veritycode);

// The "login" form of that kind, with the device's registration id when one is stored.
Form loginForm(const std::optional<std::string>& username, const std::optional<std::string>& password,
               const std::optional<std::string>& mobile, const std::optional<std::string>& veritycode);

// The mobile verification of an account: neither a number nor a code reads the state ("get"), a code
// alone verifies it ("verify_code"), a number alone sends a code to it ("send_code"), both send no act.
class PhoneVerification {
  public:
    PhoneVerification(std::string_view mact, const std::string& username, const std::string& userpwd,
                      const std::optional<std::string>& mobile, const std::optional<std::string>& verifycode);

    const Form& form() const { return form_; }
    // None (after the alert) on status 0; else the state (`mobile`, `mobile_audit`) when it was read,
    // an empty record, which tells success, otherwise.
    std::optional<T_Verify> result(const Reply& reply) const;

  private:
    Form form_;
    bool readsState_;
};
