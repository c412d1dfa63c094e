#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "service/Config.h"
#include "service/RequestBody.h"

namespace service {

class Service;

// Who sent a request, as far as the service can tell: its cookies and the client's address.
struct Caller {
    std::string sessionId;  // the KVSID cookie ("" none)
    std::string resetId;    // the KVRESET cookie of a password reset in progress ("" none)
    std::string address;    // the client's IP address ("" when not over HTTP)
};

// A refusal: the request's transaction is rolled back and the reply carries `status` and `message`.
struct Refusal {
    int status = 0;
    std::string message;
};
[[noreturn]] void refuse(std::string message);

// Who may call an operation.
enum class Who { Guest, Member, Person, Company };

// A member as the store keeps it.
struct Member {
    int64_t uid = 0;
    std::string username;
    std::string password;  // the Argon2id hash
    int utype = 0;         // 1 company, 2 person
    std::string email, mobile;
    int mobileAudit = 0;
    std::string photo, logo;  // relative file paths
    int64_t keyGen = 0;       // renewed at logout: access keys of earlier generations are refused
};
// The longest name a member logs in by: an e-mail address may have 100 characters, a user name 20, a
// mobile number 11. A longer name is no member's, and is refused before anything is counted.
constexpr size_t kLongestLoginName = 100;

// The member of the first row of `member` that `where` selects (SQL with one ? for `value`); none when
// no row does.
std::optional<Member> memberWhere(SQLite::Database& db, std::string_view where, const std::string& value);

// One request being answered: its fields, its session, the store inside the request's transaction,
// and the reply being built. Handlers read fields through the accessors (which apply the "not given"
// rule) and either fill `data` (and `message`) or call refuse().
class RequestContext {
  public:
    // The fields, files and caller stay the caller's: a request may be run more than once.
    RequestContext(Service& service, SQLite::Database& db, const Fields& fields,
                   const std::vector<FilePart>& files, const Caller& caller);

    Service& service;
    SQLite::Database& db;
    const Config& config;
    const int64_t now;
    const Fields& fields;
    const std::vector<FilePart>& files;
    const std::string sessionId;   // the KVSID cookie the request carried ("" none)
    const std::string sessionKey;  // its keyed digest, as the store keeps session ids ("" none)
    const std::string resetId;     // the KVRESET cookie the request carried ("" none)
    const std::string client;      // the client's IP address ("" unknown)

    // The reply.
    base::Json data = base::Json::object();
    // The data as JSON text, written by a list that writes its rows itself ("": `data` holds it).
    std::string dataText;
    std::string message;
    std::optional<int64_t> total;         // companyjobs_list only
    std::vector<std::string> setCookies;  // Set-Cookie values

    // Writes that stand even when the request is refused (a wrong code counted): run after the
    // request's own transaction, in one of their own.
    std::vector<std::function<void(SQLite::Database&)>> lasting;

    // A value, or none when not given (absent, empty or "(null)").
    std::optional<std::string> text(std::string_view name) const;
    std::string str(std::string_view name) const { return text(name).value_or(std::string()); }
    // The leading integer as the client reads it ("12abc" 12); 0 when not given or no digits.
    int64_t integer(std::string_view name) const;
    // A non-negative id (negative counts as 0).
    int64_t id(std::string_view name) const;
    double real(std::string_view name) const;

    // The member named by `username`, proven by password, access key or live session (a refusal
    // otherwise), and of the kind `who` asks for. `passwordField` names the field carrying the
    // password; `onlyMessage` replaces the kind refusal.
    Member authenticate(Who who, std::string_view passwordField = "userpwd");
    // Uploads: a live session of the member (status 2 otherwise) and a correct password when given.
    Member authenticateUpload(Who who);

    // Opens a new session for the member and sets its cookie on the reply.
    void openSession(int64_t uid);
    // Ends every session of a member.
    void endSessions(int64_t uid);

    // Absolute address of a stored file ("" for "").
    std::string url(const std::string& relativePath) const;
};

// `bytes` random bytes as lowercase hex.
std::string randomHex(size_t bytes);

// Integers and reals as the client reads them.
int64_t leadingInteger(std::string_view text);
double leadingReal(std::string_view text);

}  // namespace service
