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
// TLS sessions, guarded by its own locks. Easy handles are kept in a pool once their exchange is over:
// each keeps its connections alive, so the next request to the same host skips the TCP (and TLS)
// handshake. A handle is only ever used by one thread at a time.
struct Curl {
    static constexpr size_t kMaxIdleHandles = 16;

    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    std::mutex poolMutex;
    std::vector<CURL*> idle;  // under poolMutex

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

// Gives the handle back to the pool (its connections stay open), or closes it when the pool is full.
struct EasyReturner {
    void operator()(CURL* handle) const {
        Curl& c = curl();
        {
            std::lock_guard lock(c.poolMutex);
            if (c.idle.size() < Curl::kMaxIdleHandles) {
                c.idle.push_back(handle);
                return;
            }
        }
        curl_easy_cleanup(handle);
    }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyReturner>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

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

// A handle from the pool (its connections kept), else a new one set up for the share. Handles are not
// reset between requests (a reset would drop the cookie engine's settings): send() sets every option
// a request depends on, each time.
Easy takeHandle() {
    Curl& c = curl();
    {
        std::lock_guard lock(c.poolMutex);
        if (!c.idle.empty()) {
            CURL* handle = c.idle.back();
            c.idle.pop_back();
            return Easy(handle);
        }
    }
    CURL* handle = curl_easy_init();
    if (!handle) return Easy();
    curl_easy_setopt(handle, CURLOPT_SHARE, c.share);
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");  // loopback never via a proxy
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &onHeader);
    return Easy(handle);
}

}  // namespace

std::optional<Response> send(const Request& request) {
    noteBlockingCall(request.method + " " + request.url +
                     (request.body.empty() ? std::string() : " " + request.body.substr(0, 200)));
    Easy handle = takeHandle();
    if (!handle) return std::nullopt;
    CURL* h = handle.get();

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
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        if (curl_slist* grown = curl_slist_append(headers.get(), line.c_str())) {
            headers.release();
            headers.reset(grown);
        }
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode result = curl_easy_perform(h);
    // The request's header list goes before the handle returns to the pool.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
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
    Easy handle = takeHandle();
    if (handle) curl_easy_setopt(handle.get(), CURLOPT_COOKIELIST, "ALL");
}

}  // namespace base::http
