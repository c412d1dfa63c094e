/*
 * Draws a hint over two password fields, sends both entries with the verified address, and on
 * success shows an alert whose button ends the recovery. setSign supplies the address and its
 * kind, and both must be in place before the red button is tapped, because the request copies them
 * at that moment.
 */
#include "account/SetPwdViewController.h"

#include <vector>

#include "account/AccountRows.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Apply.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

// 0 means the address is a phone number; any other value is taken as e-mail.
const char* hintText(int sign) {
    return sign == 0 ? "您已通过手机号验证，请输入新密码" : "您已通过邮箱验证，请输入新密码";
}

}  // namespace

void SetPwdViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    drawView();
}

void SetPwdViewController::drawView() {
    ui::View& root = *view();
    accountrows::preparePage(root);
    const double width = root.bounds().width();
    const double h = accountrows::kRowHeight;
    hint_ = ui::makeLabel(gfx::Rect(15, 8, width - 30, 20), hintText(sign_),
                          {gfx::Font::system(13), gfx::Color::gray(0.45)});
    root.addSubview(hint_);
    oneField_ = accountrows::addTitledRow(root, gfx::Rect(0, 35, width, h), "新密码", "", true).field;
    twoField_ = accountrows::addTitledRow(root, gfx::Rect(0, 35 + h, width, h), "确认密码", "", true).field;
    // A 1-pt line centred on the seam between the rows: were h 44, it would cover 78.5 to 79.5
    // around the seam at 79. It is added after the rows so that it lies over them.
    root.addSubview(
        ui::makeBox(gfx::Rect(20, 35 + h - 0.5, width - 40, 1), {.background = accountrows::pageColor()}));
    oneField_->setDelegate(ui::shared(this));
    twoField_->setDelegate(ui::shared(this));
    auto reset = accountrows::addRedButton(root, gfx::Rect(20, 35 + 2 * h + 20, width - 40, 44), "重置密码");
    reset->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                     &SetPwdViewController::submitButClick);
}

void SetPwdViewController::setSign(int sign, const std::string& phone) {
    sign_ = sign;
    phone_ = phone;
    // Before the view is drawn there is no label yet; drawView then takes the text from sign_.
    if (hint_) hint_->setText(hintText(sign));
}

bool SetPwdViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void SetPwdViewController::submitButClick() {
    if (oneField_->text().empty()) {
        InitData::netAlert("密码不能为空!");
        return;
    }
    view()->endEditing(true);
    frame::load(
        this,
        [sign = sign_, phone = phone_, one = oneField_->text(), two = twoField_->text()] {
            return ITF_Apply().setPwdByType(sign, phone, "", one, two);
        },
        [](SetPwdViewController& s, bool done) {
            // On failure the form stays as it is, so the user can try again.
            if (!done) return;
            auto alert = ui::make<CustomAlertView>();
            alert->setDirection(1, "提示", std::string("重置密码成功， 请重新登录"),
                                std::vector<std::string>{"确定"});
            // The screen's view holds the alert, so a strong reference back to the screen would
            // form a ring that keeps both alive.
            alert->setDelegate(ui::weak(&s));
            s.view()->addSubview(alert);
        });
}

void SetPwdViewController::customAlertViewbuttonClicked(int index) {
    if (index != 0) return;
    if (auto stack = myNavigationController()) stack->popViewControllers(2);
}
