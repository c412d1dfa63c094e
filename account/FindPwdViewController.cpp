/*
 * Runs the two service calls of a password reset's first step from one page. Both go through
 * setPwdByType(), where the filled-in texts make the difference: getNumber() sends the address
 * alone, submitButClick() the code alone. sign_ chooses the wording of the page and goes with both
 * calls. Once the code is accepted, the kind and the address are handed to the next screen, which
 * is then pushed.
 */
#include "account/FindPwdViewController.h"

#include "account/AccountRows.h"
#include "account/SetPwdViewController.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Apply.h"
#include "net/MainThreadRequest.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const char* addressTitle(int sign) {
    return sign == 0 ? "手机号" : "邮箱";
}
const char* addressPlaceholder(int sign) {
    return sign == 0 ? "请输入手机号" : "请输入已注册的邮箱";
}

}  // namespace

void FindPwdViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    drawView();
}

void FindPwdViewController::drawView() {
    ui::View& root = *view();
    accountrows::preparePage(root);
    const double width = root.bounds().width();
    const double h = accountrows::kRowHeight;
    auto address = accountrows::addTitledRow(root, gfx::Rect(0, 0, width, h), addressTitle(sign_),
                                             addressPlaceholder(sign_), false);
    phoneNumber_ = address.field;
    // The row's title is its first label.
    for (const auto& sub : address.row->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
            // Kept so that setSign() can still reword the row after it is drawn.
            addressTitle_ = label;
            break;
        }
    }
    // The second row starts at h + 1, leaving a gap of 1 below the first, and the red button
    // counts two such steps before its own margin of 20.
    auto code = accountrows::addTitledRow(root, gfx::Rect(0, h + 1, width, h), "验证码", "请输入验证码",
                                          false, false, 100);
    authenticate_ = code.field;
    auto button = accountrows::addCodeButton(*code.row, 100);
    countdown_.attach(button.label, button.button);
    button.button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                             &FindPwdViewController::getNumber);
    phoneNumber_->setDelegate(ui::shared(this));
    authenticate_->setDelegate(ui::shared(this));
    auto next = accountrows::addRedButton(root, gfx::Rect(20, 2 * (h + 1) + 20, width - 40, 44), "下一步");
    next->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &FindPwdViewController::submitButClick);
}

// Before the view is drawn both pointers are empty and only sign_ is stored, which drawView() then
// reads; afterwards the title and the placeholder are changed in place.
void FindPwdViewController::setSign(int sign) {
    sign_ = sign;
    if (addressTitle_) addressTitle_->setText(addressTitle(sign));
    if (phoneNumber_) phoneNumber_->setPlaceholder(addressPlaceholder(sign));
}

void FindPwdViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("找回密码");
}

bool FindPwdViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void FindPwdViewController::getNumber() {
    // A tap while the countdown runs does nothing, so no second code is asked for in that time.
    if (countdown_.isCounting()) return;
    // The service reads an empty text as "not given": an empty address would be taken for another
    // step, so it is asked for here instead.
    if (phoneNumber_->text().empty()) {
        InitData::netAlert(addressPlaceholder(sign_));
        return;
    }
    const AllowMainThreadRequest shortWait(MainThreadRequest::SmsCode);
    // The countdown starts only when the call reports success, so after a failure the user can try
    // again at once.
    if (ITF_Apply().setPwdByType(sign_, phoneNumber_->text(), "", "", "")) countdown_.start();
}

void FindPwdViewController::submitButClick() {
    if (authenticate_->text().empty()) {
        InitData::netAlert("验证码不能为空!");
        return;
    }
    view()->endEditing(true);
    frame::load(
        this,
        [sign = sign_, code = authenticate_->text()] {
            return ITF_Apply().setPwdByType(sign, "", code, "", "");
        },
        [](FindPwdViewController& s, bool passed) {
            // A refused code ends here with the page unchanged, so another one can be typed.
            if (!passed) return;
            auto stack = s.myNavigationController();
            if (!stack) return;
            auto next = ui::make<SetPwdViewController>();
            next->setSign(s.sign_, s.phoneNumber_->text());
            stack->pushAndDisplayViewController(next);
        });
}
