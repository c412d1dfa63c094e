#include "service/Gate.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "service/Wire.h"

namespace service {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = boost::system::error_code;

namespace {

// The longest request head (request line and headers); a longer one is refused.
constexpr size_t kHeadLimit = 64 * 1024;
// Bytes read at once while a head comes, and while a body comes.
constexpr size_t kChunk = 16 * 1024;
constexpr size_t kBodyChunk = 64 * 1024;
// What every connection may hold without asking the shared memory: a head up to this length, and
// then a body up to kSmallBody. A longer head takes kHeadLimit from the memory, a longer body its
// length.
constexpr size_t kFreeHead = 8 * 1024;
constexpr int64_t kSmallBody = 8 * 1024;
// A connection waiting for memory looks whether its client is still there this often.
constexpr auto kSlice = std::chrono::milliseconds(200);
// Of what follows a refused head, at most this much is read and dropped.
constexpr size_t kDrainBytes = 64 * 1024 * 1024;
// Requests answered on one connection before it is closed.
constexpr int kRequestsPerConnection = 1000;
// Bytes of a file sent before other connections get their turn.
constexpr size_t kFileTurn = 1024 * 1024;
// A request slot that has answered on a connection's strand waits this long for the connection's next
// request, while no other request waits for a slot, and answers it too: a client asking in turn is
// answered as by a thread of its own, woken by its request. At most so many in a row.
constexpr int kLingerMillis = 2;
constexpr int kLingerTurns = 100;
// The room kept for received bytes between requests.
constexpr size_t kKeptBuffer = 64 * 1024;

// The client a peer belongs to: its IPv4 address, or the /64 network of its IPv6 address (a host
// there has the whole network to choose its address from).
std::string clientOf(const asio::ip::address& address) {
    if (address.is_v4()) {
        const auto bytes = address.to_v4().to_bytes();
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const auto v6 = address.to_v6();
    const auto bytes = v6.to_bytes();
    if (v6.is_v4_mapped()) return std::string(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    return std::string(reinterpret_cast<const char*>(bytes.data()), 8);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// What a request's head says of its body, or why it is refused.
struct Framing {
    int refusal = 0;  // the status to refuse the request with; 0: none
    std::string why;
    int64_t length = 0;
    bool multipart = false;
    bool expectContinue = false;
};

Framing refused(int status, std::string why) {
    Framing framing;
    framing.refusal = status;
    framing.why = std::move(why);
    return framing;
}

// Reads the head (ending with its blank line) strictly: every line ends with CR LF, every header is
// "name: value" with no space in the name, one Content-Length of digits only, no Transfer-Encoding
// (a body must declare its length, so it can be read before it is answered) and no Content-Encoding
// (the body is what is read).
Framing framingOf(std::string_view head) {
    for (size_t i = head.find_first_of("\r\n"); i != std::string_view::npos;
         i = head.find_first_of("\r\n", i + 2)) {
        if (head[i] != '\r' || i + 1 >= head.size() || head[i + 1] != '\n')
            return refused(400, "a line of the head ends without CR LF");
    }
    Framing framing;
    bool typeSeen = false;
    int lengths = 0;
    for (size_t at = head.find("\r\n") + 2; at < head.size();) {
        const size_t end = head.find("\r\n", at);
        if (end == at) break;  // the blank line
        const std::string_view line = head.substr(at, end - at);
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos ||
            line.substr(0, colon).find_first_of(" \t") != std::string_view::npos)
            return refused(400, "a malformed header line");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (http::sameName(name, "Content-Length")) {
            if (++lengths > 1) return refused(400, "Content-Length given twice");
            if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
                return refused(400, "Content-Length " + std::string(value.substr(0, 40)));
            if (value.size() > 15) return refused(413, "Content-Length " + std::string(value.substr(0, 40)));
            for (const char digit : value) framing.length = framing.length * 10 + (digit - '0');
        } else if (http::sameName(name, "Transfer-Encoding")) {
            return refused(411, "Transfer-Encoding " + std::string(value.substr(0, 40)));
        } else if (http::sameName(name, "Content-Encoding") && !http::sameName(value, "identity")) {
            // A compressed body's length says nothing of what it unpacks to.
            return refused(415, "Content-Encoding " + std::string(value.substr(0, 40)));
        } else if (http::sameName(name, "Content-Type") && !typeSeen) {
            typeSeen = true;  // the first counts
            framing.multipart = multipartBoundary(value).has_value();
        } else if (http::sameName(name, "Expect") && http::sameName(value, "100-continue")) {
            framing.expectContinue = true;
        }
        at = end + 2;
    }
    return framing;
}

// The request line and headers of a head that passed framingOf, as the HTTP parser reads them; the
// parser's complaint when it does not.
std::optional<std::string> parseHead(std::string_view head, http::Request& request, bool& keepAlive) {
    beast::http::request_parser<beast::http::empty_body> parser;
    parser.eager(false);
    parser.header_limit(static_cast<std::uint32_t>(kHeadLimit + 4));
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());  // the gate has checked the length
    ErrorCode error;
    parser.put(asio::buffer(head.data(), head.size()), error);
    if (error) return error.message();
    if (!parser.is_header_done()) return std::string("an incomplete head");
    const auto& message = parser.get();
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    const size_t question = request.target.find('?');
    request.path = percentDecode(std::string_view(request.target).substr(0, question));
    request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    for (const auto& field : message)
        request.headers.add(std::string(field.name_string()), std::string(field.value()));
    keepAlive = parser.keep_alive();
    return std::nullopt;
}

std::string statusLine(int status) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(http::reason(status)) + "\r\n";
}

// A scratch buffer of each I/O thread, for bytes read to be looked at or dropped.
std::array<char, kChunk>& scratch() {
    thread_local std::array<char, kChunk> buffer;
    return buffer;
}

// The request slots: at most so many handlers run at once, each on the I/O thread that finished
// reading its request (which another I/O thread relieves meanwhile). When every slot is taken, the
// requests wait and the slots take the client addresses' requests in turn, so that one address's flood
// waits behind itself.
class Slots {
  public:
    explicit Slots(int slots) : free_(std::max(1, slots)) {}

