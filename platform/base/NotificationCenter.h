#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace base {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    const void* object = nullptr;  // the poster's choice; observers may filter on it
    UserInfo userInfo;

    // The value under `key` when it is held as a T, else nullptr.
    template <class T>
    const T* get(const std::string& key) const {
        const auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

// Delivers named notifications to the observers registered for them, synchronously on the posting
// thread, in the order they were added. add() hands out a token that unregisters its observer when
// reset or destroyed. An observer removed during a delivery (by itself or another) and not yet called
// is not called; once the removal returns, its observer is not running on any other thread either
// (so an object may drop its token in its destructor). Thread-safe. An observer must not wait for
// another thread that is removing an observer of the same delivery.
class NotificationCenter {
    struct State;
    struct Entry;

  public:
    using Observer = std::function<void(const Notification&)>;

    class [[nodiscard]] Token {
      public:
        Token() = default;
        Token(Token&& other) noexcept = default;
        Token& operator=(Token&& other) noexcept;
        ~Token();
        // Unregisters now; no effect on an empty token.
        void reset();
        bool active() const { return entry_ != nullptr; }

      private:
        friend class NotificationCenter;
        Token(std::weak_ptr<State> state, std::shared_ptr<Entry> entry);
        std::weak_ptr<State> state_;
        std::shared_ptr<Entry> entry_;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // Observes `name`, from any poster when `object` is null, else only from posts with that object.
    Token add(std::string name, const void* object, Observer observer);
    void post(const std::string& name, const void* object = nullptr, UserInfo userInfo = {});

  private:
    std::shared_ptr<State> state_;
};

}  // namespace base
