// The map search: its starting point, its filters, the search it opens and its end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JobPageFixture.h"
#include "browse/MapBigViewController.h"
#include "browse/MapSearchViewController.h"
#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "kits/LocationSimulator.h"
#include "kits/MapAnnotation.h"
#include "kits/MapView.h"
#include "support/ScreenReading.h"
#include "support/StackReading.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"

namespace {

using namespace jobstest;
using kits::LocationEvent;
using kits::LocationSimulator;

// The location simulator is shared by the whole process, so it is reset before each test;
// otherwise a scripted error or a refused permission would carry over. The default map_search
// answer is a success with no jobs, enough for a search to open its map.
class MapSearchTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        LocationSimulator::shared().reset();
        service.on("map_search", Service::status(1, base::Json::array()));
    }
    // Made by name as its opener makes it, pushed, and left until the locating is over.
    std::shared_ptr<MapSearchViewController> openSearch() {
        ensureStack();
        auto screen = std::dynamic_pointer_cast<MapSearchViewController>(
            ui::ClassRegistry::make("MapSearchViewController"));
        // A fatal ASSERT can't be used in a function that returns a value, so a failed lookup or
        // cast is recorded here and nullptr is returned. Callers must check for it.
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        stack->pushAndDisplayViewController(screen);
        settle();
        advance(1);
        return screen;
    }
    // The map while the screen shows one.
    static kits::MapView* mapOf(MapSearchViewController& screen) {
        return testsupport::findIn<kits::MapView>(screen.view().get());
    }
    // Reads the map unchecked, so call it only while the screen still has one.
    static std::vector<std::string> pinTitles(MapSearchViewController& screen) {
        std::vector<std::string> titles;
        for (const auto& a : mapOf(screen)->annotations()) titles.push_back(a->title());
        return titles;
    }
    // The strip over the map with the centre's address, nullptr while none shows.
    static ui::Label* centreLabel(MapSearchViewController& screen) {
        return dynamic_cast<ui::Label*>(testsupport::findTextContainingIn("中心位置:", screen.view().get()));
    }
    static std::string labelText(MapSearchViewController& screen) {
        return centreLabel(screen) ? centreLabel(screen)->text() : "";
    }
    // Filter row k (0 industry, 1 job function, 2 date), found by its caption, and the value it shows.
    static constexpr const char* kCaptions[3] = {"行业选择", "职能选择", "发布日期"};
    // The row is the view that holds the caption, so the caption's text must match exactly;
    // nullptr when it isn't found.
    static ui::View* row(MapSearchViewController& screen, int k) {
        ui::View* caption = testsupport::findTextIn(kCaptions[k], screen.view().get());
        return caption ? caption->superview() : nullptr;
    }
    // Takes the first label in the row that isn't the caption. A value emptied to "" is therefore
    // still found, and nullptr means there is no such label.
    static ui::Label* value(MapSearchViewController& screen, int k) {
        ui::View* filter = row(screen, k);
        if (!filter) return nullptr;
        for (ui::Label* label : testsupport::findAllIn<ui::Label>(filter))
            if (label->text() != kCaptions[k]) return label;
        return nullptr;
    }
};

