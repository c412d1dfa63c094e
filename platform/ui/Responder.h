#pragma once
#include <string>

#include "ui/Types.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift-off. The window keeps it up to date and hands the
// same object to the view it began on (and up the responder chain) and to the gesture recognisers
// that watch it. Main thread only.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Point location;          // in window coordinates
    Point previousLocation;  // the location of the previous event of this touch
    Point startLocation;     // where the finger came down
    double timestamp = 0;    // seconds since 1970 on the process clock
    double startTimestamp = 0;
    int tapCount = 1;      // 2 for the second tap of a double tap, and so on
    View* view = nullptr;  // the view hit when the touch began (kept alive while the touch lasts)
    Window* window = nullptr;

    // The location in a view's coordinates (its bounds); window coordinates for nullptr.
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
};

// A touch as a host reports it: a finger id, a phase and a location in screen points.
struct TouchEvent {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Point location;
    double timestamp = 0;  // 0: the process clock's now
};

// Actions of the device as a whole, sent by the hosts to whoever listens (the application).
enum class DeviceAction { Shake, EnterBackground, EnterForeground, MemoryWarning };

// Something that takes part in event handling: views, and later view controllers. Touch handlers
// that a class does not override pass the touch on to the next responder (for a view: its
// controller if one is set, else its superview), as the phone does.
class Responder {
  public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // Device shakes and the like reach the first responder, then travel up the chain.
    virtual void motionEnded(DeviceAction action);

    // Keyboard focus. A view becomes first responder through its window; see View.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // Typing, delivered to the first responder by the host's keyboard. A text input overrides them;
    // the defaults ignore the keys.
    virtual void insertText(const std::string& text);
    virtual void deleteBackward() {}
    virtual void returnKey() {}
    // Shift and Return: a line break in an input of several lines; elsewhere the same as Return.
    virtual void insertLineBreak() { returnKey(); }
    virtual bool hasText() const { return false; }
};

}  // namespace ui
