#pragma once
#include <sys/types.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "service/http/BodyFile.h"
#include "service/http/Gate.h"
#include "service/http/GateParts.h"
#include "service/http/Http.h"
#include "service/http/HttpFraming.h"
#include "service/http/RateWindow.h"
#include "service/http/ReplyWriter.h"
#include "service/http/ThreadOwner.h"

namespace service::http {

// One client connection, from its first byte to its end: the request being received on the I/O thread
// it belongs to, then its handler on a request slot, then the reply being sent.
//
// Its socket passes from its I/O thread to a request slot, which answers the request and reads the
// next ones itself while they come whole at once, and back; one thread owns the connection at a time,
// and only that thread touches it:
//
//   phase             owner                   comes to it by                  leaves it by
//   Idle, Head, Body  its I/O thread          start(), written()              dispatch(), a refusal, close()
//   (to the slots)    none: its job waits     dispatch() hands it over        onSlot() takes it
//   Work              a request slot          onSlot()                        onSlot() hands it back
//   (back home)       none: posted            onSlot()                        backFromSlot() takes it
//   Work, held reply  its I/O thread          backFromSlot()                  resume() when its time comes
//   Write             its I/O thread          resume(), send()                written(), close()
//   Drain             its I/O thread          startDrain()                    close()
//   Closed            its I/O thread          close()                         its last reference going
//
// Every entry (a public call, a handler of its socket or its timer, a slot's job, the post back home)
// checks in debug builds that its thread owns the connection (ThreadOwner): touched from another, the
// program aborts naming the entry and both threads. Outside the table: the I/O thread makes the
// connection and owns it from then on; executor(), fixed when it is made, is read from any thread;
// the timer's generation is the I/O thread's own in every phase (only it writes it), and tells a
// handler of the timer whether it still counts before the handler looks at anything else; the
// destructor runs on the thread that lets the last reference go, when no other can reach it; end(),
// the service stopping, takes the connection back on its I/O thread from slots that stopped without
// running its job (Gate::stop stops them first).
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    using tcp = boost::asio::ip::tcp;
    using Clock = std::chrono::steady_clock;

    // On its I/O thread.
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
    // The context of its I/O thread; any thread.
    tcp::socket::executor_type executor() const { return executor_; }

  private:
    enum class Phase { Idle, Head, Body, Work, Write, Drain, Closed };
    // What follows the reply being sent: the next request, reading and dropping what the client still
    // sends for a moment (so that the reply reaches it, not a reset), or the end.
    enum class After { NextRequest, Drain, Close };

    // ---- timing: one timer, set to the next moment a phase must look at the time
    void arm(Clock::time_point when);
    void onTime();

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
    void bodyStops();
    void bodyDone();

    std::optional<std::string> takeHead(size_t headEnd, const Framing& framing);

    // ---- answering
    void dispatch();
    void onSlot();
    void answer();
    bool nextOnSlot();
    void backFromSlot();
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
    ThreadOwner owner_{"an HTTP connection"};
    // The socket, given up by the I/O thread's context (not closed) while a request slot has it.
    tcp::socket socket_;
    const tcp::socket::executor_type executor_;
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
    Clock::time_point started_, deadline_;
    // A declared body none of whose bytes has come by then is dropped.
    Clock::time_point bodyDue_;
    // The least rate of the body being received, or of the reply being sent.
    RateWindow rate_;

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
    BodyFile file_;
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
