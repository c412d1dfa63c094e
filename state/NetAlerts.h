#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The alerts the request layer shows: the standard alert's texts, handed to the main queue from any
// thread, and the network failure alerts, each kind at most once in 10 seconds. What shows them on
// the screen is the application's: start-up installs the platform's standard alert
// (InitData::initData); with no presenter an alert is only written to the standard error.
class NetAlerts {
  public:
    struct AlertText {
        std::string title, message, button;
    };
    using AlertPresenter = std::function<void(const AlertText&)>;
    // Replaces the presenter (tests install a recorder; none: alerts are only written out).
    static void setAlertPresenter(AlertPresenter presenter);
    // Sets the presenter unless one is set: what start-up installs gives way to one set before it.
    static void installAlertPresenter(AlertPresenter presenter);

    enum class Failure { NoNetwork, NoReply, Unreadable };
    // The fixed text of each failure kind.
    static std::string failureMessage(Failure kind);

    // The standard alert (title "提示", one button "确定"), shown through the main queue from any
    // thread. An empty message is never shown as such: the unreadable-reply text stands in for it.
    static void netAlert(std::string message);
    // Notes a failure of its kind and shows its alert unless one of the same kind was noted less than
    // 10 seconds before (each kind on its own).
    static void failureAlert(Failure kind);
    // True when the network can be used; otherwise queues the (throttled) no-network alert.
    static bool NetIsExit();

    // While it lives, notes whether a network failure alert was shown for the requests the calling
    // thread makes (a request blocks on its thread, and its alert is decided there, the 10-second rule
    // included). A caller that tells a failed request in words of its own does so only when none was
    // shown: one failure, one message. A second alert for the same failure queues behind the first and
    // shows once that is answered; a person who read the first and went to bring the network back finds
    // it waiting, and their next tap goes to it instead of to what they meant to send again.
    //
    //     [query] {  // on the worker that sends
    //         const NetAlerts::FailureWatch watch;
    //         const int id = SomeRequests().send(query);
    //         return Sent{id, watch.alerted()};  // on the main queue: alert "…失败" only when !alerted
    //     }
    class FailureWatch {
      public:
        FailureWatch();
        // Whether a network failure alert was shown on this thread since the watch was made.
        bool alerted() const;

      private:
        uint64_t shownBefore_;
    };

    // Forgets the failure times, as at process start.
    static void reset();
};
