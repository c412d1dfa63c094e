/*
 * Drives the interface from code, without a display: it serves as the main run loop's host, turns
 * scripted touches, keys and device actions into calls on the main screen, and renders pictures on
 * request. Construction configures the screen first and then registers with the loop. Time passes
 * in wait(), which steps a manual clock from one timer to the next or runs the loop in real time;
 * press() and drag() are built on it. The plain touch calls don't run the loop themselves.
 */
#include "host/HeadlessHost.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Timer.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace host {

namespace {

// Fire dates this close past the end of a wait count as reached (sums of fractional steps round).
constexpr double kFireDateTolerance = 1e-6;
constexpr double kDragStep = 1.0 / 60.0;
constexpr double kDefaultDragSpeed = 1000;  // points per second
constexpr double kRestBeforeLift = 0.2;     // seconds

}  // namespace

HeadlessHost::HeadlessHost(DeviceProfile profile) : profile_(std::move(profile)) {
    profile_.apply();
    base::RunLoop::main().setHost(this);
}

HeadlessHost::~HeadlessHost() {
    base::RunLoop& loop = base::RunLoop::main();
    // A host registered later stays in place.
    if (loop.host() == this) loop.setHost(nullptr);
}

// ---- run loop host

void HeadlessHost::waitForEvents(double maxSeconds) {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return woken_; };
    // A negative time waits without limit. The flag is checked before sleeping, so a wake() that
    // came earlier ends the wait at once; several wakes before it count as one.
    if (maxSeconds < 0) {
        cv_.wait(lock, woken);
    } else {
        cv_.wait_for(lock, std::chrono::duration<double>(maxSeconds), woken);
    }
    woken_ = false;
}

void HeadlessHost::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_one();
}

// Brings layout up to date and counts the request, but paints nothing; pixels come from render().
void HeadlessHost::drawFrame() {
    ++framesRequested_;
    ui::Screen& screen = ui::Screen::main();
    screen.layoutIfNeeded();
}

// ---- time

void HeadlessHost::runUntilIdle() {
    base::RunLoop::main().runUntilIdle();
}

void HeadlessHost::wait(double seconds) {
    base::RunLoop& loop = base::RunLoop::main();
    auto* manual = dynamic_cast<base::ManualClock*>(&base::clock());
    if (manual) {
        // With the clock at 10, a wait of 1 and a timer every 0.4, the clock stops at 10.4 and
        // 10.8, then goes to 11. Each due timer thus runs with the clock at its own fire date.
        const double end = manual->now() + std::max(seconds, 0.0);
        loop.runUntilIdle();
        while (const auto next = loop.nextFireDate()) {
            // A date that isn't ahead of the clock also ends the loop, since setting the clock to
            // it would make no progress.
            if (*next > end + kFireDateTolerance || *next <= manual->now()) break;
            manual->set(*next);
            loop.runUntilIdle();
        }
        // The tolerance can leave the clock slightly past the end, and it must not be set back.
        if (end > manual->now()) manual->set(end);
        loop.runUntilIdle();
        return;
    }
    const double end = base::now() + std::max(seconds, 0.0);
    // A timer at the end makes sure the loop wakes up then.
    auto alarm = base::Timer::scheduled(std::max(seconds, 0.0), false, [] {});
    while (base::now() < end) loop.runOnce(true);
    alarm->invalidate();
    loop.runUntilIdle();
}

// ---- touches

void HeadlessHost::touchDown(gfx::Point point, int finger) {
    ui::Screen::main().sendTouch({finger, ui::TouchPhase::Began, point, 0});
}

void HeadlessHost::touchMove(gfx::Point point, int finger) {
    ui::Screen::main().sendTouch({finger, ui::TouchPhase::Moved, point, 0});
}

void HeadlessHost::touchUp(gfx::Point point, int finger) {
    ui::Screen::main().sendTouch({finger, ui::TouchPhase::Ended, point, 0});
}

void HeadlessHost::touchCancel(int finger) {
    ui::Screen::main().sendTouch({finger, ui::TouchPhase::Cancelled, {}, 0});
}

void HeadlessHost::tap(gfx::Point point) {
    touchDown(point);
    touchUp(point);
}

bool HeadlessHost::tap(const ui::View& view) {
    gfx::Point center;
    // With no visible part, no touch is sent.
    if (!visibleCenter(view, center)) return false;
    tap(center);
    return true;
}

void HeadlessHost::press(gfx::Point point, double seconds) {
    touchDown(point);
    wait(seconds);
    touchUp(point);
}

void HeadlessHost::drag(gfx::Point from, gfx::Point to, double speed) {
    const double distance = std::hypot(to.x - from.x, to.y - from.y);
    const double v = speed > 0 ? speed : kDefaultDragSpeed;
    const int steps = std::max(1, int(std::ceil(distance / v / kDragStep)));
    const double stepTime = distance > 0 ? distance / v / steps : kDragStep;
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        wait(stepTime);
        const double t = double(i) / steps;
        touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // Without a given speed the finger rests and repeats its last position, so it lifts after a
    // pause instead of in motion.
    if (!(speed > 0)) {
        wait(kRestBeforeLift);
        touchMove(to);
    }
    touchUp(to);
}

// ---- keyboard and device

void HeadlessHost::typeText(const std::string& text) {
    ui::Screen::main().insertText(text);
}

void HeadlessHost::pressReturn() {
    ui::Screen::main().returnKey();
}

void HeadlessHost::pressShiftReturn() {
    ui::Screen::main().insertLineBreak();
}

void HeadlessHost::pressBackspace() {
    ui::Screen::main().deleteBackward();
}

void HeadlessHost::shake() {
    ui::Screen::main().sendDeviceAction(ui::DeviceAction::Shake);
}

void HeadlessHost::enterBackground() {
    ui::Screen::main().sendDeviceAction(ui::DeviceAction::EnterBackground);
}

void HeadlessHost::enterForeground() {
    ui::Screen::main().sendDeviceAction(ui::DeviceAction::EnterForeground);
}

// ---- pictures

const gfx::Canvas& HeadlessHost::render() {
    return renderer_.renderScreen();
}

gfx::Image HeadlessHost::snapshot() {
    return render().image();
}

gfx::Color HeadlessHost::pixel(gfx::Point point) {
    return render().pixel(point);
}

bool HeadlessHost::writePng(const std::filesystem::path& file) {
    return render().writePng(file);
}

// Finds the middle of the part left after clipping, not of the whole view: one spanning y 500 to
// 600 in a window 568 high gives 534. `out` is written only on success.
bool HeadlessHost::visibleCenter(const ui::View& view, gfx::Point& out) {
    ui::Window* window = view.window();
    if (!window || !view.isVisibleOnScreen()) return false;
    // The view's bounds in window coordinates, cut by every clipping ancestor and by the window.
    gfx::Rect shown = view.convertRect(view.bounds(), nullptr);
    for (const ui::View* v = view.superview(); v && v != window; v = v->superview()) {
        if (v->clipsToBounds()) shown = shown.intersection(v->convertRect(v->bounds(), nullptr));
    }
    shown = shown.intersection(window->bounds());
    if (shown.isEmpty()) return false;
    const gfx::Rect frame = window->frame();
    // `shown` is in window coordinates, so the window's origin is added to get a screen point for
    // the touch.
    out = {frame.x() + shown.midX(), frame.y() + shown.midY()};
    return true;
}

}  // namespace host
