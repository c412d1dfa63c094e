#include "service/http/RequestSlots.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace service::http {

namespace {

// The slot whose job this thread runs.
thread_local void* currentSlot = nullptr;

void ring(int bell) {
    const uint64_t one = 1;
    while (::write(bell, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace

RequestSlots::RequestSlots(int slots, const std::function<void()>& prepare) {
    for (int i = 0; i < std::max(1, slots); ++i) {
        auto slot = std::make_unique<Slot>();
        slot->events = ::epoll_create1(EPOLL_CLOEXEC);
        slot->bell = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = slot->bell;
        if (slot->events < 0 || slot->bell < 0 ||
            ::epoll_ctl(slot->events, EPOLL_CTL_ADD, slot->bell, &event) != 0)
            throw std::system_error(errno, std::generic_category(), "the request slots' events");
        slots_.push_back(std::move(slot));
    }
    for (auto& slot : slots_) {
        threads_.emplace_back([this, prepare, slot = slot.get()] {
            currentSlot = slot;
            if (prepare) prepare();
            serve(*slot);
        });
    }
}

RequestSlots::~RequestSlots() {
    stop();
    for (auto& slot : slots_) {
        ::close(slot->bell);
        ::close(slot->events);
    }
}

void RequestSlots::run(const std::string& client, Job job) {
    Slot* slot = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (idle_.empty()) {
            auto& queue = queues_[client];
            if (queue.empty()) turns_.push_back(client);
            queue.push_back(std::move(job));
            waiting_ = true;
            // A slot that lingers on its connection lets it go for this one.
            for (auto& lingering : slots_) {
                if (lingering->lingering.exchange(false)) {
                    ring(lingering->bell);
                    break;
                }
            }
            return;
        }
        slot = idle_.back();
        idle_.pop_back();
        slot->job = std::move(job);
    }
    slot->wake.notify_one();
}

bool RequestSlots::linger(int socket, std::chrono::milliseconds time) {
    auto* slot = static_cast<Slot*>(currentSlot);
    if (!slot || stopping_ || waiting_) return false;
    if (slot->watched != socket) {
        letGo();
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = socket;
        if (::epoll_ctl(slot->events, EPOLL_CTL_ADD, socket, &event) != 0) return false;
        slot->watched = socket;
    }
    slot->lingering = true;
    // A job that came meanwhile found it not lingering yet, or took it off and rang.
    bool ready = false;
    if (!waiting_ && !stopping_) {
        std::array<epoll_event, 2> events;
        const int count = ::epoll_wait(slot->events, events.data(), static_cast<int>(events.size()),
                                       static_cast<int>(time.count()));
        for (int i = 0; i < count; ++i) ready = ready || events[static_cast<size_t>(i)].data.fd == socket;
    }
    if (slot->lingering.exchange(false)) return ready && !waiting_;
    // Rung: the bell is read (it is rung under the lock of whoever took the slot off).
    std::lock_guard lock(mutex_);
    uint64_t count = 0;
    while (::read(slot->bell, &count, sizeof count) < 0 && errno == EINTR) {
    }
    return false;
}

void RequestSlots::letGo() {
    auto* slot = static_cast<Slot*>(currentSlot);
    if (!slot || slot->watched < 0) return;
    ::epoll_ctl(slot->events, EPOLL_CTL_DEL, slot->watched, nullptr);
    slot->watched = -1;
}

void RequestSlots::serve(Slot& slot) {
    std::unique_lock lock(mutex_);
    Job job;
    for (;;) {
        // A slot that comes free, the first time included, takes what waits before it waits itself:
        // requests that came while every slot was taken, or before the slots' threads had started.
        if (!stopping_) job = next();
        if (!job) {
            if (stopping_) return;
            idle_.push_back(&slot);
            slot.wake.wait(lock, [&] { return slot.job || stopping_; });
            if (!slot.job) return;
            job = std::move(slot.job);
            slot.job = nullptr;
        }
        lock.unlock();
        job();
        job = nullptr;  // what it holds goes before the lock is taken
        lock.lock();
    }
}

RequestSlots::Job RequestSlots::next() {
    if (turns_.empty()) return nullptr;
    const std::string client = std::move(turns_.front());
    turns_.pop_front();
    auto found = queues_.find(client);
    Job job = std::move(found->second.front());
    found->second.pop_front();
    if (found->second.empty()) {
        queues_.erase(found);
    } else {
        turns_.push_back(client);  // its next request after everyone else's
    }
    waiting_ = !turns_.empty();
    return job;
}

void RequestSlots::stop() {
    std::unordered_map<std::string, std::deque<Job>> dropped;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
        dropped.swap(queues_);
        turns_.clear();
        waiting_ = false;
        idle_.clear();
        for (auto& slot : slots_) {
            if (slot->lingering.exchange(false)) ring(slot->bell);
        }
    }
    for (auto& slot : slots_) slot->wake.notify_one();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    // The jobs dropped go after the threads: what they hold may be let go only now.
}

}  // namespace service::http