    // Runs the job on this thread if a slot is free (telling it so), and then those that waited
    // meanwhile; else leaves it for the next slot that comes free.
    using Job = std::function<void(bool here)>;
    void run(const std::string& client, Job job) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (free_ == 0) {
                auto& queue = queues_[client];
                if (queue.empty()) turns_.push_back(client);
                queue.push_back(std::move(job));
                return;
            }
            --free_;
        }
        for (bool here = true;; here = false) {
            job(here);
            job = nullptr;
            std::lock_guard lock(mutex_);
            if (stopping_ || turns_.empty()) {
                ++free_;
                return;
            }
            job = next();
        }
    }
    // Whether requests wait for a slot.
    bool waiting() {
        std::lock_guard lock(mutex_);
        return !turns_.empty();
    }
    // No job runs from now on but those running; those waiting are dropped.
    void stop() {
        std::unordered_map<std::string, std::deque<Job>> dropped;
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queues_);
        turns_.clear();
    }

  private:
    // The next waiting job, the client addresses in turn (under mutex_).
    Job next() {
        const std::string client = std::move(turns_.front());
        turns_.pop_front();
        auto found = queues_.find(client);
        auto job = std::move(found->second.front());
        found->second.pop_front();
        if (found->second.empty()) {
            queues_.erase(found);
        } else {
            turns_.push_back(client);  // its next request after everyone else's
        }
        return job;
    }

    std::mutex mutex_;
    int free_;
    std::unordered_map<std::string, std::deque<Job>> queues_;
    std::deque<std::string> turns_;
    bool stopping_ = false;
};

}  // namespace

uint64_t raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<uint32_t>::max() : limit.rlim_cur;
}

namespace {
class HttpConnection;
}  // namespace

class Gate::Impl {
  public:
    Impl(GateLimits given, Handler serve)
        : limits(given), handler(std::move(serve)), slots(given.requestSlots) {}
    ~Impl() { stop(); }

    int listen(const std::string& bind, int port);
    void serve();
    void stop();
    void note(const std::string& line) const {
        if (log) log(line);
    }

    // ---- connections of the client addresses
    // Counts a new connection of the client; false (nothing counted) when the service or the client's
    // share is full, with why.
    bool admit(const std::string& client, std::string& why);
    void leave(const std::string& client);

    // ---- memory of the longer heads and bodies
    struct Waiter {
        uint64_t id;
        std::string client;
        int64_t bytes;
        int fd;       // the connection's socket, to see whether its body is coming
        size_t have;  // bytes of the body already received
        std::weak_ptr<HttpConnection> connection;
    };
    // Takes memory for the client now, if there is room and no one waits for it before; false: none.
    bool take(const std::string& client, int64_t bytes);
    // Queues a connection for memory; it is granted on the connection's strand (HttpConnection::granted).
    uint64_t wait(Waiter waiter);
    // Takes a connection out of the queue; false when its memory was granted meanwhile.
    bool cancel(uint64_t id);
    void release(const std::string& client, int64_t bytes);
    // Looks again whose turn it is (a body that waits may have started coming).
    void nudge();
    // Whether bodies wait for memory that others hold.
    bool pressed() const { return pressed_.load(std::memory_order_relaxed); }

    void added(HttpConnection* connection);
    void removed(HttpConnection* connection);

    const GateLimits limits;
    const Handler handler;
    std::string tooLargeType = "text/plain", tooLargeBody = "request body too large";
    std::function<void(const std::string&)> log;
    Slots slots;
    std::atomic<bool> stopping{false};

  private:
    struct Client {
        size_t connections = 0;
        int64_t bytes = 0;  // memory held
    };
    void accept();
    void accepted(tcp::socket socket);
    // The connections an address that holds `held` may have now.
    size_t shareNow(size_t held) const;
    bool fits(const std::string& client, int64_t bytes);
    // Takes memory for the waiters it fits, in turn (under mutex_); tell() lets them know (without it:
    // a connection's last owner may let it go, which takes the lock).
    void grant(std::vector<Waiter>& granted);
    void tell(const std::vector<Waiter>& granted);

    std::optional<asio::io_context> io_;
    std::optional<tcp::acceptor> acceptor_;
    std::optional<asio::steady_timer> acceptPause_;
    std::vector<std::thread> ioThreads_;
    size_t cap_ = 0;  // connections open at once

    mutable std::mutex mutex_;
    std::condition_variable gone_;
    std::unordered_map<std::string, Client> clients_;
    size_t open_ = 0;
    int64_t used_ = 0;
    std::deque<Waiter> waiting_;
    uint64_t nextWaiter_ = 1;
    std::atomic<bool> pressed_{false};
    std::unordered_set<HttpConnection*> live_;
    bool running_ = false;
};

