#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "service/RequestContext.h"

// Shared pieces of the member operations: checks of addresses and passwords, members, codes.
namespace service {

bool isMobile(std::string_view text);  // ^1[34578]\d{9}$
bool isEmail(std::string_view text);   // ^[^@\s]+@[^@\s]+\.[^@\s]+$
// 6-18 characters, no space.
bool isPassword(std::string_view text);
// A user name is 3-20 characters without spaces, control characters or & = % + ' " < >. (Registration
// also refuses the forms of a mobile number and of an e-mail address, which log in as their owners.)
bool isUserName(std::string_view text);

std::optional<Member> memberByUid(SQLite::Database& db, int64_t uid);
// An e-mail address finds the member who registered it (else a member of that user name, which an
// older store may keep); any other name finds the member of that user name, else eleven digits the
// member of that mobile number.
std::optional<Member> memberByLogin(SQLite::Database& db, const std::string& name);

// The member a login by name (as memberByLogin finds it) and password proves; refused with
// "用户名或密码错误" otherwise. A name no member has is checked as a member's would be (the same work,
// counted as a wrong password of that name); one longer than any member's is refused at once.
Member provenMember(RequestContext& call, const std::string& name, const std::string& password);

// The login reply's member object, with the member's access key in `userpwd`.
base::Json memberObject(RequestContext& call, const Member& member);

// Creates a member and gives its uid.
int64_t createMember(RequestContext& call, const std::string& username, const std::string& password,
                     int utype, const std::string& email, const std::string& mobile, int mobileAudit);
void setPassword(RequestContext& call, int64_t uid, const std::string& password);

// Makes, keeps and logs a new code for an address. Refused when the last one went out too recently,
// or when the address, or the client asking, had too many codes in the last hour. `holder` is the
// digest of the cookie a password reset is bound to.
std::string sendCode(RequestContext& call, const std::string& purpose, const std::string& channel,
                     const std::string& address, int64_t uid = 0, const std::string& holder = "");

// A code sent and not used yet, within its lifetime.
struct PendingCode {
    int64_t id = 0;
    std::string code;   // its keyed digest
    int64_t tries = 0;  // wrong tries so far
    std::string address;
};
// The newest pending code of the rows that `where` (SQL with ? for `values`) selects.
std::optional<PendingCode> pendingCode(RequestContext& call, const std::string& where,
                                       const std::vector<std::string>& values);
// Refuses unless `given` is the pending code and it has not had too many wrong tries; a wrong try is
// counted even though the request is refused, and the code is void after the last one allowed.
void checkCode(RequestContext& call, const PendingCode& pending, const std::string& given);
// Uses up the last code of that purpose sent to the address when `code` is it (refused otherwise, as
// checkCode refuses; "验证码错误或已过期" when there is none or it expired).
void useCode(RequestContext& call, const std::string& purpose, const std::string& address,
             const std::string& code);

}  // namespace service
