/*
 * Lets a company answer an application while it reads the resume. The bar button is made only for
 * a user of type 1 and a job id of at least 1. A tap on it opens a list of answers, and the index
 * chosen there picks both the code and the text sent to the service. The tap switches the button
 * off and the callback of the request switches it on again. A positive result is also posted as a
 * notification, so that other screens can follow the change.
 */
#include "employer/Preview2ViewController.h"

#include "base/NotificationCenter.h"
#include "core/Changes.h"
#include "core/InitData.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Apply.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"

Preview2ViewController::Preview2ViewController() : Preview1ViewController(ResumeSheet::Layout::Company) {}

const std::vector<std::string>& Preview2ViewController::options() {
    static const std::vector<std::string> texts = {"符合要求", "不符合要求", "需要会和您联系", "未接通电话"};
    return texts;
}

// Runs parallel to options(): the same index is the same answer, here in the short wording that is
// sent. customAlertViewbuttonClicked checks the index against options() alone, so both lists must
// keep the same length and order.
const std::vector<std::string>& Preview2ViewController::replyTexts() {
    static const std::vector<std::string> texts = {"合适", "不合适", "待定", "未接通"};
    return texts;
}

void Preview2ViewController::viewCanBeSee() {
    Preview1ViewController::viewCanBeSee();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("简历1");
    // Dropped before the checks, so that a return to the screen with another user or without a job
    // keeps no earlier button.
    remark_.reset();
    const auto member = InitData::getUser();
    if (!member || member->utype != 1 || jid_ < 1) return;
    remark_ = ui::makeButton(ui::Rect(0, 0, 40, 40), "备注", {gfx::Font::system(14), gfx::Color::white()});
    remark_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                       &Preview2ViewController::remarkClicked);
    stack->setRightBtn({remark_});
}

void Preview2ViewController::viewCannotBeSee() {
    Preview1ViewController::viewCannotBeSee();
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void Preview2ViewController::remarkClicked() {
    // A remark names the resume shown: none yet (still loading, or the load failed), nothing to send.
    const auto& shown = sheet_->resume();
    if (!shown || !shown->resumeInfo || shown->resumeInfo->ID < 1) return;
    if (remark_) remark_->setUserInteractionEnabled(false);
    const auto member = InitData::getUser();
    if (!member) {
        auto login = ui::ClassRegistry::make("LoginViewController");
        if (auto* entry = dynamic_cast<frame::LoginEntry*>(login.get())) entry->setSign(1);
        if (auto stack = myNavigationController(); stack && login) stack->pushAndDisplayViewController(login);
        return;
    }
    if (member->utype == 2) {
        InitData::netAlert("该种用户不能添加备注");
        return;
    }
    auto alert = ui::make<CustomAlertView>();
    alert->setDirection(1, "备注简历", std::nullopt, options());
    alert->setDelegate(std::dynamic_pointer_cast<CustomAlertViewDelegate>(ui::shared(this)));
    view()->addSubview(alert);
}

void Preview2ViewController::customAlertViewbuttonClicked(int index) {
    if (index < 0 || index >= static_cast<int>(options().size())) return;
    const T_User member = InitData::getUser().value_or(T_User{});
    const auto& shown = sheet_->resume();
    const int pid = shown && shown->resumeInfo ? shown->resumeInfo->ID : 0;
    frame::load(
        this,
        [member, pid, jid = jid_, index] {
            // The code counts from 1 while the lists count from 0: index 2, shown as "需要会和您联系",
            // goes out as code 3 with the text "待定".
            return ITF_Apply().companyReplyByUser(member, pid, jid, index + 1, replyTexts()[size_t(index)]);
        },
        [](Preview2ViewController& s, int result) {
            if (result > 0) {
                base::NotificationCenter::defaultCenter().post(changes::kApplicationRemarked);
                InitData::netAlert("添加备注成功");
            }
            // A refused or failed remark may be tried again.
            if (s.remark_) s.remark_->setUserInteractionEnabled(true);
        });
}
