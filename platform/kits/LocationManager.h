#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "kits/Geo.h"
#include "kits/LocationFeed.h"

namespace kits {

class LocationManager;

// What the platform's location manager reports. Every method is optional.
class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    // New fixes, oldest first (the simulator reports one at a time).
    virtual void didUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {
        (void)manager;
        (void)locations;
    }
    virtual void didFailWithError(LocationManager& manager, const LocationError& error) {
        (void)manager;
        (void)error;
    }
};

// The platform's location manager: permission requests (recorded by the simulator) and fixes for its
// delegate (held weakly) on the main queue while it updates. Main thread.
class LocationManager : private detail::LocationFeed {
  public:
    LocationManager() = default;
    ~LocationManager() override;

    static AuthorizationStatus authorizationStatus();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double distanceFilter() const { return distanceFilter_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }

    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    using detail::LocationFeed::isRunning;
    // The latest fix reported.
    const std::optional<Location>& location() const { return location_; }

  private:
    void deliverFix(const Location& location) override;
    void deliverHeading(const Heading& heading) override;
    void deliverFailure(const LocationError& error) override;
    double feedDistanceFilter() const override { return distanceFilter_; }
    double feedAccuracy() const override { return desiredAccuracy_; }

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double distanceFilter_ = kDistanceFilterNone;
    double desiredAccuracy_ = kLocationAccuracyBest;
    std::optional<Location> location_;
};

}  // namespace kits
