#include "base/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "base/RunLoop.h"

namespace base {

namespace {

struct Installed {
    std::mutex mutex;
    // Every clock ever installed stays alive: another thread may be inside now() of the one being
    // replaced. Tests install one small clock per case, so this stays tiny.
    std::vector<std::shared_ptr<Clock>> kept;
    std::atomic<Clock*> current{nullptr};
};

Installed& installed() {
    static Installed* const state = new Installed();  // never destroyed: used until the process ends
    return *state;
}

Clock& systemClock() {
    static SystemClock* const system = new SystemClock();
    return *system;
}

}  // namespace

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::advance(double seconds) {
    {
        std::lock_guard lock(mutex_);
        now_ += seconds;
    }
    RunLoop::wakeMain();
}

void ManualClock::set(double secondsSince1970) {
    {
        std::lock_guard lock(mutex_);
        now_ = secondsSince1970;
    }
    RunLoop::wakeMain();
}

Clock& clock() {
    Clock* current = installed().current.load(std::memory_order_acquire);
    return current ? *current : systemClock();
}

void setClock(std::shared_ptr<Clock> clock) {
    Installed& state = installed();
    {
        std::lock_guard lock(state.mutex);
        state.current.store(clock.get(), std::memory_order_release);
        if (clock && std::find(state.kept.begin(), state.kept.end(), clock) == state.kept.end()) {
            state.kept.push_back(std::move(clock));
        }
    }
    RunLoop::wakeMain();
}

}  // namespace base