namespace {

// The request a slot lingering on a connection found whole, which it answers next (see kLingerMillis).
struct Lingering {
    bool active = false;
    Slots::Job next;
};
thread_local Lingering lingering;

// One client connection, on a strand of its own: the request being received, the reply being sent.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    HttpConnection(Gate::Impl& gate, tcp::socket socket, std::string client, std::string remote)
        : gate_(gate),
          socket_(std::move(socket)),
          timer_(socket_.get_executor()),
          client_(std::move(client)),
          remote_(std::move(remote)) {
        gate_.added(this);
    }
    ~HttpConnection() {
        if (reserved_ != 0) gate_.release(client_, reserved_);
        if (admitted_) gate_.leave(client_);
        gate_.removed(this);
    }

    // Admitted: waits for the first request.
    void start() {
        admitted_ = true;
        keptAlive_ = false;
        awaitRequest();
    }
    // Not admitted: told so, and closed.
    void turnAway(const std::string& why) { refuse(503, why, false); }
    // Closed, at once (the service stops).
    void end() { close(false); }
    tcp::socket::executor_type executor() { return socket_.get_executor(); }
    // The memory it waited for, taken for it.
    void granted(int64_t bytes) {
        if (phase_ != Phase::Memory) {
            gate_.release(client_, bytes);
            return;
        }
        waiter_ = 0;
        reserved_ += bytes;
        startBody();
    }

  private:
    enum class Phase { Idle, Head, Memory, Body, Work, Write, Drain, Closed };

