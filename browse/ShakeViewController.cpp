#include "browse/ShakeViewController.h"

#include "base/OwnedTimer.h"
#include "ui/Make.h"

void ShakeViewController::viewDidLoad() {
    shake_ = base::NotificationCenter::defaultCenter().add(
        "shake", nullptr,
        base::whileAlive(ui::shared(this),
                         [](ShakeViewController& s, const base::Notification&) { s.shakeAction(); }));
}

void ShakeViewController::shakeAction() {
    if (!run) return;
    record("getValue");
    record("addAnimations");
    record("play glass.wav");
}
