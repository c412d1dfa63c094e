#include "service/Gate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "service/Wire.h"

namespace service {

namespace {

using Clock = std::chrono::steady_clock;

// The longest request head (request line and headers); a longer one is refused.
constexpr size_t kHeadLimit = 64 * 1024;
// Bytes read at once while a head comes.
constexpr size_t kChunk = 16 * 1024;
// Bodies up to this length are received without waiting for memory: every connection may hold one.
constexpr int64_t kSmallBody = 64 * 1024;
// A waiting connection looks at the server's state this often.
constexpr auto kSlice = std::chrono::milliseconds(200);
// After refusing a request whose body may be on its way, what the client still sends is read and
// dropped for a while, so that the refusal reaches it instead of a reset.
constexpr auto kDrainTime = std::chrono::seconds(1);
constexpr size_t kDrainBytes = 64 * 1024 * 1024;
// The room kept for received bytes after a large body, for the requests that follow.
constexpr size_t kKeptBuffer = 256 * 1024;

bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// Waits for `events` on the socket until the deadline; false when it passes first or on an error.
bool waitFor(socket_t sock, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{sock, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n < 0 && errno != EINTR) return false;
    }
}

std::string addressText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    }
    return text;
}

// The client a peer belongs to: its IPv4 address, or the /64 network of its IPv6 address (a host
// there has the whole network to choose its address from).
std::string clientOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        return std::string(reinterpret_cast<const char*>(&in.sin_addr), 4);
    }
    if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        const auto* bytes = reinterpret_cast<const char*>(in.sin6_addr.s6_addr);
        if (IN6_IS_ADDR_V4MAPPED(&in.sin6_addr)) return std::string(bytes + 12, 4);
        return std::string(bytes, 8);
    }
    return {};
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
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
    // The "Expect: 100-continue" line, answered by the gate and taken out of the head.
    size_t expectBegin = 0, expectEnd = 0;
};

Framing refused(int status, std::string why) {
    Framing framing;
    framing.refusal = status;
    framing.why = std::move(why);
    return framing;
}

// Reads the head (ending with its blank line) as strictly as the library must agree with it: every
// line ends with CR LF, every header is "name: value" with no space in the name, one Content-Length of
// digits only, no Transfer-Encoding (a body must declare its length, so it can be read before it is
// answered) and no Content-Encoding (the body is what is read).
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
        if (sameName(name, "Content-Length")) {
            if (++lengths > 1) return refused(400, "Content-Length given twice");
            if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
                return refused(400, "Content-Length " + std::string(value.substr(0, 40)));
            if (value.size() > 15) return refused(413, "Content-Length " + std::string(value.substr(0, 40)));
            for (const char digit : value) framing.length = framing.length * 10 + (digit - '0');
        } else if (sameName(name, "Transfer-Encoding")) {
            return refused(411, "Transfer-Encoding " + std::string(value.substr(0, 40)));
        } else if (sameName(name, "Content-Encoding") && !sameName(value, "identity")) {
            // A compressed body's length says nothing of what it unpacks to.
            return refused(415, "Content-Encoding " + std::string(value.substr(0, 40)));
        } else if (sameName(name, "Content-Type") && !typeSeen) {
            typeSeen = true;  // the first counts, as for the library
            framing.multipart = multipartBoundary(value).has_value();
        } else if (sameName(name, "Expect") && sameName(value, "100-continue")) {
            framing.expectBegin = at;
            framing.expectEnd = end + 2;
        }
        at = end + 2;
    }
    return framing;
}

const char* reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Service Unavailable";
    }
}

enum class Got { Bytes, Closed, Late, Stopped };

}  // namespace

