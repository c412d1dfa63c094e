#include "service/Service.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "service/FieldLimits.h"
#include "service/Files.h"
#include "service/HtmlPages.h"
#include "service/JsonText.h"
#include "service/ReplyRows.h"
#include "service/Seed.h"
#include "service/http/Gate.h"
#include "service/http/Http.h"

namespace service {

namespace fs = std::filesystem;

namespace {

constexpr const char* kScriptPath = "/sphone/index.php";
// The refusal of an operation that changes something, asked for by GET.
constexpr const char* kPostOnly = "此操作只能以POST方式提交";
// The log's file of what a person needs later: codes sent, starts, errors.
constexpr const char* kNoticesFile = "notices.log";
// The refusals of a body: over its limit (its form's share of an upload among them), while its address
// sends more at once than it may have on disk, while all of them do, and while the disk is full.
constexpr const char* kTooLarge = "请求内容过大";
constexpr const char* kAddressUploading = "同时上传的内容过多，请稍后再试";
constexpr const char* kBusy = "服务器繁忙，请稍后再试";
constexpr const char* kDiskFull = "服务器存储空间已满，请稍后再试";
// "yyyy-MM-dd HH:mm:ss", which starts every log line.
constexpr size_t kStampLength = 19;
// What a multipart body may hold beside its file: the fields and the parts' heads.
constexpr int64_t kMultipartOverhead = 1024 * 1024;

// The longest multipart body: the larger of a picture and a video, with the rest of the form.
int64_t uploadLimit(const Config& config) {
    return std::max(config.maxImageBytes, config.maxVideoBytes) + kMultipartOverhead;
}

std::string readOrMakeSecret(const fs::path& file) {
    std::string secret;
    if (std::ifstream in(file, std::ios::binary); in) {
        secret.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (secret.size() < 32) {
        unsigned char bytes[32];
        randombytes_buf(bytes, sizeof bytes);
        secret = hex(bytes, sizeof bytes);
        writeFileAtomically(file, secret, 0600);
    }
    keepPrivate(file, false);
    return secret;
}

std::string cookieValue(const http::Request& request, std::string_view name) {
    for (std::string_view cookies : request.headers.all("Cookie")) {
        while (!cookies.empty()) {
            const size_t semi = cookies.find(';');
            std::string_view item = cookies.substr(0, semi);
            while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
            if (item.size() > name.size() && item.substr(0, name.size()) == name &&
                item[name.size()] == '=') {
                return std::string(item.substr(name.size() + 1));
            }
            if (semi == std::string_view::npos) break;
            cookies.remove_prefix(semi + 1);
        }
    }
    return {};
}

Caller callerOf(const http::Request& request) {
    return {cookieValue(request, "KVSID"), cookieValue(request, "KVRESET"), request.remoteAddress};
}

base::Json replyJson(int status, base::Json data, const std::string& errormsg,
                     const std::optional<int64_t>& total) {
    base::Json reply = base::Json::object();
    reply["status"] = status;
    reply["data"] = std::move(data);  // a list of many rows is not copied
    reply["errormsg"] = errormsg;
    if (total) reply["total"] = *total;
    return reply;
}

// The same reply as replyJson's, as text, around data already written as JSON text.
std::string replyText(int status, const std::string& dataText, const std::string& errormsg,
                      const std::optional<int64_t>& total) {
    std::string body;
    body.reserve(dataText.size() + errormsg.size() + 64);
    body += "{\"data\":";
    body += dataText;
    body += ",\"errormsg\":";
    appendJsonString(body, errormsg);
    body += ",\"status\":";
    body += std::to_string(status);
    if (total) {
        body += ",\"total\":";
        body += std::to_string(*total);
    }
    body += '}';
    return body;
}

// A JSON reply's body, handed over without a copy.
void sendJson(http::Response& response, std::string body) {
    response.setContent(std::move(body), "application/json; charset=utf-8");
}

// A fault's reply: its body, or for "no reply" (no body) the head of a body that never comes (the
// connection closes), which the client takes as no reply at all.
void sendFaultAnswer(const Service::Answer& answer, http::Response& response) {
    if (answer.body.empty()) {
        response.setContent(std::string(64, ' '), "application/json; charset=utf-8");
        response.headOnly = true;
        return;
    }
    sendJson(response, answer.body);
}

// A plain account of why the data folder cannot take writes, from the error of a write.
std::string unwritable(const fs::path& dir, int error) {
    if (error == ENOSPC || error == EDQUOT) {
        return "the disk holding the data folder " + dir.string() +
               " is full: free some space and start again";
    }
    if (error == EROFS || error == EACCES || error == EPERM) {
        return "the data folder " + dir.string() + " is not writable (" + std::strerror(error) +
               "): give this user write access or choose another folder with --data";
    }
    return "cannot write in the data folder " + dir.string() + ": " + std::strerror(error);
}

// Writes, syncs and removes a small file in each folder the service writes to; throws StartupError
// saying plainly what stands in the way.
void checkWritable(const fs::path& dataDir) {
    std::error_code made;
    // The folder holds the store, the log and the keys: the owner's alone from its making, and made so
    // again when others may look into it.
    if (dataDir.has_parent_path()) fs::create_directories(dataDir.parent_path(), made);
    if (!made && ::mkdir(dataDir.c_str(), 0700) != 0 && errno != EEXIST)
        made.assign(errno, std::generic_category());
    if (made) throw StartupError(unwritable(dataDir, made.value()));
    struct stat status {};
    if (::stat(dataDir.c_str(), &status) == 0 && (status.st_mode & 077) != 0) ::chmod(dataDir.c_str(), 0700);
    fs::create_directories(dataDir / "files", made);
    if (made) throw StartupError(unwritable(dataDir, made.value()));
    for (const fs::path& dir : {dataDir, dataDir / "files"}) {
        const fs::path probe = dir / (".write-check-" + std::to_string(::getpid()));
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) throw StartupError(unwritable(dir, errno));
        const std::string block(64 * 1024, 'k');
        int error = 0;
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()) || ::fsync(fd) != 0)
            error = errno != 0 ? errno : ENOSPC;
        ::close(fd);
        ::unlink(probe.c_str());
        if (error != 0) throw StartupError(unwritable(dir, error));
    }
}

