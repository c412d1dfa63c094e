#include "service/http/HttpConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace service::http {

namespace asio = boost::asio;
using ErrorCode = boost::system::error_code;

namespace {

// Bytes read at once while a head comes, and while a body comes.
constexpr size_t kChunk = 16 * 1024;
constexpr size_t kBodyChunk = 64 * 1024;
// What every connection may hold without asking the shared memory: a head up to this length, and
// then a body up to kSmallBody. A longer head takes kHeadLimit from the memory; a longer body goes to
// a temporary file as it comes.
constexpr size_t kFreeHead = 8 * 1024;
constexpr int64_t kSmallBody = 8 * 1024;
// Of what follows a refused head, at most this much is read and dropped.
constexpr size_t kDrainBytes = 64 * 1024 * 1024;
// Requests answered on one connection before it is closed.
constexpr int kRequestsPerConnection = 1000;
// The room kept for received bytes between requests.
constexpr size_t kKeptBuffer = 64 * 1024;
// A request slot that has answered a connection waits this long for its next request, while no other
// request needs a slot, and answers it too: a client asking in turn is answered as by a thread of its
// own, woken by its request.
constexpr auto kLinger = std::chrono::milliseconds(2);

// The buffers of each I/O thread live on the heap: the thread-local block holds only their pointers, so
// that it stays small for every thread of the process (a thread made with a small stack, such as an
// audio library's, cannot start when its stack does not hold the thread-local block).
template <size_t Size>
std::array<char, Size>& threadBuffer() {
    thread_local std::unique_ptr<std::array<char, Size>> buffer;
    if (!buffer) buffer = std::make_unique<std::array<char, Size>>();
    return *buffer;
}

// A scratch buffer of each I/O thread, for bytes read to be looked at or dropped.
std::array<char, kChunk>& scratch() {
    return threadBuffer<kChunk>();
}

// The buffer of each I/O thread that a longer body's bytes pass through on their way to its file.
std::array<char, kBodyChunk>& bodyScratch() {
    return threadBuffer<kBodyChunk>();
}

HttpConnection::tcp::socket::protocol_type protocolOf(const HttpConnection::tcp::socket& socket) {
    ErrorCode ignored;
    return socket.local_endpoint(ignored).protocol();
}

}  // namespace

// ---- HttpConnection

HttpConnection::HttpConnection(GateParts& gate, tcp::socket socket, std::string client, std::string remote)
    : gate_(gate),
      socket_(std::move(socket)),
      executor_(socket_.get_executor()),
      fd_(socket_.native_handle()),
      protocol_(protocolOf(socket_)),
      timer_(executor_),
      client_(std::move(client)),
      remote_(std::move(remote)),
      rate_(gate_.limits.window, gate_.limits.minBytesPerSecond) {
    owner_.settleHere("HttpConnection()");
    std::lock_guard lock(gate_.mutex);
    gate_.live.insert(this);
}

HttpConnection::~HttpConnection() {
    if (!socket_.is_open() && phase_ != Phase::Closed) ::close(fd_);
    dropHeld();
    sending(false);
    if (admitted_) gate_.budget->leave(client_);
    std::lock_guard lock(gate_.mutex);
    gate_.live.erase(this);
    if (gate_.live.empty()) gate_.gone.notify_all();
}

void HttpConnection::start() {
    owner_.check("start()");
    admitted_ = true;
    keptAlive_ = false;
    awaitRequest();
}

void HttpConnection::turnAway(const std::string& why) {
    owner_.check("turnAway()");
    refuse(503, why, false);
}

void HttpConnection::end() {
    // Handed to the slots, it is theirs no more: Gate::stop stopped them first, and a job of theirs that
    // has not run by then never will.
    owner_.reclaim("end()");
    close(false);
}

// ---- timing
// A timer set for a later moment is left as it is: when it goes off early, onTime() sets it again for
// what is due then. So a request on a kept-alive connection costs no timer of its own.

void HttpConnection::arm(Clock::time_point when) {
    if (timerSet_ && timerAt_ <= when) return;
    timerSet_ = true;
    timerAt_ = when;
    timer_.expires_at(when);
    timer_.async_wait([self = shared_from_this(), generation = ++timerGeneration_](const ErrorCode& error) {
        if (generation != self->timerGeneration_) return;
        self->owner_.check("its timer");
        self->timerSet_ = false;
        if (error || self->phase_ == Phase::Closed) return;
        self->onTime();
    });
}

