/*
 * Follows one touch at a time and turns it into control events, and holds the flags that make up
 * state(). trackedTouch_ is the id of that touch, or -1, and the later handlers ignore other
 * touches. The touch handlers update the flags before sendActions() runs the actions, and hold a
 * reference to the control because an action may release it.
 */
#include "ui/Control.h"

#include <algorithm>

namespace ui {

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Drops the touch without sending TouchCancel. highlighted_ is set directly so that
    // stateDidChange() runs once for both changes.
    if (!enabled) {
        if (tracking_) cancelTracking();
        tracking_ = false;
        trackedTouch_ = -1;
        highlighted_ = false;
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = StateNormal;
    if (highlighted_) s |= StateHighlighted;
    if (!enabled_) s |= StateDisabled;
    if (selected_) s |= StateSelected;
    return s;
}

// ---- actions

Control::ActionId Control::addTarget(ControlEvent event, Action action) {
    // Ids start at 1, so 0 means that nothing was added.
    if (!action) return 0;
    const ActionId id = nextId_++;
    targets_.push_back({id, event, std::move(action)});
    return id;
}

Control::ActionId Control::addTarget(ControlEvent event, std::function<void()> action) {
    if (!action) return 0;
    return addTarget(event, Action([a = std::move(action)](Control&) { a(); }));
}

void Control::removeTarget(ActionId id) {
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.id == id; }),
        targets_.end());
}

void Control::removeTargets(ControlEvent event) {
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.event == event; }),
        targets_.end());
}

void Control::removeAllTargets() {
    targets_.clear();
}

bool Control::hasTargets(ControlEvent event) const {
    return std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.event == event; });
}

void Control::sendActions(ControlEvent event) {
    // An action may remove targets, or take the control out of the tree and drop it.
    const auto keep = weak_from_this().lock();
    // Runs copies, so actions may add or remove targets without upsetting the loop. An action
    // removed by an earlier one still runs this time.
    std::vector<Action> actions;
    for (const Target& t : targets_) {
        if (t.event == event) actions.push_back(t.action);
    }
    for (const auto& action : actions) action(*this);
}

// ---- tracking

bool Control::isInsideWithSlop(const Touch& touch) const {
    // A finger that came down at x 10 on the control and has gone 90 to the right counts as at
    // 100. On a control 44 wide the slop reaches 114, so it is still inside.
    const Point at(downOnControl_.x + touch.location.x - touch.startLocation.x,
                   downOnControl_.y + touch.location.y - touch.startLocation.y);
    return bounds().inset(-kTouchSlop, -kTouchSlop).contains(at);
}

bool Control::beginTracking(const Touch&) {
    return true;
}

bool Control::continueTracking(const Touch&) {
    return true;
}

void Control::endTracking(const Touch&) {}

void Control::cancelTracking() {}

void Control::touchesBegan(const Touch& touch) {
    if (!enabled_ || trackedTouch_ >= 0) return;
    const auto keep = weak_from_this().lock();
    trackedTouch_ = touch.id;
    downOnControl_ = convertPointFromWindowAsDrawn(touch.location);
    touchInside_ = true;
    // Returning false ends only the tracking hooks; highlighting and events go on for this touch.
    tracking_ = beginTracking(touch);
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    const auto keep = weak_from_this().lock();
    // Judged before the hook runs, so a hook that resizes the control does not alter the answer
    // for this move.
    const bool inside = isInsideWithSlop(touch);
    if (tracking_) tracking_ = continueTracking(touch);
    touchInside_ = inside;
    setHighlighted(inside && enabled_);
    sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    const auto keep = weak_from_this().lock();
    const bool inside = isInsideWithSlop(touch);
    trackedTouch_ = -1;
    touchInside_ = inside;
    if (tracking_) endTracking(touch);
    tracking_ = false;
    setHighlighted(false);
    // Checked again because endTracking() or the highlight change may have disabled the control.
    if (enabled_) sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    const auto keep = weak_from_this().lock();
    trackedTouch_ = -1;
    // The hook runs only if begin or continue has not already stopped the tracking; TouchCancel is
    // sent either way.
    if (tracking_) cancelTracking();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

}  // namespace ui