// True when the store's file system has (almost) no room left.
bool diskFull(const fs::path& dir) {
    struct statvfs fsStats {};
    if (::statvfs(dir.c_str(), &fsStats) != 0) return false;
    return static_cast<unsigned long long>(fsStats.f_bavail) * fsStats.f_frsize < 1024 * 1024;
}

}  // namespace

bool isDiskFull(const std::exception& error, const fs::path& dataDir) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const int code = system->code().value();
        return system->code().category() == std::generic_category() && (code == ENOSPC || code == EDQUOT);
    }
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    if (!sqlite) return false;
    const int code = sqlite->getErrorCode() & 0xff;
    return code == SQLITE_FULL || (code == SQLITE_IOERR && diskFull(dataDir));
}

// ---- Service

Service::Service(Config config) : config_(std::move(config)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (config_.dataDir.empty()) config_.dataDir = Config::defaultDataDir();
    checkWritable(config_.dataDir);
    try {
        // Codes sent, starts and errors go to the notices too, which no flood fills.
        log_ = std::make_unique<Log>(config_.dataDir / "service.log", config_.logToStderr, config_.verbose,
                                     config_.logBytes, config_.logFiles, config_.dataDir / kNoticesFile);
        Passwords::Turns turns;
        turns.concurrent = config_.hashConcurrency;
        turns.waiting = config_.hashWaiting;
        turns.perNetwork = config_.hashWaitingPerNetwork;
        turns.deadline = std::chrono::seconds(config_.hashWaitSeconds);
        passwords_ = std::make_unique<Passwords>(readOrMakeSecret(config_.dataDir / "secret.key"),
                                                 config_.pwhashOps, config_.pwhashMem, turns);
        credentials_ = std::make_unique<Credentials>(config_);
        provider_ = std::make_unique<Provider>(*this, config_.dataDir);
        // Reads run side by side on a few connections; more than the cores would only wait for them.
        const int readers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
        // The store is the owner's alone: SQLite gives its -wal and -shm files the store file's rights.
        keepPrivate(config_.dataDir / "kelvaro.db", true);
        keepPrivate(config_.dataDir / "kelvaro.db-wal", false);
        keepPrivate(config_.dataDir / "kelvaro.db-shm", false);
        store_ = std::make_unique<Store>(config_.dataDir / "kelvaro.db", readers);
        registerOperations(registry_);
        if (config_.seed && store_->empty()) {
            seedStore(*this, config_.now());
            scaleDemo(*this, config_.seedScale);
        }
    } catch (const std::exception& error) {
        if (isDiskFull(error, config_.dataDir) || diskFull(config_.dataDir))
            throw StartupError(unwritable(config_.dataDir, ENOSPC));
        throw;
    }
}

