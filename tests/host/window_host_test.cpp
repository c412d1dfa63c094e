#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Color.h"
#include "host/DeviceProfile.h"
#include "host/WindowHost.h"
#include "support/MainLoop.h"
#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

using ui::make;
using ui::Point;
using ui::Rect;

// Records the touches that reach it.
struct TouchLog : ui::View {
    using View::View;
    std::vector<ui::Touch> touches;
    void touchesBegan(const ui::Touch& t) override { touches.push_back(t); }
    void touchesMoved(const ui::Touch& t) override { touches.push_back(t); }
    void touchesEnded(const ui::Touch& t) override { touches.push_back(t); }
    void touchesCancelled(const ui::Touch& t) override { touches.push_back(t); }
};

// A view that takes typing.
struct TextSink : ui::View {
    using View::View;
    std::string text;
    int backspaces = 0;
    int returns = 0;
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override { ++backspaces; }
    void returnKey() override { ++returns; }
};

class WindowHostTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    ~WindowHostTest() override {
        ui::Screen::main().setDeviceActionHandler({});
        window.reset();
        host.reset();
    }

    void open(double zoom = 1, host::DeviceProfile profile = {}) {
        window.reset();
        host.reset();
        host =
            std::make_unique<host::WindowHost>(host::WindowHost::Options{std::move(profile), zoom, "test"});
        window = make<ui::Window>();
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        loop.runUntilIdle();
    }

    // One run-loop turn: tasks, timers, the window's events, a frame if something changed.
    static void turn() { base::RunLoop::main().runOnce(); }

    // Window pixel of a screen point (zoom 1 unless told).
    Point pixelOf(Point p) const {
        const double k = host->profile().scale * host->zoom();
        return {p.x * k, p.y * k};
    }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void mouseButton(uint32_t type, Point at, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.button.windowID = host->windowId();
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        const Point px = pixelOf(at);
        e.button.x = int(px.x);
        e.button.y = int(px.y);
        push(e);
    }
    void mouseMove(Point at) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = host->windowId();
        e.motion.state = SDL_BUTTON_LMASK;
        const Point px = pixelOf(at);
        e.motion.x = int(px.x);
        e.motion.y = int(px.y);
        push(e);
    }
    void click(Point at) {
        mouseButton(SDL_MOUSEBUTTONDOWN, at);
        mouseButton(SDL_MOUSEBUTTONUP, at);
    }
    void wheel(Point at, float x, float y, bool flipped = false) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = host->windowId();
        e.wheel.x = int(x);
        e.wheel.y = int(y);
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        const Point px = pixelOf(at);
        e.wheel.mouseX = int(px.x);
        e.wheel.mouseY = int(px.y);
        push(e);
    }
    void key(SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.windowID = host->windowId();
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    void text(const char* utf8, bool composing = false) {
        SDL_Event e;
        SDL_zero(e);
        if (composing) {
            e.type = SDL_TEXTEDITING;
            e.edit.windowID = host->windowId();
            SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
        } else {
            e.type = SDL_TEXTINPUT;
            e.text.windowID = host->windowId();
            SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        }
        push(e);
    }
    void windowEvent(uint8_t what) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = host->windowId();
        e.window.event = what;
        push(e);
    }

    // The colour the window shows at a fraction of its width and height.
    SDL_Color shownAt(double fx, double fy) const {
        SDL_Surface* s = SDL_GetWindowSurface(host->sdlWindow());
        SDL_Color c{0, 0, 0, 0};
        if (!s) return c;
        const int x = std::min(s->w - 1, int(s->w * fx));
        const int y = std::min(s->h - 1, int(s->h * fy));
        uint32_t value = 0;
        SDL_LockSurface(s);
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        std::memcpy(&value, row + size_t(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
        SDL_UnlockSurface(s);
        SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
        return c;
    }

    testsupport::MainLoop loop;
    std::unique_ptr<host::WindowHost> host;
    std::shared_ptr<ui::Window> window;
};

TEST_F(WindowHostTest, OpensAtTheDeviceSizeTimesTheZoomAndShowsTheScreen) {
    struct Case {
        host::DeviceProfile profile;
        double zoom;
        int width, height;
    };
    const Case cases[] = {
        {host::DeviceProfile::fourInch(), 1, 640, 1136},
        {host::DeviceProfile::fourInch(), 0.5, 320, 568},
        {host::DeviceProfile::fourPointSevenInch(), 0.75, 563, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        open(c.zoom, c.profile);
        int w = 0, h = 0;
        SDL_GetWindowSize(host->sdlWindow(), &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(ui::Screen::main().size(), c.profile.screenSize);
        EXPECT_EQ(host->framesDrawn(), 1u);

        // The top-left quarter red over white, as the window shows it, scaled or not.
        const ui::Size size = ui::Screen::main().size();
        auto red = make<ui::View>(Rect(0, 0, size.width / 2, size.height / 2));
        red->setBackgroundColor(gfx::Color::rgb(255, 0, 0));
        window->addSubview(red);
        loop.runUntilIdle();
        EXPECT_EQ(host->framesDrawn(), 2u);
        const SDL_Color inRed = shownAt(0.25, 0.25), inWhite = shownAt(0.75, 0.75);
        EXPECT_EQ((std::vector<int>{inRed.r, inRed.g, inRed.b}), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ((std::vector<int>{inWhite.r, inWhite.g, inWhite.b}), (std::vector<int>{255, 255, 255}));

        // Window positions map back to points.
        const Point p = host->pointAt(c.width * 0.25, c.height * 0.75);
        EXPECT_NEAR(p.x, size.width * 0.25, 0.5);
        EXPECT_NEAR(p.y, size.height * 0.75, 0.5);
    }
}

TEST_F(WindowHostTest, RefusesAZoomOutOfRange) {
    for (const double zoom : {0.0, -1.0, 0.2, 2.5, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(host::WindowHost(host::WindowHost::Options{{}, zoom, "test"}), std::invalid_argument)
            << zoom;
    }
    EXPECT_EQ(base::RunLoop::main().host(), nullptr);
}

TEST_F(WindowHostTest, TheLeftButtonIsOneFingerThatTapsButtons) {
    struct Case {
        const char* name;
        double zoom;
        uint8_t button;
        Point releaseAt;  // where the button comes up (the press is on the button's centre)
        int fired;
    };
    const Case cases[] = {
        {"click", 1, SDL_BUTTON_LEFT, Point(160, 300), 1},
        {"click at half size", 0.5, SDL_BUTTON_LEFT, Point(160, 300), 1},
        {"right button", 1, SDL_BUTTON_RIGHT, Point(160, 300), 0},
        {"dragged far off before release", 1, SDL_BUTTON_LEFT, Point(160, 520), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.zoom);
        auto button = ui::Button::custom(Rect(110, 280, 100, 40));
        int fired = 0;
        button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++fired; });
        window->addSubview(button);
        loop.runUntilIdle();

        mouseButton(SDL_MOUSEBUTTONDOWN, Point(160, 300), c.button);
        turn();
        if (c.button == SDL_BUTTON_LEFT) EXPECT_TRUE(button->isHighlighted());
        mouseMove(c.releaseAt);
        mouseButton(SDL_MOUSEBUTTONUP, c.releaseAt, c.button);
        turn();
        EXPECT_EQ(fired, c.fired);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(window->activeTouchCount(), 0u);
    }
}

TEST_F(WindowHostTest, MovesKeepTheSpacingOfTheirEventsForFlickSpeeds) {
    base::setClock(std::make_shared<base::SystemClock>());
    open();
    auto pad = make<TouchLog>(window->bounds());
    window->addSubview(pad);
    loop.runUntilIdle();

    // Pushed some time apart, read in one turn: the touches are as far apart as the events.
    mouseButton(SDL_MOUSEBUTTONDOWN, Point(160, 500));
    for (int i = 1; i <= 4; ++i) {
        SDL_Delay(20);
        mouseMove(Point(160, 500 - 60 * i));
    }
    mouseButton(SDL_MOUSEBUTTONUP, Point(160, 260));
    turn();

    const auto& t = pad->touches;
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t.front().phase, ui::TouchPhase::Began);
    EXPECT_EQ(t.back().phase, ui::TouchPhase::Ended);
    EXPECT_EQ(t.back().location, Point(160, 260));
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        EXPECT_EQ(t[i].phase, ui::TouchPhase::Moved);
        EXPECT_EQ(t[i].location, Point(160, 500 - 60.0 * double(i)));
        EXPECT_GE(t[i].timestamp - t[i - 1].timestamp, 0.015) << i;
    }
    EXPECT_LE(t.back().timestamp, base::now());
}

TEST_F(WindowHostTest, TheWheelDragsTheContentUnderThePointerAndNeverTaps) {
    struct Case {
        const char* name;
        float x, y;
        bool flipped;
        Point moved;  // the finger's travel per notch
    };
    const Case cases[] = {
        {"up shows what is above", 0, 1, false, Point(0, 40)},
        {"down", 0, -1, false, Point(0, -40)},
        {"right shows what is right", 1, 0, false, Point(-40, 0)},
        {"natural scrolling", 0, 1, true, Point(0, -40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        auto pad = make<TouchLog>(window->bounds());
        window->addSubview(pad);
        loop.runUntilIdle();

        wheel(Point(160, 300), c.x, c.y, c.flipped);
        turn();
        loop.advance(0.05);
        wheel(Point(160, 300), 2 * c.x, 2 * c.y, c.flipped);  // the same gesture goes on
        turn();
        ASSERT_EQ(pad->touches.size(), 3u);
        loop.advance(0.3);  // the wheel rests
        const auto& t = pad->touches;
        ASSERT_EQ(t.size(), 4u);
        EXPECT_EQ(t[0].phase, ui::TouchPhase::Began);
        EXPECT_EQ(t[0].location, Point(160, 300));
        EXPECT_EQ(t[1].location, Point(160 + c.moved.x, 300 + c.moved.y));
        EXPECT_EQ(t[2].location, Point(160 + 3 * c.moved.x, 300 + 3 * c.moved.y));
        EXPECT_EQ(t[3].phase, ui::TouchPhase::Cancelled);
        EXPECT_EQ(window->activeTouchCount(), 0u);
    }

    // Over a button: it is not pressed by the wheel.
    open();
    auto button = ui::Button::custom(Rect(110, 280, 100, 40));
    int fired = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++fired; });
    window->addSubview(button);
    loop.runUntilIdle();
    wheel(Point(160, 300), 0, -1);
    turn();
    loop.advance(0.3);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(WindowHostTest, TypingGoesToTheFirstResponderThroughTheInputMethod) {
    open();
    auto first = make<TextSink>(Rect(20, 100, 280, 30));
    auto second = make<TextSink>(Rect(20, 150, 280, 30));
    auto hidden = make<TextSink>(Rect(20, 200, 280, 30));
    hidden->setHidden(true);
    for (const auto& v : {first, hidden, second}) window->addSubview(v);
    loop.runUntilIdle();
    EXPECT_FALSE(host->isTextInputOn());
    EXPECT_FALSE(SDL_IsTextInputActive());

    // Without a first responder typing goes nowhere.
    text("x");
    turn();
    EXPECT_EQ(first->text, "");

    ASSERT_TRUE(first->becomeFirstResponder());
    turn();
    EXPECT_TRUE(host->isTextInputOn());
    EXPECT_TRUE(SDL_IsTextInputActive());

    text("ni", true);
    turn();
    EXPECT_EQ(host->composition(), "ni");
    EXPECT_EQ(first->text, "");
    text("你好");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE, KMOD_NONE, true);  // held down: repeats
    key(SDLK_RETURN);
    key(SDLK_RETURN, KMOD_NONE, true);  // held down: once
    turn();
    EXPECT_EQ(first->text, "你好");
    EXPECT_EQ(host->composition(), "");
    EXPECT_EQ(first->backspaces, 2);
    EXPECT_EQ(first->returns, 1);

    // Tab moves to the next shown field and back, as a hardware keyboard does.
    key(SDLK_TAB);
    turn();
    EXPECT_TRUE(second->isFirstResponder());
    key(SDLK_TAB, KMOD_LSHIFT);
    text("!");
    turn();
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_EQ(first->text, "你好!");
    EXPECT_EQ(second->text, "");

    ASSERT_TRUE(first->resignFirstResponder());
    turn();
    EXPECT_FALSE(host->isTextInputOn());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowHostTest, KeysShakeTheDeviceAndSendTheAppToTheBackgroundAndBack) {
    open();
    std::vector<ui::DeviceAction> actions;
    ui::Screen::main().setDeviceActionHandler([&](ui::DeviceAction a) { actions.push_back(a); });
    auto button = ui::Button::custom(Rect(110, 280, 100, 40));
    int fired = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++fired; });
    window->addSubview(button);
    auto field = make<TextSink>(Rect(20, 100, 280, 30));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    loop.runUntilIdle();
    turn();
    ASSERT_TRUE(host->isTextInputOn());

    key(SDLK_F5);
    key(SDLK_F6);
    turn();
    EXPECT_TRUE(host->isInBackground());
    EXPECT_FALSE(host->isTextInputOn());

    // In the background nothing reaches the application.
    click(Point(160, 300));
    text("a");
    key(SDLK_F5);
    turn();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(field->text, "");

    key(SDLK_F6);
    click(Point(160, 300));
    text("b");
    turn();
    EXPECT_FALSE(host->isInBackground());
    EXPECT_TRUE(host->isTextInputOn());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(field->text, "b");
    EXPECT_EQ(actions,
              (std::vector<ui::DeviceAction>{ui::DeviceAction::Shake, ui::DeviceAction::EnterBackground,
                                             ui::DeviceAction::EnterForeground}));
}