TEST_F(MapSearchTest, TheFirstFixCentresTheMapAndTheAddressPinsIt) {
    // The expected address comes from the simulator itself, asked before any error is scripted, so
    // the test doesn't depend on a fixed place name.
    const kits::Coordinate here = LocationSimulator::shared().position();
    kits::ReverseGeoCodeResult place;
    ASSERT_EQ(LocationSimulator::shared().reverseGeoCode(here, place), kits::SearchNoError);
    ASSERT_FALSE(place.address.empty());
    struct Case {
        const char* what;
        std::function<void()> script;
        bool found;
    };
    const Case cases[] = {
        {"located", [] {}, true},
        {"location error",
         [] {
             LocationSimulator::shared().scriptLocationEvents(
                 {LocationEvent::failure(kits::LocationErrorCode::LocationUnknown)});
         },
         false},
        {"denied", [] { LocationSimulator::shared().setPermissionGranted(false); }, false},
        {"geocoding error", [] { LocationSimulator::shared().scriptGeoCodeError(kits::SearchNetworkError); },
         false},
        {"geocoding refused", [] { LocationSimulator::shared().scriptGeoCodeRefusal(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a clean simulator, because the script of the case before, such as
        // the denied permission, would otherwise still apply.
        LocationSimulator::shared().reset();
        c.script();
        auto screen = openSearch();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(testsupport::barTitle(*stack), "地图搜索");
        EXPECT_TRUE(stack->getRightBtn().empty());
        // Both permissions are asked for once and in this order, whatever the outcome, even when
        // the user denies them.
        EXPECT_EQ(LocationSimulator::shared().permissionRequests(),
                  (std::vector<kits::PermissionRequest>{kits::PermissionRequest::Always,
                                                        kits::PermissionRequest::WhenInUse}));
        // Locating has to stop after a failure as well as after a fix, and no failure may raise an
        // alert.
        EXPECT_FALSE(screen->locService()->isRunning());
        EXPECT_TRUE(alertMessage().empty());
        if (c.found) {
            EXPECT_EQ(pinTitles(*screen), std::vector<std::string>{place.address});
            EXPECT_EQ(mapOf(*screen)->centerCoordinate(), place.location);
            EXPECT_EQ(labelText(*screen), "      中心位置:" + place.address);
        } else {
            // A failure still leaves the map on the screen, only without a pin or the address
            // strip.
            EXPECT_TRUE(pinTitles(*screen).empty());
            EXPECT_EQ(centreLabel(*screen), nullptr);
        }
        stack->dismissViewController();
        settle();
    }
}

TEST_F(MapSearchTest, FiltersGoIntoTheSearchAroundTheMapsCentre) {
    struct Choice {
        int row;  // 0 industry, 1 job function: a result of the chooser; 2: the date chooser
        // No value means that the chooser reported nothing, unlike an empty string, which is a
        // choice that was cleared. Both leave the label blank and send an empty field.
        std::optional<std::string> content, ids;
        std::optional<int> tappedDate;  // none: confirmed without a tap
    };
    struct Case {
        const char* what;
        std::vector<Choice> choices;
        std::vector<std::string> labels;
        std::string trade, jobs, settr;
    };
    // The labels start at 所有… and send "", or "0" for the date. Date options count from 0, so
    // option 2 is 近半月 and sends 15, and option 1 is 近一周 and sends 7. Confirming without a tap
    // takes the first, 近三天, and sends 3. An emptied industry shows a blank label and doesn't
    // return to 所有行业.
    const Case cases[] = {
        {"at once", {}, {"所有行业", "所有职能", "所有日期"}, "", "", "0"},
        {"all three",
         {{0, "互联网,金融", "3,5", {}}, {1, "厨师", "12.40", {}}, {2, {}, {}, 2}},
         {"互联网,金融", "厨师", "近半月"},
         "3,5",
         "12.40",
         "15"},
        {"date confirmed untouched", {{2, {}, {}, {}}}, {"所有行业", "所有职能", "近三天"}, "", "", "3"},
        {"industry picked then emptied",
         {{0, "互联网", "3", {}}, {0, "", "", {}}},
         {"", "所有职能", "所有日期"},
         "",
         "",
         "0"},
        {"function never picked", {{1, {}, {}, {}}}, {"所有行业", "", "所有日期"}, "", "", "0"},
        {"last date wins", {{2, {}, {}, 3}, {2, {}, {}, 1}}, {"所有行业", "所有职能", "近一周"}, "", "", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = openSearch();
        ASSERT_NE(screen, nullptr);
        for (const Choice& choice : c.choices) {
            // The result handed over later carries no row number, so this tap is what tells the
            // screen which filter the answer belongs to.
            ASSERT_TRUE(tap(row(*screen, choice.row)));
            if (choice.row < 2) {
                auto* chooser = dynamic_cast<ChoiceIndustryViewController*>(top());
                ASSERT_NE(chooser, nullptr);
                EXPECT_EQ(chooser->sign(), choice.row + 1);
                // What the chooser reports on "确定", after it has gone.
                stack->dismissViewController();
                settle();
                screen->mutableChoiceByContent(choice.content, choice.ids);
            } else {
                auto* dates = dynamic_cast<EduViewController*>(top());
                ASSERT_NE(dates, nullptr);
                EXPECT_EQ(testsupport::choiceOptionsIn(dates->view().get()),
                          (std::vector<std::string>{"近三天", "近一周", "近半月", "近一月"}));
                // The option views are tagged from 350, so option 2 is found under tag 352.
                if (choice.tappedDate)
                    ASSERT_TRUE(tap(tagged(350 + *choice.tappedDate, dates->view().get())));
                ASSERT_TRUE(tap(testsupport::barButtonIn("确定")));
                settle();
            }
            EXPECT_EQ(top(), screen.get());
        }
        for (int k = 0; k < 3; ++k) EXPECT_EQ(value(*screen, k)->text(), c.labels[size_t(k)]) << k;
        // The choosers left the map as it was; the user moves it before searching.
        ASSERT_NE(mapOf(*screen), nullptr);
        // A point set by hand, so the request shows that the search uses the map's centre at that
        // moment and not the position first located.
        const kits::Coordinate moved(39.95, 116.3);
        mapOf(*screen)->setCenterCoordinate(moved);
        const size_t from = mark();
        ASSERT_TRUE(tap("搜索"));
        auto* big = dynamic_cast<MapBigViewController*>(top());
        ASSERT_NE(big, nullptr);
        auto asked = sent(from, "map_search");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("trade"), c.trade);
        EXPECT_EQ(asked[0].field("jobcategory"), c.jobs);
        EXPECT_EQ(asked[0].field("settr"), c.settr);
        EXPECT_EQ(asked[0].field("distance"), "0");
        // Compared as floats because the coordinates travel as text and may lose digits of a
        // double. A missing field reads as 0 and fails the comparison, where parsing nothing would
        // throw.
        EXPECT_FLOAT_EQ(float(std::stod(asked[0].field("lat").value_or("0"))), float(moved.latitude));
        EXPECT_FLOAT_EQ(float(std::stod(asked[0].field("lon").value_or("0"))), float(moved.longitude));
        // Back from the map of jobs: the same map and filters, ready for another search.
        stack->dismissViewController();
        settle();
        ASSERT_NE(mapOf(*screen), nullptr);
        // The map must not jump back to the user's position when the screen shows again, or the
        // next search would be made around another point.
        EXPECT_EQ(mapOf(*screen)->centerCoordinate(), moved);
        EXPECT_EQ(value(*screen, 2)->text(), c.labels[2]);
        stack->dismissViewController();
        settle();
    }
}

// Covers a screen popped while its work is still pending. Leaving the stack must end the map and
// the locating at once, while being covered by another screen must not.
TEST_F(MapSearchTest, LeavingTheStackEndsTheMapAndALateAddressIsHarmless) {
    struct Case {
        const char* what;
        bool fixLanded;  // popped while its address is asked for
    };
    for (const Case& c : {Case{"before the fix", false}, Case{"during the address search", true}}) {
        SCOPED_TRACE(c.what);
        ensureStack();
        // Made here and not through openSearch, which would wait until the locating is over and so
        // miss both moments under test.
        auto screen = std::dynamic_pointer_cast<MapSearchViewController>(
            ui::ClassRegistry::make("MapSearchViewController"));
        ASSERT_NE(screen, nullptr);
        stack->pushAndDisplayViewController(screen);
        if (c.fixLanded) {
            kits::UserLocation fix;
            fix.location = kits::Location{LocationSimulator::shared().position()};
            // The fix is handed over directly, without settling, so the address search is still
            // open when the screen is popped.
            screen->didUpdateUserLocation(fix);
        }
        // A screen pushed over it leaves the map alone.
        auto over = ui::make<ScreenStub>("上面");
        stack->pushAndDisplayViewController(over);
        EXPECT_NE(mapOf(*screen), nullptr);
        stack->dismissViewController();
        EXPECT_NE(mapOf(*screen), nullptr);
        // Fetched before the pop, because afterwards the screen returns nullptr and there would be
        // no way to check that the service stopped. It may already be nullptr, hence the test
        // below.
        auto service = screen->locService();
        stack->dismissViewController();
        // Checked before anything settles: the pop itself has to take the map down, not a later
        // callback.
        EXPECT_EQ(mapOf(*screen), nullptr);
        EXPECT_EQ(screen->locService(), nullptr);
        if (service) {
            EXPECT_FALSE(service->isRunning());
        }
        // Gives a late fix or address the time to arrive at a screen that no longer has a map; it
        // must not bring back the address strip.
        settle();
        advance(1);
        EXPECT_EQ(centreLabel(*screen), nullptr);
        // The test held on to the screen until here, so its release and whatever still runs after
        // it are exercised too.
        screen.reset();
        settle();
    }
}

}  // namespace