Service::~Service() {
    stop();
}

void Service::reseed() {
    store_->clear();
    seedStore(*this, config_.now());
    scaleDemo(*this, config_.seedScale);
}

std::string Service::baseUrl() const {
    // A client on this machine reaches a wildcard address on the loopback; an IPv6 address goes in
    // brackets, its zone's "%" escaped.
    std::string host = config_.bind == "0.0.0.0" ? "127.0.0.1" : config_.bind == "::" ? "::1" : config_.bind;
    if (host.find(':') != std::string::npos) {
        std::string bracketed = "[";
        for (const char c : host) bracketed += c == '%' ? std::string("%25") : std::string(1, c);
        host = bracketed + "]";
    }
    return "http://" + host + ":" + std::to_string(port_);
}

void Service::start() {
    // Requests are answered once they have come whole; slow senders wait apart, holding no request
    // slot, and are dropped when they take longer than their time or fall under the least rate.
    http::GateLimits limits;
    limits.requestSlots = std::max(1, config_.threads);
    limits.ioThreads = config_.ioThreads > 0
                           ? config_.ioThreads
                           : static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u));
    limits.connections = static_cast<size_t>(std::max(config_.connections, config_.threads));
    limits.connectionsPerAddress = static_cast<size_t>(std::max(1, config_.connectionsPerAddress));
    limits.idle = std::chrono::seconds(config_.idleSeconds);
    limits.keepAlive = std::chrono::seconds(config_.keepAliveSeconds);
    limits.request = std::chrono::seconds(config_.requestSeconds);
    limits.window = std::chrono::seconds(std::max<int64_t>(1, config_.rateSeconds));
    limits.minBytesPerSecond = config_.minBytesPerSecond;
    limits.formBytes = config_.maxFormBytes;
    limits.uploadBytes = uploadLimit(config_);
    limits.headMemory = config_.headMemory;
    limits.spoolFolder = config_.dataDir.string();
    limits.bodyDisk = config_.bodyDisk;
    limits.bodyDiskPerAddress = config_.bodyDiskPerAddress;
    gate_ = std::make_unique<http::Gate>(
        limits,
        [this](const http::Request& request, http::Response& response) { handle(request, response); });
    // A body over its limit is refused before it is read, in the script's own words.
    gate_->setTooLargeReply("application/json; charset=utf-8",
                            base::dumpJson(replyJson(0, nullptr, kTooLarge, std::nullopt)));
    // So is a body the disk has no room for now.
    for (const auto& [why, text] :
         {std::pair{http::Gate::Busy::AddressDisk, kAddressUploading},
          std::pair{http::Gate::Busy::AllDisk, kBusy}, std::pair{http::Gate::Busy::DiskFull, kDiskFull}})
        gate_->setBusyReply(why, "application/json; charset=utf-8",
                            base::dumpJson(replyJson(0, nullptr, text, std::nullopt)));
    // Its refusals are counted by client network rather than written one by one.
    gate_->setLog([this](const std::string& line) { log_->gate(line); });
    if (config_.slotStart) gate_->setSlotStart(config_.slotStart);
    try {
        port_ = gate_->listen(config_.bind, config_.port);
    } catch (const std::exception&) {
        gate_.reset();
        throw;
    }
    // Set before the first request is answered.
    if (config_.publicUrl.empty()) config_.publicUrl = baseUrl();
    gate_->serve();
    log_->notice("listening on " + baseUrl() + ", data in " + config_.dataDir.string());
}