    // ---- timing: one timer, set to the next moment a phase must look at the time
    // A timer set for a later moment is left as it is: when it goes off early, onTime() sets it again
    // for what is due then. So a request on a kept-alive connection costs no timer of its own.
    void arm(Clock::time_point when) {
        if (timerSet_ && timerAt_ <= when) return;
        timerSet_ = true;
        timerAt_ = when;
        timer_.expires_at(when);
        timer_.async_wait(
            [self = shared_from_this(), generation = ++timerGeneration_](const ErrorCode& error) {
                if (generation != self->timerGeneration_) return;
                self->timerSet_ = false;
                if (error || self->phase_ == Phase::Closed) return;
                self->onTime();
            });
    }
    void onTime() {
        const auto now = Clock::now();
        switch (phase_) {
            case Phase::Idle:
                if (now >= deadline_) return close(false);
                break;
            case Phase::Head:
                if (now >= deadline_) return refuse(408, "the head not sent in time", false);
                break;
            case Phase::Memory:
                if (abandoned()) return close(false);
                // A body that has started coming since it asked goes before those that have not.
                gate_.nudge();
                if (now >= deadline_)
                    return refuse(503, "no memory free for a body of " + std::to_string(length_) + " bytes",
                                  true);
                return arm(std::min(deadline_, now + kSlice));
            case Phase::Body: {
                if (now >= deadline_)
                    return refuse(408, "a body of " + std::to_string(length_) + " bytes not sent in time",
                                  false);
                if (now < nextTick_) break;
                // A body that holds memory others wait for moves at the expected rate, any other at least at
                // the least rate.
                const int64_t rate = reserved_ > 0 && gate_.pressed() ? gate_.limits.bytesPerSecond
                                                                      : gate_.limits.minBytesPerSecond;
                const auto have = static_cast<int64_t>(request_.body.size());
                if (const auto moved = movedInWindow(have, length_, rate, now))
                    return refuse(408,
                                  "a body of " + std::to_string(length_) + " bytes stopped coming (" +
                                      std::to_string(*moved) + " bytes in " + std::to_string(windowMillis()) +
                                      " ms)",
                                  false);
                return arm(std::min(deadline_, nextTick_));
            }
            case Phase::Write: {
                if (now < nextTick_) break;
                if (movedInWindow(written_, total_, gate_.limits.minBytesPerSecond, now)) {
                    gate_.note("dropped the reply to " + remote_ + ": " + std::to_string(written_) + " of " +
                               std::to_string(total_) + " bytes taken");
                    return close(true);
                }
                return arm(nextTick_);
            }
            case Phase::Drain:
                if (now >= deadline_) return close(false);
                break;
            case Phase::Work:
            case Phase::Closed:
                return;
        }
        arm(phase_ == Phase::Body    ? std::min(deadline_, nextTick_)
            : phase_ == Phase::Write ? nextTick_
                                     : deadline_);
    }
    // A body's or a reply's progress is looked at kTicks times a window, over the last whole window: one
    // that stops is found a window after it stopped, however much went before.
    static constexpr int kTicks = 5;
    void startTicks(int64_t progress) {
        tick_ = 0;
        marks_[0] = progress;
        nextTick_ = Clock::now() + gate_.limits.window / kTicks;
    }
    // At a tick: the bytes moved over the last window when fewer than `rate` a second (or what was left
    // of `total` then); none when it moved enough, or a window has not passed yet.
    std::optional<int64_t> movedInWindow(int64_t progress, int64_t total, int64_t rate,
                                         Clock::time_point now) {
        ++tick_;
        const size_t slot = static_cast<size_t>(tick_ % kTicks);
        const int64_t before = marks_[slot];  // kTicks ticks ago
        marks_[slot] = progress;
        nextTick_ = now + gate_.limits.window / kTicks;
        if (tick_ < kTicks) return std::nullopt;
        const int64_t need = std::min<int64_t>(total - before, rate * windowMillis() / 1000);
        if (progress - before >= need) return std::nullopt;
        return progress - before;
    }
    int64_t windowMillis() const {
        return std::max<int64_t>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(gate_.limits.window).count());
    }

    // ---- receiving
    // Waits for bytes (or the end) from the client, once.
    void awaitBytes() {
        if (reading_ || holdReads_) return;
        reading_ = true;
        socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const ErrorCode& error) {
            self->reading_ = false;
            if (self->phase_ == Phase::Closed) return;
            if (error) return self->close(false);
            self->onReadable();
        });
    }
    // Reads what has come, at most `room` bytes, into `into`: the bytes read, 0 for none yet, -1 once
    // the client has closed its side or the connection failed.
    ssize_t receive(char* into, size_t room) {
        ErrorCode error;
        const size_t got = socket_.read_some(asio::buffer(into, room), error);
        if (error == asio::error::would_block || error == asio::error::try_again) return 0;
        if (error) return -1;
        return static_cast<ssize_t>(got);
    }
    void onReadable() {
        switch (phase_) {
            case Phase::Idle:
            case Phase::Head: {
                auto& buffer = scratch();
                const ssize_t got = receive(buffer.data(), buffer.size());
                if (got < 0) return close(false);
                if (got == 0) return awaitBytes();
                in_.append(buffer.data(), static_cast<size_t>(got));
                return onHeadBytes();
            }
            case Phase::Body:
                return onBodyBytes();
            case Phase::Drain: {
                auto& buffer = scratch();
                for (;;) {
                    const ssize_t got = receive(buffer.data(), buffer.size());
                    if (got < 0 || (drained_ += static_cast<size_t>(got)) >= kDrainBytes) return close(false);
                    if (got == 0) return awaitBytes();
                }
            }
            default:
                return;
        }
    }

    // The next request: at once when its bytes came with the last, else within the idle time.
    void awaitRequest() {
        phase_ = Phase::Idle;
        request_ = http::Request();
        headSearched_ = 0;
        if (!in_.empty()) return onHeadBytes();
        if (in_.capacity() > kKeptBuffer) std::string().swap(in_);
        deadline_ = Clock::now() + (keptAlive_ ? gate_.limits.keepAlive : gate_.limits.idle);
        arm(deadline_);
        awaitBytes();
    }

    void onHeadBytes() {
        if (phase_ == Phase::Idle) {
            // The request's time counts from its first byte.
            phase_ = Phase::Head;
            started_ = Clock::now();
            deadline_ = started_ + gate_.limits.request;
            arm(deadline_);
        }
        const size_t blank = in_.find("\r\n\r\n", headSearched_);
        if (blank == std::string::npos) {
            if (in_.size() >= kHeadLimit)
                return refuse(431, "a head over " + std::to_string(kHeadLimit) + " bytes", true);
            // A longer head than most holds memory of its own.
            if (in_.size() > kFreeHead && !headReserved_) {
                if (!gate_.take(client_, kHeadLimit))
                    return refuse(
                        503, "no memory free for a head of " + std::to_string(in_.size()) + " bytes", true);
                headReserved_ = true;
                reserved_ += kHeadLimit;
            }
            headSearched_ = in_.size() < 3 ? 0 : in_.size() - 3;
            return awaitBytes();
        }
        const size_t headEnd = blank + 4;
        if (headEnd > kHeadLimit)
            return refuse(431, "a head over " + std::to_string(kHeadLimit) + " bytes", true);
        const std::string_view head(in_.data(), headEnd);
        Framing framing = framingOf(head);
        const int64_t limit = framing.multipart ? gate_.limits.uploadBytes : gate_.limits.formBytes;
        if (framing.refusal == 0 && framing.length > limit) {
            framing.refusal = 413;
            framing.why = "a body of " + std::to_string(framing.length) + " bytes over the limit of " +
                          std::to_string(limit);
        }
        if (framing.refusal != 0) return refuse(framing.refusal, framing.why, true);
        if (auto complaint = parseHead(head, request_, keepAlive_))
            return refuse(400, "a malformed head: " + *complaint, true);
        request_.remoteAddress = remote_;
        headOnlyReply_ = request_.method == "HEAD";
        length_ = framing.length;
        expectContinue_ = framing.expectContinue;
        // The body's bytes that came with the head are the body's from now on.
        const size_t here = std::min<size_t>(in_.size() - headEnd, static_cast<size_t>(length_));
        request_.body.assign(in_, headEnd, here);
        in_.erase(0, headEnd + here);
        // The time for the body: the request's and its length at the expected rate.
        deadline_ =
            started_ + gate_.limits.request +
            std::chrono::milliseconds(length_ * 1000 / std::max<int64_t>(1, gate_.limits.bytesPerSecond));
        if (length_ <= kSmallBody || static_cast<int64_t>(request_.body.size()) == length_)
            return startBody();
        // A longer body waits, unread, until its length is free in the shared memory.
        if (gate_.take(client_, length_)) {
            reserved_ += length_;
            return startBody();
        }
        phase_ = Phase::Memory;
        waiter_ = gate_.wait(
            {0, client_, length_, socket_.native_handle(), request_.body.size(), weak_from_this()});
        arm(std::min(deadline_, Clock::now() + kSlice));
    }

    // Whether the client has gone before sending the body still to come: it closed the connection (or
    // half-closed it with fewer bytes on their way).
    bool abandoned() {
        pollfd p{socket_.native_handle(), POLLRDHUP, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if ((p.revents & (POLLHUP | POLLERR)) != 0) return true;
        int queued = 0;
        return ::ioctl(socket_.native_handle(), FIONREAD, &queued) != 0 ||
               static_cast<int64_t>(queued) < length_ - static_cast<int64_t>(request_.body.size());
    }

    void startBody() {
        phase_ = Phase::Body;
        const auto missing = length_ - static_cast<int64_t>(request_.body.size());
        if (missing <= 0) return dispatch();
        if (expectContinue_) {
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(socket_.native_handle(), kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        startTicks(static_cast<int64_t>(request_.body.size()));
        arm(std::min(deadline_, nextTick_));
        onBodyBytes();
    }

    void onBodyBytes() {
        std::string& body = request_.body;
        for (;;) {
            const auto missing = static_cast<size_t>(length_) - body.size();
            if (missing == 0) return dispatch();
            // The buffer grows with what comes, never beyond the declared length.
            const size_t room = std::min(missing, kBodyChunk);
            const size_t had = body.size();
            if (body.capacity() < had + room)
                body.reserve(
                    std::min(static_cast<size_t>(length_), std::max(had + room, 2 * body.capacity())));
            body.resize(had + room);
            const ssize_t got = receive(body.data() + had, room);
            body.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
            if (got < 0) return close(false);
            if (got == 0) return awaitBytes();
        }
    }

    // ---- answering
    void dispatch() {
        phase_ = Phase::Work;  // nothing to time while the handler runs
        auto request = std::make_shared<http::Request>(std::move(request_));
        request_ = http::Request();
        Slots::Job job = [self = shared_from_this(), request](bool here) mutable {
            http::Response response;
            try {
                self->gate_.handler(*request, response);
            } catch (const std::exception& error) {
                self->gate_.note("error answering " + request->method + " " + request->path + ": " +
                                 error.what());
                response = http::Response();
                response.status = 500;
                response.close = true;
                response.setContent("internal error", "text/plain");
            }
            request.reset();  // its body goes before the reply is sent
            // The reply leaves from here as far as the socket takes it at once; the I/O threads do the rest.
            self->sendFirst(std::move(response));
            // Run right away, the job is still on the connection's strand.
            if (here) return self->answerOn();
            asio::post(self->executor(), [self] { self->sent(); });
        };
        // A slot lingering on this connection answers it next.
        if (lingering.active) {
            lingering.next = std::move(job);
            return;
        }
        gate_.slots.run(client_, std::move(job));
    }

    // In the request's slot, on the strand: the rest of the reply, then the requests that follow at once.
    void answerOn() {
        if (lingering.active) return sent();  // a lingering slot's loop goes on
        lingering.active = true;
        // The slot looks for the next request itself meanwhile: no I/O thread is woken for it.
        holdReads_ = true;
        sent();
        for (int turn = 0; turn < kLingerTurns; ++turn) {
            if (!lingering.next) {
                if (phase_ != Phase::Idle || !in_.empty() || gate_.slots.waiting()) break;
                pollfd p{socket_.native_handle(), POLLIN, 0};
                if (::poll(&p, 1, kLingerMillis) <= 0) break;
                onReadable();
                if (!lingering.next) break;  // not whole yet: the I/O threads go on with it
            }
            Slots::Job next = std::move(lingering.next);
            lingering.next = nullptr;
            next(true);
        }
        lingering.active = false;
        holdReads_ = false;
        if (phase_ == Phase::Idle || phase_ == Phase::Head || phase_ == Phase::Body || phase_ == Phase::Drain)
            awaitBytes();
        if (lingering.next) {
            // Its turns are over: the next request takes a slot anew, after what waits on the strand.
            Slots::Job next = std::move(lingering.next);
            lingering.next = nullptr;
            asio::post(executor(), [self = shared_from_this(), next = std::move(next)]() mutable {
                self->gate_.slots.run(self->client_, std::move(next));
            });
        }
    }

    // In the request slot, while the connection's strand leaves it alone (nothing is pending on it but
    // the end of the service, which waits for sendMutex_).
    void sendFirst(http::Response response) {
        std::lock_guard lock(sendMutex_);
        if (closed_) return;
        ++served_;
        const bool headOnly = response.headOnly;
        keepAlive_ = keepAlive_ && !response.close && !headOnly && served_ < kRequestsPerConnection &&
                     !gate_.stopping.load();
        const uint64_t bodyLength = response.file ? response.file->length() : response.body.size();
        out_ = statusLine(response.status);
        for (const auto& [name, value] : response.headers.lines()) {
            if (http::sameName(name, "Content-Length") || http::sameName(name, "Connection")) continue;
            out_ += name;
            out_ += ": ";
            out_ += value;
            out_ += "\r\n";
        }
        out_ += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
        out_ += keepAlive_ ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        body_.clear();
        file_.reset();
        if (!headOnly && !headOnlyReply_) {
            if (response.file) {
                file_ = std::move(response.file);
                fileOffset_ = static_cast<off_t>(file_->offset());
                fileLeft_ = file_->length();
            } else {
                body_ = std::move(response.body);
            }
        }
        outSent_ = bodySent_ = 0;
        written_ = 0;
        total_ = static_cast<int64_t>(out_.size() + body_.size() + (file_ ? fileLeft_ : 0));
        std::array<iovec, 2> parts = {iovec{out_.data(), out_.size()}, iovec{body_.data(), body_.size()}};
        msghdr message{};
        message.msg_iov = parts.data();
        message.msg_iovlen = body_.empty() ? 1 : 2;
        const ssize_t sent = ::sendmsg(socket_.native_handle(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) wrote(static_cast<size_t>(sent));
    }

    // Back on the strand: the rest of the reply, if any, then the next request.
    void sent() {
        if (phase_ == Phase::Closed) return;
        // The body is answered: its memory is free again.
        if (reserved_ != 0) gate_.release(client_, std::exchange(reserved_, 0));
        headReserved_ = false;
        phase_ = Phase::Write;
        if (outSent_ < out_.size() || bodySent_ < body_.size() || (file_ && fileLeft_ > 0)) {
            startTicks(written_);
            arm(nextTick_);
        }
        write();
    }

    void write() {
        if (outSent_ < out_.size() || bodySent_ < body_.size()) {
            const std::array<asio::const_buffer, 2> buffers = {
                asio::buffer(out_.data() + outSent_, out_.size() - outSent_),
                asio::buffer(body_.data() + bodySent_, body_.size() - bodySent_)};
            socket_.async_write_some(buffers,
                                     [self = shared_from_this()](const ErrorCode& error, size_t sent) {
                                         if (self->phase_ != Phase::Write) return;
                                         if (error) return self->close(true);
                                         self->wrote(sent);
                                         self->write();
                                     });
            return;
        }
        if (file_ && fileLeft_ > 0) {
            // Straight from the file to the socket, a turn at a time; when the client's side is full, the
            // rest once it has room.
            size_t turn = 0;
            while (fileLeft_ > 0 && turn < kFileTurn) {
                const ssize_t sent =
                    ::sendfile(socket_.native_handle(), file_->fd(), &fileOffset_,
                               static_cast<size_t>(std::min<uint64_t>(fileLeft_, kFileTurn)));
                if (sent > 0) {
                    fileLeft_ -= static_cast<uint64_t>(sent);
                    written_ += sent;
                    turn += static_cast<size_t>(sent);
                    continue;
                }
                if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    socket_.async_wait(tcp::socket::wait_write,
                                       [self = shared_from_this()](const ErrorCode& error) {
                                           if (self->phase_ != Phase::Write) return;
                                           if (error) return self->close(true);
                                           self->write();
                                       });
                    return;
                }
                if (sent < 0 && errno == EINTR) continue;
                return close(true);  // the file shrank, or the connection failed
            }
            if (fileLeft_ > 0) {
                asio::post(socket_.get_executor(), [self = shared_from_this()] {
                    if (self->phase_ == Phase::Write) self->write();
                });
                return;
            }
        }
        // The whole reply has gone.
        file_.reset();
        std::string().swap(body_);
        if (!keepAlive_) return finish();
        keptAlive_ = true;
        awaitRequest();
    }
    void wrote(size_t sent) {
        written_ += static_cast<int64_t>(sent);
        const size_t head = std::min(sent, out_.size() - outSent_);
        outSent_ += head;
        bodySent_ += sent - head;
    }

    // ---- refusing and closing
    void refuse(int status, const std::string& why, bool drain) {
        const bool tooLarge = status == 413;
        const std::string body = tooLarge ? gate_.tooLargeBody : std::string();
        std::string reply = statusLine(status) + "Connection: close\r\n";
        if (tooLarge) reply += "Content-Type: " + gate_.tooLargeType + "\r\n";
        reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(socket_.native_handle(), reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        gate_.note("refused " + std::to_string(status) + " to " + remote_ + ": " + why);
        dropMemory();
        if (!drain) return close(false);
        // The client may be sending a body: it is taken in for a moment, so that the refusal reaches it
        // instead of a reset.
        ErrorCode ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        phase_ = Phase::Drain;
        in_.clear();
        request_ = http::Request();
        deadline_ = Clock::now() + gate_.limits.drain;
        arm(deadline_);
        awaitBytes();
    }
    // The reply sent, the connection ends: the client reads it to the end.
    void finish() {
        ErrorCode ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        phase_ = Phase::Drain;
        deadline_ = Clock::now() + gate_.limits.drain;
        arm(deadline_);
        awaitBytes();
    }
    void dropMemory() {
        if (waiter_ != 0 && !gate_.cancel(std::exchange(waiter_, 0))) {
            // Granted meanwhile: granted() gives it back.
        }
        if (reserved_ != 0) gate_.release(client_, std::exchange(reserved_, 0));
        headReserved_ = false;
    }
    // `abortive`: a client that does not take its reply loses what is still queued for it at once.
    void close(bool abortive) {
        if (phase_ == Phase::Closed) return;
        dropMemory();
        phase_ = Phase::Closed;
        ++timerGeneration_;
        timer_.cancel();
        std::lock_guard lock(sendMutex_);
        closed_ = true;
        ErrorCode ignored;
        if (abortive) {
            socket_.set_option(asio::socket_base::linger(true, 0), ignored);
        } else {
            socket_.shutdown(tcp::socket::shutdown_both, ignored);
        }
        socket_.close(ignored);
        file_.reset();
        std::string().swap(body_);
        std::string().swap(in_);
    }

    Gate::Impl& gate_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    const std::string client_, remote_;
    Phase phase_ = Phase::Idle;
    uint64_t timerGeneration_ = 0;
    bool timerSet_ = false;
    Clock::time_point timerAt_;
    bool admitted_ = false;
    bool reading_ = false;
    bool holdReads_ = false;  // a slot lingering on the connection reads for it
    bool keptAlive_ = false;
    int served_ = 0;
    Clock::time_point started_, deadline_, nextTick_;
    int64_t tick_ = 0;
    std::array<int64_t, kTicks> marks_{};

    // The request being received.
    std::string in_;  // received, not yet taken: a head coming, or what followed the last request
    size_t headSearched_ = 0;
    http::Request request_;
    bool keepAlive_ = false;
    bool headOnlyReply_ = false;
    bool expectContinue_ = false;
    int64_t length_ = 0;
    int64_t reserved_ = 0;  // memory held, of the shared memory
    bool headReserved_ = false;
    uint64_t waiter_ = 0;
    size_t drained_ = 0;

    // Held while a request slot sends a reply's start, and while the connection closes.
    std::mutex sendMutex_;
    bool closed_ = false;
    // The reply being sent, and how much of it went.
    std::string out_, body_;
    size_t outSent_ = 0, bodySent_ = 0;
    std::optional<http::FileBody> file_;
    off_t fileOffset_ = 0;
    uint64_t fileLeft_ = 0;
    int64_t written_ = 0, total_ = 0;
};

}  // namespace

// ---- Gate::Impl

int Gate::Impl::listen(const std::string& bind, int port) {
    // A connection may need two descriptors (its socket and a file it sends); some are kept for the
    // store, the log and the rest.
    const uint64_t files = raiseOpenFileLimit();
    cap_ = static_cast<size_t>(std::clamp<uint64_t>(files > 512 ? (files - 256) / 2 : 128, 16,
                                                    std::max<size_t>(16, limits.connections)));
    io_.emplace(std::max(1, limits.ioThreads) + std::max(1, limits.requestSlots));
    const tcp::endpoint endpoint(asio::ip::make_address(bind), static_cast<unsigned short>(port));
    acceptor_.emplace(*io_);
    ErrorCode error;
    acceptor_->open(endpoint.protocol(), error);
    if (!error) acceptor_->set_option(asio::socket_base::reuse_address(true), error);
    // As the HTTP library the service used before had it: a restart binds the port at once.
    if (!error) {
        const int on = 1;
        ::setsockopt(acceptor_->native_handle(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    }
    if (!error) acceptor_->bind(endpoint, error);
    // Room in the kernel's queue for a burst of new connections.
    if (!error) acceptor_->listen(static_cast<int>(std::min<size_t>(cap_, 4096)), error);
    if (error) {
        acceptor_.reset();
        io_.reset();
        throw std::runtime_error("cannot listen on " + bind + ":" + std::to_string(port) + ": " +
                                 error.message());
    }
    acceptPause_.emplace(*io_);
    return acceptor_->local_endpoint().port();
}

void Gate::Impl::serve() {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    accept();
    // The I/O threads, and as many more as handlers may run at once: however many handlers run, as
    // many threads as limits.ioThreads are left to receive and send.
    for (int i = 0; i < std::max(1, limits.ioThreads) + std::max(1, limits.requestSlots); ++i)
        ioThreads_.emplace_back([this] { io_->run(); });
}

void Gate::Impl::accept() {
    acceptor_->async_accept(asio::make_strand(*io_), [this](const ErrorCode& error, tcp::socket socket) {
        if (stopping || error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors: the kernel keeps the newcomers queued a moment.
            if (error == asio::error::no_descriptors || error.value() == ENFILE) {
                note("accepting paused: " + error.message());
                acceptPause_->expires_after(std::chrono::milliseconds(50));
                acceptPause_->async_wait([this](const ErrorCode& waited) {
                    if (!waited && !stopping) accept();
                });
                return;
            }
            return accept();
        }
        accepted(std::move(socket));
        accept();
    });
}

void Gate::Impl::accepted(tcp::socket socket) {
    ErrorCode error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) return;
    socket.set_option(tcp::no_delay(true), error);
    socket.non_blocking(true, error);
    const std::string client = clientOf(peer.address());
    auto connection =
        std::make_shared<HttpConnection>(*this, std::move(socket), client, peer.address().to_string());
    std::string why;
    if (!admit(client, why)) return connection->turnAway(why);
    connection->start();
}

void Gate::Impl::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    stopping = true;
    asio::post(*io_, [this] {
        ErrorCode ignored;
        acceptor_->close(ignored);
        acceptPause_->cancel();
    });
    // Those waiting for a slot are dropped; those being answered finish before the I/O threads end.
    slots.stop();
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard lock(mutex_);
        for (HttpConnection* connection : live_) {
            if (auto held = connection->weak_from_this().lock()) open.push_back(std::move(held));
        }
    }
    // (A connection's last owner may let it go here: it leaves the gate, which takes the lock.)
    for (auto& connection : open) asio::post(connection->executor(), [connection] { connection->end(); });
    open.clear();
    {
        std::unique_lock lock(mutex_);
        gone_.wait_for(lock, std::chrono::seconds(3), [&] { return live_.empty(); });
    }
    io_->stop();
    for (auto& thread : ioThreads_) thread.join();
    ioThreads_.clear();
    acceptPause_.reset();
    acceptor_.reset();
    // What is left (handlers never run) goes now, while the rest of the gate still stands.
    io_.reset();
}

size_t Gate::Impl::shareNow(size_t held) const {
    // The last places are kept for addresses that hold none yet.
    if (open_ + std::max<size_t>(1, cap_ / 16) >= cap_ && held > 0) return 0;
    const size_t full = std::max<size_t>(1, limits.connectionsPerAddress);
    const size_t half = cap_ / 2;
    if (open_ <= half) return full;
    const size_t left = cap_ > open_ ? cap_ - open_ : 0;
    return std::max<size_t>(1, std::min(full, full * left / std::max<size_t>(1, cap_ - half)));
}

bool Gate::Impl::admit(const std::string& client, std::string& why) {
    std::lock_guard lock(mutex_);
    if (open_ >= cap_) {
        why = "the service holds " + std::to_string(open_) + " connections already";
        return false;
    }
    Client& entry = clients_[client];
    if (entry.connections >= shareNow(entry.connections)) {
        why = std::to_string(entry.connections) + " connections from this address already";
        if (entry.connections == 0 && entry.bytes == 0) clients_.erase(client);
        return false;
    }
    ++entry.connections;
    ++open_;
    return true;
}

void Gate::Impl::leave(const std::string& client) {
    std::lock_guard lock(mutex_);
    --open_;
    const auto it = clients_.find(client);
    if (it == clients_.end()) return;
    if (--it->second.connections == 0 && it->second.bytes == 0) clients_.erase(it);
}

bool Gate::Impl::fits(const std::string& client, int64_t bytes) {
    // A body larger than a share, or than all, is taken alone.
    const int64_t total = std::max<int64_t>(1, limits.bodyMemory);
    const int64_t share = std::max<int64_t>(1, total / 4);
    const auto it = clients_.find(client);
    const int64_t held = it == clients_.end() ? 0 : it->second.bytes;
    return (held == 0 || held + bytes <= share) && (used_ == 0 || used_ + bytes <= total);
}

bool Gate::Impl::take(const std::string& client, int64_t bytes) {
    std::lock_guard lock(mutex_);
    if (pressed_.load() || !fits(client, bytes)) return false;
    clients_[client].bytes += bytes;
    used_ += bytes;
    return true;
}

uint64_t Gate::Impl::wait(Waiter waiter) {
    std::vector<Waiter> granted;
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        waiter.id = id = nextWaiter_++;
        waiting_.push_back(std::move(waiter));
        grant(granted);
    }
    tell(granted);
    return id;
}

