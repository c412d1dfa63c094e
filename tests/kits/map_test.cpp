#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "host/WindowHost.h"
#include "kits/LocationSimulator.h"
#include "kits/LoginProvider.h"
#include "kits/MapGround.h"
#include "kits/MapManager.h"
#include "kits/MapView.h"
#include "kits/TencentOAuth.h"
#include "service/Service.h"
#include "support/AppHarness.h"
#include "support/MainLoop.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

using kits::Coordinate;
using kits::MapView;
using kits::PinAnnotationView;
using kits::PinColor;
using kits::PointAnnotation;
using ui::Point;
using ui::Rect;

// The fixture centres its map here, so in a 320 x 568 map this coordinate sits at the point (160,
// 284) until a test moves the centre.
constexpr Coordinate kBeijing{39.904030, 116.407526};

// Purple pins, except for the title "您的位置" (red); records bubble taps.
struct PinDelegate : kits::MapViewDelegate {
    // One entry per bubble tap, in order. The annotation itself is kept, so a test compares
    // pointers and can tell two pins apart even if their titles were equal.
    std::vector<std::shared_ptr<kits::Annotation>> bubbleTaps;
    // Counts how often the map asked for a view, which shows whether adding an annotation a second
    // time makes a second view.
    int asked = 0;
    std::shared_ptr<kits::AnnotationView> viewForAnnotation(
        MapView&, const std::shared_ptr<kits::Annotation>& annotation) override {
        ++asked;
        auto pin = ui::make<PinAnnotationView>(annotation, "myAnnotation");
        pin->setPinColor(annotation->title() == "您的位置" ? PinColor::Red : PinColor::Purple);
        // Without the drop animation a pin stands at its final place after a settle, as the tip
        // and pixel checks expect.
        pin->setAnimatesDrop(false);
        return pin;
    }
    void annotationViewForBubble(MapView&, kits::AnnotationView& view) override {
        bubbleTaps.push_back(view.annotation());
    }
};

// Puts one map at zoom 15 into the harness window with a PinDelegate attached. The delegate is set
// before any pin is added, so the pins of a test get their views from it.
class MapTest : public ::testing::Test {
  protected:
    // The simulator is shared by the process, so it is reset before the map exists and again in
    // the destructor. A test that withdraws the location permission then leaves nothing behind for
    // the next one.
    MapTest() {
        kits::LocationSimulator::shared().reset();
        map = ui::make<MapView>(Rect(0, 0, 320, 568));
        map->setZoomLevel(15);
        map->setCenterCoordinate(kBeijing);
        app.window()->addSubview(map);
        delegate = std::make_shared<PinDelegate>();
        map->setDelegate(delegate);
        app.settle();
    }
    ~MapTest() override { kits::LocationSimulator::shared().reset(); }

    // Settles before it returns, so the caller can ask for the pin's view at once. The annotation
    // is handed back because selecting, removing and finding a view all go by the object, not by
    // its title.
    std::shared_ptr<PointAnnotation> pin(Coordinate c, const std::string& title) {
        auto a = std::make_shared<PointAnnotation>(c, title);
        map->addAnnotation(a);
        app.settle();
        return a;
    }
    // The centre of a pin's head, in window points.
    Point headOf(const kits::Annotation& annotation) {
        // A pin's view is placed at layout, so a pending layout would give the head's old
        // position.
        map->layoutIfNeeded();
        auto* view = map->viewForAnnotation(annotation);
        // An EXPECT and a plain return are used because gtest's ASSERT macros need a function that
        // returns void. A missing view is reported and the caller goes on with the point (0, 0).
        EXPECT_NE(view, nullptr);
        if (!view) return {};
        return view->convertPoint(PinAnnotationView::headCenter(), nullptr);
    }

    // Declared first, so it exists before the constructor body uses its window and is destroyed
    // after the map and the delegate.
    testsupport::AppHarness app;
    std::shared_ptr<MapView> map;
    std::shared_ptr<PinDelegate> delegate;
};

