#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"
#include "service/Call.h"

// Shared pieces of the member operations: checks of addresses and passwords, members, codes.
namespace service {

bool isMobile(std::string_view text);  // ^1[34578]\d{9}$
bool isEmail(std::string_view text);   // ^[^@\s]+@[^@\s]+\.[^@\s]+$
// 6-18 characters, no space.
bool isPassword(std::string_view text);
// A user name is 3-20 characters without spaces, control characters or & = % + ' " < >.
bool isUserName(std::string_view text);

std::optional<Member> memberByUid(SQLite::Database& db, int64_t uid);
// By user name; else by e-mail address (a name with "@") or mobile number (eleven digits).
std::optional<Member> memberByLogin(SQLite::Database& db, const std::string& name);

// The login reply's member object, with the member's access key in `userpwd`.
base::Json memberObject(Call& call, const Member& member);

// Creates a member and gives its uid.
int64_t createMember(Call& call, const std::string& username, const std::string& password, int utype,
                     const std::string& email, const std::string& mobile, int mobileAudit);
void setPassword(Call& call, int64_t uid, const std::string& password);

// Makes, keeps and logs a new code for an address (refused when the last one went out too recently).
std::string sendCode(Call& call, const std::string& purpose, const std::string& channel,
                     const std::string& address, int64_t uid = 0);
// True (and the code used up) when `code` is the last unexpired, unused code of that purpose sent to
// the address.
bool useCode(Call& call, const std::string& purpose, const std::string& address, const std::string& code);

}  // namespace service
