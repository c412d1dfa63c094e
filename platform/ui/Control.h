#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

// Control states: a set of flags; Normal is none.
enum ControlState : unsigned {
    StateNormal = 0,
    StateHighlighted = 1u << 0,
    StateDisabled = 1u << 1,
    StateSelected = 1u << 2,
};

enum class ControlEvent {
    TouchDown,
    TouchDragInside,
    TouchDragOutside,
    TouchUpInside,
    TouchUpOutside,
    TouchCancel,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit,
};

// A view that turns touches into actions: it tracks a touch that begins on it (or on a view inside
// it), shows itself highlighted while the finger is on it (with some slop around it), and sends its
// actions: touch-down at once, touch-up-inside when the finger lifts on it, value-changed when a
// subclass says so. Whether the finger is on it is judged from where the finger came down on it as
// it was drawn then and how far the finger has gone since: a control that moves under a finger at
// rest (a form sliding back as the keyboard goes) keeps the touch. A disabled control takes no
// touches.
class Control : public View {
  public:
    using Action = std::function<void(Control&)>;
    using ActionId = uint64_t;

    using View::View;
    std::string className() const override { return "Control"; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;

    // Adds an action for an event; the id removes it again. Actions run in the order added.
    ActionId addTarget(ControlEvent event, Action action);
    ActionId addTarget(ControlEvent event, std::function<void()> action);
    // An action on an object held weakly: `button->addTarget(ControlEvent::TouchUpInside, self,
    // &RootViewController::search);`.
    template <class T>
    ActionId addTarget(ControlEvent event, const std::shared_ptr<T>& target, void (T::*method)(Control&)) {
        return addTarget(event, Action([weak = std::weak_ptr<T>(target), method](Control& c) {
                             if (auto t = weak.lock()) ((*t).*method)(c);
                         }));
    }
    template <class T>
    ActionId addTarget(ControlEvent event, const std::shared_ptr<T>& target, void (T::*method)()) {
        return addTarget(event, Action([weak = std::weak_ptr<T>(target), method](Control&) {
                             if (auto t = weak.lock()) ((*t).*method)();
                         }));
    }
    void removeTarget(ActionId id);
    void removeTargets(ControlEvent event);
    void removeAllTargets();
    bool hasTargets(ControlEvent event) const;
    // Runs the actions of an event now (subclasses; tests may too).
    void sendActions(ControlEvent event);

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    bool takesTouches() const override { return enabled_; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

    // How far around the bounds a finger still counts as on the control.
    static constexpr double kTouchSlop = 70;

  protected:
    // Tracking hooks; return false from begin/continue to stop tracking the touch.
    virtual bool beginTracking(const Touch& touch);
    virtual bool continueTracking(const Touch& touch);
    virtual void endTracking(const Touch& touch);
    virtual void cancelTracking();
    // The state changed (enabled, selected, highlighted): subclasses refresh their look here.
    virtual void stateDidChange() { setNeedsDisplay(); }
    bool isInsideWithSlop(const Touch& touch) const;

  private:
    struct Target {
        ActionId id;
        ControlEvent event;
        Action action;
    };
    std::vector<Target> targets_;
    ActionId nextId_ = 1;
    int trackedTouch_ = -1;
    Point downOnControl_;  // where the tracked touch came down on the control, as it was drawn then
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace ui