// At zoom z the world is a square of 256 * 2^z points with (0, 0) at its north-west corner. Zoom 2
// gives 1024 points a side, so the greatest latitude at longitude 180 lands on (1024, 0). At zoom
// 3 the side is 2048, and longitude 0 falls on its middle, 1024.
TEST(MercatorTest, KnownPointsOfTheWorld) {
    using kits::mercator::worldPoint;
    struct Case {
        Coordinate c;
        double zoom;
        Point expected;
    } cases[] = {
        {{0, 0}, 0, {128, 128}},
        {{0, -180}, 1, {0, 256}},
        {{kits::mercator::kMaxLatitude, 180}, 2, {1024, 0}},
        {{-kits::mercator::kMaxLatitude, 0}, 3, {1024, 2048}},
        {{89.9, 0}, 0, {128, 0}},  // beyond the projection: clamped to its edge
    };
    for (const auto& c : cases) {
        const Point p = worldPoint(c.c, c.zoom);
        EXPECT_NEAR(p.x, c.expected.x, 1e-6) << c.c.latitude << "," << c.c.longitude;
        EXPECT_NEAR(p.y, c.expected.y, 1e-6) << c.c.latitude << "," << c.c.longitude;
    }
}

// Runs point to coordinate to point, and back to a coordinate once more, for 6 zooms, 4 centres
// and 5 points. The points include fractions and (-200, 900), which lies outside the view, so the
// conversion must not clamp to the visible part. The fractional zooms show that the scale is not
// bound to whole levels.
TEST_F(MapTest, PointsAndCoordinatesRoundTripAtEveryZoom) {
    const Coordinate centres[] = {kBeijing, {31.230416, 121.473701}, {-33.86, 151.2}, {0.0, 179.999}};
    const Point points[] = {{0, 0}, {160, 284}, {319.5, 567.5}, {13.25, 400.75}, {-200, 900}};
    for (const double zoom : {3.0, 8.5, 12.0, 15.0, 17.3, 19.0}) {
        for (const Coordinate& centre : centres) {
            map->setZoomLevel(zoom);
            map->setCenterCoordinate(centre);
            const Point mid = map->pointForCoordinate(centre);
            EXPECT_NEAR(mid.x, 160, 1e-6);
            EXPECT_NEAR(mid.y, 284, 1e-6);
            for (const Point& p : points) {
                const Coordinate c = map->coordinateForPoint(p);
                // An ASSERT, as the comparisons after it mean nothing for an invalid coordinate.
                ASSERT_TRUE(c.isValid()) << zoom;
                const Point back = map->pointForCoordinate(c);
                EXPECT_NEAR(back.x, p.x, 1e-6) << "zoom " << zoom << " centre " << centre.longitude;
                EXPECT_NEAR(back.y, p.y, 1e-6) << "zoom " << zoom << " centre " << centre.longitude;
                const Coordinate again = map->coordinateForPoint(back);
                EXPECT_NEAR(again.latitude, c.latitude, 1e-9);
                EXPECT_NEAR(again.longitude, c.longitude, 1e-9);
            }
        }
    }
    // Across the date line the east of the map reads as the far west.
    map->setZoomLevel(10);
    map->setCenterCoordinate({0, 179.999});
    // A degree of longitude at zoom 10 is 256 * 1024 / 360, about 728 points. The point is 140
    // points east of the centre, about 0.192 degrees, which gives 180.191 and so reads as about
    // -179.809.
    EXPECT_LT(map->coordinateForPoint({300, 284}).longitude, -179);
    // Longitude -179.99 is 180.01 counted eastwards, 0.011 degrees from the centre, so it belongs
    // about 8 points to the right of the middle and not a whole world to the left.
    EXPECT_NEAR(map->pointForCoordinate({0, -179.99}).x, 160 + 0.011 * 256 * 1024 / 360, 1e-6);
}

