#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kits/Geo.h"
#include "kits/LocationSimulator.h"

namespace kits {

// Desired accuracies, in metres (a fix is reported with this accuracy; "best" gives 5 m).
constexpr double kLocationAccuracyBest = -1;
constexpr double kLocationAccuracyNearestTenMeters = 10;
constexpr double kLocationAccuracyHundredMeters = 100;
constexpr double kLocationAccuracyKilometer = 1000;
// No distance filter: every fix is reported.
constexpr double kDistanceFilterNone = -1;

namespace detail {

// What the location service and the location manager share: playing the simulator's events to their
// delegates on the main queue, one event per turn, for as long as they run. A fix closer than the
// distance filter to the last one reported is dropped.
class LocationFeed {
  public:
    LocationFeed();
    virtual ~LocationFeed();
    LocationFeed(const LocationFeed&) = delete;
    LocationFeed& operator=(const LocationFeed&) = delete;

    bool isRunning() const { return running_; }

    // From the simulator.
    void positionChanged(Coordinate position);
    void headingChanged(double degrees);
    // The simulator was reset: stop without a word.
    void detached();

  protected:
    void startFeed();
    void stopFeed();

    virtual void deliverFix(const Location& location) = 0;
    virtual void deliverHeading(const Heading& heading) = 0;
    virtual void deliverFailure(const LocationError& error) = 0;
    virtual double feedDistanceFilter() const = 0;
    virtual double feedAccuracy() const = 0;

  private:
    void play(std::vector<LocationEvent> events);
    void playFrom(const std::shared_ptr<const std::vector<LocationEvent>>& events, size_t index);
    void handle(const LocationEvent& event);

    std::shared_ptr<LocationFeed*> self_;
    uint64_t run_ = 0;
    bool running_ = false;
    std::optional<Coordinate> lastFix_;
};

}  // namespace detail

}  // namespace kits