// One F6 and the window shows that the application is in the background: the screen dimmed, with a
// line saying F6 brings it back; the next F6 shows the screen again. What was typed before stays in
// its field, and typing goes on there afterwards.
TEST_F(WindowHostTest, InTheBackgroundTheWindowShowsTheScreenDimmedWithTheWayBack) {
    open();
    auto field = ui::makeTextField(Rect(20, 60, 280, 30), "");
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    loop.runUntilIdle();
    turn();
    text("ab");
    turn();
    loop.runUntilIdle();
    ASSERT_EQ(field->text(), "ab");
    // Light pixels (the white screen, or the line's letters) in a band across the window.
    const auto lightIn = [&](double fromY, double toY) {
        int light = 0;
        for (double fy = fromY; fy < toY; fy += 0.004)
            for (double fx = 0.02; fx < 0.98; fx += 0.004) {
                const SDL_Color c = shownAt(fx, fy);
                light += c.r > 200 && c.g > 200 && c.b > 200;
            }
        return light;
    };
    const SDL_Color before = shownAt(0.5, 0.3);
    EXPECT_EQ((std::vector<int>{before.r, before.g, before.b}), (std::vector<int>{255, 255, 255}));

    key(SDLK_F6);
    turn();
    ASSERT_TRUE(host->isInBackground());
    const SDL_Color dimmed = shownAt(0.5, 0.3);
    EXPECT_LT(dimmed.r, 128);
    EXPECT_EQ(dimmed.r, dimmed.g);
    EXPECT_EQ(lightIn(0.2, 0.45) + lightIn(0.55, 0.99), 0);  // no light anywhere but the line
    EXPECT_GT(lightIn(0.47, 0.53), 50);                      // the line across the middle
    text("c");                                               // typed in the background: goes nowhere
    turn();

    key(SDLK_F6);
    turn();
    EXPECT_FALSE(host->isInBackground());
    const SDL_Color after = shownAt(0.5, 0.3);
    EXPECT_EQ((std::vector<int>{after.r, after.g, after.b}), (std::vector<int>{255, 255, 255}));
    text("d");
    turn();
    EXPECT_EQ(field->text(), "abd");
}

