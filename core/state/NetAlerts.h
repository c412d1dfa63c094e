#pragma once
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

    // Forgets the failure times, as at process start.
    static void reset();
};
