/*
 * Turns network failures into alerts for the user. The failing thread decides whether to show one:
 * it asks the throttle of that kind, bumps its own counter and queues the alert. The main queue
 * then hands it to the presenter, or prints it when there is none. FailureWatch compares the
 * thread's counter with an earlier reading, so it must be created and asked on the thread that
 * makes the request.
 */
#include "state/NetAlerts.h"

#include <cstdio>
#include <mutex>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Reachability.h"
#include "base/Throttle.h"

namespace {

constexpr double kFailureQuietSeconds = 10;

struct State {
    std::mutex mutex;
    NetAlerts::AlertPresenter presenter;
};

State& state() {
    static State* const instance = new State();  // request threads may outlive static destruction
    return *instance;
}

// One throttle per NetAlerts::Failure kind.
base::FailureThrottle& failureThrottle(NetAlerts::Failure kind) {
    // Indexed by the enum's value: a new Failure kind needs another element here and a place in
    // the list in reset().
    static auto* const throttles = new base::FailureThrottle[3]{base::FailureThrottle(kFailureQuietSeconds),
                                                                base::FailureThrottle(kFailureQuietSeconds),
                                                                base::FailureThrottle(kFailureQuietSeconds)};
    return throttles[static_cast<int>(kind)];
}

// The network failure alerts shown from this thread, for FailureWatch.
thread_local uint64_t tFailureAlertsShown = 0;

const char* failureText(NetAlerts::Failure kind) {
    switch (kind) {
        case NetAlerts::Failure::NoNetwork:
            return "当前网络不可用，请检查网络连接！";
        case NetAlerts::Failure::NoReply:
            return "网络请求超时，请稍后重试!";
        case NetAlerts::Failure::Unreadable:
            return "网络加载失败!";
    }
    // Reached only by a value outside the enum.
    return "";
}

}  // namespace

void NetAlerts::setAlertPresenter(AlertPresenter presenter) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.presenter = std::move(presenter);
}

void NetAlerts::installAlertPresenter(AlertPresenter presenter) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Test and assignment share one lock, so of two racing installers the first stays.
    if (!s.presenter) s.presenter = std::move(presenter);
}

std::string NetAlerts::failureMessage(Failure kind) {
    return failureText(kind);
}

void NetAlerts::netAlert(std::string message) {
    if (message.empty()) message = failureText(Failure::Unreadable);
    // The block owns its text, as the caller may have returned before it runs.
    base::mainQueue().async([message = std::move(message)] {
        // The presenter is looked up when the alert runs, not when it is queued. It is copied
        // under the lock and called after it is released, so a presenter may itself call
        // setAlertPresenter() without deadlocking.
        AlertPresenter presenter;
        {
            State& s = state();
            std::lock_guard lock(s.mutex);
            presenter = s.presenter;
        }
        AlertText alert{"提示", message, "确定"};
        if (presenter) {
            presenter(alert);
        } else {
            std::fprintf(stderr, "kelvaro: %s: %s\n", alert.title.c_str(), alert.message.c_str());
        }
    });
}

void NetAlerts::failureAlert(Failure kind) {
    // A throttled failure returns before the counter moves, so a FailureWatch reports false for it
    // and the caller may use its own message.
    if (!failureThrottle(kind).failed(base::now())) return;
    ++tFailureAlertsShown;
    netAlert(failureText(kind));
}

bool NetAlerts::NetIsExit() {
    if (base::reachability().networkAvailable()) return true;
    // Decided here, on the thread of the request that is not sent, as a failed exchange's alert is; the
    // alert itself reaches the screen through the main queue.
    failureAlert(Failure::NoNetwork);
    return false;
}

NetAlerts::FailureWatch::FailureWatch() : shownBefore_(tFailureAlertsShown) {}

bool NetAlerts::FailureWatch::alerted() const {
    // Made at 3 and asked at 4, it answers true. The counter is never set back, so nested watches
    // do not disturb each other.
    return tFailureAlertsShown != shownBefore_;
}

// Clears the throttles only; the threads' counters stay, so watches still alive keep their answer.
void NetAlerts::reset() {
    for (Failure kind : {Failure::NoNetwork, Failure::NoReply, Failure::Unreadable})
        failureThrottle(kind).reset();
}
