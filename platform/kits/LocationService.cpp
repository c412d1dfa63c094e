/*
 * Adapts the shared feed to the map kit's location service. Fixes and headings from the feed are
 * merged into one user location, which is passed to the delegate; failures leave it unchanged.
 */
#include "kits/LocationService.h"

namespace kits {

namespace {

// Shared by every service and read again for each fix, so a change also affects services already
// running, from their next fix on.
double gAccuracy = kLocationAccuracyBest;
double gDistanceFilter = kDistanceFilterNone;

}  // namespace

LocationService::~LocationService() = default;

void LocationService::setLocationDesiredAccuracy(double metres) {
    gAccuracy = metres;
}

double LocationService::locationDesiredAccuracy() {
    return gAccuracy;
}

void LocationService::setLocationDistanceFilter(double metres) {
    gDistanceFilter = metres;
}

double LocationService::locationDistanceFilter() {
    return gDistanceFilter;
}

void LocationService::resetSettings() {
    gAccuracy = kLocationAccuracyBest;
    gDistanceFilter = kDistanceFilterNone;
}

void LocationService::startUserLocationService() {
    startFeed();
}

void LocationService::stopUserLocationService() {
    stopFeed();
}

void LocationService::deliverFix(const Location& location) {
    // Only the location part is replaced; the last heading stays, and deliverHeading likewise
    // keeps the last fix.
    userLocation_.location = location;
    if (const auto d = delegate_.lock()) d->didUpdateUserLocation(userLocation_);
}

void LocationService::deliverHeading(const Heading& heading) {
    userLocation_.heading = heading;
    if (const auto d = delegate_.lock()) d->didUpdateUserHeading(userLocation_);
}

void LocationService::deliverFailure(const LocationError& error) {
    if (const auto d = delegate_.lock()) d->didFailToLocateUserWithError(error);
}

double LocationService::feedDistanceFilter() const {
    return gDistanceFilter;
}

double LocationService::feedAccuracy() const {
    return gAccuracy;
}

}  // namespace kits
