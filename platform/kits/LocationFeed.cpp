/*
 * Plays location events to a subclass through the main queue. A start attaches the feed to the
 * simulator, takes the pending script and queues it; position and heading changes from the
 * simulator join the same path. Each queued turn handles one event, filters fixes and calls the
 * matching deliver method. The run number changes on start, stop and reset, so turns queued
 * earlier are dropped.
 */
#include "kits/LocationFeed.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Queue.h"

namespace kits::detail {

namespace {

std::string messageFor(LocationErrorCode code) {
    switch (code) {
        case LocationErrorCode::Denied:
            return "location permission denied";
        case LocationErrorCode::LocationUnknown:
            return "location unknown";
        case LocationErrorCode::Network:
            return "positioning service unreachable";
    }
    return {};
}

}  // namespace

// Queued turns hold this cell weakly and reach the feed through it; the destructor nulls the
// pointer, so a late turn finds nothing to call.
LocationFeed::LocationFeed() : self_(std::make_shared<LocationFeed*>(this)) {}

LocationFeed::~LocationFeed() {
    *self_ = nullptr;
    if (running_) LocationSimulator::shared().detach(this);
}

void LocationFeed::startFeed() {
    if (running_) return;
    running_ = true;
    ++run_;
    // Forgotten so that the first fix of a new run passes the distance filter even if the position
    // has not moved.
    lastFix_.reset();
    auto& simulator = LocationSimulator::shared();
    simulator.attach(this);
    if (!simulator.permissionGranted()) {
        simulator.takeScript();  // a denied start plays nothing of it
        play({LocationEvent::failure(LocationErrorCode::Denied)});
        return;
    }
    std::vector<LocationEvent> events = simulator.takeScript();
    // With no script, a start still reports one fix: the current position.
    if (events.empty()) events.push_back(LocationEvent::fix(simulator.position()));
    play(std::move(events));
}

void LocationFeed::stopFeed() {
    if (!running_) return;
    running_ = false;
    ++run_;
    LocationSimulator::shared().detach(this);
}

void LocationFeed::detached() {
    running_ = false;
    ++run_;
}

void LocationFeed::positionChanged(Coordinate position) {
    if (running_) play({LocationEvent::fix(position)});
}

void LocationFeed::headingChanged(double degrees) {
    if (running_) play({LocationEvent::headingOnly(degrees)});
}

void LocationFeed::play(std::vector<LocationEvent> events) {
    playFrom(std::make_shared<const std::vector<LocationEvent>>(std::move(events)), 0);
}

void LocationFeed::playFrom(const std::shared_ptr<const std::vector<LocationEvent>>& events, size_t index) {
    if (index >= events->size()) return;
    base::mainQueue().async([weak = std::weak_ptr<LocationFeed*>(self_), run = run_, events, index] {
        const auto self = weak.lock();
        if (!self || !*self) return;
        LocationFeed* feed = *self;
        // The running flag alone is not enough: after start (run 1), stop (2) and start (3), a
        // turn from run 1 would find the feed running again.
        if (!feed->running_ || feed->run_ != run) return;
        // The next event is queued first so that a delegate that stops the feed cancels it.
        feed->playFrom(events, index + 1);
        feed->handle((*events)[index]);
    });
}

void LocationFeed::handle(const LocationEvent& event) {
    switch (event.kind) {
        case LocationEvent::Kind::Fix: {
            const double filter = feedDistanceFilter();
            // The distance counts from the last fix reported, not the last received, so small
            // steps add up: with a 10 m filter, straight steps of 4 m are dropped at 4 and 8 and
            // reported at 12.
            if (lastFix_ && filter > 0 && distanceMeters(*lastFix_, event.coordinate) < filter) return;
            lastFix_ = event.coordinate;
            Location location;
            location.coordinate = event.coordinate;
            // The -1 of "best" becomes 5 m here, while 100 stays 100.
            location.horizontalAccuracy = std::max(5.0, feedAccuracy());
            location.timestamp = base::now();
            deliverFix(location);
            break;
        }
        case LocationEvent::Kind::Heading: {
            Heading heading;
            heading.trueHeading = event.heading;
            heading.magneticHeading = event.heading;
            deliverHeading(heading);
            break;
        }
        case LocationEvent::Kind::Failure:
            deliverFailure({event.error, messageFor(event.error)});
            break;
    }
}

}  // namespace kits::detail
