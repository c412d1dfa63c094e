#pragma once
#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "service/http/ClientBudget.h"
#include "service/http/Gate.h"
#include "service/http/Http.h"
#include "service/http/HttpFraming.h"
#include "service/http/ReplyWriter.h"
#include "service/http/RequestSlots.h"

namespace service::http {

class HttpConnection;

// What the connections of one gate share.
struct GateParts {
    GateParts(GateLimits given, Gate::Handler serve) : limits(std::move(given)), handler(std::move(serve)) {}

    const GateLimits limits;
    const Gate::Handler handler;
    std::string tooLargeType = "text/plain", tooLargeBody = "request body too large";
    // The replies to a body that cannot be taken now, by Gate::Busy.
    std::array<std::pair<std::string, std::string>, 3> busy = {
        std::pair<std::string, std::string>{"text/plain", "too many bodies of this address"},
        {"text/plain", "too many bodies"},
        {"text/plain", "no room on disk"}};
    std::function<void(const std::string&)> log;
    std::atomic<bool> stopping{false};
    std::optional<ClientBudget> budget;  // from listen() on
    std::optional<RequestSlots> slots;   // from serve() on

    void note(const std::string& line) const {
        if (log) log(line);
    }

    // The connections open, for the end of the service.
    std::mutex mutex;
    std::condition_variable gone;
    std::unordered_set<HttpConnection*> live;
};

// One client connection, on the I/O thread it belongs to: the request being received, then its
// handler on a request slot, then the reply being sent.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    using tcp = boost::asio::ip::tcp;
    using Clock = std::chrono::steady_clock;

    HttpConnection(GateParts& gate, tcp::socket socket, std::string client, std::string remote);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Admitted: waits for the first request.
    void start();
    // Not admitted: told so, and closed.
    void turnAway(const std::string& why);
    // Closed at once (the service stops).
    void end();
    tcp::socket::executor_type executor() { return socket_.get_executor(); }

  private:
    enum class Phase { Idle, Head, Body, Work, Write, Drain, Closed };
    // What follows the reply being sent: the next request, reading and dropping what the client still
    // sends for a moment (so that the reply reaches it, not a reset), or the end.
    enum class After { NextRequest, Drain, Close };

    // ---- timing: one timer, set to the next moment a phase must look at the time
    void arm(Clock::time_point when);
    void onTime();
    void startTicks(int64_t progress);
    std::optional<int64_t> movedInWindow(int64_t progress, int64_t total, int64_t rate,
                                         Clock::time_point now);
    int64_t windowMillis() const;

    // ---- receiving
    void awaitBytes();
    ssize_t receive(char* into, size_t room);
    void onReadable();
    void awaitRequest();
    void onHeadBytes();
    bool openFile();
    bool toFile(const char* bytes, size_t count);
    void startBody();
    void onBodyBytes();
    int64_t bodyReceived() const;
    void bodyDone(bool whole);

    std::optional<std::string> takeHead(size_t headEnd, const Framing& framing);

    // ---- answering
    void dispatch();
    void onSlot();
    void answer();
    bool nextOnSlot();
    void resume();
    void send(Response& response, bool keepAlive, After after);
    void sending(bool now);
    void write();
    void written();

    // ---- refusing and closing
    void refuse(int status, const std::string& why, bool drain);
    void refuseBusy(Gate::Busy busy, const std::string& why);
    void startDrain();
    void dropHeld();
    void close(bool abortive);

    GateParts& gate_;
    // The socket, given up by the I/O thread's context (not closed) while a request slot has it.
    tcp::socket socket_;
    const int fd_;
    const tcp::socket::protocol_type protocol_;
    boost::asio::steady_timer timer_;
    const std::string client_, remote_;
    Phase phase_ = Phase::Idle;
    uint64_t timerGeneration_ = 0;
    bool timerSet_ = false;
    Clock::time_point timerAt_;
    bool admitted_ = false;
    bool reading_ = false;
    bool keptAlive_ = false;
    int served_ = 0;
    Clock::time_point started_, deadline_, nextTick_;
    // A declared body none of whose bytes has come by then is dropped.
    Clock::time_point bodyDue_;
    static constexpr int kTicks = 5;
    int64_t tick_ = 0;
    std::array<int64_t, kTicks> marks_{};

    // The request being received.
    std::string in_;  // received, not yet taken: a head coming, or what followed the last request
    size_t headSearched_ = 0;
    Request request_;
    bool keepAlive_ = false;
    bool withBody_ = true;  // false for a HEAD
    bool expectContinue_ = false;
    int64_t length_ = 0;
    int64_t reserved_ = 0;  // memory held, of the shared memory
    bool headReserved_ = false;
    // A longer body: the temporary file it goes to while it comes, and its bytes there, counted on the
    // disk until its request has been answered.
    int file_ = -1;
    int64_t spooled_ = 0;
    bool receiving_ = false;  // counted as a body being received
    size_t drained_ = 0;
    bool sending_ = false;  // counted as a reply left to the I/O thread

    // The reply being sent; written on a request slot first, then on the I/O thread.
    ReplyWriter writer_;
    ReplyWriter::Progress progress_ = ReplyWriter::Progress::Done;
    After after_ = After::NextRequest;
    Clock::time_point replyDue_;  // a reply held back (Response::delay) leaves then
};

}  // namespace service::http
