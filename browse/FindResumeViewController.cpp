#include "browse/FindResumeViewController.h"

#include "base/OwnedTimer.h"
#include "ui/Make.h"

void FindResumeViewController::viewDidLoad() {
    reload_ = base::NotificationCenter::defaultCenter().add(
        "FindResumeViewController", nullptr,
        base::whileAlive(ui::shared(this),
                         [](FindResumeViewController& s, const base::Notification&) { s.changeSubsite(); }));
    if (type_ == Resumes) type_ = Jobs;
}

void FindResumeViewController::viewCanBeSee() {
    setBarTitleText(type_ == Jobs ? "职位列表" : type_ == Applications ? "应聘简历" : "简历列表");
    ScreenStub::viewCanBeSee();
}

void FindResumeViewController::setType(int type) {
    record("setType " + std::to_string(type));
    if (type == 2) type_ = Resumes;
    if (type == 1) type_ = Applications;
}

void FindResumeViewController::changeSubsite() {
    record("changeSubsite");
}
