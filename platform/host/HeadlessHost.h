#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "host/DeviceProfile.h"
#include "ui/Renderer.h"

namespace ui {
class View;
}

namespace host {

// A host without a window, for tests and tools: it configures the screen from its profile, installs
// itself in the main run loop, takes injected events and renders pictures on request. Events are
// delivered at once, on the calling (main) thread; the caller then runs the loop (or settles) for what
// they set off. Time passes through wait(), which moves a manual clock step by step so timers and
// animations fire in order, or sleeps on the system clock.
class HeadlessHost final : public base::RunLoopHost {
  public:
    explicit HeadlessHost(DeviceProfile profile = {});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    const DeviceProfile& profile() const { return profile_; }

    // ---- base::RunLoopHost
    void waitForEvents(double maxSeconds) override;
    void wake() override;
    void pollEvents() override {}
    // Lays the screen out; pictures are drawn on request (render()).
    void drawFrame() override;
    uint64_t framesRequested() const { return framesRequested_; }

    // ---- time
    // Lets `seconds` pass: on a manual clock, moves it from fire date to fire date running what comes
    // due; on the system clock, runs the loop until that much real time has passed.
    void wait(double seconds);
    // Runs the main loop until nothing is due (time does not move).
    void runUntilIdle();

    // ---- touches, in screen points (finger 0 unless told)
    void touchDown(gfx::Point point, int finger = 0);
    void touchMove(gfx::Point point, int finger = 0);
    void touchUp(gfx::Point point, int finger = 0);
    void touchCancel(int finger = 0);
    // Down and up at one point.
    void tap(gfx::Point point);
    // At the centre of the part of the view that shows on screen; false (and nothing sent) when none
    // of it shows.
    bool tap(const ui::View& view);
    // Down, `seconds` of waiting, up.
    void press(gfx::Point point, double seconds);
    // Down at `from`, moves every 1/60 s along the line to `to` at `speed` points per second, then up.
    // The speed is the velocity at release; 0 moves at 1000 pt/s and rests 0.2 s before lifting (a
    // drag that ends at rest).
    void drag(gfx::Point from, gfx::Point to, double speed = 0);

    // ---- keyboard and device
    void typeText(const std::string& text);
    void pressReturn();
    void pressShiftReturn();
    void pressBackspace();
    void shake();
    void enterBackground();
    void enterForeground();

    // ---- pictures
    // Lays out and draws the screen now.
    const gfx::Canvas& render();
    gfx::Image snapshot();
    gfx::Color pixel(gfx::Point point);
    bool writePng(const std::filesystem::path& file);

    // Where the centre of the visible part of a view is on screen; false when nothing of it shows.
    static bool visibleCenter(const ui::View& view, gfx::Point& out);

  private:
    DeviceProfile profile_;
    ui::Renderer renderer_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
    uint64_t framesRequested_ = 0;
};

}  // namespace host
