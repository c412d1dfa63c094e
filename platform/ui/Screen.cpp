/*
 * Keeps the screen's settings and its stack of windows, and turns what a host reports into calls
 * on one of them. A new touch searches the visible windows from the front and is then tied to the
 * window it hit through touchWindows_, so its later events skip the search; typing goes to key_.
 * Windows are held as plain pointers, so one must be taken out with removeWindow() before it is
 * destroyed. Changes to the windows or the status bar end in setNeedsDisplay(), which asks the
 * main run loop for a frame.
 */
#include "ui/Screen.h"

#include <algorithm>

#include "base/MainThreadWait.h"
#include "base/RunLoop.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace ui {

Screen& Screen::main() {
    static Screen* const screen = new Screen();
    return *screen;
}

void Screen::configure(const Config& config) {
    config_ = config;
    statusBarHidden_ = false;
    setNeedsDisplay();
}

void Screen::setStatusBarHidden(bool hidden) {
    if (hidden == statusBarHidden_) return;
    statusBarHidden_ = hidden;
    setNeedsDisplay();
}

Rect Screen::applicationFrame() const {
    const double bar = statusBarHeight();
    return Rect(0, bar, config_.size.width, config_.size.height - bar);
}

// ---- windows

void Screen::addWindow(Window* window) {
    // Taking the window out first prevents a second entry, and the fresh order number puts a
    // window that is shown again in front of the others on its level.
    removeWindow(window);
    windows_.push_back({window, nextOrder_++});
    setNeedsDisplay();
}

void Screen::removeWindow(Window* window) {
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.window == window; }),
        windows_.end());
    // Fingers still down in this window lose their target, so their later events are ignored.
    touchWindows_.erase(std::remove_if(touchWindows_.begin(), touchWindows_.end(),
                                       [&](const auto& entry) { return entry.second == window; }),
                        touchWindows_.end());
    if (key_ == window) key_ = nullptr;
    setNeedsDisplay();
}

void Screen::setKeyWindow(Window* window) {
    key_ = window;
}

std::vector<Window*> Screen::windows() const {
    std::vector<Entry> shown;
    for (const Entry& e : windows_) {
        if (!e.window->isHidden()) shown.push_back(e);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Entry& a, const Entry& b) {
        if (a.window->windowLevel() != b.window->windowLevel())
            return a.window->windowLevel() < b.window->windowLevel();
        return a.order < b.order;
    });
    std::vector<Window*> out;
    out.reserve(shown.size());
    for (const Entry& e : shown) out.push_back(e.window);
    return out;
}

Window* Screen::keyWindow() const {
    return key_;
}

// ---- events

void Screen::sendTouch(const TouchEvent& event) {
    const base::MainThreadTurn serving;
    auto found = std::find_if(touchWindows_.begin(), touchWindows_.end(),
                              [&](const auto& entry) { return entry.first == event.id; });
    Window* target = nullptr;
    if (event.phase == TouchPhase::Began) {
        if (found != touchWindows_.end()) {
            // A finger that comes down again without having lifted: end the old touch first.
            TouchEvent cancel = event;
            cancel.phase = TouchPhase::Cancelled;
            // The nested call erases the entry, so `found` is invalid from here on; the rest of
            // this branch does not use it.
            sendTouch(cancel);
        }
        const auto shown = windows();
        for (auto it = shown.rbegin(); it != shown.rend() && !target; ++it) {
            const Rect f = (*it)->frame();
            if ((*it)->hitTest(Point(event.location.x - f.x(), event.location.y - f.y()))) target = *it;
        }
        if (!target) return;
        touchWindows_.emplace_back(event.id, target);
    } else {
        if (found == touchWindows_.end()) return;
        target = found->second;
        // The entry goes before the event is delivered, so handlers that send touches or remove
        // windows find the map up to date.
        if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled)
            touchWindows_.erase(found);
    }
    TouchEvent local = event;
    const Rect f = target->frame();
    // The window gets window coordinates: a touch at (50, 130) in a window whose origin is (0,
    // 100) arrives as (50, 30).
    local.location = Point(event.location.x - f.x(), event.location.y - f.y());
    target->sendTouch(local);
}

void Screen::insertText(const std::string& text) {
    const base::MainThreadTurn serving;
    if (key_) key_->insertText(text);
}

void Screen::deleteBackward() {
    const base::MainThreadTurn serving;
    if (key_) key_->deleteBackward();
}

void Screen::returnKey() {
    const base::MainThreadTurn serving;
    if (key_) key_->returnKey();
}

void Screen::insertLineBreak() {
    const base::MainThreadTurn serving;
    if (key_) key_->insertLineBreak();
}

bool Screen::scrollWheel(Point location, double dx, double dy) {
    const base::MainThreadTurn serving;
    const auto shown = windows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const Rect f = (*it)->frame();
        View* hit = (*it)->hitTest(Point(location.x - f.x(), location.y - f.y()));
        if (!hit) continue;
        // Climbing from the hit view lets an inner scroll view that is at its edge hand the turn
        // to an outer one. Windows behind the one hit are not tried.
        for (View* v = hit; v; v = v->superview()) {
            if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->scrollBy(dx, dy)) return true;
        }
        return false;
    }
    return false;
}

void Screen::sendDeviceAction(DeviceAction action) {
    const base::MainThreadTurn serving;
    if (action == DeviceAction::EnterBackground) {
        for (Window* w : windows()) w->cancelAllTouches();
        touchWindows_.clear();
    }
    if (deviceActionHandler_) {
        auto handler = deviceActionHandler_;  // the handler may replace itself
        handler(action);
    }
    // key_ is read after the handler has run, so a shake reaches the window that is key by then.
    if (action == DeviceAction::Shake && key_) {
        Responder* r = key_->firstResponder();
        (r ? r : key_)->motionEnded(action);
    }
}

void Screen::setDeviceActionHandler(std::function<void(DeviceAction)> handler) {
    deviceActionHandler_ = std::move(handler);
}

// ---- frames

void Screen::setNeedsDisplay() {
    needsDisplay_ = true;
    // During a frame the flag is set but no new frame is requested; endDisplay() clears it again.
    if (inDisplay_) return;
    base::RunLoop& loop = base::RunLoop::main();
    if (!loop.needsFrame()) loop.setNeedsFrame();
}

void Screen::layoutIfNeeded() {
    // Inside the renderer's bracket the flag is already set and must stay so; clearing it here
    // would let changes made while drawing request another frame.
    const bool outer = !inDisplay_;
    inDisplay_ = true;
    for (Window* w : windows()) w->layoutIfNeeded();
    if (outer) inDisplay_ = false;
}

}  // namespace ui