// One client connection: the bytes received from it, the request among them that the library reads,
// and the replies it writes. Writes gather until the reply is whole, or kGather bytes wait, so that a
// reply's head and body leave together and wake the client once.
class GatedServer::Connection : public httplib::Stream {
  public:
    Connection(socket_t sock, time_t writeSeconds) : sock_(sock), writeSeconds_(writeSeconds) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            remoteIp_ = addressText(address, remotePort_);
            client_ = clientOf(address);
        }
        length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            localIp_ = addressText(address, localPort_);
    }

    const std::string& client() const { return client_; }
    const std::string& remoteIp() const { return remoteIp_; }
    std::string_view received() const { return std::string_view(buffer_.data(), filled_); }
    // Bytes of memory held for the body of the request coming.
    int64_t reserved = 0;

    // Receives what has come, at most `room` more bytes, waiting for some until the deadline.
    Got receive(size_t room, Clock::time_point deadline, const std::function<bool()>& running) {
        if (buffer_.size() < filled_ + room) buffer_.resize(filled_ + room);
        for (;;) {
            const ssize_t got = ::recv(sock_, buffer_.data() + filled_, room, MSG_DONTWAIT);
            if (got > 0) {
                filled_ += static_cast<size_t>(got);
                return Got::Bytes;
            }
            if (got == 0 || !wouldBlock()) return Got::Closed;
            if (!running()) return Got::Stopped;
            const auto now = Clock::now();
            if (now >= deadline) return Got::Late;
            waitFor(sock_, POLLIN, std::min<Clock::time_point>(deadline, now + kSlice));
        }
    }
    // Whether the client has gone before sending the `missing` bytes of its request still to come: it
    // closed the connection (or half-closed it with fewer bytes on their way).
    bool abandoned(size_t missing) const {
        pollfd p{sock_, POLLRDHUP, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if ((p.revents & (POLLHUP | POLLERR)) != 0) return true;
        int queued = 0;
        return ::ioctl(sock_, FIONREAD, &queued) != 0 || static_cast<size_t>(queued) < missing;
    }
    // Takes bytes out of what was received (a line of the head).
    void cut(size_t begin, size_t end) {
        std::memmove(buffer_.data() + begin, buffer_.data() + end, filled_ - end);
        filled_ -= end - begin;
    }
    // The first `size` bytes received are the request the library reads.
    void handOver(size_t size) {
        served_ = 0;
        end_ = size;
    }
    // Drops the request handed over (what the library did not read of it too), keeping what follows.
    void finishRequest() {
        const size_t rest = filled_ - end_;
        if (buffer_.size() > kKeptBuffer) {
            std::string kept(std::max(rest, kChunk), '\0');
            std::memcpy(kept.data(), buffer_.data() + end_, rest);
            buffer_.swap(kept);
        } else {
            std::memmove(buffer_.data(), buffer_.data() + end_, rest);
        }
        filled_ = rest;
        served_ = end_ = 0;
    }

    bool is_readable() const override { return served_ < end_; }
    bool is_writable() const override {
        return waitFor(sock_, POLLOUT, Clock::now() + std::chrono::seconds(writeSeconds_));
    }
    // The request handed over, and nothing beyond it: the library never waits for the client.
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, end_ - served_);
        std::memcpy(ptr, buffer_.data() + served_, n);
        served_ += n;
        // A large body read to its end is let go at once: the handler holds its own copy now.
        if (served_ == end_ && end_ == filled_ && buffer_.size() > kKeptBuffer) {
            std::string().swap(buffer_);
            filled_ = served_ = end_ = 0;
        }
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (pending_.size() + size > kGather && !flush()) return -1;
        if (size > kGather) return sendSome(ptr, size);
        pending_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    // Sends what the writes gathered; false when the client does not take it in time.
    bool flush() const {
        size_t done = 0;
        while (done < pending_.size()) {
            const ssize_t sent = sendSome(pending_.data() + done, pending_.size() - done);
            if (sent < 0) break;
            done += static_cast<size_t>(sent);
        }
        const bool all = done == pending_.size();
        pending_.clear();
        return all;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteIp_;
        port = remotePort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = localIp_;
        port = localPort_;
    }
    socket_t socket() const override { return sock_; }

  private:
    // Bytes a reply gathers before they are sent.
    static constexpr size_t kGather = 64 * 1024;

    // What the socket takes at once goes without waiting; the rest once it has room (0 when it had
    // none after all: the caller tries again).
    ssize_t sendSome(const char* ptr, size_t size) const {
        const ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0 || !wouldBlock()) return sent;
        if (!is_writable()) return -1;
        const ssize_t later = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        return later >= 0 || !wouldBlock() ? later : 0;
    }

    socket_t sock_;
    time_t writeSeconds_;
    std::string remoteIp_, localIp_, client_;
    int remotePort_ = 0, localPort_ = 0;
    std::string buffer_;  // [0, filled_) received
    size_t filled_ = 0;
    size_t served_ = 0, end_ = 0;  // the request handed over, and how far the library read it
    mutable std::string pending_;  // written, not yet sent
};

GatedServer::GatedServer(GateLimits limits) : limits_(limits), slotsFree_(std::max(1, limits.requestSlots)) {
    new_task_queue = [connections = limits.connections] { return new ConnectionPool(connections); };
}