bool Gate::Impl::cancel(uint64_t id) {
    std::vector<Waiter> granted;
    {
        std::lock_guard lock(mutex_);
        const auto it =
            std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiter& w) { return w.id == id; });
        if (it == waiting_.end()) return false;
        waiting_.erase(it);
        grant(granted);
    }
    tell(granted);
    return true;
}

void Gate::Impl::release(const std::string& client, int64_t bytes) {
    std::vector<Waiter> granted;
    {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
        const auto it = clients_.find(client);
        if (it != clients_.end()) {
            it->second.bytes -= bytes;
            if (it->second.connections == 0 && it->second.bytes == 0) clients_.erase(it);
        }
        grant(granted);
    }
    tell(granted);
}

void Gate::Impl::nudge() {
    std::vector<Waiter> granted;
    {
        std::lock_guard lock(mutex_);
        grant(granted);
    }
    tell(granted);
}

void Gate::Impl::tell(const std::vector<Waiter>& granted) {
    for (const Waiter& waiter : granted) {
        if (auto connection = waiter.connection.lock()) {
            asio::post(connection->executor(),
                       [connection, bytes = waiter.bytes] { connection->granted(bytes); });
        } else {
            release(waiter.client, waiter.bytes);
        }
    }
}

void Gate::Impl::grant(std::vector<Waiter>& granted) {
    // First the bodies already coming (their bytes wait in the socket), then the others, each kind in
    // the order they asked; one that waits for its own address's share lets the others pass.
    bool blocked = false;
    for (const bool coming : {true, false}) {
        for (auto it = waiting_.begin(); it != waiting_.end() && !blocked;) {
            int queued = 0;
            const bool moving = it->have > 0 || (::ioctl(it->fd, FIONREAD, &queued) == 0 && queued > 0);
            if (moving != coming) {
                ++it;
                continue;
            }
            if (!fits(it->client, it->bytes)) {
                const int64_t total = std::max<int64_t>(1, limits.bodyMemory);
                blocked = used_ != 0 && used_ + it->bytes > total;
                ++it;
                continue;
            }
            if (!it->connection.expired()) {
                clients_[it->client].bytes += it->bytes;
                used_ += it->bytes;
                granted.push_back(std::move(*it));
            }
            it = waiting_.erase(it);
        }
    }
    pressed_.store(blocked);
}

void Gate::Impl::added(HttpConnection* connection) {
    std::lock_guard lock(mutex_);
    live_.insert(connection);
}

void Gate::Impl::removed(HttpConnection* connection) {
    std::lock_guard lock(mutex_);
    live_.erase(connection);
    if (live_.empty()) gone_.notify_all();
}

// ---- Gate

Gate::Gate(GateLimits limits, Handler handler) : impl_(std::make_unique<Impl>(limits, std::move(handler))) {}

Gate::~Gate() {
    impl_->stop();
}

void Gate::setTooLargeReply(std::string contentType, std::string body) {
    impl_->tooLargeType = std::move(contentType);
    impl_->tooLargeBody = std::move(body);
}

void Gate::setLog(std::function<void(const std::string&)> log) {
    impl_->log = std::move(log);
}

int Gate::listen(const std::string& bind, int port) {
    return impl_->listen(bind, port);
}

void Gate::serve() {
    impl_->serve();
}

void Gate::stop() {
    impl_->stop();
}

}  // namespace service