TEST_F(WindowHostTest, DrawsAFrameOnlyWhenSomethingChanged) {
    open();
    auto view = make<ui::View>(Rect(0, 0, 100, 100));
    window->addSubview(view);
    loop.runUntilIdle();
    const uint64_t drawn = host->framesDrawn();
    const uint64_t presented = host->framesPresented();
    EXPECT_EQ(presented, drawn);

    for (int i = 0; i < 5; ++i) turn();
    EXPECT_EQ(host->framesDrawn(), drawn);

    // Several changes in a turn: one frame.
    base::RunLoop::main().post([&] {
        view->setBackgroundColor(gfx::Color::rgb(0, 0, 255));
        view->setFrame(Rect(0, 0, 200, 200));
    });
    turn();
    turn();
    EXPECT_EQ(host->framesDrawn(), drawn + 1);
    EXPECT_EQ(shownAt(0.1, 0.1).b, 255);

    // The desktop asks for the window's picture again: shown again, not drawn again.
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    turn();
    EXPECT_EQ(host->framesDrawn(), drawn + 1);
    EXPECT_EQ(host->framesPresented(), presented + 2);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRun) {
    for (const bool viaQuit : {false, true}) {
        SCOPED_TRACE(viaQuit ? "quit" : "window close");
        open();
        // A watchdog so that a failure ends the run instead of hanging the test.
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(m);
            if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; }))
                base::RunLoop::main().quit();
        });
        if (viaQuit) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_QUIT;
            push(e);
        } else {
            windowEvent(SDL_WINDOWEVENT_CLOSE);
        }
        host->run();
        {
            std::lock_guard lock(m);
            done = true;
        }
        cv.notify_one();
        watchdog.join();
        EXPECT_TRUE(host->closeRequested());
    }
}

