/*
 * Converts touch points into a view's coordinates and supplies the default event handlers. A touch
 * or device motion that a class does not handle goes to nextResponder(), one step per call, and is
 * dropped where that returns nullptr. Typed text is not passed on: the default insertText()
 * ignores it.
 */
#include "ui/Responder.h"

#include "ui/View.h"

namespace ui {

Point Touch::locationIn(const View* v) const {
    return v ? v->convertPointFrom(location, nullptr) : location;
}

Point Touch::previousLocationIn(const View* v) const {
    return v ? v->convertPointFrom(previousLocation, nullptr) : previousLocation;
}

void Responder::touchesBegan(const Touch& touch) {
    if (Responder* next = nextResponder()) next->touchesBegan(touch);
}

void Responder::touchesMoved(const Touch& touch) {
    if (Responder* next = nextResponder()) next->touchesMoved(touch);
}

void Responder::touchesEnded(const Touch& touch) {
    if (Responder* next = nextResponder()) next->touchesEnded(touch);
}

void Responder::touchesCancelled(const Touch& touch) {
    if (Responder* next = nextResponder()) next->touchesCancelled(touch);
}

void Responder::motionEnded(DeviceAction action) {
    if (Responder* next = nextResponder()) next->motionEnded(action);
}

void Responder::insertText(const std::string&) {}

}  // namespace ui
