#include "service/Gate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

namespace service {

namespace {

using Clock = std::chrono::steady_clock;

// How much of a request the gate looks at: its head and the start of its body. A sender that fills
// this much in time is fast enough; the rest of its body is read under the same deadline.
constexpr size_t kPeek = 64 * 1024;
// A waiting connection looks at the server's state this often.
constexpr auto kSlice = std::chrono::milliseconds(200);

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

// The socket as the HTTP library reads and writes a request: every read within the request's
// deadline, reads buffered (the library reads the head a byte at a time). Writes gather until the
// reply is whole, the library waits for the client, or kGather bytes wait, so that a reply's head and
// body leave together and wake the client once.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(socket_t sock, time_t writeSeconds) : sock_(sock), writeSeconds_(writeSeconds) {}
    void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    bool holdsBytes() const { return position_ < length_; }

    bool is_readable() const override {
        return holdsBytes() || (flush() && waitFor(sock_, POLLIN, deadline_));
    }
    bool is_writable() const override {
        return waitFor(sock_, POLLOUT, Clock::now() + std::chrono::seconds(writeSeconds_));
    }
    ssize_t read(char* ptr, size_t size) override {
        if (holdsBytes()) {
            const size_t n = std::min(size, length_ - position_);
            std::memcpy(ptr, buffer_.data() + position_, n);
            position_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!flush()) return -1;
        if (size >= buffer_.size()) return receive(ptr, size);
        const ssize_t got = receive(buffer_.data(), buffer_.size());
        if (got <= 0) return got;
        length_ = static_cast<size_t>(got);
        position_ = 0;
        return read(ptr, size);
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
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ip = addressText(address, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ip = addressText(address, port);
    }
    socket_t socket() const override { return sock_; }

  private:
    // Bytes a reply gathers before they are sent.
    static constexpr size_t kGather = 64 * 1024;

    static bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }
    // What the socket takes at once goes without waiting; the rest once it has room (0 when it had
    // none after all: the caller tries again).
    ssize_t sendSome(const char* ptr, size_t size) const {
        const ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0 || !wouldBlock()) return sent;
        if (!is_writable()) return -1;
        const ssize_t later = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        return later >= 0 || !wouldBlock() ? later : 0;
    }
    // Bytes already there are taken at once; an empty socket is waited on until the deadline.
    ssize_t receive(char* into, size_t size) const {
        const ssize_t got = ::recv(sock_, into, size, MSG_DONTWAIT);
        if (got >= 0 || !wouldBlock()) return got;
        if (!waitFor(sock_, POLLIN, deadline_)) return -1;
        return ::recv(sock_, into, size, 0);
    }

    socket_t sock_;
    time_t writeSeconds_;
    Clock::time_point deadline_ = Clock::now();
    std::array<char, 4096> buffer_{};
    size_t position_ = 0, length_ = 0;
    mutable std::string pending_;  // written, not yet sent
};

// The value of the Content-Length header in a request head (0 when none).
int64_t contentLength(std::string_view head) {
    static constexpr std::string_view kName = "\r\ncontent-length:";
    for (size_t at = 0; at + kName.size() <= head.size(); ++at) {
        if (head[at] != '\r') continue;  // a header starts after a line's end
        bool same = true;
        for (size_t i = 0; i < kName.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(head[at + i])) == kName[i];
        if (!same) continue;
        size_t i = at + kName.size();
        while (i < head.size() && head[i] == ' ') ++i;
        int64_t value = 0;
        while (i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])) &&
               value < (int64_t{1} << 40))
            value = value * 10 + (head[i++] - '0');
        return value;
    }
    return 0;
}

enum class Arrival { Whole, Closed, Late, Stopped };

