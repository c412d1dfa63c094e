/*
 * Plays the outside account services (qq, weibo, taobao) over HTTP: a form post either authorizes
 * an existing account or registers a new one, and both end in a signed token that expires. The
 * constructor loads or makes the signing key, opens the account database and seeds the demo
 * accounts before a request can arrive. Tokens are not stored: isToken() recomputes the signature
 * from provider, id and end time, so a token lives as long as the key and its own end allow. In
 * answer(), dbMutex_ guards the database and limitMutex_ the registration times, and neither is
 * held while a password is hashed.
 */
#include "service/Provider.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <system_error>
#include <thread>

#include "base/Json.h"
#include "service/Files.h"
#include "service/Passwords.h"
#include "service/RequestBody.h"
#include "service/Service.h"
#include "service/http/Http.h"

namespace service {

namespace fs = std::filesystem;

namespace {

// 64 hex digits stand for 32 random bytes; the digits themselves, not the decoded bytes, are what
// token() signs with.
constexpr size_t kKeyHexLength = 64;
// A provider's form is a few short fields.
constexpr int64_t kLongestBody = 4096;
// Counted in bytes, unlike the nickname limit below: 20 Chinese characters are already 60 bytes in
// UTF-8.
constexpr size_t kLongestField = 64;
constexpr size_t kLongestNickname = 20;  // characters
// New accounts one client address may make in an hour.
constexpr int kRegistrationsPerHour = 20;

const char* const kProviders[] = {"qq", "weibo", "taobao"};

// The match is exact and case-sensitive, so "QQ" is no provider. No name in the list holds a colon
// or a slash, which the path parsing and the signed message of token() rely on.
bool isProvider(std::string_view name) {
    return std::find(std::begin(kProviders), std::end(kProviders), name) != std::end(kProviders);
}

// The key in `file`, or a new random one written there readable by the owner only. The file is made
// with those rights from the start, so no one else can read it while it is written.
std::string readOrMakeKey(const fs::path& file) {
    // A missing, unreadable or malformed file leaves a key that fails the check below and is
    // replaced by a new one; tokens signed with an earlier key then no longer verify.
    std::string key;
    if (std::ifstream in(file, std::ios::binary); in) key.assign(std::istreambuf_iterator<char>(in), {});
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
    const bool usable = key.size() == kKeyHexLength &&
                        std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(c) != 0; });
    if (usable) {
        // A key others can read is no key: keep it the owner's alone.
        struct stat status {};
        // The mask 077 picks the rights of group and others: 0644 & 077 is 044, so the file is cut
        // back to 0600, while 0600 gives 0 and is left alone.
        if (::stat(file.c_str(), &status) == 0 && (status.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
        return key;
    }
    unsigned char bytes[kKeyHexLength / 2];
    randombytes_buf(bytes, sizeof bytes);
    char hex[kKeyHexLength + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    key = hex;
    // Written beside the target and renamed over it, so a reader finds either the old file or the
    // whole new key, never half of one. The process id keeps two processes starting together from
    // writing into the same temporary file.
    const fs::path temporary = file.string() + ".part" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot write " + file.string());
    // The first failure is kept here so that the descriptor is closed and the temporary file
    // removed before anything is thrown. The fchmod matters when a leftover file of that name is
    // reused, since the mode given to open() applies only to a file it creates. A short write need
    // not set errno, hence the fallback to ENOSPC.
    int error = 0;
    if (::fchmod(fd, 0600) != 0 || ::write(fd, key.data(), key.size()) != static_cast<ssize_t>(key.size()) ||
        ::fsync(fd) != 0)
        error = errno != 0 ? errno : ENOSPC;
    ::close(fd);
    // The rename comes after the fsync, so the name never points to a key whose bytes have not
    // been flushed.
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category(), "cannot write " + file.string());
    }
    return key;
}

void sendJson(http::Response& response, int status, const base::Json& body) {
    response.status = status;
    response.setContent(base::dumpJson(body), "application/json; charset=utf-8");
}

void refuse(http::Response& response, int status, const std::string& message) {
    sendJson(response, status, {{"error", message}});
}

// A new id in the provider's own shape: a QQ open id is 32 hexadecimal digits, a Weibo uid and a
// Taobao user id ten decimal ones.
std::string newId(std::string_view provider) {
    // An id may already be taken; the caller finds out from the insert and asks for another.
    std::string id;
    if (provider == "qq") {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (int i = 0; i < 32; ++i) id += kHex[randombytes_uniform(16)];
        return id;
    }
    // The prefix counts towards the ten digits: a weibo id gets nine random ones after "5", a
    // taobao id eight after "22".
    id = provider == "weibo" ? "5" : "22";
    while (id.size() < 10) id += static_cast<char>('0' + randombytes_uniform(10));
    return id;
}

// Needs an id of at least four characters, or the subtraction wraps; newId() gives 32 or 10. The
// id 2200000001 yields the tail "0001".
std::string defaultNickname(std::string_view provider, const std::string& id) {
    const std::string tail = id.substr(id.size() - 4);
    if (provider == "qq") return "QQ用户" + tail;
    if (provider == "weibo") return "微博用户" + tail;
    return "淘宝用户" + tail;
}

}  // namespace

