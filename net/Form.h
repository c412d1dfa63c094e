#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct T_User;

// The fields of one request, in order: `mact` (the operation) and `phonekey` (the client key) first,
// then the operation's own fields. The body joins them as name=value with "&&"; inside values exactly
// "%", "&", "+" and "=" are percent-encoded, so the service decodes what was typed (Chinese stays raw
// UTF-8). Integers are written in decimal, reals with six decimals, a missing text as an empty value.
//
//     Form("login").add("act", "username_login").add("username", name).add("password", password)
//                  .addDeviceId();
class Form {
  public:
    using Field = std::pair<std::string, std::string>;

    explicit Form(std::string_view mact);
    // The outside-account login writes `phonekey` first and `mact` second.
    static Form phonekeyFirst(std::string_view mact);

    Form& add(std::string_view name, std::string_view value);
    Form& add(std::string_view name, const char* value);
    Form& add(std::string_view name, int value);
    Form& add(std::string_view name, long value);
    Form& add(std::string_view name, long long value);
    Form& addReal(std::string_view name, double value);  // "%.6f"
    // `imei` (the settings entry "registerID") and `reg_type` 4, when that entry exists.
    Form& addDeviceId();
    // `username` and `userpwd` of the given member.
    Form& addUser(const T_User& user);
    // `username` and `userpwd` of the stored member (empty values when nobody is logged in).
    Form& addStoredUser();

    const std::vector<Field>& fields() const { return fields_; }
    std::string body() const;

    // A value with "%", "&", "+" and "=" percent-encoded.
    static std::string encodeValue(std::string_view value);

  private:
    Form() = default;
    std::vector<Field> fields_;
};