TEST_F(WindowHostTest, AnIdleWindowSleepsUntilWokenAndDrawsNothing) {
    base::setClock(std::make_shared<base::SystemClock>());
    open();
    auto view = make<ui::View>(Rect(0, 0, 100, 100));
    window->addSubview(view);
    loop.runUntilIdle();
    base::RunLoop& main = base::RunLoop::main();
    const uint64_t drawn = host->framesDrawn();
    const uint64_t turns = main.turns();

    // Another thread posts while the loop sleeps; the post wakes it through the window's events. The
    // loop ends once both the post has run and a timer 0.3 s off has fired, in either order: on a busy
    // machine the poster may only get to post after the timer, and the loop then sleeps until the post
    // wakes it (the far timer only ends a loop that was never woken).
    bool ran = false;  // main thread only, as is `fired`
    bool fired = false;
    bool gaveUp = false;
    std::thread poster([&] {
        // Real time is what is exercised: the window's loop on the system clock sleeps in the host,
        // and this post comes while it does.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        main.post([&] {
            ran = true;
            if (fired) main.quit();
        });
    });
    // The time is taken before the timer is set: a busy machine may hold this thread between the two.
    const auto start = std::chrono::steady_clock::now();
    auto stop = base::Timer::scheduled(0.3, false, [&] {
        fired = true;
        if (ran) main.quit();
    });
    auto backstop = base::Timer::scheduled(60, false, [&] {
        gaveUp = true;
        main.quit();
    });
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    host->run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_THREAD, &after);
    poster.join();

    backstop->invalidate();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(gaveUp) << "the post never woke the sleeping loop";
    EXPECT_GE(seconds, 0.29);
    EXPECT_EQ(host->framesDrawn(), drawn);
    // A handful of turns (the post, the timer), not one per millisecond; and the thread slept rather
    // than looked again and again.
    EXPECT_LE(main.turns() - turns, 8u);
    EXPECT_LE(after.ru_nvcsw - before.ru_nvcsw, 40) << "voluntary context switches while idle";
}

}  // namespace
