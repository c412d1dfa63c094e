#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class ViewController;

// The root of a view tree on the screen. It hit-tests touches and hands them to views and gesture
// recognisers, keeps the first responder (keyboard focus), and carries an overlay layer above all
// content for alerts and sheets. Hosts reach windows through Screen; a window is shown once it is made
// visible and stays on screen while something holds it.
class Window : public View {
  public:
    // The screen's bounds by default.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    std::string className() const override { return "Window"; }

    // Shows the window and makes it the key window (the one that gets typing and device actions).
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;

    // ---- root view controller
    // Installs the controller's view filling the window, behind the other content, in place of the
    // former root's (whose presentations are dismissed first), and sends both the appearance calls
    // while the window shows (a hidden window sends them when it is made visible). The window holds
    // its root controller.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const { return rootViewController_.get(); }

    // Windows are drawn by level, then in the order they were shown; alerts use a higher level.
    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    // A full-window layer always kept above the other subviews. Its own area takes no touches, so
    // only what is added to it does: add alerts, sheets and the loading overlay of the whole app here.
    View& overlay() { return *overlay_; }
    const ViewPtr& overlayView() const { return overlay_; }

    // ---- first responder
    Responder* firstResponder() const;
    View* firstResponderView() const;
    // Makes the view first responder: asks the current one to resign (it may refuse), then the view.
    bool setFirstResponder(View* view);
    // Forgets the first responder if it is `view` (or any view when nullptr).
    void clearFirstResponder(View* view = nullptr);

    // ---- events (from the hosts, through Screen)
    // Hit-tests a new touch, follows a moving one, ends or cancels it. Locations in window points.
    void sendTouch(const TouchEvent& event);
    // Cancels every touch in progress (the window is going away, the app goes to the background).
    void cancelAllTouches();
    // Touches in progress.
    size_t activeTouchCount() const { return touches_.size(); }
    // Typing to the first responder (ignored when there is none).
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKey() override;
    void insertLineBreak() override;

    // Stops handing a touch to the view it began on, which gets touchesCancelled; the recognisers
    // keep watching it. A scroll view calls this when a drag starts on one of its rows.
    void cancelTouchInViews(int touchId);

    View* hitTest(Point point) override;

  protected:
    void didAddSubview(View* subview) override;

  private:
    friend class GestureRecognizer;
    struct ActiveTouch;
    void began(const TouchEvent& event, double now);
    void deliverToView(ActiveTouch& active);
    void finish(ActiveTouch& active);
    // A recogniser is about to recognise its touch: false when another one already has; otherwise
    // the others fail and, if it cancels touches in the view, the view's touch is cancelled.
    bool recognizerWillRecognize(GestureRecognizer& recognizer);

    ViewPtr overlay_;
    std::shared_ptr<ViewController> rootViewController_;
    double level_ = 0;
    std::weak_ptr<View> firstResponder_;
    std::map<int, std::unique_ptr<ActiveTouch>> touches_;
    // For tap counts: where and when the last touch ended.
    Point lastTapLocation_;
    double lastTapTime_ = -1e9;
    int lastTapCount_ = 0;
};

}  // namespace ui