// Levels beyond either end are clamped, not refused: 25 becomes the greatest level and -4 the
// least. Each button tap moves one level, so 15 goes to 16 and then, after two taps on the other
// button, to 14.
TEST_F(MapTest, ZoomStaysInRangeAndButtonsStepIt) {
    map->setZoomLevel(25);
    EXPECT_EQ(map->zoomLevel(), MapView::kMaxZoomLevel);
    map->setZoomLevel(-4);
    EXPECT_EQ(map->zoomLevel(), MapView::kMinZoomLevel);
    map->setZoomLevel(15);
    app.tap(&map->zoomInButton());
    EXPECT_EQ(map->zoomLevel(), 16);
    app.tap(&map->zoomOutButton());
    app.tap(&map->zoomOutButton());
    EXPECT_EQ(map->zoomLevel(), 14);
    EXPECT_EQ(map->centerCoordinate(), kBeijing);  // zooming keeps the centre
}

TEST_F(MapTest, AnnotationsAreAddedOnceAndRemoved) {
    auto a = pin({39.91, 116.40}, "一号职位");
    auto b = pin({39.90, 116.41}, "您的位置");
    map->addAnnotation(a);  // already there
    // Compares the shared pointers, so this checks identity and the order of adding. The repeated
    // add neither appends a nor moves it behind b.
    EXPECT_EQ(map->annotations(), (std::vector<std::shared_ptr<kits::Annotation>>{a, b}));
    // Two pins, two questions: the repeated add must not ask the delegate for another view.
    EXPECT_EQ(delegate->asked, 2);
    auto* pa = dynamic_cast<PinAnnotationView*>(map->viewForAnnotation(*a));
    auto* pb = dynamic_cast<PinAnnotationView*>(map->viewForAnnotation(*b));
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->pinColor(), PinColor::Purple);
    EXPECT_EQ(pb->pinColor(), PinColor::Red);
    EXPECT_EQ(pa->reuseIdentifier(), "myAnnotation");
    // The tip stands on the annotation's point.
    const Point tip =
        pa->convertPoint(Point(PinAnnotationView::kWidth / 2, PinAnnotationView::kHeight), map.get());
    const Point at = map->pointForCoordinate(a->coordinate());
    EXPECT_NEAR(tip.x, at.x, 1e-9);
    EXPECT_NEAR(tip.y, at.y, 1e-9);

    // Moving a view's offset moves it on the next layout.
    pa->setCenterOffset({5, -PinAnnotationView::kHeight / 2});
    app.settle();
    EXPECT_NEAR(
        pa->convertPoint(Point(PinAnnotationView::kWidth / 2, PinAnnotationView::kHeight), map.get()).x,
        at.x + 5, 1e-9);

    map->selectAnnotation(a);
    ASSERT_NE(map->bubbleView(), nullptr);
    // Removing the selected annotation must also clear the selection. The raw pointer pa is not
    // used after this, since the map no longer gives out a view for a.
    map->removeAnnotation(a);
    EXPECT_EQ(map->annotations(), (std::vector<std::shared_ptr<kits::Annotation>>{b}));
    EXPECT_EQ(map->viewForAnnotation(*a), nullptr);
    EXPECT_EQ(map->bubbleView(), nullptr);  // the bubble went with its pin
    EXPECT_EQ(map->selectedAnnotation(), nullptr);
    map->removeAnnotations({b});
    EXPECT_TRUE(map->annotations().empty());

    // Without a delegate view the map shows its own red pin.
    map->setDelegate({});
    auto c = pin(kBeijing, "");
    auto* own = dynamic_cast<PinAnnotationView*>(map->viewForAnnotation(*c));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->pinColor(), PinColor::Red);
}

