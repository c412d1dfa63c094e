#include "host/WindowHost.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/Clock.h"
#include "base/Timer.h"
#include "gfx/Canvas.h"
#include "gfx/Painter.h"
#include "gfx/TextLayout.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace host {

namespace {

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 2;
// The mouse is finger 0 (as the headless host's default finger); wheel gestures use their own.
constexpr int kMouseTouch = 0;
constexpr int kWheelTouch = 1;
// Points a wheel notch drags, and how long the wheel rests before its touch is let go.
constexpr double kWheelStep = 40;
constexpr double kWheelRest = 0.15;
// With a driver that has no outside events the wait is ours; it still looks at SDL this often, so
// that a quit asked for by a signal (which SDL queues when pumped) is seen.
constexpr double kQuietSlice = 0.25;
// An SDL timestamp older than this is not trusted to place an event in time.
constexpr uint32_t kMaxEventAgeMs = 1000;

uint32_t wakeEventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// Views the hardware Tab key moves between: those that take typing, shown and touchable.
bool takesTypingNow(ui::View& view) {
    if (!view.canBecomeFirstResponder() || !view.isVisibleOnScreen()) return false;
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (!v->isUserInteractionEnabled()) return false;
    }
    return true;
}

}  // namespace

WindowHost::WindowHost() : WindowHost(Options{}) {}

WindowHost::WindowHost(Options options) : options_(std::move(options)) {
    const double zoom = options_.zoom;
    if (!(zoom >= kMinZoom && zoom <= kMaxZoom)) {
        throw std::invalid_argument("window zoom must be between 0.25 and 2, got " + std::to_string(zoom));
    }
    const DeviceProfile& profile = options_.profile;
    if (profile.screenSize.isEmpty() || !(profile.scale > 0)) {
        throw std::invalid_argument("device profile needs a screen size and a scale above 0");
    }
    const int width = static_cast<int>(std::lround(profile.screenSize.width * profile.scale * zoom));
    const int height = static_cast<int>(std::lround(profile.screenSize.height * profile.scale * zoom));
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        throw std::invalid_argument("window of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels is out of range");
    }

    // Events are read up to what was waiting when a turn began; no poll sentinel needed.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    // Long compositions (Chinese phrases) come whole instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Where the system offers it, the input method draws its own candidate list.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The window's own pixel buffer, not one kept by a GPU renderer: the same on every driver, with
    // no graphics stack to load (offscreen would otherwise try EGL).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError() +
                                 " (SDL_VIDEODRIVER=offscreen runs without a display)");
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN);
    if (!window_) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + reason);
    }
    windowId_ = SDL_GetWindowID(window_);
    wakeEvent_ = wakeEventType();
    const char* driver = SDL_GetCurrentVideoDriver();
    quietDriver_ = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // SDL starts with text input on; typing starts when a first responder takes it.
    SDL_StopTextInput();
    for (const uint32_t type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
        SDL_EventState(type, SDL_DISABLE);
    }

    profile.apply();
    base::RunLoop& loop = base::RunLoop::main();
    loop.setHost(this);
    loop.setNeedsFrame();
}