void Service::stop() {
    if (gate_) gate_->stop();
    gate_.reset();
    store_->flushCounts();
    log_->finish();
}

Service::Answer Service::answer(Fields fields, std::vector<FilePart> files, Caller caller) {
    const auto started = std::chrono::steady_clock::now();
    std::string request;
    if (config_.verbose) {
        for (const auto& [name, value] : fields.items()) {
            const bool secret = name.find("password") != std::string::npos || name == "userpwd" ||
                                name == "pwd" || name == "verifycode";
            request += " " + name + "=" + (secret ? std::string("***") : value.substr(0, 80));
        }
        for (const auto& file : files)
            request += " [" + file.name + ": " + std::to_string(file.content.size()) + " bytes]";
    }
    Answer result;
    std::string mact, act;
    int status = 0;
    base::Json data;
    std::string dataText;
    std::string errormsg;
    std::optional<int64_t> total;
    // A public list's reply: the key it is kept by, the reply kept, else the store's generation and the
    // second it is made from.
    std::string cacheKey;
    std::optional<std::string> kept;
    uint64_t generation = 0;
    int64_t madeAt = 0;
    try {
        for (const auto& [name, value] : fields.items()) {
            if (!isUtf8(name) || !isUtf8(value)) refuse("请求内容编码错误");
        }
        auto given = [&](std::string_view name) -> std::optional<std::string> {
            const std::string* value = fields.find(name);
            if (!value || value->empty() || *value == "(null)") return std::nullopt;
            return *value;
        };
        mact = given("mact").value_or("");
        if (mact.empty()) refuse("缺少操作名");
        if (given("phonekey").value_or("") != config_.phonekey) refuse("客户端密钥错误");
        const Operation* operation = registry_.find(mact);
        if (!operation) refuse("未知的操作：" + mact);
        act = given(operation->actField).value_or("");
        if (!operation->acts.empty()) {
            bool known = false;
            for (const auto& value : operation->acts) known = known || value == act;
            if (!known) refuse("未知的操作类型：" + act);
        }
        if (auto overlong = overlongField(mact, fields)) refuse(*overlong);
        // No stored text holds a NUL; reading operations store nothing of what they are sent.
        if (!operation->reads) {
            if (auto nul = nulInField(mact, fields)) refuse(*nul);
        }
        // A public list asked for again, the store and the second the same, is given its reply again;
        // otherwise the store's generation (its commits) is taken before the list reads it. Whatever
        // the service writes, requests, gathered counts and seeding alike, it commits on the store's
        // write connection (its background round only merges the text indexes and copies its log,
        // which changes no reply).
        if (operation->cached) {
            cacheKey = ReplyCache::requestKey(fields);
            generation = store_->commits();
            const int64_t now = config_.now();
            auto found = replies_.find(cacheKey, generation, now);
            if (found && operation->repeated) operation->repeated(*this, fields, caller.address, now);
            kept = std::move(found);
        }
        // No password is hashed under the store lock: a request that needs a check or a hash not
        // prepared for it stops (rolled back), the work is done outside the lock, and it runs again.
        Passwords::Request passwordWork;
        // What must stand whatever the answer, written once the request's own writes are settled.
        std::vector<std::function<void(SQLite::Database&)>> lasting;
        // A refusal rolls the transaction back: sessions renewed or cookies set before it are dropped.
        auto run = [&](SQLite::Database& db) {
            lasting.clear();
            RequestContext call(*this, db, fields, files, caller);
            madeAt = call.now;
            try {
                operation->handler(call);
            } catch (const Refusal&) {
                lasting = std::move(call.lasting);
                throw;
            }
            lasting = std::move(call.lasting);
            data = std::move(call.data);
            dataText = std::move(call.dataText);
            errormsg = std::move(call.message);
            total = call.total;
            result.setCookies = std::move(call.setCookies);
        };
        auto keepLasting = [&](SQLite::Database& db) {
            for (const auto& write : lasting) write(db);
        };
        // A request needs at most a few pieces of password work (a check, a second one, a new hash).
        for (int round = 0; !kept; ++round) {
            try {
                if (!operation->reads) {
                    store_->write(run, keepLasting);
                } else {
                    try {
                        store_->read(run, clientNetwork(caller.address));
                    } catch (const Refusal&) {
                        if (!lasting.empty()) store_->write(keepLasting);
                        throw;
                    }
                    if (!lasting.empty()) store_->write(keepLasting);
                }
                break;
            } catch (const Passwords::Needed& needed) {
                if (round >= 8) throw std::runtime_error("a request kept needing new password work");
                auto refusal = credentials_->settle(*passwords_, needed, caller.address);
                // A name no one has is answered after the time a check takes, with no hash.
                result.delay = passwords_->preparedDelay();
                if (refusal) refuse(*refusal);
            }
        }
        status = 1;
    } catch (const Refusal& refusal) {
        status = refusal.status;
        data = nullptr;
        dataText.clear();
        errormsg = refusal.message;
        total.reset();
        result.setCookies.clear();
    } catch (const std::exception& error) {
        status = 0;
        data = nullptr;
        dataText.clear();
        errormsg = isDiskFull(error, config_.dataDir) ? kDiskFull : "服务器内部错误，请稍后再试";
        total.reset();
        result.setCookies.clear();
        log_->notice("error in " + mact + ": " + error.what());
    }
    result.status = status;
    if (kept) {
        result.body = std::move(*kept);
    } else {
        result.body = status == 1 && !dataText.empty()
                          ? replyText(status, dataText, errormsg, total)
                          : base::dumpJson(replyJson(status, std::move(data), errormsg, total));
        if (status == 1 && !cacheKey.empty() && result.setCookies.empty())
            replies_.keep(cacheKey, generation, madeAt, result.body);
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::string line = "op=" + (mact.empty() ? std::string("-") : mact) +
                       " act=" + (act.empty() ? "-" : act) + " status=" + std::to_string(status) +
                       " time=" + std::to_string(micros / 1000) + "." + std::to_string(micros % 1000 / 100) +
                       "ms";
    if (status != 1) line += " msg=" + errormsg;
    line += request;
    log_->line(line);
    return result;
}

void Service::handle(const http::Request& request, http::Response& response) {
    const std::string& method = request.method;
    const std::string& path = request.path;
    constexpr std::string_view kFiles = "/data/";
    constexpr std::string_view kProvider = "/provider/";
    if (path == kScriptPath && (method == "POST" || method == "GET")) {
        answerScript(request, response);
    } else if (method == "GET" && path == config_.weiboPath) {
        weiboUser(*this, parseQuery(request.query), response);
    } else if (method == "POST" && path.rfind(kProvider, 0) == 0) {
        provider_->answer(request, response);
    } else if (method == "GET" && path.size() > kFiles.size() && path.rfind(kFiles, 0) == 0) {
        serveFile(*this, request, path.substr(kFiles.size()), response);
    } else if (method == "GET" && path == "/") {
        homePage(*this, response);
    } else {
        response.status = 404;
        response.setContent("not found", "text/plain");
    }
    if (path != kScriptPath || method != "POST")
        log_->line(request.method + " " + path + " http=" + std::to_string(response.status));
}

void Service::answerScript(const http::Request& request, http::Response& response) {
    // The script reads a POST's body as it came (the HTTP layer has refused those over their limit): a
    // multipart body's parts, else a form; a GET's query.
    Fields fields;
    std::vector<FilePart> files;
    if (request.method == "POST") {
        if (!request.boundary.empty()) {
            // Its files are read where they are (a longer body in its file); its fields, which are
            // copied, hold no more than the form's share of an upload.
            auto parts = parseMultipart(request.body, request.boundary, kMultipartOverhead);
            if (parts && parts->overlong) {
                log_->line(std::string("op=- status=0 msg=") + kTooLarge + " (the fields of an upload over " +
                           std::to_string(kMultipartOverhead) + " bytes)");
                response.status = 413;
                return sendJson(response, base::dumpJson(replyJson(0, nullptr, kTooLarge, std::nullopt)));
            }
            if (parts) {
                fields = std::move(parts->fields);
                files = std::move(parts->files);
            }
        } else {
            fields = parseFormBody(request.body.view());
        }
    } else {
        fields = parseQuery(request.query);
        const std::string* mact = fields.find("mact");
        if (mact && *mact == "news_show") return newsPage(*this, fields, response);
        // A link on any page can make a browser send a GET, with the member's cookie: only operations
        // that read nothing but the store answer one. Whatever changes something comes by POST.
        if (const Operation* operation = mact ? registry_.find(*mact) : nullptr;
            operation && !operation->reads) {
            response.status = 405;
            response.headers.set("Allow", "POST");
            sendJson(response, base::dumpJson(replyJson(0, nullptr, kPostOnly, std::nullopt)));
            log_->line("op=" + *mact + " status=0 msg=" + kPostOnly + " (GET)");
            return;
        }
    }
    if (auto faulty = faultAnswer()) return sendFaultAnswer(*faulty, response);
    Answer answered = answer(std::move(fields), std::move(files), callerOf(request));
    for (const auto& cookie : answered.setCookies) response.headers.add("Set-Cookie", cookie);
    response.delay = answered.delay;
    sendJson(response, std::move(answered.body));
}

void Service::setFault(Fault fault, std::string message) {
    std::lock_guard lock(faultMutex_);
    faultMessage_ = std::move(message);
    fault_.store(fault);
}

bool Service::requestsWaiting() const {
    return gate_ && gate_->requestsWaiting();
}

std::optional<Service::Answer> Service::faultAnswer() {
    if (fault_.load() == Fault::None) return std::nullopt;
    Fault fault;
    std::string message;
    {
        std::lock_guard lock(faultMutex_);
        fault = fault_.load();
        message = faultMessage_;
    }
    if (fault == Fault::None) return std::nullopt;
    Answer answer;
    if (fault == Fault::StatusZero)
        answer.body = base::dumpJson(replyJson(0, nullptr, message, std::nullopt));
    log_->line(fault == Fault::StatusZero ? "fault: status 0" : "fault: no reply");
    return answer;
}

std::optional<std::string> Service::lastCode(const fs::path& dataDir, const std::string& address) {
    // The store keeps digests only: the code is read where it was "sent", the log. Only a line that is
    // the service's own code line counts: it starts right after the time stamp (no value a client sends
    // can start a line: line breaks in values are escaped), names exactly this address and ends in the
    // code's digits.
    const std::string mark = codeLinePrefix(Log::escaped(address));
    auto lastIn = [&](const fs::path& logFile) {
        std::optional<std::string> code;
        for (const fs::path& file : Log::files(logFile)) {
            std::ifstream log(file);
            for (std::string line; std::getline(log, line);) {
                if (line.size() <= kStampLength + 1 + mark.size() || line[kStampLength] != ' ' ||
                    line.compare(kStampLength + 1, mark.size(), mark) != 0)
                    continue;
                const std::string digits = line.substr(kStampLength + 1 + mark.size());
                if (digits.size() > 12 ||
                    !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    continue;
                code = digits;
            }
        }
        return code;
    };
    // The notices keep every code of the last hour whatever else was logged; the log itself holds the
    // codes an older service sent.
    if (auto code = lastIn(dataDir / kNoticesFile)) return code;
    return lastIn(dataDir / "service.log");
}

std::string Service::codeLinePrefix(const std::string& address) {
    return "SMS to " + address + ": ";
}

}  // namespace service
