/*
 * Takes a new job from the form rows to the service. save() checks and collects the rows, adds the
 * publishing mode and starts the request, and its result comes back to saved(), which closes the
 * form or leaves it open for another attempt. saving_ spans the time between the two and keeps a
 * second request from starting.
 */
#include "employer/PublishViewController.h"

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Company.h"
#include "ui/Button.h"
#include "ui/Make.h"

PublishViewController::PublishViewController() = default;
PublishViewController::~PublishViewController() = default;

void PublishViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    if (!hasRows()) drawRows(false, gfx::Color::white());
}

void PublishViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("发布职位");
    publicBut_ = ui::makeButton(ui::Rect(0, 0, 40, 40), "发布", {gfx::Font::system(14), gfx::Color::white()});
    publicBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &PublishViewController::save);
    // The button is made anew each time the screen appears, so it has to take over the state of a
    // save still under way.
    publicBut_->setEnabled(!saving_);
    stack->setRightBtn({publicBut_});
}

void PublishViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void PublishViewController::save() {
    if (saving_) return;  // one save at a time
    view()->endEditing(true);
    if (!rows().check()) return;
    T_AddJob job = rows().collect();
    job.add_mode = addMode_;
    saving_ = true;
    if (publicBut_) publicBut_->setEnabled(false);
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this, [user, job] { return ITF_Company().companyAddJobsByUser(user, job); },
        [](PublishViewController& s, int id) { s.saved(id); });
}

void PublishViewController::saved(int id) {
    // Released before the id is looked at, so a failed save can be repeated.
    saving_ = false;
    if (publicBut_) publicBut_->setEnabled(true);
    if (id < 1) return;  // the request has alerted; every entry stays
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