WindowHost::~WindowHost() {
    base::RunLoop& loop = base::RunLoop::main();
    if (loop.host() == this) loop.setHost(nullptr);
    // Views must not be left holding a finger that will never lift.
    cancelMouse();
    endWheel();
    if (wheelTimer_) wheelTimer_->invalidate();
    if (textInputOn_) SDL_StopTextInput();
    SDL_FlushEvent(wakeEvent_);
    if (scaled_) cairo_surface_destroy(scaled_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowHost::run() {
    base::RunLoop::main().run();
}

// ---- waiting

void WindowHost::waitForEvents(double maxSeconds) {
    if (maxSeconds == 0) return;
    if (!quietDriver_) {
        // SDL blocks on the display connection; SDL_PushEvent from wake() ends the wait.
        int ms = -1;
        if (maxSeconds > 0) ms = static_cast<int>(std::ceil(std::min(maxSeconds, 86400.0) * 1000));
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    // SDL's own wait polls every millisecond on drivers without a display connection; with nothing
    // coming from outside, the only events are those pushed here (seen at once) or by wake().
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline =
        maxSeconds < 0
            ? Clock::time_point::max()
            : start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
    std::unique_lock lock(wakeMutex_);
    for (;;) {
        if (woken_) {
            woken_ = false;
            return;
        }
        lock.unlock();
        SDL_PumpEvents();
        const bool waiting = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        lock.lock();
        if (waiting) return;
        const auto now = Clock::now();
        if (now >= deadline) return;
        const auto slice =
            now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kQuietSlice));
        wakeCv_.wait_until(lock, std::min(deadline, slice), [this] { return woken_; });
    }
}

void WindowHost::wake() {
    // One wake event in the queue at a time; pollEvents() clears the flag when it takes it out.
    if (!wakePending_.exchange(true)) {
        SDL_Event event;
        SDL_zero(event);
        event.type = wakeEvent_;
        event.user.windowID = windowId_;
        if (SDL_PushEvent(&event) != 1) wakePending_.store(false);
    }
    if (quietDriver_) {
        {
            std::lock_guard lock(wakeMutex_);
            woken_ = true;
        }
        wakeCv_.notify_one();
    }
}

// ---- events

void WindowHost::pollEvents() {
    SDL_PumpEvents();
    // What is waiting now; anything pushed while these are handled waits for the next turn.
    int waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event event;
    while (waiting-- > 0 && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handle(event);
    }
    updateTextInput();
}

void WindowHost::handle(SDL_Event& event) {
    // Events pushed without a window (0) count as this window's: there is only one.
    const auto ours = [this](uint32_t id) { return id == 0 || id == windowId_; };
    ui::Screen& screen = ui::Screen::main();
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            base::RunLoop::main().quit();
            break;
        case SDL_WINDOWEVENT:
            if (!ours(event.window.windowID)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested_ = true;
                    base::RunLoop::main().quit();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                    // The picture is still good: put it up again without drawing.
                    if (renderer_.frame())
                        present();
                    else
                        base::RunLoop::main().setNeedsFrame();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button may come up where we never hear of it.
                    cancelMouse();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ours(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT && !background_) {
                mouseDown(event.button.x, event.button.y, event.button.timestamp);
            }
            break;
        case SDL_MOUSEMOTION:
            if (ours(event.motion.windowID))
                mouseMoved(event.motion.x, event.motion.y, event.motion.timestamp);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ours(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT) {
                mouseUp(event.button.x, event.button.y, event.button.timestamp);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (ours(event.wheel.windowID) && !background_ && !mouseDown_) {
                const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                // Up the wheel (away from the user) shows what is above: the content, and the finger
                // dragging it, move down; right shows what is right: the finger moves left.
                const double dx = -event.wheel.preciseX * flip * kWheelStep;
                const double dy = event.wheel.preciseY * flip * kWheelStep;
                if (dx != 0 || dy != 0) {
                    mouseAt_ = gfx::Point(event.wheel.mouseX, event.wheel.mouseY);
                    wheel(dx, dy, event.wheel.timestamp);
                }
            }
            break;
        case SDL_KEYDOWN:
            if (ours(event.key.windowID)) handleKey(event);
            break;
        case SDL_TEXTINPUT:
            if (ours(event.text.windowID) && !background_) {
                composition_.clear();
                screen.insertText(event.text.text);
            }
            break;
        case SDL_TEXTEDITING:
            if (ours(event.edit.windowID) && !background_) composition_ = event.edit.text;
            break;
        case SDL_TEXTEDITING_EXT:
            if (ours(event.editExt.windowID) && !background_)
                composition_ = event.editExt.text ? event.editExt.text : "";
            SDL_free(event.editExt.text);
            break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            SDL_free(event.drop.file);
            break;
        default:
            if (event.type == wakeEvent_) wakePending_.store(false);
            break;
    }
}

void WindowHost::handleKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    const bool repeat = event.key.repeat != 0;
    if (key == SDLK_F6) {
        if (!repeat) setBackground(!background_);
        return;
    }
    if (background_) return;
    ui::Screen& screen = ui::Screen::main();
    switch (key) {
        case SDLK_F5:
            if (!repeat) screen.sendDeviceAction(ui::DeviceAction::Shake);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (repeat) break;
            // Shift and Return breaks the line of a text of several lines; Return alone is Return.
            if ((event.key.keysym.mod & KMOD_SHIFT) != 0) {
                screen.insertLineBreak();
            } else {
                screen.returnKey();
            }
            break;
        case SDLK_BACKSPACE:
            screen.deleteBackward();
            break;
        case SDLK_TAB:
            focusNextTextInput((event.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        default:
            break;
    }
}

double WindowHost::eventTime(uint32_t sdlTimestamp) {
    const base::Clock& clock = base::clock();
    // A manual clock only moves when told: the touch happens at its now.
    if (clock.isManual()) return 0;
    const double now = clock.now();
    const uint32_t age = SDL_GetTicks() - sdlTimestamp;  // wraps correctly
    double at = sdlTimestamp != 0 && age <= kMaxEventAgeMs ? now - age / 1000.0 : now;
    // Events taken in one turn keep their spacing (a flick's speed comes from it), never going back.
    at = std::max(at, lastTouchTime_);
    lastTouchTime_ = at;
    return at;
}

void WindowHost::mouseDown(double x, double y, uint32_t timestamp) {
    endWheel();
    mouseDown_ = true;
    mouseAt_ = gfx::Point(x, y);
    ui::Screen::main().sendTouch({kMouseTouch, ui::TouchPhase::Began, pointAt(x, y), eventTime(timestamp)});
}

void WindowHost::mouseMoved(double x, double y, uint32_t timestamp) {
    if (!mouseDown_) return;  // no finger, no hover
    mouseAt_ = gfx::Point(x, y);
    ui::Screen::main().sendTouch({kMouseTouch, ui::TouchPhase::Moved, pointAt(x, y), eventTime(timestamp)});
}

void WindowHost::mouseUp(double x, double y, uint32_t timestamp) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    mouseAt_ = gfx::Point(x, y);
    ui::Screen::main().sendTouch({kMouseTouch, ui::TouchPhase::Ended, pointAt(x, y), eventTime(timestamp)});
}

void WindowHost::cancelMouse() {
    if (!mouseDown_) return;
    mouseDown_ = false;
    ui::Screen::main().sendTouch(
        {kMouseTouch, ui::TouchPhase::Cancelled, pointAt(mouseAt_.x, mouseAt_.y), 0});
}

void WindowHost::wheel(double dx, double dy, uint32_t timestamp) {
    ui::Screen& screen = ui::Screen::main();
    const double at = eventTime(timestamp);
    if (!wheelDown_) {
        wheelDown_ = true;
        wheelAt_ = pointAt(mouseAt_.x, mouseAt_.y);
        screen.sendTouch({kWheelTouch, ui::TouchPhase::Began, wheelAt_, at});
    }
    wheelAt_ = wheelAt_.offset(dx, dy);
    screen.sendTouch({kWheelTouch, ui::TouchPhase::Moved, wheelAt_, at});
    // The gesture lasts while the wheel turns; a scroll view tracking it holds ordinary timers, so
    // this one keeps firing.
    const double restDate = base::now() + kWheelRest;
    if (wheelTimer_ && wheelTimer_->isValid()) {
        wheelTimer_->setFireDate(restDate);
    } else {
        wheelTimer_ = base::Timer::scheduled(kWheelRest, false, [this] { endWheel(); });
        wheelTimer_->setKeepsFiringWhileTracking(true);
    }
}

void WindowHost::endWheel() {
    if (wheelTimer_) wheelTimer_->invalidate();
    if (!wheelDown_) return;
    wheelDown_ = false;
    // Cancelled, not ended: the content stays where the wheel left it, with no flick, and a control
    // the gesture began on does not fire.
    ui::Screen::main().sendTouch({kWheelTouch, ui::TouchPhase::Cancelled, wheelAt_, 0});
}

void WindowHost::focusNextTextInput(bool backwards) {
    ui::Window* window = ui::Screen::main().keyWindow();
    if (!window) return;
    ui::View* current = window->firstResponderView();
    if (!current) return;  // Tab moves between fields while typing, as on the phone
    std::vector<ui::View*> views;
    ui::collectViews(static_cast<ui::View&>(*window), views);
    std::vector<ui::View*> inputs;
    for (ui::View* v : views) {
        if (v == current || takesTypingNow(*v)) inputs.push_back(v);
    }
    const auto it = std::find(inputs.begin(), inputs.end(), current);
    if (inputs.size() < 2 || it == inputs.end()) return;
    const size_t n = inputs.size();
    const size_t i = static_cast<size_t>(it - inputs.begin());
    inputs[backwards ? (i + n - 1) % n : (i + 1) % n]->becomeFirstResponder();
}

void WindowHost::setBackground(bool background) {
    if (background == background_) return;
    if (background) {
        cancelMouse();
        endWheel();
        composition_.clear();
    }
    background_ = background;
    const std::string title = background ? options_.title + " (background)" : options_.title;
    SDL_SetWindowTitle(window_, title.c_str());
    ui::Screen::main().sendDeviceAction(background ? ui::DeviceAction::EnterBackground
                                                   : ui::DeviceAction::EnterForeground);
    updateTextInput();
    // The window says at once which way it went: dimmed with its line, or the screen again.
    if (renderer_.frame()) {
        present();
    } else {
        base::RunLoop::main().setNeedsFrame();
    }
}

void WindowHost::updateTextInput() {
    ui::View* responder = nullptr;
    if (!background_) {
        if (ui::Window* window = ui::Screen::main().keyWindow()) responder = window->firstResponderView();
    }
    const bool on = responder != nullptr;
    if (on != textInputOn_) {
        textInputOn_ = on;
        textInputRect_ = {};
        if (on) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
            composition_.clear();
        }
    }
    if (!on) return;
    // Where the field is, so that the input method puts its candidates next to it.
    gfx::Rect rect = responder->convertRect(responder->bounds(), nullptr);
    if (const ui::Window* window = responder->window()) {
        const gfx::Rect wf = window->frame();
        rect = rect.offset(wf.x(), wf.y());
    }
    if (rect == textInputRect_) return;
    textInputRect_ = rect;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Fit fit = fitIn(w, h);
    const gfx::Size screen = ui::Screen::main().size();
    const double sx = fit.width / screen.width, sy = fit.height / screen.height;
    SDL_Rect area;
    area.x = static_cast<int>(std::floor(fit.x + rect.minX() * sx));
    area.y = static_cast<int>(std::floor(fit.y + rect.minY() * sy));
    area.w = std::max(1, static_cast<int>(std::ceil(rect.width() * sx)));
    area.h = std::max(1, static_cast<int>(std::ceil(rect.height() * sy)));
    SDL_SetTextInputRect(&area);
}

// ---- geometry

WindowHost::Fit WindowHost::fitIn(double width, double height) const {
    const gfx::Size screen = ui::Screen::main().size();
    Fit fit;
    if (screen.isEmpty() || width <= 0 || height <= 0) return fit;
    const double s = std::min(width / screen.width, height / screen.height);
    fit.width = screen.width * s;
    fit.height = screen.height * s;
    fit.x = (width - fit.width) / 2;
    fit.y = (height - fit.height) / 2;
    return fit;
}

gfx::Point WindowHost::pointAt(double windowX, double windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Fit fit = fitIn(w, h);
    if (fit.width <= 0 || fit.height <= 0) return {};
    const gfx::Size screen = ui::Screen::main().size();
    return {(windowX - fit.x) * screen.width / fit.width, (windowY - fit.y) * screen.height / fit.height};
}

// ---- frames

void WindowHost::drawFrame() {
    renderer_.renderScreen();
    present();
}

const gfx::Canvas* WindowHost::shownFrame() {
    const gfx::Canvas* frame = renderer_.frame();
    if (!frame || !background_) {
        dimmed_.reset();
        return frame;
    }
    const gfx::Size size = frame->size();
    dimmed_ = std::make_unique<gfx::Canvas>(size, frame->scale());
    gfx::Painter& p = dimmed_->painter();
    p.drawImage(frame->image(), gfx::Rect(0, 0, size.width, size.height));
    p.fillRect(gfx::Rect(0, 0, size.width, size.height), gfx::Color::black().withAlpha(0.6));
    gfx::TextLayout line;
    line.text = kBackgroundLine;
    line.font = gfx::Font::boldSystem(17);
    line.color = gfx::Color::white();
    line.align = gfx::TextAlign::Center;
    line.width = size.width - 30;
    line.draw(p, gfx::Rect(15, 0, size.width - 30, size.height), gfx::VerticalAlign::Center);
    return dimmed_.get();
}

void WindowHost::present() {
    const gfx::Canvas* frame = shownFrame();
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!frame || !target) return;
    const int fw = frame->pixelWidth();
    const int fh = frame->pixelHeight();
    SDL_Surface* source = nullptr;
    if (target->w == fw && target->h == fh) {
        source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame->data()), fw, fh, 32,
                                                    frame->stride(), SDL_PIXELFORMAT_ARGB8888);
    } else {
        // Zoomed (or a window the desktop sized otherwise): cairo scales with filtering, SDL converts.
        if (!scaled_ || cairo_image_surface_get_width(scaled_) != target->w ||
            cairo_image_surface_get_height(scaled_) != target->h) {
            if (scaled_) cairo_surface_destroy(scaled_);
            scaled_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target->w, target->h);
        }
        if (cairo_surface_status(scaled_) != CAIRO_STATUS_SUCCESS) return;
        const Fit fit = fitIn(target->w, target->h);
        cairo_t* cr = cairo_create(scaled_);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_translate(cr, fit.x, fit.y);
        cairo_scale(cr, fit.width / fw, fit.height / fh);
        cairo_set_source_surface(cr, frame->cairoSurface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(scaled_);
        source = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(scaled_), target->w,
                                                    target->h, 32, cairo_image_surface_get_stride(scaled_),
                                                    SDL_PIXELFORMAT_ARGB8888);
    }
    if (!source) return;
    // The frame is opaque (drawn over black): copy, do not blend.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool copied = SDL_BlitSurface(source, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(source);
    if (copied && SDL_UpdateWindowSurface(window_) == 0) ++presented_;
}

}  // namespace host
