#include "browse/LeisureSkillViewController.h"

#include "base/OwnedTimer.h"
#include "ui/Make.h"

void LeisureSkillViewController::viewDidLoad() {
    reload_ = base::NotificationCenter::defaultCenter().add(
        "LeisureSkillViewController", nullptr,
        base::whileAlive(ui::shared(this),
                         [](LeisureSkillViewController& s, const base::Notification&) { s.getData(); }));
    getData();
}

void LeisureSkillViewController::getData() {
    record("getData");
}