// A degree of longitude at zoom 15 is about 23302 points, so the pins stand near x = 101, 194 and
// 136, on different heights. That keeps the taps on the heads apart from each other and leaves
// (40, 480) as open ground.
TEST_F(MapTest, TapOnAPinShowsItsBubbleAndATapOnTheBubbleReachesTheDelegate) {
    auto a = pin({39.905, 116.405}, "高级工程师");
    auto b = pin({39.903, 116.409}, "您的位置");
    auto untitled = pin({39.9005, 116.4065}, "");

    app.tapAt(headOf(*a));
    EXPECT_EQ(map->selectedAnnotation(), a);
    ASSERT_NE(app.findText("高级工程师"), nullptr);
    EXPECT_TRUE(delegate->bubbleTaps.empty());  // selecting is not a bubble tap

    ASSERT_TRUE(app.tap("高级工程师"));
    // The size is asserted before the element is read, because indexing an empty vector is
    // undefined.
    ASSERT_EQ(delegate->bubbleTaps.size(), 1u);
    EXPECT_EQ(delegate->bubbleTaps[0], a);

    // Another pin takes the bubble over; its bubble reports that pin.
    app.tapAt(headOf(*b));
    EXPECT_EQ(app.findText("高级工程师"), nullptr);
    ASSERT_TRUE(app.tap("您的位置"));
    ASSERT_EQ(delegate->bubbleTaps.size(), 2u);
    EXPECT_EQ(delegate->bubbleTaps[1], b);

    // A tap on open ground closes the bubble; a pin without a title is selected without one.
    app.tapAt(Point(40, 480));
    EXPECT_EQ(map->selectedAnnotation(), nullptr);
    EXPECT_EQ(map->bubbleView(), nullptr);
    app.tapAt(headOf(*untitled));
    EXPECT_EQ(map->selectedAnnotation(), untitled);
    EXPECT_EQ(map->bubbleView(), nullptr);
    // Still two: neither the tap on open ground nor the one on the untitled pin may count as a
    // bubble tap.
    EXPECT_EQ(delegate->bubbleTaps.size(), 2u);
}

// Remembers which coordinate lies under the finger at the start and expects that same coordinate
// under it at the end, here 130 points right and 270 down. This holds the map to the finger's full
// path, with no distance lost before the drag is recognised.
TEST_F(MapTest, ADragMovesTheMapWithTheFinger) {
    auto a = pin({39.906, 116.404}, "职位");
    const Point from(100, 150), to(230, 420);
    const Coordinate grabbed = map->coordinateForPoint(from);
    app.drag(from, to);
    const Point now = map->pointForCoordinate(grabbed);
    EXPECT_NEAR(now.x, to.x, 1e-6);
    EXPECT_NEAR(now.y, to.y, 1e-6);
    EXPECT_EQ(map->selectedAnnotation(), nullptr);  // a drag is no tap
    // The pins moved with the ground.
    map->layoutIfNeeded();
    const Point tip = map->viewForAnnotation(*a)->convertPoint(
        Point(PinAnnotationView::kWidth / 2, PinAnnotationView::kHeight), map.get());
    const Point at = map->pointForCoordinate(a->coordinate());
    EXPECT_NEAR(tip.x, at.x, 1e-9);
    EXPECT_NEAR(tip.y, at.y, 1e-9);

    // A tap does not move the map.
    const Coordinate before = map->centerCoordinate();
    app.tapAt(Point(200, 200));
    EXPECT_EQ(map->centerCoordinate(), before);
}

// During the animation the map has two answers: centerCoordinate gives the destination at once,
// while pointForCoordinate follows what is on screen. The target therefore reaches (160, 284) only
// after the clock has passed the whole duration.
TEST_F(MapTest, AnAnimatedCentringLandsOnTheClock) {
    const Coordinate target{39.95, 116.30};
    map->setCenterCoordinate(target, true);
    EXPECT_EQ(map->centerCoordinate(), target);  // the destination at once
    app.advance(0.1);
    const Point midway = map->pointForCoordinate(target);
    EXPECT_GT(std::hypot(midway.x - 160, midway.y - 284), 1);  // still on its way
    app.advance(MapView::kCentreAnimationSeconds);
    const Point landed = map->pointForCoordinate(target);
    EXPECT_NEAR(landed.x, 160, 1e-6);
    EXPECT_NEAR(landed.y, 284, 1e-6);

    // No latitude goes beyond 90 degrees, so the earlier centre must stay as it is.
    map->setCenterCoordinate({100, 0});  // invalid: ignored
    EXPECT_EQ(map->centerCoordinate(), target);
}

