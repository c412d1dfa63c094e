#include "frame/Preview1ViewController.h"

#include <utility>

#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"
#include "ui/Make.h"

Preview1ViewController::Preview1ViewController() : Preview1ViewController(ResumeSheet::Layout::Person) {}

Preview1ViewController::Preview1ViewController(ResumeSheet::Layout layout)
    : sheet_(std::make_shared<ResumeSheet>(layout)) {}

void Preview1ViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void Preview1ViewController::viewCanBeSee() {
    sheet_->restorePlayer();
}

void Preview1ViewController::viewCannotBeSee() {
    sheet_->stopPlayer();
}

void Preview1ViewController::viewWillAppear(bool animated) {
    SuperViewController::viewWillAppear(animated);
    sheet_->restorePlayer();
}

void Preview1ViewController::viewWillDisappear(bool animated) {
    SuperViewController::viewWillDisappear(animated);
    sheet_->stopPlayer();
}

void Preview1ViewController::setTitle(const std::string& title) {
    if (auto stack = myNavigationController()) stack->setBarTitle(title);
}

void Preview1ViewController::setPid(int pid) {
    pid_ = pid;
    load();
}

void Preview1ViewController::load() {
    loading_ = true;
    failed_ = false;
    frame::load(
        this, [pid = pid_] { return T_Interface().resumeShowByPid(pid); },
        [](Preview1ViewController& s, std::optional<T_ResumeTotal> resume) {
            s.loading_ = false;
            s.show(std::move(resume));
        });
}

void Preview1ViewController::retry() {
    if (failed_ && !loading_) load();
}

void Preview1ViewController::listenForRetry(bool on) {
    // A screen left blank by a failed load says so, and a tap on that asks again.
    if (on) {
        notice_.show(*view(), frame::LoadFailedNotice::centredIn(view()->bounds()));
    } else {
        notice_.hide();
    }
}

void Preview1ViewController::show(std::optional<T_ResumeTotal> resume) {
    if (!resume) {
        // The request has alerted; nothing is drawn but the notice, until a tap on it loads again.
        sheet_->clear();
        failed_ = true;
        listenForRetry(true);
        return;
    }
    listenForRetry(false);
    sheet_->draw(*view(), std::move(*resume));
}