const std::vector<Provider::DemoAccount>& Provider::demoAccounts() {
    // The taobao id has the shape newId() makes, so a registration could draw it; the primary key
    // then rejects the insert and another id is drawn.
    static const std::vector<DemoAccount> accounts = {
        {"qq", "QQDEMO0001", "张伟"},
        {"weibo", "2709531023", "爱跑步的小王"},
        {"weibo", "1850123456", "津门小李"},
        {"taobao", "2200000001", "演示淘宝用户"},
    };
    return accounts;
}

Provider::Provider(Service& service, const fs::path& dataDir)
    : service_(service),
      key_(readOrMakeKey(dataDir / "provider.key")),
      tries_(service.config()),
      registrations_(static_cast<size_t>(service.config().limitRecords)) {
    // The outside accounts' password hashes are the owner's alone (SQLite gives -wal and -shm the same).
    for (const char* name : {"provider.db", "provider.db-wal", "provider.db-shm"})
        keepPrivate(dataDir / name, name == std::string_view("provider.db"));
    db_ = std::make_unique<SQLite::Database>((dataDir / "provider.db").string(),
                                             SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // With a write-ahead log, NORMAL keeps the database consistent after a power cut, though the
    // last commits may be lost.
    db_->exec("PRAGMA journal_mode = WAL");
    db_->exec("PRAGMA synchronous = NORMAL");
    // A lock held by another connection is waited for up to five seconds before a statement fails
    // as busy.
    db_->setBusyTimeout(5000);
    db_->exec(
        "CREATE TABLE IF NOT EXISTS account (provider TEXT NOT NULL, id TEXT NOT NULL, "
        "password TEXT NOT NULL, nickname TEXT NOT NULL, created INTEGER NOT NULL, "
        "PRIMARY KEY (provider, id))");
    // Comes last because it needs the table, the open database and the service's password hashing.
    seedDemoAccounts();
}

// Defined here, where SQLite::Database is a complete type, as deleting it through the unique_ptr
// requires.
Provider::~Provider() = default;

// Adds the demo accounts that are not there yet and leaves existing rows as they are. The order is
// look up, hash, then write, so the transaction does not hold the database's write lock through
// the slow hashes.
void Provider::seedDemoAccounts() {
    std::vector<DemoAccount> missing;
    for (const DemoAccount& account : demoAccounts()) {
        SQLite::Statement known(*db_, "SELECT COUNT(*) FROM account WHERE provider = ? AND id = ?");
        known.bind(1, account.provider);
        known.bind(2, account.id);
        known.executeStep();
        if (known.getColumn(0).getInt64() == 0) missing.push_back(account);
    }
    if (missing.empty()) return;
    // The hashes side by side (the password hashing takes as many at once as it allows).
    std::vector<std::string> hashes(missing.size());
    {
        // The vector of hashes has its full size already and each worker writes its own element,
        // so no lock is needed. The jthreads join at the end of this block, before the hashes are
        // read. No Passwords::Request lives on these threads, so hash() computes at once instead
        // of throwing Needed.
        std::vector<std::jthread> workers;
        for (size_t i = 0; i < missing.size(); ++i)
            workers.emplace_back(
                [this, &hashes, i] { hashes[i] = service_.passwords().hash(kDemoPassword); });
    }
    SQLite::Transaction transaction(*db_);
    for (size_t i = 0; i < missing.size(); ++i) {
        // The values follow the column order of the CREATE TABLE above. OR IGNORE lets the seeding
        // pass if another process added the account since the lookup.
        SQLite::Statement insert(*db_, "INSERT OR IGNORE INTO account VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, missing[i].provider);
        insert.bind(2, missing[i].id);
        insert.bind(3, hashes[i]);
        insert.bind(4, missing[i].nickname);
        insert.bind(5, service_.config().now());
        insert.exec();
    }
    transaction.commit();
}

std::string Provider::token(std::string_view provider, std::string_view id, int64_t end) const {
    // The id may hold colons without making the message ambiguous: the provider has none and the
    // end is a plain number, so the first and the last colon mark the parts.
    const std::string message = std::string(provider) + ":" + std::string(id) + ":" + std::to_string(end);
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key_.data()), key_.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    char hex[sizeof mac * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    // The end travels in clear because isToken() needs it to rebuild the message; changing it
    // breaks the signature.
    return "pt2." + std::to_string(end) + "." + hex;
}

// Splits "pt2.<end>.<hex>", reads the end and compares the whole text with the token made afresh
// for the same provider, id and end. A token for another provider or id therefore fails like a
// forged one.
bool Provider::isToken(std::string_view provider, std::string_view id, std::string_view given) const {
    if (!isProvider(provider) || id.empty()) return false;
    constexpr std::string_view kPrefix = "pt2.";
    if (given.substr(0, kPrefix.size()) != kPrefix) return false;
    const std::string_view rest = given.substr(kPrefix.size());
    const size_t dot = rest.find('.');
    // At most 18 digits, so the number always fits an int64_t.
    if (dot == std::string_view::npos || dot == 0 || dot > 18) return false;
    int64_t end = 0;
    const auto [stop, error] = std::from_chars(rest.data(), rest.data() + dot, end);
    // The number must fill all the text up to the dot: "12x" stops early and is refused. Leading
    // zeros do parse, but "007" is rebuilt as "7" and fails the comparison below.
    if (error != std::errc() || stop != rest.data() + dot) return false;
    // A token counts until its end, and not from then on.
    if (service_.config().now() >= end) return false;
    const std::string expected = token(provider, id, end);
    // The lengths must be equal before sodium_memcmp, which reads the same count from both sides
    // and takes a time that does not depend on where they differ.
    return given.size() == expected.size() &&
           sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

void Provider::answer(const http::Request& request, http::Response& response) {
    // /provider/<name>/<action>
    const std::string_view path = request.path;
    constexpr std::string_view kPrefix = "/provider/";
    // The min keeps substr from throwing on a path shorter than the prefix; whether the prefix
    // really matched is checked below. "/provider/qq/authorize" gives "qq" and "authorize", and a
    // path without a second slash gives an empty action and so a 404.
    const std::string_view rest = path.substr(std::min(path.size(), kPrefix.size()));
    const size_t slash = rest.find('/');
    const std::string provider(rest.substr(0, slash));
    const std::string action(slash == std::string_view::npos ? "" : rest.substr(slash + 1));
    if (path.substr(0, kPrefix.size()) != kPrefix || !isProvider(provider) ||
        (action != "authorize" && action != "register")) {
        response.close = true;
        refuse(response, 404, "没有这项授权服务");
        return;
    }
    // A short form and nothing else.
    const std::string type = request.headers.value("Content-Type");
    // Only the start is compared, so a parameter such as "; charset=UTF-8" may follow.
    if (type.rfind("application/x-www-form-urlencoded", 0) != 0) {
        response.close = true;
        refuse(response, 415, "请求格式不正确");
        return;
    }
    // The whole body has been read (within the service's limit for forms).
    const std::string_view body = request.body.view();
    if (static_cast<int64_t>(body.size()) > kLongestBody) {
        response.close = true;
        refuse(response, 413, "请求内容过长");
        return;
    }
    const Fields fields = parseQuery(body);
    // An absent field reads as an empty one.
    const auto field = [&](std::string_view name) {
        const std::string* value = fields.find(name);
        return value ? *value : std::string();
    };
    const std::string password = field("password");
    const std::string client = request.remoteAddress;
    // Read once, so the registration limit, the stored creation time and the token's end all count
    // from the same moment, even if the request waits for its turn to hash.
    const int64_t now = service_.config().now();

    try {
        if (action == "authorize") {
            const std::string account = field("account");
            if (account.empty() || password.empty() || account.size() > kLongestField ||
                password.size() > kLongestField) {
                refuse(response, 400, "请输入账号和密码");
                return;
            }
            std::optional<std::pair<std::string, std::string>> stored;  // hash, nickname
            {
                // Held for the lookup alone; the row is copied out so that other requests can use
                // the database during the password check.
                std::lock_guard lock(dbMutex_);
                SQLite::Statement query(
                    *db_, "SELECT password, nickname FROM account WHERE provider = ? AND id = ?");
                query.bind(1, provider);
                query.bind(2, account);
                if (query.executeStep())
                    stored.emplace(query.getColumn(0).getString(), query.getColumn(1).getString());
            }
            // The try is counted before the password is hashed, and an account no one has counts as a
            // known one does and is answered after the time a check takes, with no hash: neither the
            // answer, nor its time, nor the limits tell the two apart.
            Passwords& passwords = service_.passwords();
            // Has to be constructed before settle() and outlive the reads of the verdict and the
            // delay, since its destructor forgets the prepared work.
            const Passwords::Request work;
            // The subject carries the provider, so the same id at two providers makes two
            // subjects.
            const PasswordWork needed{PasswordWork::Kind::Verdict, "provider:" + provider + ":" + account,
                                      stored ? stored->first : passwords.standInHash(), password};
            // A refusal for want of a hashing turn is the server's state and gives 503; any other
            // gives 429.
            if (const auto refusal = tries_.settle(passwords, needed, client)) {
                refuse(response, *refusal == Credentials::kBusy ? 503 : 429, *refusal);
                return;
            }
            // A missing verdict counts as a wrong password. Testing `stored` as well means an
            // unknown account can never reach the code below, which reads its nickname.
            if (!stored || !passwords.preparedVerdict(needed).value_or(false)) {
                response.delay = passwords.preparedDelay();
                refuse(response, 401, "账号或密码错误");
                return;
            }
            sendJson(
                response, 200,
                {{"id", account},
                 {"nickname", stored->second},
                 {"access_token", token(provider, account, now + service_.config().providerTokenSeconds)}});
            return;
        }

        // A new account.
        if (!isUtf8(password) || characters(password) < 6 || characters(password) > 18) {
            refuse(response, 400, "密码长度应为6-18位");
            return;
        }
        const std::string nickname = field("nickname");
        if (!isUtf8(nickname)) {
            refuse(response, 400, "昵称格式不正确");
            return;
        }
        if (characters(nickname) > kLongestNickname) {
            refuse(response, 400, "昵称不能超过" + std::to_string(kLongestNickname) + "个字");
            return;
        }
        // Keyed by the client's network, so addresses that clientNetwork() maps to the same one
        // share a single allowance.
        const auto clientKey = registrations_.key(clientNetwork(client));
        {
            std::lock_guard lock(limitMutex_);
            // The reference is used only under this lock; the entry is looked up again if the
            // registration has to be given back.
            auto& times = registrations_.at(
                clientKey, [&](const auto& made) { return made.empty() || now - made.back() >= 3600; });
            // A time stops counting at exactly 3600 seconds: one made at 1000 still counts at 4599
            // and is gone at 4600.
            std::erase_if(times, [&](int64_t t) { return now - t >= 3600; });
            if (static_cast<int>(times.size()) >= kRegistrationsPerHour) {
                refuse(response, 429, "注册次数过多，请一小时后再试");
                return;
            }
            // Noted before the slow hash, in the same locked step as the check, so requests
            // arriving together cannot all pass on the last free place.
            times.push_back(now);
        }
        // The hash waits for its turn among the client addresses, as a registration on the service does.
        std::string hash;
        {
            Passwords& passwords = service_.passwords();
            const Passwords::Request work;
            const PasswordWork needed{PasswordWork::Kind::Hash, "", "", password};
            if (const auto refusal = tries_.settle(passwords, needed, client)) {
                {
                    std::lock_guard lock(limitMutex_);
                    // No account came of it, so the place is given back. The entry may be gone by
                    // now, hence the null check.
                    if (auto* times = registrations_.find(clientKey)) {
                        // Searches from the newest; equal times are interchangeable, so removing
                        // one of them is enough. next(it).base() turns the reverse iterator into a
                        // forward one at the same element: for 100, 200, 200 and now 200 it is the
                        // last 200 that goes.
                        if (const auto it = std::find(times->rbegin(), times->rend(), now);
                            it != times->rend())
                            times->erase(std::next(it).base());
                    }
                }
                refuse(response, 503, *refusal);
                return;
            }
            // Takes the hash settle() prepared, which is why `work` must still be alive and the
            // password the same one.
            hash = passwords.hash(password);
        }
        std::lock_guard lock(dbMutex_);
        // Each pass draws a new id; the insert changes one row on success and none when the id is
        // taken. After eight taken ids the request is refused rather than looping with the lock
        // held.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string id = newId(provider);
            // Worked out inside the loop because the default nickname ends in the id's last four
            // characters.
            const std::string shown = nickname.empty() ? defaultNickname(provider, id) : nickname;
            SQLite::Statement insert(*db_, "INSERT OR IGNORE INTO account VALUES (?, ?, ?, ?, ?)");
            insert.bind(1, provider);
            insert.bind(2, id);
            insert.bind(3, hash);
            insert.bind(4, shown);
            insert.bind(5, now);
            if (insert.exec() == 1) {
                sendJson(
                    response, 200,
                    {{"id", id},
                     {"nickname", shown},
                     {"access_token", token(provider, id, now + service_.config().providerTokenSeconds)}});
                return;
            }
        }
        refuse(response, 503, "暂时无法注册，请稍后再试");
    } catch (const std::exception& error) {
        // The client learns only whether the disk is full; the exception's own text goes to the
        // log.
        const bool full = isDiskFull(error, service_.config().dataDir);
        service_.log().notice("provider " + provider + " " + action + ": " + error.what());
        refuse(response, 503, full ? "服务器存储空间已满，请稍后再试" : "授权服务暂时不可用，请稍后再试");
    }
}

}  // namespace service
