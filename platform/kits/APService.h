#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/Application.h"

namespace kits {

// The push client. Registering with notification types (a mask of ui::RemoteNotificationType: badge
// 1, sound 2, alert 4; 7 all, 0 none) registers the application with the platform for them; the
// device token the platform then hands to the application is passed on with registerDeviceToken, and
// received notifications with handleRemoteNotification. Every call is recorded with its arguments.
// Main thread.
class APService {
  public:
    struct Call {
        std::string name;       // the operation
        unsigned types = 0;     // registerForRemoteNotificationTypes
        ui::StringMap payload;  // setupWithOption (launch options), handleRemoteNotification
        std::string token;      // registerDeviceToken
    };
    using TagsAliasCallback =
        std::function<void(int resultCode, const std::set<std::string>& tags, const std::string& alias)>;

    // `categories` are the platform's notification categories (none are used).
    static void registerForRemoteNotificationTypes(unsigned types,
                                                   const std::vector<std::string>& categories = {});
    static void setupWithOption(const ui::StringMap& launchOptions);
    static void registerDeviceToken(const std::string& deviceToken);
    static void handleRemoteNotification(const ui::StringMap& userInfo);
    // Sets the device's tags and alias at the push service; the callback gets the result (0: done)
    // one turn later.
    static void setTags(const std::set<std::string>& tags, const std::string& alias,
                        TagsAliasCallback callback);

    // The types notifications are enabled for: those of the latest registration, with the push client
    // or the platform itself (0 before any).
    static unsigned enabledRemoteNotificationTypes();

    // ---- debug hooks: as the platform would, one turn later, through ui::Application (false, and
    // nothing sent, when no registration was asked for).
    static bool deliverDeviceToken(const std::string& deviceToken);
    static void deliverNotification(const ui::StringMap& payload);

    // ---- for tests
    static const std::vector<Call>& calls();
    // The token and the payloads handed over, in order.
    static std::optional<std::string> deviceToken();
    static std::vector<ui::StringMap> receivedNotifications();
    // Nothing recorded.
    static void reset();
};

}  // namespace kits