// A map that was given no update takes its position from the simulator, and an update passed to it
// takes precedence. The second map has had no update, so withdrawing the simulator's permission
// leaves it without a position.
TEST_F(MapTest, UserLocationFollowsUpdatesOrTheSimulator) {
    EXPECT_FALSE(map->userLocationCoordinate());
    map->setShowsUserLocation(true);
    EXPECT_EQ(map->userLocationCoordinate(), kits::LocationSimulator::kDefaultPosition);
    kits::UserLocation update;
    update.location = kits::Location{{39.91, 116.39}, 10, 0};
    map->updateLocationData(update);
    EXPECT_EQ(map->userLocationCoordinate(), (Coordinate{39.91, 116.39}));

    auto other = ui::make<MapView>(Rect(0, 0, 100, 100));
    other->setShowsUserLocation(true);
    kits::LocationSimulator::shared().setPermissionGranted(false);
    EXPECT_FALSE(other->userLocationCoordinate());  // no permission, no dot
}

TEST_F(MapTest, PictureShowsGroundPinsAndTheUserDot) {
    map->setShowsUserLocation(true);
    kits::UserLocation here;
    here.location = kits::Location{{39.9025, 116.4060}, 30, 0};
    map->updateLocationData(here);
    auto job = pin({39.9065, 116.4040}, "软件工程师");
    auto centre = pin({39.9010, 116.4100}, "您的位置");
    map->selectAnnotation(job);
    app.settle();
    app.writePng("map_two_pins");

    auto& host = app.host();
    // The tolerance is four steps of an 8-bit channel, which allows for rounding in drawing but
    // not for another pin colour.
    EXPECT_TRUE(host.pixel(headOf(*job)).near(PinAnnotationView::colorOf(PinColor::Purple), 4.0 / 255));
    EXPECT_TRUE(host.pixel(headOf(*centre)).near(PinAnnotationView::colorOf(PinColor::Red), 4.0 / 255));
    const Point dot = map->convertPoint(map->pointForCoordinate(here.location->coordinate), nullptr);
    EXPECT_TRUE(host.pixel(dot).near(gfx::Color::rgb(30, 120, 255), 4.0 / 255));

    // The ground is drawn: opaque everywhere, and more than a flat colour.
    std::set<uint32_t> colours;
    // Takes 15 rows of 11 samples across the picture. The red, green and blue bytes are packed
    // into one number so that the set counts distinct colours.
    for (double y = 20; y < 560; y += 37) {
        for (double x = 5; x < 320; x += 29) {
            const gfx::Color c = host.pixel(Point(x, y));
            EXPECT_EQ(c.a8(), 255) << x << "," << y;
            colours.insert(uint32_t(c.r8()) << 16 | uint32_t(c.g8()) << 8 | c.b8());
        }
    }
    EXPECT_GE(colours.size(), 4u);
}

// Compares encoded PNG bytes, so equal pictures must match exactly. Column and zoom are varied one
// at a time, which shows that each has a part in the drawing.
TEST(MapGroundTest, TilesAreTheSameEveryTimeAndDifferFromTheirNeighbours) {
    const auto draw = [](long long x, long long y, int z) {
        gfx::Canvas canvas(ui::Size(256, 256), 1);
        kits::ground::drawTile(canvas.painter(), x, y, z);
        return canvas.pngData();
    };
    const std::string tile = draw(26976, 12418, 15);
    EXPECT_FALSE(tile.empty());
    EXPECT_EQ(draw(26976, 12418, 15), tile);
    EXPECT_NE(draw(26977, 12418, 15), tile);
    EXPECT_NE(draw(26976, 12418, 14), tile);
}

