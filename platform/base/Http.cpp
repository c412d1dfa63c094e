#include "base/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "base/MainThreadWait.h"

namespace base::http {

namespace {

// The process-wide state of libcurl: initialised once, never torn down (request threads may still be
// running when static destructors run). One share holds the cookie store, the resolved names and the
// TLS sessions, guarded by its own locks. Handles are kept in a pool once their exchange is over: an
// easy handle with the multi handle that drives it, which keeps its connections alive, so the next
// request to the same host skips the TCP (and TLS) handshake; the easy handle is replaced after an
// exchange that opened a connection or failed (see send()). A handle is only ever used by one thread
// at a time.
struct Pair {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    // The easy handle is not to serve another exchange (see send()): a new one takes its place.
    bool spent = false;
};

struct Curl {
    static constexpr size_t kMaxIdleHandles = 16;

    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    std::mutex poolMutex;
    std::vector<Pair> idle;  // under poolMutex

    Curl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Curl::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Curl::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Curl*>(self)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Curl*>(self)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].unlock();
    }
};

Curl& curl() {
    static Curl* const instance = new Curl();  // deliberately never destroyed
    return *instance;
}

CURL* newEasy();

// Gives the handles back to the pool (their connections stay open), or closes them when it is full. A
// spent easy handle is replaced by a new one; the multi handle, and the connections it keeps, stay.
struct Returner {
    void operator()(Pair* given) const {
        const std::unique_ptr<Pair> pair(given);
        if (pair->spent) {
            curl_easy_cleanup(pair->easy);
            pair->easy = newEasy();
            pair->spent = false;
        }
        if (pair->easy) {
            Curl& c = curl();
            std::lock_guard lock(c.poolMutex);
            if (c.idle.size() < Curl::kMaxIdleHandles) {
                c.idle.push_back(*pair);
                return;
            }
        }
        curl_multi_cleanup(pair->multi);
        if (pair->easy) curl_easy_cleanup(pair->easy);
    }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Handles = std::unique_ptr<Pair, Returner>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

thread_local std::shared_ptr<Cancel> tCancel;  // the calling thread's innermost CancelScope

struct Body {
    std::string* text;
    size_t limit;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t bytes = size * count;
    if (body->text->size() + bytes > body->limit) {
        body->tooLarge = true;
        return 0;  // ends the exchange
    }
    body->text->append(data, bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/") {
        headers->clear();  // a new response (after a redirect or an interim reply) starts here
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        headers->emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

// An easy handle set up for the share and with the options every request has; none when libcurl
// cannot make one. Easy handles are not reset between requests (a reset would drop the cookie engine's
// settings): send() sets every option a request depends on, each time.
CURL* newEasy() {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_SHARE, curl().share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");  // loopback never via a proxy
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    return easy;
}

// Handles from the pool (their connections kept), else new ones.
Handles takeHandles() {
    Curl& c = curl();
    {
        std::lock_guard lock(c.poolMutex);
        if (!c.idle.empty()) {
            const Pair pair = c.idle.back();
            c.idle.pop_back();
            return Handles(new Pair(pair));
        }
    }
    CURL* easy = newEasy();
    if (!easy) return Handles();
    CURLM* multi = curl_multi_init();
    if (!multi) {
        curl_easy_cleanup(easy);
        return Handles();
    }
    return Handles(new Pair{easy, multi});
}

// What the progress callback of one exchange reads.
struct Progress {
    CURL* handle;
    const Cancel* cancel;  // null: not cancellable
    curl_off_t requestBytes;
};

// Whether the request, its head and its whole body, has gone out.
bool sentWhole(const Progress& progress) {
    long head = 0;
    curl_off_t sent = 0;
    curl_easy_getinfo(progress.handle, CURLINFO_REQUEST_SIZE, &head);
    curl_easy_getinfo(progress.handle, CURLINFO_SIZE_UPLOAD_T, &sent);
    return head > 0 && sent >= progress.requestBytes;
}

// Cuts a cancelled exchange once its request has gone out whole, never half way through it.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* progress = static_cast<const Progress*>(user);
    if (!progress->cancel || !progress->cancel->cancelled()) return 0;
    return sentWhole(*progress) ? 1 : 0;
}

}  // namespace

// One exchange under way under a Cancel: cancel() wakes it from its wait.
class Waiting {
  public:
    Waiting(Cancel* cancel, CURLM* multi) : cancel_(cancel), multi_(multi) {
        if (!cancel_) return;
        std::lock_guard lock(cancel_->mutex_);
        cancel_->waiting_.push_back(multi_);
    }
    ~Waiting() {
        if (!cancel_) return;
        std::lock_guard lock(cancel_->mutex_);
        std::erase(cancel_->waiting_, static_cast<void*>(multi_));
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    // How long one wait for the sockets may last: a Cancel that watches its owner looks again soon.
    int waitMs() const { return cancel_ && cancel_->watchesOwner_ ? 250 : 1000; }

  private:
    Cancel* cancel_;
    CURLM* multi_;
};

void Cancel::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (void* multi : waiting_) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

bool Cancel::cancelled() const {
    if (watchesOwner_ && owner_.expired()) return true;
    std::lock_guard lock(mutex_);
    return cancelled_;
}

CancelScope::CancelScope(std::shared_ptr<Cancel> cancel) : cancel_(std::move(cancel)), outer_(tCancel) {
    tCancel = cancel_;
}

CancelScope::~CancelScope() {
    tCancel = std::move(outer_);
}

bool cancelledHere() {
    return tCancel && tCancel->cancelled();
}

namespace {

// Runs the exchange set up on `h` to its end on `multi`, as curl_easy_perform would, or until it is
// cut: by its progress callback, or because it was cancelled while no byte moved.
CURLcode perform(CURL* h, CURLM* multi, const Progress& progress) {
    if (curl_multi_add_handle(multi, h) != CURLM_OK) return CURLE_FAILED_INIT;
    Waiting waiting(const_cast<Cancel*>(progress.cancel), multi);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) break;
        if (running == 0) {
            result = CURLE_GOT_NOTHING;
            break;
        }
        if (progress.cancel && progress.cancel->cancelled()) {
            // Woken by the cancel: cut now unless the request is still going out.
            if (sentWhole(progress)) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
        }
        if (curl_multi_poll(multi, nullptr, 0, waiting.waitMs(), nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // Taken off mid-exchange, the connection is closed; after a whole exchange it stays for the next.
    curl_multi_remove_handle(multi, h);
    return result;
}

}  // namespace

std::optional<Response> send(const Request& request) {
    noteBlockingCall(request.method + " " + request.url +
                     (request.body.empty() ? std::string() : " " + request.body.substr(0, 200)));
    // Even when already cancelled, the request goes out: the service gets every request whole, and
    // only the wait for its reply is given up.
    const std::shared_ptr<Cancel> cancel = tCancel;
    Handles handles = takeHandles();
    if (!handles) return std::nullopt;
    CURL* h = handles->easy;

    Response response;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 0L);  // the defaults, unless limits follow
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 0L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 0L);
    if (request.timeoutSeconds > 0) {
        // No time limit on the whole exchange: a limit on connecting, then on stalling (less than a
        // byte a second over the whole period).
        const double seconds = std::min(request.timeoutSeconds, 2'000'000.0);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(seconds * 1000.0)));
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(seconds)));
    }
    Body body{&response.body, request.maxReplyBytes};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.headers);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);

    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        // POST, or a verb written differently, sent as given. The body is sent even when empty, so
        // a body-less POST carries "Content-Length: 0".
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        if (request.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    curl_slist* raw = curl_slist_append(nullptr, "Expect:");
    List headers(raw);
    for (const auto& [name, value] : request.headers) {
        std::string line = name;
        if (value.empty())
            line += ';';
        else
            line.append(": ").append(value);
        if (curl_slist* grown = curl_slist_append(headers.get(), line.c_str())) {
            // The same list comes back one entry longer: let go of it and hold it again, not freed.
            static_cast<void>(headers.release());
            headers.reset(grown);
        }
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const Progress progress{h, cancel.get(),
                            request.method == "GET" ? 0 : static_cast<curl_off_t>(request.body.size())};
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
    const CURLcode result = perform(h, handles->multi, progress);
    // The request's header list goes before the handle returns to the pool.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    // libcurl counts on an easy handle, over its whole life and not per exchange, the times a request
    // went out again because the kept-alive connection under it had died; at the sixth it gives up at
    // once, and that request is lost. A handle whose exchange opened a connection (each such resending
    // does) or failed is spent: a new easy handle takes its place in the pool, so the count is only ever
    // one exchange's. An exchange on a kept-alive connection opens none and keeps its handle.
    long opened = 0;
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &opened);
    handles->spent = opened > 0 || result != CURLE_OK;
    if (body.tooLarge) {
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
        response.body.clear();
        response.body.shrink_to_fit();
        response.tooLarge = true;
        return response;
    }
    if (result != CURLE_OK) return std::nullopt;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

void clearCookies() {
    Handles handles = takeHandles();
    if (handles) curl_easy_setopt(handles->easy, CURLOPT_COOKIELIST, "ALL");
}

}  // namespace base::http
