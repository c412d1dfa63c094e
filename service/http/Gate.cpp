#include "service/http/Gate.h"

#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "service/http/ClientBudget.h"
#include "service/http/GateParts.h"
#include "service/http/HttpConnection.h"
#include "service/http/ReplyWriter.h"
#include "service/http/RequestSlots.h"

namespace service::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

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

// An I/O thread: its context, run by it alone.
struct IoLoop {
    asio::io_context io{1};
    // Runs until the gate stops, connections or none.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::thread thread;
};

}  // namespace

class Gate::Impl {
  public:
    Impl(GateLimits limits, Handler handler) : parts(std::move(limits), std::move(handler)) {}
    ~Impl() { stop(); }

    int listen(const std::string& bind, int port);
    void serve();
    void stop();

    GateParts parts;
    std::function<void()> slotStart;  // test tooling

  private:
    void accept();
    void accepted(IoLoop& loop, tcp::socket socket);

    std::vector<std::unique_ptr<IoLoop>> loops_;
    size_t nextLoop_ = 0;
    std::optional<tcp::acceptor> acceptor_;  // on the first loop
    std::optional<asio::steady_timer> acceptPause_;
    std::mutex mutex_;
    bool running_ = false;
};

int Gate::Impl::listen(const std::string& bind, int port) {
    // A connection may need two descriptors (its socket and a file it sends); some are kept for the
    // store, the log and the rest.
    const uint64_t files = raiseOpenFileLimit();
    BudgetLimits budget;
    budget.connections = static_cast<size_t>(std::clamp<uint64_t>(
        files > 512 ? (files - 256) / 2 : 128, 16, std::max<size_t>(16, parts.limits.connections)));
    budget.connectionsPerAddress = parts.limits.connectionsPerAddress;
    budget.memory = parts.limits.headMemory;
    budget.disk = parts.limits.bodyDisk;
    budget.diskPerAddress = parts.limits.bodyDiskPerAddress;
    parts.budget.emplace(budget);
    for (int i = 0; i < std::max(1, parts.limits.ioThreads); ++i)
        loops_.push_back(std::make_unique<IoLoop>());
    const tcp::endpoint endpoint(asio::ip::make_address(bind), static_cast<unsigned short>(port));
    acceptor_.emplace(loops_.front()->io);
    ErrorCode error;
    acceptor_->open(endpoint.protocol(), error);
    // A restart binds the port at once, past the connections the last run closed (TIME_WAIT). Never
    // SO_REUSEPORT: a second service started on a port in use must fail, not share its connections.
    if (!error) acceptor_->set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor_->bind(endpoint, error);
    // Room in the kernel's queue for a burst of new connections.
    if (!error) acceptor_->listen(static_cast<int>(std::min<size_t>(budget.connections, 4096)), error);
    if (error) {
        acceptor_.reset();
        loops_.clear();
        const std::string where =
            (bind.find(':') == std::string::npos ? bind : "[" + bind + "]") + ":" + std::to_string(port);
        if (error == asio::error::address_in_use)
            throw std::runtime_error(
                "cannot listen on " + where + ": port " + std::to_string(port) +
                " is in use (another program, or another kelvaro-service, listens on it)");
        throw std::runtime_error("cannot listen on " + where + ": " + error.message());
    }
    acceptPause_.emplace(loops_.front()->io);
    return acceptor_->local_endpoint().port();
}

void Gate::Impl::serve() {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    // No thread of the gate is stopped by a write to a client that has gone: the write fails instead.
    parts.slots.emplace(parts.limits.requestSlots, [hook = slotStart] {
        blockBrokenPipe();
        if (hook) hook();
    });
    accept();
    for (auto& loop : loops_) {
        loop->thread = std::thread([&io = loop->io] {
            blockBrokenPipe();
            io.run();
        });
    }
}

