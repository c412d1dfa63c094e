#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "gfx/Geometry.h"

// Positions on the earth and the flat map they are drawn on.
namespace kits {

// Latitude and longitude in degrees (WGS-84 style: north and east positive).
struct Coordinate {
    double latitude = 0;
    double longitude = 0;

    constexpr Coordinate() = default;
    constexpr Coordinate(double lat, double lon) : latitude(lat), longitude(lon) {}
    // Latitude within [-90, 90] and longitude within [-180, 180], both finite.
    bool isValid() const;
    friend constexpr bool operator==(const Coordinate&, const Coordinate&) = default;
};

// Great-circle distance in metres.
double distanceMeters(Coordinate a, Coordinate b);

// "lat,lon" in degrees ("39.904030,116.407526"; spaces around the parts allowed) to a coordinate;
// none for anything else, and for values out of range.
std::optional<Coordinate> parsePosition(std::string_view text);

// One position fix: where, how sure (metres, radius), when (seconds since 1970 on the process clock).
struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 0;
    double timestamp = 0;
};

// The way the device points, degrees clockwise from north.
struct Heading {
    double trueHeading = 0;
    double magneticHeading = 0;
};

// What a location service knows of the user: the latest fix and the latest heading.
struct UserLocation {
    std::optional<Location> location;
    std::optional<Heading> heading;
};

// Why locating failed.
enum class LocationErrorCode {
    Denied = 1,           // the user refused location permission
    LocationUnknown = 2,  // no fix could be made now
    Network = 3,          // the positioning service could not be reached
};

struct LocationError {
    LocationErrorCode code = LocationErrorCode::LocationUnknown;
    std::string message;
};

// The spherical Web-Mercator projection. World points are points of the flat map at a zoom level:
// the whole world is a square of 256 * 2^zoom points, x growing east from longitude -180, y growing
// south from latitude +kMaxLatitude. Latitudes beyond kMaxLatitude are clamped.
namespace mercator {

constexpr double kTileSize = 256;
constexpr double kMaxLatitude = 85.05112877980659;

double worldSize(double zoom);
gfx::Point worldPoint(Coordinate coordinate, double zoom);
// The inverse of worldPoint; x wraps around the world, y is clamped to it.
Coordinate coordinate(gfx::Point worldPoint, double zoom);

}  // namespace mercator

}  // namespace kits