void GatedServer::widenBacklog() {
    const socket_t listening = svr_sock_;
    if (listening != INVALID_SOCKET)
        ::listen(listening, static_cast<int>(std::min<size_t>(limits_.connections, 4096)));
}

void GatedServer::setTooLargeReply(std::string contentType, std::string body) {
    tooLargeType_ = std::move(contentType);
    tooLargeBody_ = std::move(body);
}

void GatedServer::setRefusalLog(std::function<void(const std::string&)> log) {
    log_ = std::move(log);
}

void GatedServer::acquireSlot() {
    std::unique_lock lock(slotMutex_);
    slotFreed_.wait(lock, [&] { return slotsFree_ > 0; });
    --slotsFree_;
}

void GatedServer::releaseSlot() {
    {
        std::lock_guard lock(slotMutex_);
        ++slotsFree_;
    }
    slotFreed_.notify_one();
}

bool GatedServer::admit(const std::string& client) {
    std::lock_guard lock(clientMutex_);
    Client& entry = clients_[client];
    if (entry.connections >= std::max<size_t>(1, limits_.connectionsPerAddress)) return false;
    ++entry.connections;
    return true;
}

void GatedServer::leave(const std::string& client) {
    std::lock_guard lock(clientMutex_);
    const auto it = clients_.find(client);
    if (it == clients_.end()) return;
    if (--it->second.connections == 0 && it->second.bodyBytes == 0) clients_.erase(it);
}

bool GatedServer::reserveBody(const std::string& client, int64_t bytes, Clock::time_point deadline,
                              const std::function<bool()>& gone) {
    const int64_t total = std::max<int64_t>(1, limits_.bodyMemory);
    const int64_t share = std::max<int64_t>(1, total / 4);
    std::unique_lock lock(clientMutex_);
    // A body larger than a share, or than all, is taken alone.
    const auto fits = [&] {
        const Client& entry = clients_[client];
        return (entry.bodyBytes == 0 || entry.bodyBytes + bytes <= share) &&
               (bodyBytes_ == 0 || bodyBytes_ + bytes <= total);
    };
    while (!fits()) {
        if (!is_running() || Clock::now() >= deadline) return false;
        bodyFreed_.wait_until(lock, std::min<Clock::time_point>(deadline, Clock::now() + kSlice));
        lock.unlock();
        const bool left = gone();
        lock.lock();
        if (left) return false;
    }
    clients_[client].bodyBytes += bytes;
    bodyBytes_ += bytes;
    return true;
}

void GatedServer::releaseBody(const std::string& client, int64_t bytes) {
    {
        std::lock_guard lock(clientMutex_);
        bodyBytes_ -= bytes;
        const auto it = clients_.find(client);
        if (it != clients_.end()) it->second.bodyBytes -= bytes;
    }
    bodyFreed_.notify_all();
}

void GatedServer::refuse(Connection& connection, int status, const std::string& why, bool drain) {
    const bool tooLarge = status == 413;
    const std::string body = tooLarge ? tooLargeBody_ : std::string();
    std::string reply =
        "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nConnection: close\r\n";
    if (tooLarge) reply += "Content-Type: " + tooLargeType_ + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(connection.socket(), reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (log_) log_("refused " + std::to_string(status) + " to " + connection.remoteIp() + ": " + why);
    if (!drain) return;
    // The client may be sending a body: take it in for a moment, so that it reads the refusal.
    ::shutdown(connection.socket(), SHUT_WR);
    const auto until = Clock::now() + kDrainTime;
    char sink[16 * 1024];
    for (size_t dropped = 0; dropped < kDrainBytes && waitFor(connection.socket(), POLLIN, until);) {
        const ssize_t got = ::recv(connection.socket(), sink, sizeof sink, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && !wouldBlock())) break;
        if (got > 0) dropped += static_cast<size_t>(got);
    }
}

