#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/RunLoop.h"
#include "gfx/Geometry.h"
#include "host/DeviceProfile.h"
#include "ui/Renderer.h"

struct SDL_Window;
union SDL_Event;
typedef struct _cairo_surface cairo_surface_t;

namespace base {
class Timer;
}

namespace gfx {
class Canvas;
}

namespace host {

// The desktop host: an SDL2 window showing the screen at the device's pixel size times a zoom. It
// installs itself in the main run loop, whose sleep becomes the wait for window events, and sends
// what the user does through ui::Screen, as the headless host does:
// - the left mouse button is one finger (press, move, release: touches; a quick release while moving
//   is a flick);
// - the wheel drags the content under the pointer (one touch per wheel gesture, cancelled once the
//   wheel rests, so it never taps);
// - typing goes to the first responder: text input (and with it the input method, told where the
//   field is so that it shows its composition and candidates there) is on while the key window has a
//   first responder; Return, Backspace, and Tab / Shift+Tab (the next / previous text input of the
//   window, as a hardware keyboard does on the phone);
// - F5 shakes the device; one F6 sends the application to the background and the next brings it
//   back. Meanwhile no touch or key but F6 reaches the application (what was typed before stays in its
//   field), and the window shows it: the screen dimmed, with a line saying that F6 brings the
//   application back (kBackgroundLine), and the title ends in " (background)";
// - closing the window quits the main run loop.
// A frame is drawn only when the run loop asks for one (something changed), and presented at once.
// Main thread, except wake().
class WindowHost final : public base::RunLoopHost {
  public:
    struct Options {
        DeviceProfile profile;
        // Window pixels per device pixel, 0.25 to 2: 0.5 shows a 640 x 1136 pixel phone in a
        // 320 x 568 window, for small desktop screens. Mouse positions are mapped back to points.
        double zoom = 1;
        std::string title = "Kelvaro";
    };

    // The line the window shows over the dimmed screen while the application is in the background.
    static constexpr const char* kBackgroundLine = "应用在后台，按 F6 回到前台";

    // Configures the screen from the profile, opens the window (SDL's video driver comes from the
    // environment, SDL_VIDEODRIVER=offscreen needs no display) and installs itself in the main run
    // loop, asking for a first frame. Throws std::invalid_argument for a zoom out of range and
    // std::runtime_error, with SDL's reason, when the window cannot be opened.
    explicit WindowHost(Options options);
    WindowHost();
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    const DeviceProfile& profile() const { return options_.profile; }
    double zoom() const { return options_.zoom; }
    // The SDL window's id (events pushed for this window carry it; 0 also counts as this window).
    uint32_t windowId() const { return windowId_; }
    SDL_Window* sdlWindow() const { return window_; }

    // Runs the main run loop until the window is closed (or someone quits the loop).
    void run();
    // Whether the user closed the window (or the process was asked to quit).
    bool closeRequested() const { return closeRequested_; }

    // ---- base::RunLoopHost
    void waitForEvents(double maxSeconds) override;
    void wake() override;
    void pollEvents() override;
    // Draws the screen and presents it.
    void drawFrame() override;

    // Frames drawn (laid out and rendered) and pictures put on the window (a drawn frame, or the last
    // one again when the window needs repainting).
    uint64_t framesDrawn() const { return renderer_.framesDrawn(); }
    uint64_t framesPresented() const { return presented_; }
    const gfx::Canvas* lastFrame() const { return renderer_.frame(); }

    // A position in the window (SDL window coordinates) as screen points.
    gfx::Point pointAt(double windowX, double windowY) const;
    bool isInBackground() const { return background_; }
    // Whether typing is on (a first responder takes it), and what the input method is composing when
    // it hands its composition to the window (most show it themselves).
    bool isTextInputOn() const { return textInputOn_; }
    const std::string& composition() const { return composition_; }

  private:
    struct Fit {
        double x = 0, y = 0, width = 0, height = 0;
    };
    // Where the screen lies in an area of the given size: as large as fits, centred.
    Fit fitIn(double width, double height) const;
    double eventTime(uint32_t sdlTimestamp);

    void handle(SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void mouseDown(double x, double y, uint32_t timestamp);
    void mouseMoved(double x, double y, uint32_t timestamp);
    void mouseUp(double x, double y, uint32_t timestamp);
    void cancelMouse();
    void wheel(double dx, double dy, uint32_t timestamp);
    void endWheel();
    void focusNextTextInput(bool backwards);
    void setBackground(bool background);
    void updateTextInput();
    void present();
    // The picture the window shows: the last frame, or in the background that frame dimmed with
    // kBackgroundLine over it; nullptr before the first frame.
    const gfx::Canvas* shownFrame();

    Options options_;
    ui::Renderer renderer_;
    SDL_Window* window_ = nullptr;
    uint32_t windowId_ = 0;
    uint32_t wakeEvent_ = 0;
    bool quietDriver_ = false;             // a driver with no outside events (offscreen, dummy)
    cairo_surface_t* scaled_ = nullptr;    // the frame scaled to the window, when the sizes differ
    std::unique_ptr<gfx::Canvas> dimmed_;  // the frame as shown in the background

    // Waking; wake() may come from any thread.
    std::atomic<bool> wakePending_{false};
    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    bool woken_ = false;

    // Input state.
    bool mouseDown_ = false;
    gfx::Point mouseAt_;  // window coordinates of the last mouse event
    bool wheelDown_ = false;
    gfx::Point wheelAt_;
    std::shared_ptr<base::Timer> wheelTimer_;
    double lastTouchTime_ = 0;
    bool background_ = false;
    bool textInputOn_ = false;
    std::string composition_;
    gfx::Rect textInputRect_;
    bool closeRequested_ = false;
    uint64_t presented_ = 0;
};

}  // namespace host