void HttpConnection::onTime() {
    const auto now = Clock::now();
    switch (phase_) {
        case Phase::Idle:
        case Phase::Drain:
            if (now >= deadline_) return close(false);
            return arm(deadline_);
        case Phase::Head:
            if (now >= deadline_) return refuse(408, "the head not sent in time", false);
            return arm(deadline_);
        case Phase::Body: {
            const int64_t have = bodyReceived();
            if (have == 0 && now >= bodyDue_)
                return refuse(408,
                              "a body of " + std::to_string(length_) +
                                  " bytes declared, none of it sent in " +
                                  std::to_string(gate_.limits.idle.count()) + " ms",
                              false);
            if (now >= deadline_)
                return refuse(408, "a body of " + std::to_string(length_) + " bytes not sent in time", false);
            if (now >= rate_.nextLook()) {
                if (const auto moved = rate_.look(have, length_, now))
                    return refuse(408,
                                  "a body of " + std::to_string(length_) + " bytes stopped coming (" +
                                      std::to_string(*moved) + " bytes in " +
                                      std::to_string(rate_.windowMillis()) + " ms)",
                                  false);
            }
            return arm(std::min({deadline_, rate_.nextLook(), have == 0 ? bodyDue_ : deadline_}));
        }
        case Phase::Write:
            if (now < rate_.nextLook()) return arm(rate_.nextLook());
            if (rate_.look(writer_.written(), writer_.total(), now)) {
                gate_.note("dropped the reply to " + remote_ + ": " + std::to_string(writer_.written()) +
                           " of " + std::to_string(writer_.total()) + " bytes taken");
                return close(true);
            }
            return arm(rate_.nextLook());
        case Phase::Work:
        case Phase::Closed:
            return;
    }
}

// ---- receiving

// Waits for bytes (or the end) from the client, once.
void HttpConnection::awaitBytes() {
    if (reading_) return;
    reading_ = true;
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const ErrorCode& error) {
        self->owner_.check("a wait for bytes");
        self->reading_ = false;
        if (self->phase_ == Phase::Closed) return;
        if (error) return self->close(false);
        self->onReadable();
    });
}