GatedServer::Outcome GatedServer::receiveRequest(Connection& connection, bool keptAlive) {
    const auto running = [this] { return is_running(); };
    // A new connection has a few seconds to start its request, a kept-alive one the keep-alive time.
    if (connection.received().empty()) {
        const auto idle = std::chrono::seconds(keptAlive ? keep_alive_timeout_sec_ : limits_.idleSeconds);
        if (connection.receive(kChunk, Clock::now() + idle, running) != Got::Bytes) return Outcome::Quiet;
    }
    auto deadline = Clock::now() + std::chrono::seconds(limits_.requestSeconds);
    // The head.
    size_t headEnd = 0;
    for (size_t searched = 0;;) {
        const std::string_view seen = connection.received();
        const size_t blank = seen.find("\r\n\r\n", searched);
        if (blank != std::string_view::npos) {
            headEnd = blank + 4;
            break;
        }
        if (seen.size() >= kHeadLimit) {
            refuse(connection, 431, "a head over " + std::to_string(kHeadLimit) + " bytes", true);
            return Outcome::Refused;
        }
        searched = seen.size() < 3 ? 0 : seen.size() - 3;
        const Got got = connection.receive(kChunk, deadline, running);
        if (got == Got::Late) {
            refuse(connection, 408, "the head not sent in time", false);
            return Outcome::Refused;
        }
        if (got != Got::Bytes) return Outcome::Quiet;
    }
    if (headEnd > kHeadLimit) {
        refuse(connection, 431, "a head over " + std::to_string(kHeadLimit) + " bytes", true);
        return Outcome::Refused;
    }
    Framing framing = framingOf(connection.received().substr(0, headEnd));
    const int64_t limit = framing.multipart ? limits_.uploadBytes : limits_.formBytes;
    if (framing.refusal == 0 && framing.length > limit) {
        framing.refusal = 413;
        framing.why = "a body of " + std::to_string(framing.length) + " bytes over the limit of " +
                      std::to_string(limit);
    }
    if (framing.refusal != 0) {
        refuse(connection, framing.refusal, framing.why, true);
        return Outcome::Refused;
    }
    // The body, in its time: the request's and its length at the expected rate.
    const int64_t length = framing.length;
    deadline += std::chrono::seconds(length / std::max<int64_t>(1, limits_.bytesPerSecond));
    if (length > kSmallBody) {
        const size_t whole = headEnd + static_cast<size_t>(length);
        const size_t missing = whole - std::min(whole, connection.received().size());
        const auto gone = [&] { return connection.abandoned(missing); };
        if (!reserveBody(connection.client(), length, deadline, gone)) {
            if (gone()) return Outcome::Quiet;
            refuse(connection, 503, "no memory free for a body of " + std::to_string(length) + " bytes",
                   true);
            return Outcome::Refused;
        }
        connection.reserved = length;
    }
    if (framing.expectEnd != 0) {
        connection.cut(framing.expectBegin, framing.expectEnd);
        headEnd -= framing.expectEnd - framing.expectBegin;
        if (length > 0 && connection.received().size() < headEnd + static_cast<size_t>(length)) {
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(connection.socket(), kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
    const size_t whole = headEnd + static_cast<size_t>(length);
    while (connection.received().size() < whole) {
        const size_t have = connection.received().size();
        // The buffer grows with what comes, not with what is declared.
        const Got got =
            connection.receive(std::min(whole - have, std::max(have, 4 * kChunk)), deadline, running);
        if (got == Got::Late) {
            refuse(connection, 408, "a body of " + std::to_string(length) + " bytes not sent in time", false);
            return Outcome::Refused;
        }
        if (got != Got::Bytes) return Outcome::Quiet;
    }
    connection.handOver(whole);
    return Outcome::Ready;
}

bool GatedServer::process_and_close_socket(socket_t sock) {
    Connection connection(sock, write_timeout_sec_);
    bool answered = false;
    if (!admit(connection.client())) {
        refuse(connection, 503,
               std::to_string(limits_.connectionsPerAddress) + " connections from this address already",
               false);
    } else {
        for (size_t left = keep_alive_max_count_; left > 0; --left) {
            if (receiveRequest(connection, answered) != Outcome::Ready) break;
            acquireSlot();
            bool closed = false;
            bool ok = false;
            try {
                ok = process_request(connection, left == 1 || !is_running(), closed, nullptr);
            } catch (...) {
                ok = false;
            }
            if (!connection.flush()) ok = false;
            releaseSlot();
            connection.finishRequest();
            if (connection.reserved != 0) {
                releaseBody(connection.client(), connection.reserved);
                connection.reserved = 0;
            }
            answered = true;
            if (!ok || closed) break;
        }
        if (connection.reserved != 0) releaseBody(connection.client(), connection.reserved);
        leave(connection.client());
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return answered;
}

ConnectionPool::ConnectionPool(size_t maxThreads) : max_(std::max<size_t>(1, maxThreads)) {}

ConnectionPool::~ConnectionPool() {
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(fn));
    if (idle_ < jobs_.size() && threads_.size() < max_) threads_.emplace_back([this] { work(); });
    wake_.notify_one();
}

void ConnectionPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    std::lock_guard lock(mutex_);
    threads_.clear();
}

void ConnectionPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty()) return;  // stopping, nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace service
