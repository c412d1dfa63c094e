#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kits/Geo.h"
#include "kits/GeoCodeSearch.h"

namespace kits {

namespace detail {
class LocationFeed;
}

// One step of a scripted locating sequence.
struct LocationEvent {
    enum class Kind { Fix, Heading, Failure };
    Kind kind = Kind::Fix;
    Coordinate coordinate;                                         // Fix
    double heading = 0;                                            // Heading: degrees clockwise from north
    LocationErrorCode error = LocationErrorCode::LocationUnknown;  // Failure

    static LocationEvent fix(Coordinate c) { return {Kind::Fix, c, 0, {}}; }
    static LocationEvent headingOnly(double degrees) { return {Kind::Heading, {}, degrees, {}}; }
    static LocationEvent failure(LocationErrorCode code) { return {Kind::Failure, {}, 0, code}; }
};

// A known place for reverse geocoding: a city (district empty) or a district of it, with its centre.
struct Place {
    std::string province;
    std::string city;
    std::string district;
    Coordinate centre;
};

// Whether the user lets the application locate the device.
enum class AuthorizationStatus { NotDetermined, Authorized, Denied };
enum class PermissionRequest { Always, WhenInUse };

// The device's whereabouts for every location facility: one position (by default the centre of the
// first demo branch site, Beijing), the answer the user gives to permission requests, scripted
// locating sequences and geocoding outcomes for tests, and the table of places reverse geocoding
// answers from. Main thread.
//
// Locating: a location service or location manager that starts plays the scripted sequence queued at
// that moment (all of it), one event per main-queue turn, beginning one turn later; with no script it
// reports one fix at the position. While it runs, a new position (setPosition) or heading (setHeading)
// reaches it as a further update. With permission configured as denied every start ends in a Denied
// failure instead.
class LocationSimulator {
  public:
    static LocationSimulator& shared();

    static constexpr Coordinate kDefaultPosition{39.904030, 116.407526};
    // The configuration file in the data folder: lines "position=lat,lon" and
    // "permission=granted|denied"; "#" starts a comment.
    static constexpr std::string_view kFileName = "location.conf";

    Coordinate position() const { return position_; }
    // Moves the device; running services hear of it (subject to their distance filter). An invalid
    // coordinate is ignored (false).
    bool setPosition(Coordinate position);
    // Turns the device: running location services get a heading-only update.
    void setHeading(double degrees);

    // ---- permission
    // What the user answers when asked (and whether locating works at all).
    void setPermissionGranted(bool granted) { granted_ = granted; }
    bool permissionGranted() const { return granted_; }
    // NotDetermined until the application asks, then the configured answer.
    AuthorizationStatus authorizationStatus() const;
    void recordPermissionRequest(PermissionRequest request);
    const std::vector<PermissionRequest>& permissionRequests() const { return requests_; }

    // ---- scripts (for tests)
    // Appends events to the sequence the next start plays.
    void scriptLocationEvents(const std::vector<LocationEvent>& events);
    // The next reverse geocoding calls, in order: refused (the call returns false) or answered with an
    // error code. Calls beyond the script answer from the table.
    void scriptGeoCodeRefusal();
    void scriptGeoCodeError(int errorCode);

    // ---- geocoding
    const std::vector<Place>& places() const;
    // The answer for a position: the nearest city within 80 km, and its nearest district within
    // 20 km; SearchResultNotFound farther away.
    int reverseGeoCode(Coordinate position, ReverseGeoCodeResult& result) const;

    // ---- configuration
    // Applies configuration lines; each line it cannot use is described in `problems` and changes
    // nothing.
    void apply(std::string_view text, std::vector<std::string>& problems);
    // Applies <folder>/location.conf when it exists.
    void applyFile(const std::filesystem::path& folder, std::vector<std::string>& problems);

    // Back to the defaults: the default position, permission granted, no requests, no scripts. Running
    // services stop hearing anything.
    void reset();

    // ---- for the location facilities
    std::vector<LocationEvent> takeScript();
    // A scripted geocoding outcome: nullopt when none is left; -1 for a refusal.
    std::optional<int> takeGeoCodeScript();
    void attach(detail::LocationFeed* feed);
    void detach(detail::LocationFeed* feed);

  private:
    LocationSimulator() = default;

    Coordinate position_ = kDefaultPosition;
    double heading_ = 0;
    bool granted_ = true;
    std::vector<PermissionRequest> requests_;
    std::vector<LocationEvent> script_;
    std::vector<int> geoScript_;
    std::vector<detail::LocationFeed*> feeds_;
};

}  // namespace kits
