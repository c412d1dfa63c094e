#include "base/NotificationCenter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace base {

struct NotificationCenter::Entry {
    std::string name;
    const void* object;
    Observer observer;
    // Held while the observer runs (recursive: an observer may post again or remove itself), and by
    // a removal, which so waits for calls on other threads to end.
    std::recursive_mutex calling;
    bool removed = false;  // guarded by `calling`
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
    for (const auto& entry : matching) {
        std::lock_guard lock(entry->calling);
        if (!entry->removed && entry->observer) entry->observer(notification);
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
    std::lock_guard lock(entry->calling);
    entry->removed = true;
}

}  // namespace base
