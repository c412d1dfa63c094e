#pragma once
#include <memory>

#include "kits/Geo.h"
#include "kits/LocationFeed.h"

namespace kits {

// What the map kit's location service reports. Every method is optional.
class LocationServiceDelegate {
  public:
    virtual ~LocationServiceDelegate() = default;
    // A new fix (the user location carries the latest heading too, when there is one).
    virtual void didUpdateUserLocation(const UserLocation& userLocation) { (void)userLocation; }
    // The heading changed; the location is the latest fix, if any.
    virtual void didUpdateUserHeading(const UserLocation& userLocation) { (void)userLocation; }
    virtual void didFailToLocateUserWithError(const LocationError& error) { (void)error; }
};

// The map kit's location service: started, it reports the device's fixes and headings to its delegate
// (held weakly) on the main queue until stopped. The desired accuracy and the distance filter are
// settings of the whole kit. Main thread.
class LocationService : private detail::LocationFeed {
  public:
    LocationService() = default;
    ~LocationService() override;

    static void setLocationDesiredAccuracy(double metres);
    static double locationDesiredAccuracy();
    static void setLocationDistanceFilter(double metres);
    static double locationDistanceFilter();
    // The kit-wide settings back to their defaults (best accuracy, no filter).
    static void resetSettings();

    void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LocationServiceDelegate> delegate() const { return delegate_.lock(); }

    void startUserLocationService();
    void stopUserLocationService();
    using detail::LocationFeed::isRunning;
    // The latest fix and heading reported.
    const UserLocation& userLocation() const { return userLocation_; }

  private:
    void deliverFix(const Location& location) override;
    void deliverHeading(const Heading& heading) override;
    void deliverFailure(const LocationError& error) override;
    double feedDistanceFilter() const override;
    double feedAccuracy() const override;

    std::weak_ptr<LocationServiceDelegate> delegate_;
    UserLocation userLocation_;
};

}  // namespace kits