void Gate::Impl::accept() {
    // The connections go to the I/O threads in turn.
    IoLoop& loop = *loops_[nextLoop_++ % loops_.size()];
    acceptor_->async_accept(loop.io, [this, &loop](const ErrorCode& error, tcp::socket socket) {
        if (parts.stopping || error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors: the kernel keeps the newcomers queued a moment.
            if (error == asio::error::no_descriptors || error.value() == ENFILE) {
                parts.note("accepting paused: " + error.message());
                acceptPause_->expires_after(std::chrono::milliseconds(50));
                acceptPause_->async_wait([this](const ErrorCode& waited) {
                    if (!waited && !parts.stopping) accept();
                });
                return;
            }
            return accept();
        }
        asio::post(loop.io, [this, &loop, socket = std::make_shared<tcp::socket>(std::move(socket))] {
            accepted(loop, std::move(*socket));
        });
        accept();
    });
}

// On the connection's own I/O thread.
void Gate::Impl::accepted(IoLoop&, tcp::socket socket) {
    if (parts.stopping) return;
    ErrorCode error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) return;
    socket.set_option(tcp::no_delay(true), error);
    socket.non_blocking(true, error);
    const std::string client = clientOf(peer.address());
    auto connection =
        std::make_shared<HttpConnection>(parts, std::move(socket), client, peer.address().to_string());
    std::string why;
    if (!parts.budget->admit(client, why)) return connection->turnAway(why);
    connection->start();
}

void Gate::Impl::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    parts.stopping = true;
    asio::post(loops_.front()->io, [this] {
        ErrorCode ignored;
        acceptor_->close(ignored);
        acceptPause_->cancel();
    });
    // The requests being answered finish; those waiting for a slot are dropped.
    parts.slots->stop();
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard lock(parts.mutex);
        for (HttpConnection* connection : parts.live) {
            if (auto held = connection->weak_from_this().lock()) open.push_back(std::move(held));
        }
    }
    // (A connection's last owner may let it go here: it leaves the gate, which takes the lock.)
    for (auto& connection : open) asio::post(connection->executor(), [connection] { connection->end(); });
    open.clear();
    {
        std::unique_lock lock(parts.mutex);
        parts.gone.wait_for(lock, std::chrono::seconds(3), [&] { return parts.live.empty(); });
    }
    for (auto& loop : loops_) loop->io.stop();
    for (auto& loop : loops_) loop->thread.join();
    acceptPause_.reset();
    acceptor_.reset();
    // What is left (handlers never run) goes now, while the rest of the gate still stands.
    loops_.clear();
    parts.slots.reset();
}

// ---- Gate

Gate::Gate(GateLimits limits, Handler handler)
    : impl_(std::make_unique<Impl>(std::move(limits), std::move(handler))) {}

Gate::~Gate() {
    impl_->stop();
}

void Gate::setTooLargeReply(std::string contentType, std::string body) {
    impl_->parts.tooLargeType = std::move(contentType);
    impl_->parts.tooLargeBody = std::move(body);
}

void Gate::setBusyReply(Busy why, std::string contentType, std::string body) {
    impl_->parts.busy.at(static_cast<size_t>(why)) = {std::move(contentType), std::move(body)};
}

GateReport Gate::report() const {
    return impl_->parts.budget ? impl_->parts.budget->report() : GateReport();
}

bool Gate::awaitReport(const std::function<bool(const GateReport&)>& holds,
                       std::chrono::milliseconds within) const {
    if (!impl_->parts.budget) return holds(GateReport());
    return impl_->parts.budget->await(holds, within);
}

const Holding& GateReport::at(const std::string& address) const {
    static const Holding none;
    const auto it = addresses.find(address);
    return it == addresses.end() ? none : it->second;
}

void Gate::setLog(std::function<void(const std::string&)> log) {
    impl_->parts.log = std::move(log);
}

int Gate::listen(const std::string& bind, int port) {
    return impl_->listen(bind, port);
}

void Gate::serve() {
    impl_->serve();
}

void Gate::setSlotStart(std::function<void()> hook) {
    impl_->slotStart = std::move(hook);
}

bool Gate::requestsWaiting() const {
    return impl_->parts.slots && impl_->parts.slots->wanted();
}

void Gate::stop() {
    impl_->stop();
}

}  // namespace service::http