// Waits, without reading, until the request's head and its body (or the first kPeek bytes) are in the
// socket's receive buffer. `deadline` grows by the time a body of its length may take.
Arrival awaitRequest(socket_t sock, Clock::time_point& deadline, int64_t bytesPerSecond,
                     const std::function<bool()>& running) {
    std::array<char, kPeek> peek;  // only what recv() fills is looked at
    bool bodyAllowed = false;
    bool lowered = false;  // SO_RCVLOWAT raised while waiting
    Arrival result = Arrival::Late;
    for (;;) {
        const ssize_t n = ::recv(sock, peek.data(), peek.size(), MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            result = Arrival::Closed;
            break;
        }
        const size_t have = n > 0 ? static_cast<size_t>(n) : 0;
        const std::string_view seen(peek.data(), have);
        const size_t headEnd = seen.find("\r\n\r\n");
        if (headEnd != std::string_view::npos) {
            const int64_t body = contentLength(seen.substr(0, headEnd + 2));
            if (!bodyAllowed) {
                deadline += std::chrono::seconds(body / std::max<int64_t>(1, bytesPerSecond));
                bodyAllowed = true;
            }
            if (static_cast<int64_t>(have) >= static_cast<int64_t>(headEnd + 4) + body ||
                have >= peek.size()) {
                result = Arrival::Whole;
                break;
            }
        } else if (have >= peek.size()) {
            result = Arrival::Whole;  // a head this long is the library's to refuse
            break;
        }
        if (!running()) {
            result = Arrival::Stopped;
            break;
        }
        if (Clock::now() >= deadline) break;
        // Sleep until more than what is there has come (or a slice passes).
        const int more = static_cast<int>(std::min(have + 1, peek.size()));
        ::setsockopt(sock, SOL_SOCKET, SO_RCVLOWAT, &more, sizeof more);
        lowered = true;
        const auto slice = std::min<Clock::duration>(kSlice, deadline - Clock::now());
        pollfd p{sock, POLLIN, 0};
        ::poll(&p, 1,
               static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(slice).count()) + 1);
    }
    if (lowered) {
        const int one = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
    }
    return result;
}

// Waits for the first byte of the next request; false when the connection closes, the server stops or
// the time passes.
bool awaitFirstByte(socket_t sock, Clock::time_point deadline, const std::function<bool()>& running) {
    while (running()) {
        const auto slice = std::min<Clock::time_point>(deadline, Clock::now() + kSlice);
        if (waitFor(sock, POLLIN, slice)) {
            char byte;
            return ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        }
        if (Clock::now() >= deadline) return false;
    }
    return false;
}

}  // namespace

GatedServer::GatedServer(GateLimits limits) : limits_(limits), slotsFree_(std::max(1, limits.requestSlots)) {
    new_task_queue = [connections = limits.connections] { return new ConnectionPool(connections); };
}

void GatedServer::widenBacklog() {
    const socket_t listening = svr_sock_;
    if (listening != INVALID_SOCKET)
        ::listen(listening, static_cast<int>(std::min<size_t>(limits_.connections, 4096)));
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

bool GatedServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, write_timeout_sec_);
    const auto running = [this] { return is_running(); };
    bool answered = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        // A new connection has the request's time to start it; a kept-alive one the keep-alive time.
        if (!stream.holdsBytes()) {
            const auto idle =
                std::chrono::seconds(answered ? keep_alive_timeout_sec_ : limits_.requestSeconds);
            if (!awaitFirstByte(sock, Clock::now() + idle, running)) break;
        }
        auto deadline = Clock::now() + std::chrono::seconds(limits_.requestSeconds);
        if (!stream.holdsBytes()) {
            const Arrival arrival = awaitRequest(sock, deadline, limits_.bytesPerSecond, running);
            if (arrival == Arrival::Late) {
                static constexpr std::string_view kLate =
                    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
                ::send(sock, kLate.data(), kLate.size(), MSG_NOSIGNAL);
            }
            if (arrival != Arrival::Whole) break;
        }
        stream.setDeadline(deadline);
        acquireSlot();
        bool closed = false;
        bool ok = false;
        try {
            ok = process_request(stream, left == 1 || !is_running(), closed, nullptr);
        } catch (...) {
            ok = false;
        }
        if (!stream.flush()) ok = false;
        releaseSlot();
        answered = true;
        if (!ok || closed) break;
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
