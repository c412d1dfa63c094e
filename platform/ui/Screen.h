#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Responder.h"

namespace ui {

class Window;

// The device's screen: its size in points, its scale, the status bar, the system version text, the
// windows on it, and the door through which a host sends events in. One per process; a host
// configures it from its device profile before the application builds its windows. Main thread.
class Screen {
  public:
    static Screen& main();

    struct Config {
        Size size{320, 568};
        double scale = 2;
        double statusBarHeight = 20;
        std::string systemVersion = "8.1";
    };
    void configure(const Config& config);
    const Config& config() const { return config_; }

    Size size() const { return config_.size; }
    Rect bounds() const { return Rect(Point(), config_.size); }
    double scale() const { return config_.scale; }
    // The status bar's height while it shows (0 when hidden).
    double statusBarHeight() const { return statusBarHidden_ ? 0 : config_.statusBarHeight; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden);
    // The screen minus the status bar.
    Rect applicationFrame() const;
    const std::string& systemVersion() const { return config_.systemVersion; }

    // Visible windows, back to front (by level, then in the order they were shown).
    std::vector<Window*> windows() const;
    Window* keyWindow() const;

    // ---- from the hosts
    // A touch in screen points: a new touch goes to the frontmost window it hits; its later events go
    // to the same window.
    void sendTouch(const TouchEvent& event);
    // Typing, to the key window's first responder.
    void insertText(const std::string& text);
    void deleteBackward();
    void returnKey();
    void insertLineBreak();  // Shift and Return
    // A mouse wheel (or touchpad) turn over a point, in screen points: moves the content of the
    // innermost scroll view there that can move that way by (dx, dy) points. Returns whether one did.
    bool scrollWheel(Point location, double dx, double dy);
    // Shake, background and foreground: to the handler the application installed, and shakes also to
    // the key window's first responder chain (motionEnded).
    void sendDeviceAction(DeviceAction action);
    void setDeviceActionHandler(std::function<void(DeviceAction)> handler);

    // ---- frames
    // Something on screen changed: asks the run loop for one frame (once until the next one is drawn).
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Runs pending layout in every visible window. The renderer calls it before drawing; what
    // layout changes does not ask for another frame.
    void layoutIfNeeded();
    // The renderer brackets a frame with these: changes made meanwhile are drawn by that frame.
    void beginDisplay() { inDisplay_ = true; }
    void endDisplay() {
        inDisplay_ = false;
        needsDisplay_ = false;
    }

  private:
    friend class Window;
    Screen() = default;
    void addWindow(Window* window);
    void removeWindow(Window* window);
    void setKeyWindow(Window* window);

    Config config_;
    bool statusBarHidden_ = false;
    bool needsDisplay_ = true;
    bool inDisplay_ = false;
    struct Entry {
        Window* window;
        uint64_t order;
    };
    std::vector<Entry> windows_;
    uint64_t nextOrder_ = 0;
    Window* key_ = nullptr;
    std::vector<std::pair<int, Window*>> touchWindows_;  // touch id -> window it began in
    std::function<void(DeviceAction)> deviceActionHandler_;
};

}  // namespace ui
