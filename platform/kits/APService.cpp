/*
 * Keeps the push client's calls in one process-wide list and passes registrations and simulated
 * deliveries on to the shared ui::Application. The registration, setup, token, notification and
 * tag calls append to the list; calls(), deviceToken() and receivedNotifications() read it back,
 * and reset() empties it. Deliveries and the tag callback run from the main queue, so they come
 * after the call that asked for them has returned.
 */
#include "kits/APService.h"

#include "base/Queue.h"

namespace kits {

namespace {

// Built on first use, so it is ready even for a call made while other globals are still being
// constructed.
std::vector<APService::Call>& recorded() {
    static std::vector<APService::Call> calls;
    return calls;
}

}  // namespace

void APService::registerForRemoteNotificationTypes(unsigned types,
                                                   const std::vector<std::string>& categories) {
    (void)categories;
    Call call;
    call.name = "registerForRemoteNotificationTypes";
    call.types = types;
    recorded().push_back(std::move(call));
    ui::Application::shared().registerForRemoteNotifications(types);
}

void APService::setupWithOption(const ui::StringMap& launchOptions) {
    Call call;
    call.name = "setupWithOption";
    call.payload = launchOptions;
    recorded().push_back(std::move(call));
}

void APService::registerDeviceToken(const std::string& deviceToken) {
    Call call;
    call.name = "registerDeviceToken";
    call.token = deviceToken;
    recorded().push_back(std::move(call));
}

void APService::handleRemoteNotification(const ui::StringMap& userInfo) {
    Call call;
    call.name = "handleRemoteNotification";
    call.payload = userInfo;
    recorded().push_back(std::move(call));
}

void APService::setTags(const std::set<std::string>& tags, const std::string& alias,
                        TagsAliasCallback callback) {
    Call call;
    call.name = "setTags";
    // The prefix keeps a tag that is itself called "alias" apart from the alias entry: the tag
    // "vip" is stored as "tag:vip" with the value "vip".
    for (const auto& tag : tags) call.payload.emplace("tag:" + tag, tag);
    call.payload.emplace("alias", alias);
    recorded().push_back(std::move(call));
    if (!callback) return;
    base::mainQueue().async([tags, alias, callback = std::move(callback)] { callback(0, tags, alias); });
}

// Asks the application, not the list, so reset() leaves the answer as it was.
unsigned APService::enabledRemoteNotificationTypes() {
    return ui::Application::shared().requestedRemoteNotificationTypes().value_or(0);
}

bool APService::deliverDeviceToken(const std::string& deviceToken) {
    // Tests whether a mask is held, not its value: a held mask of 0 still lets the token through.
    if (!ui::Application::shared().requestedRemoteNotificationTypes()) return false;
    base::mainQueue().async([deviceToken] { ui::Application::shared().deliverDeviceToken(deviceToken); });
    return true;
}

void APService::deliverNotification(const ui::StringMap& payload) {
    base::mainQueue().async([payload] { ui::Application::shared().deliverRemoteNotification(payload); });
}

// The live list, not a copy: a later recorded call may move its elements and reset() drops them.
const std::vector<APService::Call>& APService::calls() {
    return recorded();
}

// Walks the whole list so that the latest token wins; none when no token was recorded since the
// last reset().
std::optional<std::string> APService::deviceToken() {
    std::optional<std::string> token;
    for (const auto& call : recorded()) {
        if (call.name == "registerDeviceToken") token = call.token;
    }
    return token;
}

std::vector<ui::StringMap> APService::receivedNotifications() {
    std::vector<ui::StringMap> out;
    for (const auto& call : recorded()) {
        if (call.name == "handleRemoteNotification") out.push_back(call.payload);
    }
    return out;
}

void APService::reset() {
    recorded().clear();
}

}  // namespace kits
