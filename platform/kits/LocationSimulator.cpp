/*
 * Simulates the device's position, heading and location permission, and answers reverse geocoding
 * from a built-in table of places. Position and heading changes are pushed to the attached feeds,
 * while scripted events wait until a feed starts and takes them. Settings can also come from
 * name-value text, and a reset detaches the feeds and restores the defaults. All of this state
 * sits in one shared instance.
 */
#include "kits/LocationSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/NameValueFile.h"
#include "kits/LocationFeed.h"
#include "kits/LocationService.h"

namespace kits {

namespace {

// In metres and inclusive: the farthest a position may lie from a centre and still belong to that
// city or district.
constexpr double kCityRadius = 80'000;
constexpr double kDistrictRadius = 20'000;

// The demo branch sites (cities) and their districts, with their centres.
const std::vector<Place>& placeTable() {
    // Built on the first call and constant afterwards, which lets reverseGeoCode keep pointers
    // into it.
    static const std::vector<Place> table = [] {
        struct Row {
            const char* city;
            // Longitude comes first here, but latitude comes first in the district coordinates
            // below; a new row must keep both orders.
            double lon, lat;
            std::vector<std::pair<const char*, Coordinate>> districts;
        };
        const std::vector<Row> rows = {
            {"北京",
             116.407526,
             39.904030,
             {{"东城区", {39.928353, 116.416357}},
              {"西城区", {39.912289, 116.365868}},
              {"朝阳区", {39.921470, 116.443108}},
              {"海淀区", {39.959912, 116.298056}},
              {"丰台区", {39.858427, 116.286968}},
              {"石景山区", {39.906611, 116.222982}},
              {"通州区", {39.909946, 116.656435}},
              {"昌平区", {40.220660, 116.231204}}}},
            {"上海",
             121.473701,
             31.230416,
             {{"黄浦区", {31.222771, 121.490317}},
              {"徐汇区", {31.188523, 121.436525}},
              {"长宁区", {31.220367, 121.424624}},
              {"静安区", {31.227906, 121.447453}},
              {"普陀区", {31.249840, 121.395555}},
              {"虹口区", {31.264600, 121.505133}},
              {"杨浦区", {31.259541, 121.526077}},
              {"浦东新区", {31.221517, 121.544379}}}},
            {"天津",
             117.200983,
             39.084158,
             {{"和平区", {39.117196, 117.214699}},
              {"河东区", {39.128291, 117.251587}},
              {"河西区", {39.109563, 117.223372}},
              {"南开区", {39.138203, 117.150738}},
              {"河北区", {39.147869, 117.196648}},
              {"红桥区", {39.167345, 117.151533}},
              {"滨海新区", {39.003000, 117.710000}},
              {"西青区", {39.141588, 117.008208}}}},
        };
        std::vector<Place> out;
        for (const auto& row : rows) {
            // The three are municipalities: province and city are both "<name>市".
            const std::string name = std::string(row.city) + "市";
            // The empty district marks the entry for the city itself; reverseGeoCode tells cities
            // from districts by it.
            out.push_back({name, name, "", Coordinate(row.lat, row.lon)});
            for (const auto& [district, centre] : row.districts)
                out.push_back({name, name, district, centre});
        }
        return out;
    }();
    return table;
}

// Street names and numbers, picked from the position (to about 100 m) so that one place always reads
// the same.
const char* const kStreets[] = {"人民路", "建设路", "解放路", "和平路", "中山路",
                                "长江路", "文化路", "新华路", "光明街", "育才路"};

// The 64-bit finalizer of MurmurHash3: it spreads small input differences over all bits, so
// neighbouring cells get unrelated streets and numbers, and the same input gives the same result
// on every run.
uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

LocationSimulator& LocationSimulator::shared() {
    // Never destroyed, so a feed that is torn down during program exit can still detach.
    static LocationSimulator* const simulator = new LocationSimulator();
    return *simulator;
}

bool LocationSimulator::setPosition(Coordinate position) {
    if (!position.isValid()) return false;
    position_ = position;
    // Loops over a copy, so the iteration stays valid if the list of feeds changes meanwhile.
    for (detail::LocationFeed* feed : std::vector(feeds_)) feed->positionChanged(position);
    return true;
}

void LocationSimulator::setHeading(double degrees) {
    if (!std::isfinite(degrees)) return;
    // Brings the angle into 0 up to but not including 360. The inner fmod keeps the sign, so -90
    // becomes -90 + 360 = 270; the outer one takes 450 from 90 + 360 back to 90.
    heading_ = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    for (detail::LocationFeed* feed : std::vector(feeds_)) feed->headingChanged(heading_);
}

AuthorizationStatus LocationSimulator::authorizationStatus() const {
    // Until some request has been recorded the answer is undetermined, whatever the permission
    // setting says.
    if (requests_.empty()) return AuthorizationStatus::NotDetermined;
    return granted_ ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
}

void LocationSimulator::recordPermissionRequest(PermissionRequest request) {
    requests_.push_back(request);
}

void LocationSimulator::scriptLocationEvents(const std::vector<LocationEvent>& events) {
    // Appended, so several calls before a start play as one sequence.
    script_.insert(script_.end(), events.begin(), events.end());
}

void LocationSimulator::scriptGeoCodeRefusal() {
    // Refusals share the queue with error codes, told apart by the value -1, so both come out in
    // the order they were scripted.
    geoScript_.push_back(-1);
}

void LocationSimulator::scriptGeoCodeError(int errorCode) {
    geoScript_.push_back(errorCode);
}

std::vector<LocationEvent> LocationSimulator::takeScript() {
    // Leaves the script empty, so one start uses it up and the next begins without it.
    return std::exchange(script_, {});
}

// Hands out one scripted outcome per call, oldest first; nullopt means that none is left.
std::optional<int> LocationSimulator::takeGeoCodeScript() {
    if (geoScript_.empty()) return std::nullopt;
    const int next = geoScript_.front();
    geoScript_.erase(geoScript_.begin());
    return next;
}

const std::vector<Place>& LocationSimulator::places() const {
    return placeTable();
}

// Finds the nearest city, then the nearest district within that city, and makes up a street from
// the position. On failure the result still carries the position, with the address left empty.
int LocationSimulator::reverseGeoCode(Coordinate position, ReverseGeoCodeResult& result) const {
    result = {};
    result.location = position;
    if (!position.isValid()) return SearchResultNotFound;
    const Place* city = nullptr;
    double cityDistance = kCityRadius;
    for (const Place& place : placeTable()) {
        if (!place.district.empty()) continue;
        const double d = distanceMeters(position, place.centre);
        // The limit shrinks to each match, so the nearest city wins; on an exact tie the later
        // entry does.
        if (d <= cityDistance) {
            city = &place;
            cityDistance = d;
        }
    }
    if (!city) return SearchResultNotFound;
    const Place* district = nullptr;
    double districtDistance = kDistrictRadius;
    for (const Place& place : placeTable()) {
        // Only the chosen city's districts compete, so a nearer district of another city cannot
        // produce a mixed address. With none in range the district stays empty and the address is
        // still found.
        if (place.district.empty() || place.city != city->city) continue;
        const double d = distanceMeters(position, place.centre);
        if (d <= districtDistance) {
            district = &place;
            districtDistance = d;
        }
    }
    // Thousandths of a degree: 39.90403 gives cell 39904. Floor keeps the cells around zero
    // equally wide, and the step through int64_t is needed because converting a negative double
    // straight to unsigned is undefined.
    const auto cell = [](double degrees) { return uint64_t(int64_t(std::floor(degrees * 1000))); };
    // Latitude is multiplied before the XOR; otherwise any position with equal latitude and
    // longitude cells would hash alike.
    const uint64_t h = mix(cell(position.latitude) * 0x9e3779b97f4a7c15ULL ^ cell(position.longitude));
    AddressComponent& a = result.addressDetail;
    a.province = city->province;
    a.city = city->city;
    a.district = district ? district->district : "";
    a.streetName = kStreets[h % std::size(kStreets)];
    // Numbers run from 1 to 199.
    a.streetNumber = std::to_string(1 + (h >> 8) % 199) + "号";
    // For a municipality the name is written once, "北京市" rather than "北京市北京市".
    result.address = a.province == a.city ? a.city : a.province + a.city;
    result.address += a.district + a.streetName + a.streetNumber;
    return SearchNoError;
}

void LocationSimulator::apply(std::string_view text, std::vector<std::string>& problems) {
    base::readNameValueLines(text, problems, [&](const base::NameValue& setting) {
        const auto& [name, value, where] = setting;
        if (name == "position") {
            if (const auto c = parsePosition(value)) {
                // Goes through the setter, so feeds already running report the new position.
                setPosition(*c);
            } else {
                problems.push_back(where + "position must be \"latitude,longitude\" in degrees, got \"" +
                                   value + "\"");
            }
        } else if (name == "permission") {
            if (value == "granted") {
                granted_ = true;
            } else if (value == "denied") {
                granted_ = false;
            } else {
                problems.push_back(where + "permission must be granted or denied, got \"" + value + "\"");
            }
        } else {
            problems.push_back(where + "unknown setting \"" + name + "\"");
        }
    });
}

void LocationSimulator::applyFile(const std::filesystem::path& folder, std::vector<std::string>& problems) {
    base::applyNameValueFile(
        folder / kFileName, problems,
        [this](std::string_view text, std::vector<std::string>& found) { apply(text, found); });
}

void LocationSimulator::reset() {
    // detached() does not call back into detach(), so the list is not modified during the loop. It
    // also marks each feed as stopped, so its destructor has nothing to detach later.
    for (detail::LocationFeed* feed : feeds_) feed->detached();
    feeds_.clear();
    position_ = kDefaultPosition;
    heading_ = 0;
    granted_ = true;
    requests_.clear();
    script_.clear();
    geoScript_.clear();
    // The accuracy and distance filter live outside this object and have to be reset separately.
    LocationService::resetSettings();
}

void LocationSimulator::attach(detail::LocationFeed* feed) {
    // A feed is listed once at most, so one change of position does not reach it twice.
    if (std::find(feeds_.begin(), feeds_.end(), feed) == feeds_.end()) feeds_.push_back(feed);
}

void LocationSimulator::detach(detail::LocationFeed* feed) {
    std::erase(feeds_, feed);
}

}  // namespace kits
