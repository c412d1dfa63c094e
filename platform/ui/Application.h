#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Responder.h"

namespace base {
class Timer;
}

namespace ui {

class Application;
class View;

// Launch options and notification payloads: keys to texts.
using StringMap = std::map<std::string, std::string>;

enum class StatusBarStyle { Default, LightContent };

enum class ApplicationState { Active, Inactive, Background };

// Kinds of remote notification an application asks for (a set of flags: 7 is all three).
enum RemoteNotificationType : unsigned {
    RemoteNotificationNone = 0,
    RemoteNotificationBadge = 1u << 0,
    RemoteNotificationSound = 1u << 1,
    RemoteNotificationAlert = 1u << 2,
};

// What the application tells its delegate. Every method is optional: the defaults do nothing (and
// refuse URLs).
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;

    // The first call of a launch, with the options it was started with.
    virtual bool didFinishLaunching(Application&, const StringMap&) { return true; }
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void didBecomeActive(Application&) {}

    // Another application hands a URL back (a login kit's answer); true when it was understood.
    virtual bool openURL(Application&, const std::string&, const std::string&) { return false; }

    // Remote notifications: the device token (raw bytes) after a registration, the reason it failed,
    // and a received notification's payload.
    virtual void didRegisterForRemoteNotifications(Application&, const std::string&) {}
    virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string&) {}
    virtual void didReceiveRemoteNotification(Application&, const StringMap&) {}

    // A motion of the whole device (a shake).
    virtual void motionEnded(Application&, DeviceAction) {}
};

// Posted through base::NotificationCenter::defaultCenter() (object: the application) when the
// application has gone to the background, after its delegate heard of it. Players stop on it.
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackgroundNotification";

// The running application, one per process: it holds the delegate (weakly), turns the device's
// actions into the delegate's calls (a shake; background: will-resign-active then
// did-enter-background; foreground: will-enter-foreground then did-become-active), keeps the icon
// badge, the status bar's style and visibility, the push registration, and opens outward URLs
// (telephone numbers and web addresses) by recording them and showing a short notice. Main thread.
class Application {
  public:
    static Application& shared();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Sets the delegate and starts listening to the device's actions.
    void setDelegate(std::weak_ptr<ApplicationDelegate> delegate);
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }

    // Sets the delegate, tells it did-finish-launching, then did-become-active; returns what the
    // first answered. The caller keeps the delegate alive while the application runs.
    bool launch(const std::shared_ptr<ApplicationDelegate>& delegate, const StringMap& options = {});
    ApplicationState state() const { return state_; }

    // ---- icon badge and status bar (the host may draw them)
    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number);
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
    // The screen's status bar (hiding it gives its strip to the application).
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);

    // ---- remote notifications
    // Records the request; the push service answers later through deliverDeviceToken or
    // failRemoteRegistration.
    void registerForRemoteNotifications(unsigned types);
    // The kinds asked for, or nullopt before any request.
    std::optional<unsigned> requestedRemoteNotificationTypes() const { return remoteTypes_; }
    // The notification kinds the user is asked to allow (newer systems).
    void registerUserNotificationSettings(unsigned types);
    std::optional<unsigned> userNotificationSettings() const { return userSettings_; }
    // From the push service: hands the token or the failure to the delegate. Refused (false) when no
    // registration was asked for.
    bool deliverDeviceToken(const std::string& token);
    bool failRemoteRegistration(const std::string& error);
    void deliverRemoteNotification(const StringMap& userInfo);

    // ---- URLs
    // Outward URLs this device can open: "tel:" with a number, "http:" and "https:" with an address.
    bool canOpenURL(const std::string& url) const;
    // Opens an outward URL: records it and shows a notice for a couple of seconds ("拨打 10086" for
    // a telephone number, the address for the web). False (and nothing recorded) when it cannot.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }
    // A URL handed back by another application: the delegate's answer (false without a delegate).
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication);

    // ---- device actions (from the hosts, through the screen)
    void handleDeviceAction(DeviceAction action);

    // Back to the state before a launch: no delegate, nothing recorded, no badge, default status
    // bar style, no notice. For tests and harnesses.
    void reset();

  private:
    Application() = default;
    void listenToDevice();
    void showNotice(const std::string& text);
    void removeNotice();

    std::weak_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    int badge_ = 0;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    std::optional<unsigned> remoteTypes_;
    std::optional<unsigned> userSettings_;
    std::vector<std::string> opened_;
    std::weak_ptr<View> notice_;
    std::shared_ptr<base::Timer> noticeTimer_;
};

}  // namespace ui