// The list of keys and the forced result belong to the class, not to one manager, so the resets at
// both ends keep other tests apart. Each attempt is recorded, the refused ones too, which is why
// three keys are expected after only one success.
TEST(MapManagerTest, StartsWithAKeyUnlessToldToFail) {
    kits::MapManager::reset();
    kits::MapManager manager;
    EXPECT_TRUE(manager.start("AbCdEfGhIjKlMnOpQrStUv12"));
    EXPECT_TRUE(manager.isStarted());
    EXPECT_FALSE(kits::MapManager().start(""));
    kits::MapManager::setStartResult(false);
    kits::MapManager failing;
    EXPECT_FALSE(failing.start("AbCdEfGhIjKlMnOpQrStUv12"));
    EXPECT_EQ(kits::MapManager::startedKeys(),
              (std::vector<std::string>{"AbCdEfGhIjKlMnOpQrStUv12", "", "AbCdEfGhIjKlMnOpQrStUv12"}));
    kits::MapManager::reset();
    EXPECT_TRUE(kits::MapManager().start("key"));
    kits::MapManager::reset();
}

// The desktop window: the mouse drags the map, clicks pins, bubbles and the zoom buttons, and answers
// a login kit's authorisation sheet.
class MapWindowTest : public ::testing::Test {
  protected:
    // Runs before the first window of the suite is made, since SDL reads the variable when its
    // video part starts. The last argument 0 keeps a driver that is already set in the
    // environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    MapWindowTest() {
        kits::LocationSimulator::shared().reset();
        kits::TencentOAuth::reset();
        host = std::make_unique<host::WindowHost>(host::WindowHost::Options{{}, 0.5, "map"});
        window = ui::make<ui::Window>();
        window->makeKeyAndVisible();
        loop.runUntilIdle();
    }
    // The window is released before its host. The loop is declared first among the members, so it
    // outlives both.
    ~MapWindowTest() override {
        ui::Application::shared().reset();
        kits::TencentOAuth::reset();
        window.reset();
        host.reset();
        kits::LocationSimulator::shared().reset();
    }

    // Turns window points into the host's pixels and queues one left-button event. The cast cuts
    // fractions off: with a factor of 1.5, x = 61 would become pixel 91 and read back as 60.67, so
    // exact checks need points that give whole pixels.
    void mouse(uint32_t type, Point at) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        const double k = host->profile().scale * host->zoom();
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = host->windowId();
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = int(at.x * k);
            e.motion.y = int(at.y * k);
        } else {
            e.button.windowID = host->windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(at.x * k);
            e.button.y = int(at.y * k);
        }
        // SDL_PushEvent returns 1 for a queued event, 0 for a filtered one and a negative number
        // for an error. The ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void click(Point at) {
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
        settle();
    }
    void settle() {
        // Several turns, so that work queued by one turn of the loop can still run in a later one.
        for (int i = 0; i < 5; ++i) base::RunLoop::main().runOnce();
        loop.settle();
    }
    // Writes the window's last frame to $KELVARO_TEST_PNG_DIR/<name>.png when a person wants to look.
    void lookAt(const std::string& name) {
        const char* dir = std::getenv("KELVARO_TEST_PNG_DIR");
        // Writes nothing when the variable is unset or empty, or when no frame has been drawn yet.
        if (dir && *dir && host->lastFrame())
            host->lastFrame()->writePng(std::filesystem::path(dir) / (name + ".png"));
    }
    // The centre of a view on screen (window points).
    Point centreOf(const ui::View& view) { return view.convertPoint(view.bounds().center(), nullptr); }

    testsupport::MainLoop loop;
    std::unique_ptr<host::WindowHost> host;
    std::shared_ptr<ui::Window> window;
};

