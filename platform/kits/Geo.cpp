/*
 * Measures distances on a spherical earth, reads positions from text and converts between degrees
 * and points of the flat map. Angles are held in degrees and turned to radians just before the
 * trigonometry. worldPoint and coordinate undo each other only at the same zoom, since both scale
 * by worldSize.
 */
#include "kits/Geo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "base/Text.h"

namespace kits {

namespace {

constexpr double kEarthRadius = 6371008.8;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Takes the whole trimmed text or nothing, so "1.5x" gives none. from_chars does not accept a
// leading plus, hence the skip, but it does read "inf" and "nan", which the finite test turns
// away.
std::optional<double> parseNumber(std::string_view text) {
    const std::string trimmed = base::text::trim(text);
    if (trimmed.empty()) return std::nullopt;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    if (*begin == '+') ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

bool Coordinate::isValid() const {
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
           longitude >= -180 && longitude <= 180;
}

// Haversine formula. One degree of longitude along the equator gives h = sin²(0.5°) and so about
// 111195 m. The longitude difference needs no wrapping: 179 to -179 is -358 degrees, whose squared
// half-angle sine equals that of 2 degrees.
double distanceMeters(Coordinate a, Coordinate b) {
    const double dLat = radians(b.latitude - a.latitude);
    const double dLon = radians(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(radians(a.latitude)) *
                                                                   std::cos(radians(b.latitude)) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would return NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

std::optional<Coordinate> parsePosition(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto lat = parseNumber(text.substr(0, comma));
    const auto lon = parseNumber(text.substr(comma + 1));
    if (!lat || !lon) return std::nullopt;
    const Coordinate c(*lat, *lon);
    if (!c.isValid()) return std::nullopt;
    return c;
}

namespace mercator {

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

gfx::Point worldPoint(Coordinate c, double zoom) {
    const double size = worldSize(zoom);
    // Towards the poles the projection runs off to infinity; at the clamp limit y meets the edge
    // of the square.
    const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude);
    const double x = (c.longitude + 180.0) / 360.0 * size;
    const double phi = radians(lat);
    const double y = (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0 * size;
    return {x, y};
}

// At zoom 0 the world is 256 wide: x = -64 wraps to 192, which is longitude 90, and y = 128 is the
// equator.
Coordinate coordinate(gfx::Point p, double zoom) {
    const double size = worldSize(zoom);
    double x = std::fmod(p.x, size);
    // fmod keeps the sign of p.x, so points west of the world come out negative and are moved up
    // by one world.
    if (x < 0) x += size;
    const double y = std::clamp(p.y, 0.0, size);
    double lon = x / size * 360.0 - 180.0;
    if (p.x == size) lon = 180.0;  // the east edge itself, not wrapped back to -180
    const double n = std::numbers::pi * (1.0 - 2.0 * y / size);
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {lat, lon};
}

}  // namespace mercator

}  // namespace kits
