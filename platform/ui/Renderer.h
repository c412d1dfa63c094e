#pragma once
#include <cstdint>
#include <memory>

#include "gfx/Canvas.h"
#include "gfx/Image.h"

namespace ui {

class View;

// Draws view trees. The screen renderer keeps one frame (an offscreen picture at the screen's size and
// scale) and redraws it whole when asked: it lays out what needs it, then walks the visible windows
// back to front, each view with its clip, transform and opacity, skipping what falls outside the
// clip. Hosts call renderScreen() from their drawFrame(), which the run loop calls at most once per
// turn and only when something changed. Main thread.
class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the current state of the screen and returns the frame (remade when the screen's size or
    // scale changed). The pixels stay valid until the next call.
    const gfx::Canvas& renderScreen();
    // The last frame drawn, or nullptr before the first.
    const gfx::Canvas* frame() const { return canvas_.get(); }
    uint64_t framesDrawn() const { return frames_; }

    // The view and its subtree alone, its bounds at the origin, at a scale (0: the screen's).
    static gfx::Image snapshot(View& view, double scale = 0);

  private:
    std::unique_ptr<gfx::Canvas> canvas_;
    uint64_t frames_ = 0;
};

}  // namespace ui
