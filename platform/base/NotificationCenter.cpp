#include "base/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

struct NotificationCenter::Entry {
    std::string name;
    const void* object;
    Observer observer;
    // No lock is held while the observer runs, so observers on several threads may post to each other.
    // The threads running the observer now are listed instead; a removal waits until no thread but
    // its own is in the list.
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::thread::id> running;  // guarded by `mutex`, one element per call in progress
    bool removed = false;                  // guarded by `mutex`
};

struct NotificationCenter::State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;  // in the order added
};

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* const center = new NotificationCenter();  // lives until the process ends
    return *center;
}

NotificationCenter::Token NotificationCenter::add(std::string name, const void* object, Observer observer) {
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->observer = std::move(observer);
    {
        std::lock_guard lock(state_->mutex);
        state_->entries.push_back(entry);
    }
    return Token(state_, std::move(entry));
}

void NotificationCenter::post(const std::string& name, const void* object, UserInfo userInfo) {
    const Notification notification{name, object, std::move(userInfo)};
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& entry : state_->entries) {
            if (entry->name == name && (!entry->object || entry->object == object)) matching.push_back(entry);
        }
    }
    const std::thread::id self = std::this_thread::get_id();
    for (const auto& entry : matching) {
        {
            std::lock_guard lock(entry->mutex);
            if (entry->removed || !entry->observer) continue;
            entry->running.push_back(self);
        }
        entry->observer(notification);
        std::lock_guard lock(entry->mutex);
        entry->running.erase(std::find(entry->running.begin(), entry->running.end(), self));
        entry->finished.notify_all();
    }
}

NotificationCenter::Token::Token(std::weak_ptr<State> state, std::shared_ptr<Entry> entry)
    : state_(std::move(state)), entry_(std::move(entry)) {}

NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

NotificationCenter::Token::~Token() {
    reset();
}

void NotificationCenter::Token::reset() {
    if (!entry_) return;
    const std::shared_ptr<Entry> entry = std::move(entry_);
    if (const auto state = state_.lock()) {
        std::lock_guard lock(state->mutex);
        auto& entries = state->entries;
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }
    state_.reset();
    // Calls on other threads end first; a call on this thread (the observer removing itself, or one
    // further up this thread's stack) carries on, and nothing calls the observer afterwards.
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(entry->mutex);
    entry->removed = true;
    entry->finished.wait(lock, [&] {
        return std::all_of(entry->running.begin(), entry->running.end(),
                           [&](std::thread::id id) { return id == self; });
    });
}

}  // namespace base
