/*
 * Drives the location and geocoding kits through a shared simulator and compares what their
 * delegates hear with expected text. A test scripts events or moves the simulated device, starts a
 * service, manager or search, then turns the main loop; callbacks arrive during that turn, not
 * inside the call that started the work. Small recording delegates turn callbacks into strings or
 * stored answers, so order and content are checked together. The simulator is one shared object,
 * so the fixture resets it around the tests. The closing tests cover position parsing, the
 * settings file and what a reset does to a running service.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kits/GeoCodeSearch.h"
#include "kits/LocationManager.h"
#include "kits/LocationService.h"
#include "kits/LocationSimulator.h"
#include "support/MainLoop.h"

namespace {

using kits::Coordinate;
using kits::LocationErrorCode;
using kits::LocationEvent;
using kits::LocationSimulator;

// Four decimals are roughly ten metres of latitude, so positions closer than that can read the
// same in a log. Tests that need the exact value compare Coordinate objects instead.
std::string describe(Coordinate c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f,%.4f", c.latitude, c.longitude);
    return buf;
}

std::string describe(LocationErrorCode code) {
    switch (code) {
        case LocationErrorCode::Denied:
            return "denied";
        case LocationErrorCode::LocationUnknown:
            return "unknown";
        case LocationErrorCode::Network:
            return "network";
    }
    // Reached for a code outside the three cases above; the mark then shows up in the log
    // comparison instead of passing for a known error.
    return "?";
}

// Writes down what a location service tells it; may stop the service at the first fix.
struct ServiceLog : kits::LocationServiceDelegate {
    std::vector<std::string> events;
    // Not owned: the service it points to has to outlive the callbacks made through this log. Null
    // means that fixes are recorded and nothing is stopped.
    kits::LocationService* stopAtFirstFix = nullptr;
    void didUpdateUserLocation(const kits::UserLocation& u) override {
        // Dereferences the location without a check, so it relies on a fix callback carrying one.
        // The entry is written before the stop below, which is why the fix that causes the stop
        // still appears in the log.
        events.push_back("fix " + describe(u.location->coordinate));
        if (stopAtFirstFix) stopAtFirstFix->stopUserLocationService();
    }
    void didUpdateUserHeading(const kits::UserLocation& u) override {
        // The cast drops the fraction of the heading. The position is added when one is known, as
        // a turn may be reported before the first fix; "heading 90 at 39.9000,116.4000" is the
        // form with both.
        events.push_back("heading " + std::to_string(int(u.heading->trueHeading)) +
                         (u.location ? " at " + describe(u.location->coordinate) : ""));
    }
    void didFailToLocateUserWithError(const kits::LocationError& e) override {
        events.push_back("error " + describe(e.code));
    }
};

// The counterpart of ServiceLog for the manager. The callback is handed the manager itself, so a
// flag is enough to stop it and no pointer has to be kept.
struct ManagerLog : kits::LocationManagerDelegate {
    std::vector<std::string> events;
    bool stopAtFirstFix = false;
    void didUpdateLocations(kits::LocationManager& m, const std::vector<kits::Location>& l) override {
        // Logs the first location of the batch and needs the batch to be non-empty, since front()
        // on an empty vector is undefined.
        events.push_back("fix " + describe(l.front().coordinate));
        if (stopAtFirstFix) m.stopUpdatingLocation();
    }
    void didFailWithError(kits::LocationManager&, const kits::LocationError& e) override {
        events.push_back("error " + describe(e.code));
    }
};

struct GeoLog : kits::GeoCodeSearchDelegate {
    // Pairs of error code and a copy of the result, in order of arrival. The copy lets a test look
    // at an answer after the callback has returned.
    std::vector<std::pair<int, kits::ReverseGeoCodeResult>> answers;
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch&, const kits::ReverseGeoCodeResult& r,
                                   int error) override {
        answers.emplace_back(error, r);
    }
};

class LocationTest : public testsupport::MainLoopTest {
  protected:
    // The simulator outlives the fixture, so scripts, position and permission would leak from one
    // test into the next. Resetting on both sides also protects tests from other suites that use
    // it before or after.
    LocationTest() { sim().reset(); }
    ~LocationTest() override { sim().reset(); }
    static LocationSimulator& sim() { return LocationSimulator::shared(); }
};

// The two points lie about 10 km apart (0.05 degrees north, 0.1 degrees west), well beyond the
// 1000 m filter used below, so a move between them is not dropped as too small.
constexpr Coordinate kA{39.9000, 116.4000};
constexpr Coordinate kB{39.9500, 116.3000};

TEST_F(LocationTest, AScriptedSequenceReachesTheServiceDelegateInOrder) {
    // Mixes the three kinds of event so that the order is tested across kinds. The heading follows
    // a fix and therefore reads "at" that fix's position.
    sim().scriptLocationEvents({LocationEvent::fix(kA), LocationEvent::headingOnly(90),
                                LocationEvent::failure(LocationErrorCode::LocationUnknown),
                                LocationEvent::fix(kB), LocationEvent::failure(LocationErrorCode::Network)});
    auto log = std::make_shared<ServiceLog>();
    kits::LocationService service;
    service.setDelegate(log);
    service.startUserLocationService();
    EXPECT_TRUE(log->events.empty());  // nothing during the start itself
    loop.runUntilIdle();
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"fix 39.9000,116.4000", "heading 90 at 39.9000,116.4000",
                                        "error unknown", "fix 39.9500,116.3000", "error network"}));
    // The errors after the second fix do not wipe the last known location: it is still kB when the
    // sequence ends on a network failure.
    EXPECT_EQ(service.userLocation().location->coordinate, kB);

    // The script was used up: the next start reports the device's position once.
    log->events.clear();
    // Stopped first so that the next call is a fresh start; the errors in the script are not
    // relied on to have ended the service.
    service.stopUserLocationService();
    service.startUserLocationService();
    loop.runUntilIdle();
    EXPECT_EQ(log->events, (std::vector<std::string>{"fix 39.9040,116.4075"}));
}

TEST_F(LocationTest, ARunningServiceHearsMovesAndTurnsUntilStopped) {
    auto log = std::make_shared<ServiceLog>();
    kits::LocationService service;
    service.setDelegate(log);
    service.startUserLocationService();
    // Delivers the report that the start itself causes. Without this turn the first fix and the
    // move to kB would no longer be separate steps.
    loop.runUntilIdle();
    sim().setPosition(kB);
    // Headings are brought into the range of a compass: -90 + 360 gives the 270 expected below.
    sim().setHeading(-90);
    loop.runUntilIdle();
    service.stopUserLocationService();
    // Moves the device after the stop. The log must not grow, although the simulator does take the
    // new position, as the last check shows.
    sim().setPosition(kA);
    loop.runUntilIdle();
    EXPECT_EQ(log->events, (std::vector<std::string>{"fix 39.9040,116.4075", "fix 39.9500,116.3000",
                                                     "heading 270 at 39.9500,116.3000"}));
    // Latitude 95 lies beyond the pole, so the call reports false and the device stays at kA, the
    // last valid position.
    EXPECT_FALSE(sim().setPosition({95, 0}));
    EXPECT_EQ(sim().position(), kA);
}

TEST_F(LocationTest, StoppingInTheCallbackEndsTheSequence) {
    // One fix per locating, as the screens that stop at the first report expect.
    sim().scriptLocationEvents({LocationEvent::fix(kA), LocationEvent::fix(kB)});
    auto log = std::make_shared<ServiceLog>();
    kits::LocationService service;
    service.setDelegate(log);
    // The stop happens inside the service's own callback, so delivery has to cope with the service
    // being stopped while it is still reporting an event.
    log->stopAtFirstFix = &service;
    service.startUserLocationService();
    loop.runUntilIdle();
    EXPECT_EQ(log->events, (std::vector<std::string>{"fix 39.9000,116.4000"}));

    // A service that goes away mid-sequence is left alone.
    sim().scriptLocationEvents({LocationEvent::fix(kA), LocationEvent::fix(kB)});
    {
        // Destroyed at the closing brace, before the loop has turned, so the events of its start
        // are still undelivered. Whatever was queued must not reach back into the dead service.
        kits::LocationService shortLived;
        shortLived.setDelegate(log);
        shortLived.startUserLocationService();
    }
    loop.runUntilIdle();
    // The log was not cleared in between: the one entry is the fix from the first half, and the
    // short-lived service added none.
    EXPECT_EQ(log->events.size(), 1u);
}

TEST_F(LocationTest, TheDistanceFilterDropsSmallMoves) {
    // Both setters are static, so the values belong to the class and not to one service. They are
    // set before the start so that the first fix is already measured under them.
    kits::LocationService::setLocationDistanceFilter(1000);
    kits::LocationService::setLocationDesiredAccuracy(kits::kLocationAccuracyNearestTenMeters);
    sim().scriptLocationEvents({LocationEvent::fix(kA), LocationEvent::fix({39.9005, 116.4005}),  // ~70 m
                                LocationEvent::fix({39.9200, 116.4000})});                        // ~2.2 km
    auto log = std::make_shared<ServiceLog>();
    kits::LocationService service;
    service.setDelegate(log);
    service.startUserLocationService();
    loop.runUntilIdle();
    EXPECT_EQ(log->events, (std::vector<std::string>{"fix 39.9000,116.4000", "fix 39.9200,116.4000"}));
    // The accuracy asked for comes back as the accuracy of the fix, 10 metres, on the location the
    // service keeps.
    EXPECT_EQ(service.userLocation().location->horizontalAccuracy, 10);
}

TEST_F(LocationTest, DeniedPermissionEndsEveryLocatingInAFailure) {
    sim().setPermissionGranted(false);
    // A fix is ready on purpose: with permission denied it must not get through, and the delegates
    // hear one error in its place.
    sim().scriptLocationEvents({LocationEvent::fix(kA)});

    kits::LocationManager manager;
    // Turning the permission off in the simulator is not yet an answer to the application. The
    // status stays undetermined until a request is made, and then reads denied.
    EXPECT_EQ(kits::LocationManager::authorizationStatus(), kits::AuthorizationStatus::NotDetermined);
    manager.requestAlwaysAuthorization();
    manager.requestWhenInUseAuthorization();
    // Both requests are recorded in the order made, the second one too, although the first has
    // already been answered with a denial.
    EXPECT_EQ(sim().permissionRequests(),
              (std::vector<kits::PermissionRequest>{kits::PermissionRequest::Always,
                                                    kits::PermissionRequest::WhenInUse}));
    EXPECT_EQ(kits::LocationManager::authorizationStatus(), kits::AuthorizationStatus::Denied);

    auto managerLog = std::make_shared<ManagerLog>();
    manager.setDelegate(managerLog);
    manager.startUpdatingLocation();
    auto serviceLog = std::make_shared<ServiceLog>();
    kits::LocationService service;
    service.setDelegate(serviceLog);
    service.startUserLocationService();
    loop.runUntilIdle();
    EXPECT_EQ(managerLog->events, (std::vector<std::string>{"error denied"}));
    EXPECT_EQ(serviceLog->events, (std::vector<std::string>{"error denied"}));
    // No fix was delivered, so the manager has no location to give; callers have to test it before
    // dereferencing.
    EXPECT_FALSE(manager.location());

    // Granted, the status follows.
    sim().setPermissionGranted(true);
    // No new request is made here. The status is worked out from the simulator's present
    // permission, not kept from the earlier answer.
    EXPECT_EQ(kits::LocationManager::authorizationStatus(), kits::AuthorizationStatus::Authorized);
}

TEST_F(LocationTest, TheLocationManagerReportsFixesAndSkipsHeadings) {
    // ManagerLog has no heading callback, so the point about the 45 degree turn is that it
    // produces neither a fix nor an error in the log.
    sim().scriptLocationEvents({LocationEvent::headingOnly(45),
                                LocationEvent::failure(LocationErrorCode::LocationUnknown),
                                LocationEvent::fix(kB), LocationEvent::fix(kA)});
    auto log = std::make_shared<ManagerLog>();
    log->stopAtFirstFix = true;
    kits::LocationManager manager;
    manager.setDelegate(log);
    // kA lies about 10 km from kB, so this filter would let the second fix through. What keeps it
    // out of the log is the stop at the first one.
    manager.setDistanceFilter(1000);
    manager.startUpdatingLocation();
    loop.runUntilIdle();
    // A failure does not stop the manager: the fix after it still arrives.
    EXPECT_EQ(log->events, (std::vector<std::string>{"error unknown", "fix 39.9500,116.3000"}));
    EXPECT_FALSE(manager.isRunning());
    // Stopping does not clear the location: the last reported fix can still be read from the
    // manager afterwards.
    EXPECT_EQ(manager.location()->coordinate, kB);
}

TEST_F(LocationTest, ReverseGeocodingAnswersFromTheTableOfPlaces) {
    // An empty district means the answer should name the city alone. The street and number are not
    // spelled out per case; the loop checks that something follows addressStart.
    struct Case {
        Coordinate at;
        int error;
        std::string province, district, addressStart;
    } cases[] = {
        {{39.9600, 116.2990}, kits::SearchNoError, "北京市", "海淀区", "北京市海淀区"},
        {{39.9040, 116.4075}, kits::SearchNoError, "北京市", "东城区", "北京市东城区"},
        {{31.2220, 121.5440}, kits::SearchNoError, "上海市", "浦东新区", "上海市浦东新区"},
        {{39.1380, 117.1500}, kits::SearchNoError, "天津市", "南开区", "天津市南开区"},
        // In the city's reach but far from its districts: the city alone.
        {{40.3500, 116.9000}, kits::SearchNoError, "北京市", "", "北京市"},
        // Nowhere known.
        {{23.1300, 113.2600}, kits::SearchResultNotFound, "", "", ""},
        {{-33.8600, 151.2000}, kits::SearchResultNotFound, "", "", ""},
    };
    auto log = std::make_shared<GeoLog>();
    for (const auto& c : cases) {
        // A new search per case, so that none depends on the state a previous search left behind.
        // The log is shared and emptied at the end of the round, which the emptiness check after
        // the call relies on.
        kits::GeoCodeSearch search;
        search.setDelegate(log);
        ASSERT_TRUE(search.reverseGeoCode({c.at}));
        EXPECT_TRUE(log->answers.empty());  // one turn later
        loop.runUntilIdle();
        ASSERT_EQ(log->answers.size(), 1u) << describe(c.at);
        // References into the log's vector, valid until the clear() at the end of the round; the
        // checks that use them must stay above it.
        const auto& [error, result] = log->answers.front();
        EXPECT_EQ(error, c.error) << describe(c.at);
        EXPECT_EQ(result.addressDetail.province, c.province) << describe(c.at);
        EXPECT_EQ(result.addressDetail.district, c.district) << describe(c.at);
        // rfind with start position 0 can match at the beginning alone, so a result of 0 means
        // that the address starts with the expected text.
        EXPECT_EQ(result.address.rfind(c.addressStart, 0), 0u) << result.address;
        EXPECT_EQ(result.location, c.at);
        if (error == kits::SearchNoError) {
            EXPECT_GT(result.address.size(), c.addressStart.size()) << "a street and number follow";
            // The house number sign takes three bytes in UTF-8, so the last three bytes are the
            // last character. The same count serves for the province ending further down.
            EXPECT_EQ(result.address.substr(result.address.size() - 3), "号");
        }
        log->answers.clear();
    }
    // One place always reads the same.
    kits::ReverseGeoCodeResult first, second;
    // Asks the simulator directly, which fills the result during the call: no search object,
    // delegate or loop turn is involved.
    sim().reverseGeoCode({31.2, 121.44}, first);
    sim().reverseGeoCode({31.2, 121.44}, second);
    EXPECT_EQ(first.address, second.address);
    // Each province less its last character is the name of a site.
    for (const auto& place : sim().places())
        EXPECT_EQ(place.province.substr(place.province.size() - 3), "市");
}

TEST_F(LocationTest, AGeocodingCallCanBeRefusedOrAnswerAnError) {
    auto log = std::make_shared<GeoLog>();
    kits::GeoCodeSearch search;
    search.setDelegate(log);
    // The two scripts act at different stages. The refusal makes the next call return false
    // without an answer; the error waits for a call that is accepted and is then delivered through
    // the delegate.
    sim().scriptGeoCodeRefusal();
    sim().scriptGeoCodeError(kits::SearchNetworkError);
    EXPECT_FALSE(search.reverseGeoCode({kA}));
    loop.runUntilIdle();
    EXPECT_TRUE(log->answers.empty());

    // The same object can search again after a refusal. This call is accepted and uses up the
    // scripted error.
    EXPECT_TRUE(search.reverseGeoCode({kA}));
    EXPECT_FALSE(search.reverseGeoCode({kA}));  // one search at a time per object
    loop.runUntilIdle();
    // One answer for two calls: the one turned away while the first was pending did not queue a
    // search of its own.
    ASSERT_EQ(log->answers.size(), 1u);
    EXPECT_EQ(log->answers[0].first, kits::SearchNetworkError);
    EXPECT_TRUE(log->answers[0].second.address.empty());

    // Latitude 120 is out of range and is refused at once. It does not occupy the object, for the
    // call right after it is accepted.
    EXPECT_FALSE(search.reverseGeoCode({{120, 0}}));  // no such position
    EXPECT_TRUE(search.reverseGeoCode({kA}));         // the script is used up
    loop.runUntilIdle();
    ASSERT_EQ(log->answers.size(), 2u);
    EXPECT_EQ(log->answers[1].first, kits::SearchNoError);

    // A search object gone before its answer answers nobody.
    auto shortLived = std::make_unique<kits::GeoCodeSearch>();
    shortLived->setDelegate(log);
    EXPECT_TRUE(shortLived->reverseGeoCode({kA}));
    // Destroying the search before the loop turns withdraws the answer; the count stays at the 2
    // reached above.
    shortLived.reset();
    loop.runUntilIdle();
    EXPECT_EQ(log->answers.size(), 2u);
}

TEST_F(LocationTest, AFixWhoseGeocodingIsRefusedLeavesTheServiceRunningForTheNext) {
    // Locate, turn the fix into an address, and stop only once the search was sent.
    struct Locator : kits::LocationServiceDelegate, kits::GeoCodeSearchDelegate {
        kits::LocationService service;
        // Keeps the searches alive past the callback, since a search destroyed before its answer
        // tells nobody.
        std::vector<std::unique_ptr<kits::GeoCodeSearch>> searches;
        // Weak, as a shared pointer to itself would keep the object from being freed. It must be
        // set before the service starts, or the searches get no delegate.
        std::weak_ptr<Locator> self;
        std::vector<std::string> provinces;
        void didUpdateUserLocation(const kits::UserLocation& u) override {
            auto search = std::make_unique<kits::GeoCodeSearch>();
            search->setDelegate(self);
            // Stops on an accepted search alone. If the call is refused the service keeps running,
            // and the next fix gives another chance.
            if (search->reverseGeoCode({u.location->coordinate})) service.stopUserLocationService();
            searches.push_back(std::move(search));
        }
        void onGetReverseGeoCodeResult(kits::GeoCodeSearch&, const kits::ReverseGeoCodeResult& r,
                                       int error) override {
            if (error == kits::SearchNoError) provinces.push_back(r.addressDetail.province);
        }
    };
    auto locator = std::make_shared<Locator>();
    locator->self = locator;
    locator->service.setDelegate(locator);
    sim().scriptLocationEvents(
        {LocationEvent::fix(kA), LocationEvent::fix({31.2304, 121.4737}), LocationEvent::fix(kB)});
    // Hits the search for the first fix, kA. The second fix, in Shanghai, is accepted and stops
    // the service, so the one province recorded is Shanghai's and kB is not reported.
    sim().scriptGeoCodeRefusal();
    locator->service.startUserLocationService();
    loop.runUntilIdle();
    EXPECT_EQ(locator->provinces, (std::vector<std::string>{"上海市"}));
    // Refused searches are stored as well, so this counts the fixes handled: one refused and one
    // accepted.
    EXPECT_EQ(locator->searches.size(), 2u);  // the third fix never came
    EXPECT_FALSE(locator->service.isRunning());
}

TEST(PositionTest, ParsesLatitudeCommaLongitude) {
    // An empty optional stands for text that must be refused. Spaces around the numbers and a
    // leading sign are allowed and the limits themselves count as valid, so -90 and 180 pass while
    // 90.5 and 180.01 do not. "nan" and "inf" are listed because the usual number parsers read
    // them as numbers.
    struct Case {
        const char* text;
        std::optional<Coordinate> expected;
    } cases[] = {
        {"39.904030,116.407526", Coordinate{39.904030, 116.407526}},
        {" 31.2 , 121.47 ", Coordinate{31.2, 121.47}},
        {"+39.9,-116.4", Coordinate{39.9, -116.4}},
        {"-90,180", Coordinate{-90, 180}},
        {"39.9", std::nullopt},
        {"39.9,", std::nullopt},
        {",116.4", std::nullopt},
        {"1,2,3", std::nullopt},
        {"north,east", std::nullopt},
        {"39.9x,116.4", std::nullopt},
        {"90.5,0", std::nullopt},
        {"0,180.01", std::nullopt},
        {"nan,0", std::nullopt},
        {"inf,0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(kits::parsePosition(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST_F(LocationTest, TheDataFolderFileSetsPositionAndPermission) {
    // The name mixes in the run's seed and the fixture's address, to keep runs apart in the shared
    // temporary directory.
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("kelvaro-location-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder);
    std::vector<std::string> problems;
    sim().applyFile(folder, problems);  // no file: nothing changes
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(sim().position(), LocationSimulator::kDefaultPosition);

    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // applyFile reads the file. Spaces around the equals sign are part of what is tested.
    std::ofstream(folder / LocationSimulator::kFileName) << "# Shanghai\n"
                                                            "position = 31.230416,121.473701\n"
                                                            "permission=denied\n"
                                                            "position=somewhere\n"
                                                            "permission=maybe\n"
                                                            "speed=3\n"
                                                            "just words\n";
    sim().applyFile(folder, problems);
    // The bad position and permission further down the file do not undo the good ones read before
    // them.
    EXPECT_EQ(sim().position(), (Coordinate{31.230416, 121.473701}));
    EXPECT_FALSE(sim().permissionGranted());
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("line 4"), std::string::npos);
    EXPECT_NE(problems[3].find("line 7"), std::string::npos);
    std::filesystem::remove_all(folder);

    sim().reset();
    EXPECT_EQ(sim().position(), LocationSimulator::kDefaultPosition);
    EXPECT_TRUE(sim().permissionGranted());
}

TEST_F(LocationTest, ResetSilencesRunningServices) {
    auto log = std::make_shared<ServiceLog>();
    kits::LocationService service;
    service.setDelegate(log);
    service.startUserLocationService();
    // The reset comes between the start and the first loop turn, so it has to withdraw the pending
    // first report as well as detach the service from the move that follows.
    sim().reset();
    sim().setPosition(kB);
    loop.runUntilIdle();
    EXPECT_TRUE(log->events.empty());
    EXPECT_FALSE(service.isRunning());
}

}  // namespace
