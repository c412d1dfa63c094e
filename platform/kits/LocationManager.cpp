/*
 * Adapts the shared feed to the location manager's interface: start and stop go to the feed, whose
 * deliver calls come back here and on to the delegate. Permission questions go straight to the
 * shared simulator.
 */
#include "kits/LocationManager.h"

namespace kits {

LocationManager::~LocationManager() = default;

AuthorizationStatus LocationManager::authorizationStatus() {
    return LocationSimulator::shared().authorizationStatus();
}

void LocationManager::requestAlwaysAuthorization() {
    LocationSimulator::shared().recordPermissionRequest(PermissionRequest::Always);
}

void LocationManager::requestWhenInUseAuthorization() {
    LocationSimulator::shared().recordPermissionRequest(PermissionRequest::WhenInUse);
}

void LocationManager::startUpdatingLocation() {
    startFeed();
}

void LocationManager::stopUpdatingLocation() {
    stopFeed();
}

void LocationManager::deliverFix(const Location& location) {
    // Stored before the delegate is told, so location() already returns this fix inside the
    // callback, and stays current with no delegate set.
    location_ = location;
    if (const auto d = delegate_.lock()) d->didUpdateLocations(*this, {location});
}

void LocationManager::deliverHeading(const Heading& heading) {
    (void)heading;  // the manager reports headings only when asked to, which nobody does
}

void LocationManager::deliverFailure(const LocationError& error) {
    if (const auto d = delegate_.lock()) d->didFailWithError(*this, error);
}

}  // namespace kits