// Reads what has come, at most `room` bytes, into `into`: the bytes read, 0 for none yet, -1 once the
// client has closed its side or the connection failed.
ssize_t HttpConnection::receive(char* into, size_t room) {
    for (;;) {
        const ssize_t got = ::recv(fd_, into, room, MSG_DONTWAIT);
        if (got > 0) return got;
        if (got == 0) return -1;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

void HttpConnection::onReadable() {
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
void HttpConnection::awaitRequest() {
    phase_ = Phase::Idle;
    request_ = Request();
    headSearched_ = 0;
    if (!in_.empty()) return onHeadBytes();
    if (in_.capacity() > kKeptBuffer) std::string().swap(in_);
    deadline_ = Clock::now() + (keptAlive_ ? gate_.limits.keepAlive : gate_.limits.idle);
    arm(deadline_);
    awaitBytes();
}

void HttpConnection::onHeadBytes() {
    if (phase_ == Phase::Idle) {
        // The request's time counts from its first byte.
        phase_ = Phase::Head;
        started_ = Clock::now();
        deadline_ = started_ + gate_.limits.request;
        arm(deadline_);
    }
    const size_t headEnd = http::headEnd(in_, headSearched_);
    if (headEnd == std::string::npos) {
        if (in_.size() >= kHeadLimit)
            return refuse(431, "a head over " + std::to_string(kHeadLimit) + " bytes", true);
        // A longer head than most holds memory of its own.
        if (in_.size() > kFreeHead && !headReserved_) {
            if (!gate_.budget->take(client_, kHeadLimit))
                return refuse(503, "no memory free for a head of " + std::to_string(in_.size()) + " bytes",
                              true);
            headReserved_ = true;
            reserved_ += kHeadLimit;
        }
        headSearched_ = in_.size();
        return awaitBytes();
    }
    if (headEnd > kHeadLimit)
        return refuse(431, "a head over " + std::to_string(kHeadLimit) + " bytes", true);
    const Framing framing =
        framingOf(std::string_view(in_.data(), headEnd), {gate_.limits.formBytes, gate_.limits.uploadBytes});
    if (framing.refusal != 0) return refuse(framing.refusal, framing.why, true);
    if (auto complaint = takeHead(headEnd, framing))
        return refuse(400, "a malformed head: " + *complaint, true);
    // The time for the body: the request's and its length at the expected rate; and its first bytes
    // must come within the idle time.
    const auto now = Clock::now();
    deadline_ = started_ + gate_.limits.request +
                std::chrono::milliseconds(length_ * 1000 / std::max<int64_t>(1, gate_.limits.bytesPerSecond));
    bodyDue_ = now + gate_.limits.idle;
    // A longer body goes to a temporary file as it comes (what came with the head first).
    if (length_ > kSmallBody && static_cast<int64_t>(request_.body.size()) < length_ && !openFile()) return;
    startBody();
}

// Takes the whole head at the start of in_, which framingOf let pass, into request_, and the body's
// bytes that came with it; the parser's complaint when it does not read the head.
std::optional<std::string> HttpConnection::takeHead(size_t headEnd, const Framing& framing) {
    const ParsedHead parsed = parseHead(std::string_view(in_.data(), headEnd), request_);
    if (parsed.complaint) return parsed.complaint;
    keepAlive_ = parsed.keepAlive;
    // A HEAD is answered as its GET, without the body.
    withBody_ = request_.method != "HEAD";
    if (!withBody_) request_.method = "GET";
    request_.remoteAddress = remote_;
    request_.length = length_ = framing.length;
    request_.boundary = framing.boundary;
    expectContinue_ = framing.expectContinue;
    // The body's bytes that came with the head are the body's from now on.
    const size_t here = std::min<size_t>(in_.size() - headEnd, static_cast<size_t>(length_));
    request_.body.memory().assign(in_, headEnd, here);
    in_.erase(0, headEnd + here);
    return std::nullopt;
}

// Opens the temporary file of a longer body, when the disk has room for it beside what its address
// and everyone have there now, and writes what came with the head to it; false when it is refused.
bool HttpConnection::openFile() {
    switch (gate_.budget->room(client_, length_)) {
        case ClientBudget::Room::AddressFull:
            refuseBusy(Gate::Busy::AddressDisk,
                       "the bodies of this address on disk leave no room for a body of " +
                           std::to_string(length_) + " bytes");
            return false;
        case ClientBudget::Room::AllFull:
            refuseBusy(Gate::Busy::AllDisk, "the bodies on disk leave no room for a body of " +
                                                std::to_string(length_) + " bytes");
            return false;
        case ClientBudget::Room::Fits:
            break;
    }
    if (const int error = file_.open(gate_.limits.spoolFolder)) {
        refuseBusy(error == ENOSPC || error == EDQUOT ? Gate::Busy::DiskFull : Gate::Busy::AllDisk,
                   std::string("no temporary file for a body: ") + std::strerror(error));
        return false;
    }
    std::string& came = request_.body.memory();
    if (!toFile(came.data(), came.size())) return false;
    std::string().swap(came);
    return true;
}

// Writes a longer body's bytes to its file, counted on the disk; false when they are refused (no room
// for them beside the others', or the disk full).
bool HttpConnection::toFile(const char* bytes, size_t count) {
    if (count == 0) return true;
    switch (gate_.budget->spool(client_, static_cast<int64_t>(count), spooled_)) {
        case ClientBudget::Room::AddressFull:
            refuseBusy(Gate::Busy::AddressDisk,
                       "the bodies of this address on disk leave no room for the rest "
                       "of a body of " +
                           std::to_string(length_) + " bytes");
            return false;
        case ClientBudget::Room::AllFull:
            refuseBusy(Gate::Busy::AllDisk, "the bodies on disk leave no room for the rest of a body of " +
                                                std::to_string(length_) + " bytes");
            return false;
        case ClientBudget::Room::Fits:
            break;
    }
    spooled_ += static_cast<int64_t>(count);
    if (const int error = file_.write(bytes, count)) {
        refuseBusy(error == ENOSPC || error == EDQUOT ? Gate::Busy::DiskFull : Gate::Busy::AllDisk,
                   std::string("a body's temporary file not written: ") + std::strerror(error));
        return false;
    }
    return true;
}

// The bytes of the body received so far.
int64_t HttpConnection::bodyReceived() const {
    return file_.isOpen() ? spooled_ : static_cast<int64_t>(request_.body.size());
}

void HttpConnection::startBody() {
    phase_ = Phase::Body;
    if (bodyReceived() >= length_) return bodyDone();
    if (expectContinue_) {
        writer_.interim(kContinue);
        if (writer_.push(fd_) == ReplyWriter::Progress::Failed) return close(false);
    }
    receiving_ = true;
    gate_.budget->bodyStarts(client_, file_.isOpen(), file_.isOpen() ? 0 : length_);
    rate_.start(bodyReceived(), Clock::now());
    arm(std::min({deadline_, rate_.nextLook(), bodyReceived() == 0 ? bodyDue_ : deadline_}));
    onBodyBytes();
}

void HttpConnection::onBodyBytes() {
    if (file_.isOpen()) {
        auto& buffer = bodyScratch();
        for (;;) {
            const auto missing = static_cast<size_t>(length_ - spooled_);
            if (missing == 0) return bodyDone();
            const ssize_t got = receive(buffer.data(), std::min(missing, buffer.size()));
            if (got < 0) return close(false);
            if (got == 0) return awaitBytes();
            if (!toFile(buffer.data(), static_cast<size_t>(got))) return;
        }
    }
    std::string& body = request_.body.memory();
    for (;;) {
        const auto missing = static_cast<size_t>(length_) - body.size();
        if (missing == 0) return bodyDone();
        // The buffer grows with what comes, never beyond the declared length.
        const size_t room = std::min(missing, kBodyChunk);
        const size_t had = body.size();
        if (body.capacity() < had + room)
            body.reserve(std::min(static_cast<size_t>(length_), std::max(had + room, 2 * body.capacity())));
        body.resize(had + room);
        const ssize_t got = receive(body.data() + had, room);
        body.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) return close(false);
        if (got == 0) return awaitBytes();
    }
}

// The body is no longer being received: the gate stops counting it as coming.
void HttpConnection::bodyStops() {
    if (!receiving_) return;
    receiving_ = false;
    gate_.budget->bodyEnds(client_, file_.isOpen(), file_.isOpen() ? 0 : length_);
}

// The body came whole: one in a file is then read through a mapping of it, and the request answered.
void HttpConnection::bodyDone() {
    bodyStops();
    if (file_.isOpen()) {
        try {
            request_.body = Body::fromFile(file_.release(), static_cast<size_t>(length_));
        } catch (const std::system_error& error) {
            return refuseBusy(Gate::Busy::AllDisk, std::string("a body's file not mapped: ") + error.what());
        }
    }
    dispatch();
}

// ---- answering
// A whole request goes to a request slot with its connection: the slot owns the connection until it
// gives it back to its I/O thread, which meanwhile leaves it alone (what its timer was set for no
// longer counts).

void HttpConnection::dispatch() {
    phase_ = Phase::Work;
    ++timerGeneration_;
    timerSet_ = false;
    // Nor is the I/O thread woken by what the client sends meanwhile.
    ErrorCode ignored;
    socket_.release(ignored);
    auto job = [self = shared_from_this()] { self->onSlot(); };
    owner_.handOver(ThreadOwner::Toward::Away, "dispatch()");
    // Only what never changes (the gate, the client) is read from here on.
    gate_.slots->run(client_, std::move(job));
}

// On the request slot: the request answered, its reply sent as far as the socket takes it at once, then
// the requests that follow as long as they come whole at once or while the slot lingers.
void HttpConnection::onSlot() {
    owner_.take("onSlot()");
    do {
        answer();
    } while (progress_ == ReplyWriter::Progress::Done && after_ == After::NextRequest && nextOnSlot());
    gate_.slots->letGo();
    auto back = [self = shared_from_this()] { self->backFromSlot(); };
    owner_.handOver(ThreadOwner::Toward::Home, "onSlot()");
    asio::post(executor_, std::move(back));
}

void HttpConnection::answer() {
    Response response;
    try {
        gate_.handler(request_, response);
    } catch (const std::exception& error) {
        gate_.note("error answering " + request_.method + " " + request_.path + ": " + error.what());
        response = Response();
        response.status = 500;
        response.close = true;
        response.setContent("internal error", "text/plain");
    }
    // The request, its memory and its body's file go before the reply is sent.
    request_ = Request();
    if (spooled_ != 0) gate_.budget->unspool(client_, std::exchange(spooled_, 0));
    if (reserved_ != 0) gate_.budget->release(client_, std::exchange(reserved_, 0));
    headReserved_ = false;
    ++served_;
    const bool keepAlive = keepAlive_ && !response.close && !response.headOnly &&
                           served_ < kRequestsPerConnection && !gate_.stopping.load();
    writer_.start(response, keepAlive, withBody_);
    after_ = keepAlive ? After::NextRequest : After::Drain;
    // A reply held back is all left to the I/O thread, which sends it when its time comes (resume()).
    const bool held = response.delay.count() > 0;
    replyDue_ = held ? Clock::now() + response.delay : Clock::time_point();
    progress_ = held ? ReplyWriter::Progress::Blocked : writer_.push(fd_);
}

// On the request slot: whether the next request is whole, having come with the last or while the slot
// lingered. One that does not come whole so, or needs what the I/O thread gives (a file for its body, a
// refusal, the interim reply), is left to the I/O thread, its bytes kept.
bool HttpConnection::nextOnSlot() {
    // Others waiting for a slot go first.
    if (gate_.slots->wanted()) return false;
    const auto until = Clock::now() + kLinger;
    for (;;) {
        const size_t headEnd = http::headEnd(in_);
        if (headEnd == std::string::npos) {
            if (in_.size() > kFreeHead) return false;
        } else {
            if (headEnd > kFreeHead) return false;
            const Framing framing = framingOf(std::string_view(in_.data(), headEnd),
                                              {gate_.limits.formBytes, gate_.limits.uploadBytes});
            if (framing.refusal != 0 || framing.length > kSmallBody) return false;
            if (static_cast<int64_t>(in_.size() - headEnd) >= framing.length) {
                request_ = Request();
                if (!takeHead(headEnd, framing)) {
                    keptAlive_ = true;
                    return true;
                }
                request_ = Request();
                return false;
            }
        }
        // The request, or the rest of it (a client may send its head and its body apart).
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0 || !gate_.slots->linger(fd_, left)) return false;
        auto& buffer = scratch();
        const ssize_t got = receive(buffer.data(), buffer.size());
        if (got < 0) after_ = After::Close;
        if (got <= 0) return false;
        in_.append(buffer.data(), static_cast<size_t>(got));
    }
}

// Back on the I/O thread from the request slot.
void HttpConnection::backFromSlot() {
    owner_.take("backFromSlot()");
    resume();
}

// On the I/O thread: the rest of the reply, then what follows it.
void HttpConnection::resume() {
    if (phase_ == Phase::Closed) return;
    ErrorCode error;
    if (!socket_.is_open()) socket_.assign(protocol_, fd_, error);
    if (error) {
        ::close(fd_);
        phase_ = Phase::Closed;
        return;
    }
    // A reply held back waits for its time on the timer, still in its work: nothing else looks at the
    // connection meanwhile, and its end (the service stopping) cancels the wait.
    if (Clock::now() < replyDue_) {
        timer_.expires_at(replyDue_);
        timer_.async_wait(
            [self = shared_from_this(), generation = ++timerGeneration_](const ErrorCode& failed) {
                if (failed || generation != self->timerGeneration_) return;
                self->owner_.check("its held reply's timer");
                if (self->phase_ == Phase::Work) self->resume();
            });
        return;
    }
    phase_ = Phase::Write;
    switch (progress_) {
        case ReplyWriter::Progress::Failed:
            return close(true);
        case ReplyWriter::Progress::Done:
            return written();
        case ReplyWriter::Progress::Blocked:
        case ReplyWriter::Progress::Turn:
            sending(true);
            rate_.start(writer_.written(), Clock::now());
            arm(rate_.nextLook());
            return write();
    }
}

// Sends a reply of the layer's own from the I/O thread, then does what follows it.
void HttpConnection::send(Response& response, bool keepAlive, After after) {
    writer_.start(response, keepAlive, true);
    after_ = after;
    phase_ = Phase::Write;
    rate_.start(0, Clock::now());
    write();
    if (phase_ == Phase::Write) {
        sending(true);
        arm(rate_.nextLook());
    }
}

// Whether the I/O thread is sending a reply, as the gate reports it.
void HttpConnection::sending(bool now) {
    if (sending_ == now) return;
    sending_ = now;
    if (now) {
        gate_.budget->sendStarts(client_);
    } else {
        gate_.budget->sendEnds(client_);
    }
}

// The rest of the reply, as the socket takes it.
void HttpConnection::write() {
    switch (writer_.push(fd_)) {
        case ReplyWriter::Progress::Done:
            return written();
        case ReplyWriter::Progress::Blocked:
            socket_.async_wait(tcp::socket::wait_write, [self = shared_from_this()](const ErrorCode& error) {
                self->owner_.check("a wait for room to write");
                if (self->phase_ != Phase::Write) return;
                if (error) return self->close(true);
                self->write();
            });
            return;
        case ReplyWriter::Progress::Turn:
            // Other connections of this thread get their turn first.
            asio::post(executor_, [self = shared_from_this()] {
                self->owner_.check("its turn to write");
                if (self->phase_ == Phase::Write) self->write();
            });
            return;
        case ReplyWriter::Progress::Failed:
            return close(true);
    }
}

// The whole reply has gone.
void HttpConnection::written() {
    sending(false);
    switch (after_) {
        case After::NextRequest:
            keptAlive_ = true;
            return awaitRequest();
        case After::Drain:
            return startDrain();
        case After::Close:
            return close(false);
    }
}

// ---- refusing and closing

void HttpConnection::refuse(int status, const std::string& why, bool drain) {
    gate_.note("refused " + std::to_string(status) + " to " + remote_ + ": " + why);
    dropHeld();
    Response response;
    response.status = status;
    if (status == 413) response.setContent(gate_.tooLargeBody, gate_.tooLargeType);
    // The client may be sending a body: after the refusal it is taken in for a moment, so that the
    // refusal reaches it instead of a reset.
    send(response, false, drain ? After::Drain : After::Close);
}

// A body that cannot be taken now: 503, with the reply set for why.
void HttpConnection::refuseBusy(Gate::Busy busy, const std::string& why) {
    gate_.note("refused 503 to " + remote_ + ": " + why);
    dropHeld();
    Response response;
    response.status = 503;
    const auto& [type, body] = gate_.busy.at(static_cast<size_t>(busy));
    response.setContent(body, type);
    send(response, false, After::Drain);
}

// The reply sent, the connection ends: what the client still sends is read and dropped a moment, so
// that it reads the reply to the end.
void HttpConnection::startDrain() {
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    phase_ = Phase::Drain;
    in_.clear();
    request_ = Request();
    deadline_ = Clock::now() + gate_.limits.drain;
    arm(deadline_);
    awaitBytes();
}

// What the request holds goes: the body being received, its file and its bytes on disk, its memory.
void HttpConnection::dropHeld() {
    bodyStops();
    file_.close();
    request_.body = Body();
    if (spooled_ != 0) gate_.budget->unspool(client_, std::exchange(spooled_, 0));
    if (reserved_ != 0) gate_.budget->release(client_, std::exchange(reserved_, 0));
    headReserved_ = false;
}

// `abortive`: a client that does not take its reply loses what is still queued for it at once.
void HttpConnection::close(bool abortive) {
    if (phase_ == Phase::Closed) return;
    dropHeld();
    sending(false);
    phase_ = Phase::Closed;
    ++timerGeneration_;
    timer_.cancel();
    if (abortive) {
        const ::linger drop{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &drop, sizeof drop);
    } else {
        ::shutdown(fd_, SHUT_RDWR);
    }
    if (socket_.is_open()) {
        ErrorCode ignored;
        socket_.close(ignored);
    } else {
        ::close(fd_);  // given up by the I/O thread while a request slot had it
    }
    writer_.clear();
    std::string().swap(in_);
}

}  // namespace service::http