// Walks through one session in order, each step building on the last: the pin must be selected
// before its bubble can be clicked, and the map stays in the window while the login sheet lies
// over it.
TEST_F(MapWindowTest, TheMouseDragsZoomsAndTapsTheMapAndAnswersTheSheet) {
    auto map = ui::make<MapView>(window->bounds());
    auto delegate = std::make_shared<PinDelegate>();
    map->setDelegate(delegate);
    map->setCenterCoordinate(kBeijing);
    map->setShowsUserLocation(true);
    window->addSubview(map);
    auto job = std::make_shared<PointAnnotation>(Coordinate{39.9050, 116.4050}, "前端开发");
    map->addAnnotation(job);
    settle();

    // A drag with the button held moves the map with the pointer (whole pixels at this zoom).
    const Coordinate grabbed = map->coordinateForPoint({60, 100});
    mouse(SDL_MOUSEBUTTONDOWN, {60, 100});
    mouse(SDL_MOUSEMOTION, {100, 160});
    mouse(SDL_MOUSEMOTION, {140, 220});
    mouse(SDL_MOUSEBUTTONUP, {140, 220});
    settle();
    const Point moved = map->pointForCoordinate(grabbed);
    EXPECT_NEAR(moved.x, 140, 1e-6);
    EXPECT_NEAR(moved.y, 220, 1e-6);

    // Clicks: the pin, then its bubble, then "+".
    map->layoutIfNeeded();
    click(map->viewForAnnotation(*job)->convertPoint(PinAnnotationView::headCenter(), nullptr));
    ASSERT_NE(map->bubbleView(), nullptr);
    host->drawFrame();
    ASSERT_NE(host->lastFrame(), nullptr);
    lookAt("map_window");
    click(centreOf(*map->bubbleView()));
    ASSERT_EQ(delegate->bubbleTaps.size(), 1u);
    EXPECT_EQ(delegate->bubbleTaps[0], job);
    click(centreOf(map->zoomInButton()));
    // The test sets no zoom itself, so 16 after one step also expects a new map to start at 15.
    EXPECT_EQ(map->zoomLevel(), 16);

    // A QQ authorisation shows its sheet; a click on "授权" signs the account in at the stand-in service's QQ
    // provider, whose yes answers it.
    testsupport::StandIn standIn(
        {},
        {.store = testsupport::StandInOptions::Store::Empty, .clock = std::nullopt, .pointClient = false});
    kits::provider::setAddress(standIn.baseUrl());
    struct Session : kits::TencentSessionDelegate {
        bool loggedIn = false;
        void tencentDidLogin() override { loggedIn = true; }
    };
    // Passes each URL that the application hands it on to the login kit, so that an answer
    // arriving as a URL can reach the session's delegate.
    struct Chain : ui::ApplicationDelegate {
        bool openURL(ui::Application&, const std::string& url, const std::string&) override {
            return kits::TencentOAuth::HandleOpenURL(url);
        }
    };
    auto chain = std::make_shared<Chain>();
    ui::Application::shared().setDelegate(chain);
    auto session = std::make_shared<Session>();
    kits::TencentOAuth oauth("1104556123", session);
    ASSERT_TRUE(oauth.authorize({"get_user_info"}, false));
    settle();
    std::vector<ui::Button*> buttons;
    // The sheet is looked for in the window's overlay, not among the map's own views, and its
    // button is found by the exact title.
    ui::collectViews(window->overlay(), buttons);
    ui::Button* grant = nullptr;
    for (auto* b : buttons) {
        if (b->currentTitle() == "授权") grant = b;
    }
    ASSERT_NE(grant, nullptr);
    host->drawFrame();
    lookAt("sheet_window");
    click(centreOf(*grant));
    EXPECT_TRUE(session->loggedIn);
    ui::Application::shared().reset();
    kits::provider::setAddress("");
    standIn.stop();
}

}  // namespace
